/*
 * Turns the counter's start-up context into calls of the old-data takeover and the Euro wizard.
 * Each call builds its helper objects afresh from the stored context and drops them at the end, so
 * nothing but the context is kept between calls. The context's settings pointer must be set;
 * without a message service the shared Qt one is used.
 */
#include "LegacyStart.h"

#include "EuroConverter.h"
#include "EuroWizard.h"
#include "TakeoverUi.h"
#include "conndb/ConnectionDatabase.h"
#include "settings/SettingsStore.h"
#include "sys/MessageBoxLog.h"
#include "sys/MessageBoxService.h"

namespace vantrel::legacy {

LegacyStart::LegacyStart(LegacyStartContext context) : m_c(std::move(context)) {}

TakeoverResult LegacyStart::takeOverOldData(const QString& versionText)
{
    QtTakeoverUi ui(m_c.messageBoxes ? *m_c.messageBoxes : sys::QtMessageBoxService::instance(), m_c.startWindow);
    TakeoverEnvironment env;
    env.dataFolder = m_c.dataFolder;
    env.key = m_c.key;
    env.userKey = m_c.userKey;
    env.programFolder = m_c.programFolder;
    env.country = m_c.country;
    env.today = m_c.today;
    env.recomputeBudgets = m_c.recomputeBudgets;
    env.closeTariffUpdateWindow = m_c.closeTariffUpdateWindow;
    // The takeover holds references to the settings and to ui, so both must live until
    // UpgradeFromOldVersion returns.
    OldDataTakeover takeover(*m_c.settings, ui, env);
    return takeover.UpgradeFromOldVersion(versionText);
}

conndb::EuroConversionOutcome LegacyStart::euroConversion() { return runWizard(false); }
conndb::EuroConversionOutcome LegacyStart::tariffEuroConversion() { return runWizard(true); }

conndb::EuroConversionOutcome LegacyStart::runWizard(bool tariffs)
{
    EuroTarget target;
    target.mode = tariffs ? EuroMode::Tariffs : EuroMode::Connections;
    target.connectionDatabase = conndb::connectionDatabasePath(m_c.dataFolder);
    target.key = m_c.key;
    target.dataFolder = m_c.dataFolder;
    target.providerDatabase = m_c.providerDatabase;
    // Section names are the user key directly followed by the name, with no separator added here.
    target.budgetSection = m_c.userKey + QStringLiteral("Budget");
    target.currentSettingsSection = m_c.userKey + QStringLiteral("CurrentSettings");
    EuroConverter converter(*m_c.settings, target, m_c.recomputeBudgets);
    sys::MessageBoxService& boxes = m_c.messageBoxes ? *m_c.messageBoxes : sys::QtMessageBoxService::instance();
    // The temporary wizard lives until run() has returned, since the whole line is one expression.
    return makeEuroWizard(boxes, m_c.unattended, m_c.startWindow)->run(converter, m_c.country);
}

} // namespace vantrel::legacy
