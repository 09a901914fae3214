/*
 * Contains the logic behind the property dialogs of a dial-up target, apart from the widgets. The
 * choices of an entry live in the settings store under keys that end in the entry's name, and
 * loadDialUpTarget and saveDialUpTarget are the two ends of that path. Its auto-run programs live
 * in the connection database and pass through AutoRunStore, which converts between stored rows and
 * list rows. The typed lead time goes through checkLeadTime first, and the text it returns is what
 * gets saved.
 */
#include "targets/DialUpTargetProperties.h"

#include "targets/TargetSettings.h"

#include "db/Database.h"
#include "db/Recordset.h"
#include "settings/SettingsStore.h"

#include <QCollator>

#include <algorithm>
#include <cmath>

namespace vantrel::app::targets {

namespace {

// Appends the entry name unchanged, so "RASProvider_" and an entry "Büro" give "RASProvider_Büro".
// An entry under a new name therefore has keys of its own and does not find the old values.
QString dialUpKey(const char* family, const QString& entry)
{
    return QLatin1String(family) + entry;
}

// The number a text begins with, read as the old Val did: blanks anywhere are
// skipped, a sign only in front, one decimal point; 0 when no digit comes first.
double leadingValue(const QString& text, bool* sawDigit)
{
    // Collects the usable characters and converts them at the end. "1 2.5x" becomes "12.5",
    // because the blank is skipped and the "x" stops the loop; "7,5" gives 7, because a comma is
    // no decimal point here.
    QString digits;
    bool point = false;
    *sawDigit = false;
    for (QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')
            continue;
        // The sign itself goes into the collected text, so a second sign finds it non-empty and
        // ends the number.
        if ((c == u'-' || c == u'+') && digits.isEmpty()) {
            digits += c;
        } else if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            *sawDigit = true;
        } else if (c == u'.' && !point) {
            digits += c;
            point = true;
        } else {
            break;
        }
    }
    if (!*sawDigit)
        return 0.0;
    return digits.toDouble();
}

} // namespace

QStringList sortedForList(QStringList names)
{
    // The German locale is fixed, so the order does not depend on the language set for the user's
    // system.
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return names;
}

QStringList countryTariffList(const QString& providerDatabase, int land)
{
    // Relies on countryTariffChoices putting the no-tariff entry first in every case: removeFirst
    // needs a list that is not empty, and a real tariff in that place would be lost.
    QStringList names = countryTariffChoices(providerDatabase, land);
    names.removeFirst();   // "(Keiner)" stays in front
    names = sortedForList(names);
    names.prepend(noTariffChoice());
    return names;
}

