/*
 * Declares a modal-capable dialog that owns the summary it displays and holds a separate outcome.
 * The creator gives up the ConnectionSummary on construction and afterwards reaches it and the
 * outcome by reference, so neither may be used once the dialog is gone.
 */
#pragma once
#include <QDialog>

#include <memory>

#include "record/ConnectionSummary.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QStackedWidget;
class QFrame;

namespace vantrel::record {

// The connection summary ("Verbindungs-Zusammenfassung - Vantrel"): shows what
// ConnectionSummary prepared; OK, the close box or the fourth tick of Timer1 confirm it.
class frmZusammenfassung : public QDialog {
    Q_OBJECT
public:
    explicit frmZusammenfassung(std::unique_ptr<ConnectionSummary> summary, QWidget* parent = nullptr);
    ~frmZusammenfassung() override;

    // Dereferences the pointer unchecked, so the constructor must be given a non-null summary.
    ConnectionSummary& summary() { return *m_summary; }
    const SummaryOutcome& outcome() const { return m_outcome; }
    // Re-reads the category list (KATEGORIEN_BEARBEITET).
    void KategorienlisteAktualisieren();

    QLabel *Label1 = nullptr, *lblVerbindungsziel = nullptr, *Dauer = nullptr, *Label3 = nullptr, *Kosten = nullptr,
           *Label4 = nullptr, *lblProvidergebuehren = nullptr, *Label6 = nullptr, *lblGesamtgebuehren = nullptr,
           *lblDatenaufkommenDesc = nullptr, *lblDatenaufkommen = nullptr, *lblRundungsaufschlagDesc = nullptr,
           *lblRundungsaufschlag = nullptr, *lblFreiminutenDesc = nullptr, *lblFreiminuten = nullptr,
           *lblMonatsbudgetDesc = nullptr, *lblMonatsbudget = nullptr, *lblWochenbudgetDesc = nullptr,
           *lblWochenbudget = nullptr, *Label5 = nullptr;
    QLineEdit* txtVerbindung = nullptr;
    QFrame *lineProv = nullptr, *picKontingente = nullptr;
    QTabBar* tabRegister = nullptr;
    QStackedWidget* pages = nullptr;
    QListWidget* Liste = nullptr;
    QPushButton *cmdKategorien = nullptr, *Command1 = nullptr;
    QPlainTextEdit* txtKommentar = nullptr;
    QCheckBox* Hinzufuegen = nullptr;

protected:
    // Qt's accept() and reject() both end here, and closing a visible dialog calls reject(), so
    // work placed here covers these ways out.
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillList();
    void showView();

    // Destroyed before the QDialog base deletes its child widgets, so a child's destructor must
    // not reach for the summary.
    std::unique_ptr<ConnectionSummary> m_summary;
    SummaryOutcome m_outcome;
};

} // namespace vantrel::record
