#include "EuroConverter.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include "EuroRates.h"
#include "EuroTexts.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "db/DbError.h"
#include "settings/SettingsStore.h"

namespace vantrel::legacy {

namespace {

const QString kVNVersion = QStringLiteral("VNVersion");
const QString kConverted = QStringLiteral("6.00.02");
// Property of the connection database: the divisor its amounts were converted with.
const QString kConvertedMark = QStringLiteral("EuroUmrechnung");

db::Database openExclusive(const QString& path, const QByteArray& key)
{
    db::OpenOptions o;
    o.exclusive = true;
    return db::Database::open(path, o, key);
}

// Copies a closed file to `target`, replacing an older backup only once the new copy is complete.
void backupCopy(const QString& source, const QString& target)
{
    const QString temp = target + QStringLiteral(".neu-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    if (!QFile::copy(source, temp))
        throw std::runtime_error(QStringLiteral("Die Sicherungskopie %1 konnte nicht angelegt werden.").arg(target).toStdString());
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temp);
        throw std::runtime_error(QStringLiteral("Die Sicherungskopie %1 konnte nicht angelegt werden.").arg(target).toStdString());
    }
}

// A version is due for conversion when it is missing or below "6.00.02".
bool due(const db::Database& database)
{
    if (!database.hasProperty(kVNVersion))
        return true;
    return EuroConverter::versionBelow(database.property(kVNVersion).toString(), kConverted);
}

// Raises the version to "6.00.02"; a database the ladder has already taken further
// keeps its version (lowered, it would climb the ladder's steps a second time).
void stamp(db::Database& database)
{
    if (database.hasProperty(kVNVersion)) {
        if (EuroConverter::versionBelow(database.property(kVNVersion).toString(), kConverted))
            database.setProperty(kVNVersion, kConverted);
    } else {
        database.createProperty(kVNVersion, db::PropertyType::Text, kConverted);
    }
}

} // namespace

EuroConverter::EuroConverter(settings::SettingsStore& settings, EuroTarget target, std::function<void()> recomputeBudgets)
    : m_settings(settings), m_target(std::move(target)), m_recomputeBudgets(std::move(recomputeBudgets))
{
}

bool EuroConverter::versionBelow(const QString& version, const QString& than)
{
    const QStringList a = version.trimmed().split(u'.');
    const QStringList b = than.trimmed().split(u'.');
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const int x = i < a.size() ? a[i].toInt() : 0;
        const int y = i < b.size() ? b[i].toInt() : 0;
        if (x != y)
            return x < y;
    }
    return false;
}

Currency EuroConverter::amountValue(const QString& text)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*([-+]?\\d*(?:\\.\\d*)?)"));
    const QString number = leading.match(text).captured(1);
    return Currency::parse(number).value_or(Currency());
}

QString EuroConverter::amountText(Currency amount)
{
    const QString s = amount.toPlainString();
    return amount >= Currency() ? u' ' + s : s;
}

EuroConversionResult EuroConverter::convert(int rateIndex, bool backup)
{
    const EuroRate* rate = EuroRates::at(rateIndex);
    if (!rate)
        throw std::invalid_argument("Euro conversion: no such rate");
    EuroConversionResult result;
    result.divisor = rate->divisor;

    if (m_target.mode == EuroMode::Connections) {
        if (backup) {
            backupCopy(m_target.connectionDatabase, m_target.dataFolder + eurotexts::connectionBackupName());
            result.connectionBackup = true;
        }
        result.connectionsConverted = convertConnections(rate->divisor, rate->sqlDivisor);
    }

    if (backup && QFileInfo::exists(m_target.providerDatabase)) {
        const QString folder = QFileInfo(m_target.providerDatabase).absolutePath();
        backupCopy(m_target.providerDatabase, QDir(folder).filePath(eurotexts::providerBackupName()));
        result.providerBackup = true;
    }
    result.providerConverted = convertProvider(rate->sqlDivisor);

    if (m_recomputeBudgets)
        m_recomputeBudgets();
    return result;
}