QString GetProgNameFromPath(const QString& path)
{
    // lastIndexOf gives -1 for a separator that does not occur, so the larger value is the last
    // separator of either kind, or -1 when the path is a bare name.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    QString name = slash >= 0 ? path.mid(slash + 1) : path;
    // Searched in the bare name only, so a dot in a folder does no harm: "/opt/tools.d/run" gives
    // "run".
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

LeadTimeCheck checkLeadTime(const QString& typed)
{
    using V = LeadTimeCheck::Verdict;
    bool sawDigit = false;
    const double v = leadingValue(typed, &sawDigit);
    // Must come first, as leadingValue gives 0 for text without a number too. Only an exact "0"
    // and the empty field get past it with the value 0; a single blank or "abc" is refused here.
    if (v == 0.0 && typed != QLatin1String("0") && !typed.isEmpty())
        return {V::NotANumber, {}};
    if (typed == QLatin1String("0"))
        return {V::AskZero, QStringLiteral("0")};
    // Exactly 60 is still accepted, while "60.5" is too long.
    if (v > 60.0)
        return {V::TooLong, {}};
    if (v < 0.0)
        return {V::Negative, {}};
    // An empty field is valid and stays empty, so it is not turned into "0", which would mean no
    // lead time at all.
    if (typed.isEmpty())
        return {V::Ok, {}};
    // The counter takes the whole seconds at the start of the text.
    const QString text = v == std::floor(v) ? QString::number(qint64(v)) : QString::number(v, 'g', 12);
    // The stored text is written anew from the number, not copied from the input: "7.50" becomes
    // "7.5" and "12 sek" becomes "12".
    return {V::Ok, text};
}

QString leadTimeMessage(LeadTimeCheck::Verdict verdict)
{
    using V = LeadTimeCheck::Verdict;
    switch (verdict) {
    case V::NotANumber:
        return QStringLiteral("Geben Sie für die Verbindungs-Vorlaufzeit\neinen Wert zwischen 0 und 60 Sekunden an!");
    case V::AskZero:
        return QStringLiteral(
            "Wenn Sie 0 sek als Vorlaufzeit angeben, wird für diese Verbindung\nkeine Vorlaufzeit berechnet!\n\n"
            "Wenn Sie stattdessen die Standard-DFÜ-Verbindungs-Vorlaufzeit\n(einstellbar unter \"Optionen\") für diese "
            "Verbindung verwenden möchten,\ndann lassen Sie das Feld leer.");
    case V::TooLong:
        return QStringLiteral("Die Verbindungs-Vorlaufzeit kann nicht länger als 60 sek sein!");
    case V::Negative:
        return QStringLiteral("Die Verbindungs-Vorlaufzeit kann nicht negativ sein!\n"
                              "Geben Sie eine Vorlaufzeit ein, die größer als 0 sek ist.");
    // Ok has no message and leads to the empty text below.
    case V::Ok: break;
    }
    return {};
}

DialUpTargetValues loadDialUpTarget(const settings::SettingsStore& settings, const QString& section,
                                    const QString& entry, bool fromStartPage, const QStringList& tariffs)
{
    DialUpTargetValues v;
    bool sawDigit = false;
    // Any number other than 0 counts as on, so "-1" works like "1". A missing key reads as "0" and
    // means off.
    v.keepAlive = leadingValue(settings.get(section, dialUpKey("RASAlwaysStayOnline_", entry), QStringLiteral("0")), &sawDigit)
                  != 0.0;
    if (settings.get(section, dialUpKey("RASConnection_", entry)) == dontRecord() && !fromStartPage)
        v.record = false;
    v.leadTime = settings.get(section, dialUpKey("RASHandshakeTime_", entry));
    const QString tariff = settings.get(section, dialUpKey("RASProvider_", entry));
    // The name must match an offered tariff exactly, letter case included; otherwise the field
    // stays empty, which stands for "(Keiner)".
    if (!tariff.isEmpty() && tariff != noTariffChoice() && tariffs.contains(tariff))
        v.tariff = tariff;
    return v;
}

void saveDialUpTarget(settings::SettingsStore& settings, const QString& section, const QString& entry,
                      const DialUpTargetValues& values)
{
    // Recording is stored as an empty text, not as a deleted key. On loading, anything other than
    // the dontRecord() text means recording.
    settings.save(section, dialUpKey("RASConnection_", entry), values.record ? QString() : dontRecord());
    // Leaves early, so with no tariff chosen, changes to lead time and keep-alive in `values` are
    // not stored; the next load shows the earlier ones.
    if (values.tariff.isEmpty() || values.tariff == noTariffChoice()) {
        settings.deleteKey(section, dialUpKey("RASProvider_", entry));
        return;
    }
    settings.save(section, dialUpKey("RASProvider_", entry), values.tariff);
    settings.save(section, dialUpKey("RASHandshakeTime_", entry), values.leadTime);
    settings.save(section, dialUpKey("RASAlwaysStayOnline_", entry), values.keepAlive ? QStringLiteral("1") : QStringLiteral("0"));
}

QString AutoRunListRow::iconKey() const
{
    return isInternetAddress() ? QStringLiteral("url") : shownName;
}

AutoRunListRow listRowFrom(const conndb::AutoRunRow& row)
{
    AutoRunListRow r;
    r.path = row.programm;
    // The shown name is not in the database but worked out on each read. An address is shown
    // whole, since cutting at "/" and "." would leave only a fragment of it.
    r.shownName = conndb::isInternetAddress(row.programm) ? row.programm : GetProgNameFromPath(row.programm);
    r.switches = row.startschalter;
    r.mode = row.fenstermodus;
    return r;
}

conndb::AutoRunRow storedRowFrom(const AutoRunListRow& row)
{
    // Filled by position as program, switches and window mode. The shown name is dropped, as
    // listRowFrom can rebuild it from the path.
    return {row.path, row.switches, row.mode};
}

AutoRunListRow droppedFileRow(const QString& path)
{
    // Here the order is shown name, path, switches, mode, so "/opt/mail.exe" appears as "mail" and
    // keeps its full path beside it.
    return {GetProgNameFromPath(path), path, QString(), 0};
}

bool autoRunRefused(const QString& entry)
{
    // AutoRunStore does not make this test itself, so it has to happen before an entry's rows are
    // read or written.
    return entry.contains(u'"');
}

QString autoRunRefusalText(const QString& entry)
{
    return QStringLiteral("Für die DFÜ-Verbindung '") + entry
        + QStringLiteral("' können keine Programme für AutoAusführen angegeben werden, da im Namen der "
                         "DFÜ-Verbindung ein Anführungszeichen enthalten ist.\n\nGeben Sie der DFÜ-Verbindung im Ordner "
                         "\"Netzwerk- und DFÜ-Verbindungen\" einen neuen Namen ohne Anführungszeichen, wenn Sie "
                         "AutoAusführen mit ")
        + entry + QStringLiteral(" verwenden möchten.");
}

std::optional<std::vector<AutoRunListRow>> AutoRunStore::read(const QString& entry) const
{
    // An exception from opening or reading ends as nullopt. That differs from an empty list, which
    // means the database was read and the entry has no programs.
    try {
        db::Database connections = db::Database::open(m_path, {true, true, false}, m_key);
        std::vector<AutoRunListRow> rows;
        for (const conndb::AutoRunRow& row : conndb::readAutoRunRows(connections, entry))
            rows.push_back(listRowFrom(row));
        return rows;
    } catch (...) {
        return std::nullopt;
    }
}

bool AutoRunStore::write(const QString& entry, const std::vector<AutoRunListRow>& rows) const
{
    try {
        db::Database connections = db::Database::open(m_path, {true, false, false}, m_key);
        // All rows are converted before the database is changed, and they keep the order of the
        // list. An empty list is passed on too and leaves the entry without programs.
        std::vector<conndb::AutoRunRow> stored;
        for (const AutoRunListRow& row : rows)
            stored.push_back(storedRowFrom(row));
        conndb::replaceAutoRunRows(connections, entry, stored);
        return true;
    } catch (...) {
        return false;
    }
}

QString AutoRunStore::writeFailedText()
{
    return QStringLiteral(
        "Die unter der Registerkarte \"Ausführen\" angegebenen Programme konnten nicht in Ihrer Verbindungsdatenbank "
        "gespeichert werden! Der Grund: Es ist entweder keine Verbindungsdatenbank vorhanden, oder diese liegt in "
        "einem ungültigen Format vor.\n\nVantrel wird daher die angegebenen Programme beim Aufbau der DFÜ-Verbindung "
        "nicht ausführen.");
}

QString keepAliveMessage(const QString& entry)
{
    // Entry names are joined to the text with "+" and not put in through arg(), so a name
    // containing "%1" appears as it is.
    return QStringLiteral("Dies ist nützlich, um generell zu verhindern, dass die Verbindung mit ") + entry
        + QStringLiteral(" nach einer gewissen Leerlaufdauer getrennt wird.");
}

QString keepAliveWarning()
{
    return QStringLiteral(
        "Warnung: Sie sollten diese Option nur aktivieren, wenn Sie bei dieser Verbindung einen Flatrate-Tarif nutzen "
        "können.\nSonst könnte es einmal passieren, dass Sie übersehen, dass Vantrel die Verbindung weiterhin "
        "aufrechterhält. Durch die ungewollt lange Verbindungsdauer würden dann möglicherweise hohe Onlinegebühren "
        "anfallen!");
}

QString tariffChangedText()
{
    // This is only the wording; it speaks of the option as already switched off, so the caller has
    // to clear keep-alive as well.
    return QStringLiteral(
        "Für diese Verbindung war bisher die Option \"Verbindung immer aufrechterhalten\" aktiviert. Diese Option "
        "wurde aus Sicherheitsgründen eben deaktiviert, weil Sie nun einen anderen Tarif ausgewählt haben.\n\n"
        "Wenn Sie das Aufrechterhalten der Verbindung auch beim neu eingestellten Tarif weiterhin verwenden möchten, "
        "aktivieren Sie erneut das Kontrollkästchen \"Verbindung immer aufrechterhalten\".");
}

QString leadTimeExplanation(int iOSKind)
{
    // Kind 6 selects the wording with "Wählverbindung", and any other value the one with
    // "DFÜ-Verbindung". leadTimeDefinition uses the same test, so both texts name the connection
    // alike.
    if (iOSKind == 6)
        return QStringLiteral(
            "Hier können Sie eine Vorlaufzeit angeben, die nur für diese Wählverbindung gilt. Dies ist notwendig, wenn "
            "die ermittelte Vorlaufzeit dieser Verbindung zu stark von der in den Optionen angegebenen "
            "Standard-Wählverbindungs-Vorlaufzeit abweicht.");
    return QStringLiteral(
        "Hier können Sie eine Vorlaufzeit angeben, die nur für diese DFÜ-Verbindung gilt. Dies ist notwendig, wenn die "
        "ermittelte Vorlaufzeit dieser Verbindung zu stark von der in den Optionen angegebenen "
        "Standard-DFÜ-Verbindungs-Vorlaufzeit abweicht.");
}

QString leadTimeDefinition(int iOSKind)
{
    if (iOSKind == 6)
        return QStringLiteral("Die Wählverbindungs-Vorlaufzeit ist die kurze Zeitspanne zu Beginn einer Verbindung, "
                              "in der sich Ihr Kommunikationsgerät mit der Gegenstelle verständigt.");
    return QStringLiteral("Die DFÜ-Verbindungs-Vorlaufzeit ist die kurze Zeitspanne zu Beginn einer Verbindung, in "
                          "der sich Ihr Kommunikationsgerät mit der Gegenstelle verständigt.");
}

} // namespace vantrel::app::targets
