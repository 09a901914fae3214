#pragma once
#include <QFrame>
#include <QLabel>

#include "budgets/BudgetKeys.h"
#include "budgets/ClosedBudgets.h"
#include "shell/LogOnValues.h"

class QComboBox;
class QPushButton;
class QTreeWidget;

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class Clock; class MessageBoxService; }

namespace vantrel::app::budgets {

class BudgetsHost;

// A label that acts as a link: blue, hand cursor, underlined while the mouse is over it.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& text, QWidget* parent);
    void setUnderlined(bool on);
    bool underlined() const { return font().underline(); }

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

struct BudgetsServices {
    settings::SettingsStore& settings;
    const sys::Clock& clock;
    sys::MessageBoxService& boxes;
    const LogOnValues& values;
};

// The area "Budgets": the container picBudgets with the current budgets
// (picBudgetsAktuelle) and the closed ones (picBudgetsFruehere) at one place.
class frmBudgets : public QFrame {
    Q_OBJECT
public:
    frmBudgets(BudgetsHost& host, BudgetsServices services, QWidget* parent);

    // Rereads the budget keys into the three rows.
    void BudgetAnzeigeAktualisieren();
    // Deletes the selected closed budgets after the confirmation.
    void BudgetsAeltereEntfernen();

    void cmdMBudgetAendern_Click();
    void cmdWBudgetAendern_Click();
    void cmdMBudgetLoeschen_Click();
    void cmdWBudgetLoeschen_Click();
    void cmbBereich_Click();
    void Liste_ColumnClick(int column);   // 1 to 5

    // The values the budget dialog reads and writes (MBudgetDM, WBudgetEnd, ...).
    CurrentBudgets budgets;
    int CPGesamt = 0, CPCurrent = 0;

    QFrame* picBudgetsAktuelle;
    QFrame* picBudgetsFruehere;
    QLabel* lblMonatsbudgetHeader;
    QLabel* lblWochenbudgetHeader;
    QLabel* lblCityPlusBudgetHeader;
    QLabel* Label13;
    QLabel* lblMBudgetDM;
    QLabel* lblMBudgetCurrent;
    QLabel* lblMBudgetRest;
    QLabel* lblWBudgetDM;
    QLabel* lblWBudgetCurrent;
    QLabel* lblWBudgetRest;
    QLabel* lblKeinMonatsbudget;
    QLabel* lblKeinWochenbudget;
    QLabel* picDiagrammMonatsbudget;
    QLabel* picDiagrammWochenbudget;
    QLabel* picDiagrammCityPlusBudget;
    QLabel* lblCPGesamt;
    QLabel* lblCPCurrent;
    QLabel* lblCPRest;
    QLabel* lblCityPlusBudgetKommentar;
    QLabel* lblCPEmpty;
    QLabel* lblCityPlusBudgetVerdeck;
    QPushButton* cmdMBudgetAendern;
    QPushButton* cmdMBudgetLoeschen;
    QPushButton* cmdWBudgetAendern;
    QPushButton* cmdWBudgetLoeschen;
    QPushButton* cmdCityPlusBudgetAktualisieren;
    LinkLabel* lblInfoBudgets;
    LinkLabel* lblAeltereBudgets;
    LinkLabel* lblAktuelleBudgets;
    QLabel* Summe;
    QLabel* Gesamtverbrauch;
    QLabel* Gesamtabschluss;
    QComboBox* cmbBereich;
    QTreeWidget* Liste;

private:
    struct Row {
        QLabel *header, *caption, *amount, *used, *rest, *none, *pie;
        QPushButton *change, *remove;
    };
    void fillList();          // the load's steps 9 to 12
    void showRow(const Row& row, const BudgetRowView& view);
    void clearRow(const Row& row, BudgetKind kind);
    void changeBudget(BudgetKind kind);
    void deleteBudget(BudgetKind kind);
    void setSortIndicator(int column, bool descending);
    void closedToolsAndStatus();
    bool eventFilter(QObject* watched, QEvent* event) override;
    format::ProgramValues programValues() const;
    ClosedBudgetStore store() const;

    BudgetsHost& m_host;
    BudgetsServices m_services;
    Row m_month{}, m_week{};
    QString m_filter;
    ClosedBudgetOrder m_order;
};

} // namespace vantrel::app::budgets
