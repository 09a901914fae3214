#pragma once
#include <QIcon>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::app { struct LogOnValues; }

namespace vantrel::app::tariffs {

class TariffAreaHost;

// The carrier and tariff-zone tree that the main window fills into a caller's tree
// view: the national carrier with its built-in zones, then every carrier of the user's
// connection database, whose zones are read when they are needed. Every node's key
// (its path) is held in the item's data, so a caller can select by path.
class TariffTrees {
public:
    static constexpr int kKeyRole = Qt::UserRole + 40;
    static constexpr int kImageRole = Qt::UserRole + 41;

    TariffTrees(TariffAreaHost& host, const settings::SettingsStore& settings, const LogOnValues& values);

    void FillTarifTree(QTreeWidget* tree, bool nurAuslandstarife);
    void FillCarrierTree(QTreeWidget* tree, const QString& carrier);
    void SelectInTarifTree(QTreeWidget* tree, const QString& key);

    static QTreeWidgetItem* find(QTreeWidget* tree, const QString& key);
    static QStringList countries();
    // The picture of an image number of the tree (2 carrier, 3 German domestic, ...).
    static QIcon image(int number);

private:
    QTreeWidgetItem* add(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& key, const QString& text, int image);

    TariffAreaHost& m_host;
    const settings::SettingsStore& m_settings;
    const LogOnValues& m_values;
};

} // namespace vantrel::app::tariffs
