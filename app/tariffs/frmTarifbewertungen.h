#pragma once
#include <QDialog>
#include <QFrame>
#include <QString>

#include "RatingsList.h"

class QComboBox;
class QTreeWidget;


namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class Clock; }
namespace vantrel::app { struct LogOnValues; }

namespace vantrel::app::tariffs {

class TariffAreaHost;

struct RatingsServices {
    settings::SettingsStore& settings;
    const sys::Clock& clock;
    const LogOnValues& values;
    QString providerDb;
};

// The area "Tarifbewertungen": the users' weekly ratings of the tariffs, read-only,
// sorted by a click on a column header. A fresh form on every visit.
class frmTarifbewertungen : public QFrame {
    Q_OBJECT
public:
    frmTarifbewertungen(TariffAreaHost& host, RatingsServices services, QWidget* parent = nullptr);

    // True: adds one row per rating to the (emptied) list and writes the count into the
    // status bar; False: rewrites the rows in place in the order of the sort clause.
    void TarifbewertungenAktualisieren(bool neuAufbauen);
    // The refresh command: the rows go, the list is filled anew.
    void refreshAll();
    void Liste_ColumnClick(int column);
    QTreeWidget* Liste() const { return m_liste; }
    const RatingsSort& sortState() const { return m_sort; }

private:
    void setSortArrow(int column, int state);

    TariffAreaHost& m_host;
    RatingsServices m_s;
    QTreeWidget* m_liste = nullptr;
    RatingsSort m_sort;
};

// "Aufräumen alter Tarifbewertungen": deletes the ratings older than a chosen age,
// compacts the provider database and fills the ratings list anew.
class frmTarifbewertungenAufraeumen : public QDialog {
    Q_OBJECT
public:
    frmTarifbewertungenAufraeumen(TariffAreaHost& host, RatingsServices services, frmTarifbewertungen* list,
                                  QWidget* parent);
    void cmdOK_Click();

private:
    TariffAreaHost& m_host;
    RatingsServices m_s;
    frmTarifbewertungen* m_list;
    QComboBox* m_cmbAufrauemen = nullptr;
};

} // namespace vantrel::app::tariffs
