#pragma once
#include "TargetSettings.h"

#include <QFrame>
#include <QIcon>

class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class MessageBoxService; }
namespace vantrel::ras { class RasBackend; }

namespace vantrel::app::targets {

class TargetAreaHost;

struct TargetAreaServices {
    settings::SettingsStore& settings;
    sys::MessageBoxService& boxes;
    ras::RasBackend& ras;
    QString sectionPhonebook;
    QString sectionCurrentSettings;
    QString providerDatabase;
    int land = 0;
    int iOSKind = 5;
    bool smallFonts = true;
};

// The row pictures of the three lists (16 pixels, drawn, no resource files).
QIcon targetPicture(Picture picture);

// The area "Verbindungsziele": the tab strip regVerbindungsziele over the lists Liste
// (dial-up entries and provider-software targets), ListeISDN and ListeManuell. The
// main window shows one list at a time and calls the public methods by name.
class frmVerbindungsziele : public QFrame {
    Q_OBJECT
public:
    frmVerbindungsziele(TargetAreaHost& host, TargetAreaServices services, QWidget* parent);

    void ListeAktualisieren();
    void ListeISDNAktualisieren();
    void ListeManuellAktualisieren();
    void VerbindungRASHinzufuegen();
    void VerbindungRASBearbeiten();
    void VerbindungRASEigenschaften();
    void VerbindungRASEntfernen();
    void VerbindungISDNBearbeiten();
    void VerbindungISDNEntfernen();
    void VerbindungManuellHinzufuegen();
    void VerbindungManuellBearbeiten();
    void VerbindungManuellEntfernen();
    void tmrStartEinlesen_Timer();
    // One of the methods above by its name; false for any other name.
    bool runMethod(const QString& method);
    // Form_Unload: the shown list is remembered as ConnectionsArea.
    void unload();

    QTabBar* regVerbindungsziele;
    QTreeWidget* Liste;
    QTreeWidget* ListeISDN;
    QTreeWidget* ListeManuell;

private:
    void fill(QTreeWidget* list, const std::vector<TargetRow>& rows, int columns);
    QTreeWidgetItem* selectedRow(QTreeWidget* list) const;
    void setTools(const QStringList& tools, bool on);
    void tabClicked(int index);
    void nameEdited(QTreeWidgetItem* item, int column);
    void exclamation(const QString& text);
    void tellCounter(const char* command);
    QString removalText(const QString& name) const;

    TargetAreaHost& m_host;
    TargetAreaServices m_services;
    TargetSettings m_targets;
    bool m_firstFill = false;
    bool m_filling = false;
};

} // namespace vantrel::app::targets
