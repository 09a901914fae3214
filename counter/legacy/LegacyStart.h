#pragma once
#include <functional>
#include <QByteArray>
#include <QDate>
#include <QString>

#include "OldDataTakeover.h"
#include "conndb/VersionLadder.h"

class QWidget;

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::legacy {

// What the counter knows after the log-on.
struct LegacyStartContext {
    settings::SettingsStore* settings = nullptr;
    sys::MessageBoxService* messageBoxes = nullptr;
    QWidget* startWindow = nullptr;         // owner of the boxes and the wizard
    bool unattended = false;                // nobody sits at the counter: no wizard window
    QString dataFolder;                     // sDatenordner, trailing "/"
    QByteArray key;                         // the user's database key
    QString userKey;                        // VNUserKey
    QString programFolder;                  // sAppPath
    QString providerDatabase;               // VNProvider.dat
    int country = 0;                        // bLand
    QDate today;
    std::function<void()> recomputeBudgets;         // BudgetsAktualisieren
    std::function<void()> closeTariffUpdateWindow;
};

// The counter's entry points into this library, shaped like its start-up calls:
// takeOverOldData(Version) at step 17 and the version ladder's Euro conversion.
class LegacyStart {
public:
    explicit LegacyStart(LegacyStartContext context);

    // UpgradeFromOldVersion with the Qt boxes and folder picker. endProgram: the user
    // declined to go on and the counter ends (its message was shown already).
    TakeoverResult takeOverOldData(const QString& versionText);
    // The wizard in connection mode (the ladder's callback).
    conndb::EuroConversionOutcome euroConversion();
    // The wizard in tariff mode (the billing-date pass, provider database without or with an old version).
    conndb::EuroConversionOutcome tariffEuroConversion();

private:
    conndb::EuroConversionOutcome runWizard(bool tariffs);
    LegacyStartContext m_c;
};

} // namespace vantrel::legacy
