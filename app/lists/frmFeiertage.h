#pragma once
#include <QDialog>

#include "HolidayList.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace vantrel::sys { class Clock; class MessageBoxService; }

namespace vantrel::app::lists {

class ListsHost;

// The holiday list (modal): lists table Feiertage, adds, removes, and has the
// counter reset it to its built-in list.
class frmFeiertage : public QDialog {
    Q_OBJECT
public:
    frmFeiertage(ListsHost& host, sys::MessageBoxService& boxes, const sys::Clock& clock, HolidayStore store,
                 int country, QWidget* parent);

    void Form_Load();   // refill (the first call also sets up)
    void Command2_Click();
    void Command3_Click();
    void cmdZuruecksetzen_Click();

    QTreeWidget* Liste;
    QLabel* Label1;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* cmdZuruecksetzen;

private:
    ListsHost& m_host;
    sys::MessageBoxService& m_boxes;
    const sys::Clock& m_clock;
    HolidayStore m_store;
    QString m_path;
    int m_country;
    bool m_loaded = false;
};

// One new holiday.
class frmFeiertagNeu : public QDialog {
    Q_OBJECT
public:
    frmFeiertagNeu(sys::MessageBoxService& boxes, const sys::Clock& clock, const HolidayStore& store, int country,
                   QWidget* parent);
    void Command1_Click();
    bool stored() const { return m_stored; }

    QLineEdit* Datum;
    QLineEdit* Feiertag;
    QLabel* Label3;
    QPushButton* Command1;
    QPushButton* Command2;

private:
    sys::MessageBoxService& m_boxes;
    const sys::Clock& m_clock;
    const HolidayStore& m_store;
    bool m_stored = false;
};

} // namespace vantrel::app::lists
