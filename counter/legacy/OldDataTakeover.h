#pragma once
#include <functional>
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::legacy {

class TakeoverUi;

// What the start-up gives the takeover.
struct TakeoverEnvironment {
    QString dataFolder;        // the user's data folder, trailing "/"
    QByteArray key;            // the user's database key (empty = unencrypted)
    QString userKey;           // VNUserKey: "<name>_", empty for the Administrator
    QString programFolder;     // sAppPath, trailing "/"
    int country = 0;
    QDate today;
    std::function<void()> recomputeBudgets;         // BudgetsAktualisieren
    std::function<void()> closeTariffUpdateWindow;  // after a tariff rename
};

struct TakeoverResult {
    bool endProgram = false;      // the user declined to go on; the counter ends
    bool freshDatabase = false;   // a new empty connection database was made instead
    bool userHasIsdn = false;     // UserHasISDN as read in the target-settings step (when read)
    bool userHasIsdnRead = false;
};

// Carries a connection database of a version before 5.30 through the old file stages
// (Vantrel300 → 400 → 500 → 510 → Vantrel530.mdb), running one creation step at each,
// and converts the settings of those versions. Old Jet files are first read into our own
// format through LegacySource; files already in our format are taken as they are.
class OldDataTakeover {
public:
    OldDataTakeover(settings::SettingsStore& settings, TakeoverUi& ui, TakeoverEnvironment env);

    // `version` is the user's setting Version (below "5.30") or "Upgrade from Version 3.x".
    // Database errors other than a failing step (db::DbError) reach the caller.
    TakeoverResult UpgradeFromOldVersion(const QString& version);

    // The stage a version starts at: 0 (Vantrel300) .. 3 (Vantrel510).
    static int firstStage(const QString& version);

private:
    enum class Found { File, NewDatabase, End };
    Found findStageFile(int stage, const QString& failure);
    bool createFreshWhenMissing();
    void convertOldSettings(const QString& version);
    void convertTargetSettings();
    void replaceTargetValues(const QString& keyPrefix, const std::function<QString(const QString&)>& map);
    void stageRows(const QString& path);
    void stageRetype(const QString& path);
    void closingStage();
    void bringToVersion600(const QString& path);
    QString stagePath(int stage) const;
    QString section(const QString& name) const;

    settings::SettingsStore& m_settings;
    TakeoverUi& m_ui;
    TakeoverEnvironment m_env;
    TakeoverResult m_result;
};

} // namespace vantrel::legacy
