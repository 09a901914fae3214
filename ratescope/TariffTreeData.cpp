/*
 * Turns database rows into flat lists of tree nodes and checks a key against them.
 * internetTariffNodes() lists the tariffs of one country, and shownTariffKey() uses that list to
 * replace a key whose tariff is not there. carrierZoneNodes() lists a carrier's zones below group
 * nodes. The keys built here have the forms that TariffKey::parse() takes apart, so both sides
 * must change together.
 */
#include "TariffTreeData.h"

#include <QSet>

#include "db/Database.h"
#include "db/Recordset.h"
#include "TariffKey.h"

namespace vantrel::ratescope {

QString userMark(const QString& vnUser)
{
    // The plus signs on both sides keep "user1" from being found inside the mark of "user10".
    return QStringLiteral("+++") + (vnUser.isEmpty() ? QStringLiteral("Administrator") : vnUser) + QStringLiteral("+++");
}

std::vector<TreeNodeData> internetTariffNodes(db::Database& provider, int land, const QString& vnUser,
                                              const QStringList& takenKeys)
{
    std::vector<TreeNodeData> nodes;
    const QString mark = userMark(vnUser);
    // Starts with the caller's keys and grows with each node, so no key is given out twice.
    QSet<QString> taken(takenKeys.begin(), takenKeys.end());
    db::Recordset rs = provider.openRecordset(
        QStringLiteral("SELECT [Providername], [KennzeichnungBenutzernamen] FROM [Provider] WHERE [Land] = ? "
                       "ORDER BY Provider.Providername"),
        {db::Value(land)});
    for (; !rs.eof(); rs.moveNext()) {
        TreeNodeData n;
        n.text = rs.field(QStringLiteral("Providername")).toString();
        n.key = n.text;
        n.marked = rs.field(QStringLiteral("KennzeichnungBenutzernamen")).toString().contains(mark);
        // If a name comes up three times, the first row keeps the name as its key, the second gets
        // "PROVIDER" plus the name and is never marked, and the third is skipped.
        if (taken.contains(n.key)) {
            n.key = QStringLiteral("PROVIDER") + n.text;
            n.marked = false;
            if (taken.contains(n.key))
                continue;
        }
        taken.insert(n.key);
        nodes.push_back(n);
    }
    return nodes;
}

QString shownTariffKey(db::Database& provider, int land, const QString& vnUser, const QString& key)
{
    const TariffKey k = TariffKey::parse(key, land);
    // Telephone keys are returned without a look into the database.
    if (k.telephone)
        return key;
    const std::vector<TreeNodeData> tariffs = internetTariffNodes(provider, land, vnUser, {});
    for (const TreeNodeData& n : tariffs)
        if (n.text == k.carrier)
            return key;
    // The fallback is the first tariff in name order; with no tariffs for the country the key
    // stays.
    return tariffs.empty() ? key : tariffs.front().key;
}

std::vector<TreeNodeData> carrierZoneNodes(db::Database& connections, const QString& carrier)
{
    std::vector<TreeNodeData> nodes;
    db::Recordset rs = connections.openRecordset(
        QStringLiteral("SELECT [Tarifzone], [Tariftyp] FROM [Tarifzonen] WHERE [Carriername] = ? "
                       "ORDER BY Tariftyp, Tarifzone"),
        {db::Value(carrier)});
    QSet<int> groups;
    static const QString kGroups[] = {QStringLiteral("Inlandstarife"), QStringLiteral("Auslandstarife"),
                                      QStringLiteral("Mobiltarife"), QStringLiteral("Servicetarife")};
    for (; !rs.eof(); rs.moveNext()) {
        // Types 0 to 9 form the first group, and 10, 100 and 200 the other three; a row with
        // another type, such as 11 or -1, is left out.
        const long long typ = rs.field(QStringLiteral("Tariftyp")).toLong(-1);
        int group = 0;
        if (typ >= 0 && typ < 10)
            group = 1;
        else if (typ == 10)
            group = 2;
        else if (typ == 100)
            group = 3;
        else if (typ == 200)
            group = 4;
        else
            continue;
        const QString groupKey = carrier + QLatin1Char('\\') + kGroups[group - 1];
        // The group node is added just before its first zone, so a group without zones does not
        // appear. Sorting by Tariftyp keeps the zones of a group together.
        if (!groups.contains(group)) {
            groups.insert(group);
            nodes.push_back({groupKey, kGroups[group - 1], carrier, false, group});
        }
        const QString zone = rs.field(QStringLiteral("Tarifzone")).toString();
        // For the carrier "PTA" and the zone "Regionalzone" of type 0 the key is
        // "PTA\Inlandstarife\Regionalzone".
        nodes.push_back({groupKey + QLatin1Char('\\') + zone, zone, groupKey, false, group});
    }
    return nodes;
}

QStringList foreignCountries()
{
    // The order is fixed and not alphabetical, with the catch-all entry last. QString reads these
    // literals as UTF-8, so the umlauts need the source saved that way.
    return {"Schweiz", "Frankreich", "Großbritannien", "Irland", "Italien", "Spanien", "Portugal", "Griechenland",
            "Malta", "Belgien", "Niederlande", "Luxemburg", "Vatikanstadt", "Monaco", "Liechtenstein", "Dänemark",
            "Finnland", "Norwegen", "Schweden", "Island", "Ungarn", "Polen", "Tschechien", "Slowakei", "Baltikum",
            "Weißrussland", "Ukraine", "Rumänien", "Bulgarien", "Albanien", "Jugoslawien", "Slowenien", "Kroatien",
            "Türkei", "Zypern", "USA", "Kanada", "Mexiko", "Dominikanische Republik", "Australien", "Neuseeland",
            "Japan", "Korea", "Hongkong", "China", "Singapur", "Taiwan", "Malaysia", "Philippinen", "Brasilien",
            "Argentinien", "Chile", "Israel", "Ägypten", "Iran", "Marokko", "Tunesien", "Algerien", "Saudi Arabien",
            "Vereinigte Arabische Emirate", "Jordanien", "Syrien", "Libanon", "Libyen", "Südafrika", "Restliche Welt"};
}

} // namespace vantrel::ratescope
