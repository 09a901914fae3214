#pragma once
#include <QDialog>

#include "record/RestoreOffer.h"

class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace vantrel::record {

// The restore offer at start ("AutoSicherung wiederherstellen?"), shown modal by the
// start-up when VNRestore.tmp holds a record; RestoreOffer does the work.
class frmRestore : public QDialog {
    Q_OBJECT
public:
    explicit frmRestore(RecordContext& ctx, QWidget* parent = nullptr);
    ~frmRestore() override;

    RestoreOffer& offer() { return m_offer; }

    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
           *Label6 = nullptr, *picWarningSymbolHost = nullptr, *Image3 = nullptr;
    QWidget* picKategorien = nullptr;
    QListWidget* Liste = nullptr;
    QPushButton *cmdSichern = nullptr, *cmdAbbrechen = nullptr;

protected:
    void done(int result) override;
    void reject() override {}   // no control box: Escape does not close it

private:
    void showView();
    void fillList();

    RestoreOffer m_offer;
};

} // namespace vantrel::record