bool EuroConverter::convertConnections(double divisor, const QString& f)
{
    db::Database database = openExclusive(m_target.connectionDatabase, m_target.key);
    // The ladder shows the wizard after its "6.00" steps have raised VNVersion to "6.00.04",
    // so the version cannot tell whether the amounts were divided. The conversion leaves its
    // own mark, and a second run (the wizard once more, a database converted before) keeps
    // the amounts and the budget settings as they are.
    if (database.hasProperty(kConvertedMark)) {
        database.close();
        return false;
    }
    db::runInTransaction(database, [&] {
        if (divisor != 1.0) {
            database.execute(QStringLiteral("UPDATE Verbindungen SET Verbindungen.Gebühren = [Gebühren]/%1, "
                                            "Verbindungen.Providergebühren = [Providergebühren]/%1, "
                                            "Verbindungen.Telefongebühren = [Telefongebühren]/%1;").arg(f));
            database.execute(QStringLiteral("UPDATE Budgets SET Budgets.BudgetDM = [BudgetDM]/%1, "
                                            "Budgets.BudgetAbschluss = [BudgetAbschluss]/%1, "
                                            "Budgets.BudgetSaldo = [BudgetSaldo]/%1;").arg(f));
            database.execute(QStringLiteral("UPDATE [Tarifzeiten Werktage] SET Gebühren = [Gebühren]/%1;").arg(f));
            database.execute(QStringLiteral("UPDATE [Tarifzeiten Wochenenden] SET Gebühren = [Gebühren]/%1;").arg(f));
        }
        stamp(database);
        database.createProperty(kConvertedMark, db::PropertyType::Text, f);
    });
    database.close();

    // The settings follow only once the database's amounts are committed.
    if (divisor != 1.0) {
        convertBudgetSetting(QStringLiteral("MBudgetDM"), divisor);
        convertBudgetSetting(QStringLiteral("WBudgetDM"), divisor);
        m_settings.save(m_target.currentSettingsSection, QStringLiteral("MoneyBreakDM"), QStringLiteral("4"));
        m_settings.save(m_target.currentSettingsSection, QStringLiteral("MoneyWarningDM"), QStringLiteral("2"));
        m_settings.sync();
    }
    return true;
}

void EuroConverter::convertBudgetSetting(const QString& key, double divisor)
{
    const Currency amount = amountValue(m_settings.get(m_target.budgetSection, key, QStringLiteral("0")));
    if (amount <= Currency())
        return;
    // One decimal place, halves to the even neighbour.
    const double tenths = std::nearbyint(amount.toDouble() / divisor * 10.0);
    m_settings.save(m_target.budgetSection, key, amountText(Currency::fromRaw(static_cast<std::int64_t>(tenths) * 1000)));
}

bool EuroConverter::convertProvider(const QString& f)
{
    // A missing provider database holds no old amounts; the start-up creates it afterwards
    // (in Euro). Opening it would only turn a finished connection part into an error.
    if (!QFileInfo::exists(m_target.providerDatabase))
        return false;
    db::Database database = openExclusive(m_target.providerDatabase, {});
    // Mended: only a missing version or one below "6.00.02" converts; a database that
    // already has the data-volume fields ("6.00.03") was divided before.
    if (!due(database)) {
        database.close();
        return false;
    }
    db::runInTransaction(database, [&] {
        database.execute(QStringLiteral("UPDATE Provider SET Provider.Grundgebühr = [Grundgebühr]/%1, "
                                        "Provider.Verbindungsentgelt = [Verbindungsentgelt]/%1, "
                                        "Provider.Einrichtungsgebühr = [Einrichtungsgebühr]/%1, "
                                        "Provider.Mindestumsatz = [Mindestumsatz]/%1, "
                                        "Provider.Maximalgebühr = [Maximalgebühr]/%1, "
                                        "Provider.AktuelleMinutengebühr = [AktuelleMinutengebühr]/%1;").arg(f));
        database.execute(QStringLiteral("UPDATE [Providertarife Werktage] SET Gebühren = [Gebühren]/%1;").arg(f));
        database.execute(QStringLiteral("UPDATE [Providertarife Wochenenden] SET Gebühren = [Gebühren]/%1;").arg(f));
        stamp(database);
    });
    database.close();
    return true;
}

} // namespace vantrel::legacy
