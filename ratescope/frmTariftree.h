#pragma once
#include <QHash>
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

namespace vantrel::ratescope {

class ChartServices;
class frmRatescope;

// The tree of tariffs that drops down under the chart's title. Filled lazily:
// the Internet tariffs at the first opening, a carrier's zones when it is
// expanded or when its zone is shown but not yet in the tree.
class frmTariftree : public QWidget {
    Q_OBJECT
public:
    frmTariftree(frmRatescope& chart, ChartServices& services);

    // Opens under `at` (global) with the shown tariff selected.
    void open(const QPoint& at);
    void HideTariftree();

    void FillTarifTree();
    void FillCarrierTree(const QString& carrier);

    QTreeWidget* Tariftree() const { return m_tree; }
    QTreeWidgetItem* node(const QString& key) const { return m_nodes.value(key); }
    QString OldPathSelected;

    // The node's pop-up menu and its commands (the tests call them directly).
    void ShowPopUpMenu(const QPoint& at);
    void mnuAnzeigen_Click();
    void mnuNeuesFenster_Click();
    void mnuFavoritenHinzufuegen_Click();
    void mnuEigenschaften_Click();
    // A left click or Enter on the selected node.
    void chooseSelected();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* addNode(const QString& key, const QString& text, const QString& parentKey, int picture);
    QString selectedKey() const;
    bool selectKey(const QString& key);

    frmRatescope& m_chart;
    ChartServices& m_services;
    QTreeWidget* m_tree = nullptr;
    QHash<QString, QTreeWidgetItem*> m_nodes;
    bool m_internetFilled = false;
    bool m_popupOpen = false;
};

} // namespace vantrel::ratescope
