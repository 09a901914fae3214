/*
 * Changes a tariff in the provider database and in the phonebook settings, which are separate
 * stores. Marking edits one text field through withMark; removal deletes rows by name alone,
 * whatever their country, and then compacts the file. removeTariff does not touch the settings, so
 * clearTariffAssignments has to be called as well to release targets that still name the tariff.
 */
#include "TariffActions.h"

#include "db/Database.h"
#include "db/Transaction.h"
#include "settings/SettingsStore.h"

namespace vantrel::app::tariffs {

QString withMark(const QString& marks, const QString& mark, bool on)
{
    // An existing copy is not looked for: adding twice stores the mark twice, and one removal
    // takes out both.
    if (on)
        return marks + mark;
    QString rest = marks;
    rest.remove(mark, Qt::CaseSensitive);
    return rest;
}

void setTariffMark(const QString& providerDb, int land, const QString& tariff, const QString& mark, bool marked)
{
    db::Database db = db::Database::open(providerDb);
    db::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT Providername, KennzeichnungBenutzernamen FROM Provider WHERE Land = ? AND Providername = ?"),
        {db::Value(land), db::Value(tariff)});
    // Without a matching row nothing is written.
    if (!rs.eof()) {
        rs.edit();
        const QString now = rs.field(QStringLiteral("KennzeichnungBenutzernamen")).toString();
        // The new state is the opposite of `marked`: true takes the mark away, false appends it.
        rs.setField(QStringLiteral("KennzeichnungBenutzernamen"), db::Value(withMark(now, mark, !marked)));
        rs.update();
    }
    rs.close();
    db.close();
}

void removeTariff(const QString& providerDb, const QString& tariff)
{
    {
        db::Database db = db::Database::open(providerDb, {true, false, false});
        db::runInTransaction(db, [&] {
            // A table name cannot be bound as a parameter, so it comes from this fixed list, in
            // brackets because two names contain a space.
            for (const char* table : {"Provider", "Providertarife Werktage", "Providertarife Wochenenden",
                                      "Providerbewertungen", "Providereinwähldaten"})
                db.execute(QStringLiteral("DELETE FROM [%1] WHERE Providername = ?").arg(QString::fromUtf8(table)),
                           {db::Value(tariff)});
        });
        db.close();
    }
    // Runs after the inner block, when this function's own connection is closed and destroyed,
    // because the file itself is replaced here.
    db::Database::compactInPlace(providerDb);
}

void clearTariffAssignments(settings::SettingsStore& settings, const QString& phonebookSection, const QString& tariff)
{
    static const struct {
        const char* list;
        const char* prefix;
    } kLists[] = {{"Connections", "RASProvider_"},
                  {"ISDN2Connections", "ISDN2Provider_"},
                  {"ModemConnections", "ModemProvider_"},
                  {"ManualConnections", "ManualProvider_"}};
    const QString separator = QStringLiteral("*#+");
    for (const auto& l : kLists) {
        // "A*#+B*#+" splits into A, B and an empty piece. An unset list still gives one empty
        // piece, so removeLast has something to remove.
        QStringList names = settings.get(phonebookSection, QString::fromLatin1(l.list)).split(separator);
        names.removeLast();   // what follows the last separator is no name
        for (const QString& name : names) {
            const QString key = QString::fromLatin1(l.prefix) + name;
            if (settings.get(phonebookSection, key) == tariff)
                settings.save(phonebookSection, key, QString());
        }
    }
}

} // namespace vantrel::app::tariffs
