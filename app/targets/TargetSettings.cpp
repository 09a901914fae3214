/*
 * Keeps one user's targets as key and value pairs in a single section of the settings store and
 * turns them into list rows. A key is a family prefix followed by the target's name or number.
 * ISDN and manual targets also need an entry in a list value, ISDN2Connections or
 * ManualConnections, while dial-up names come from the phonebook the caller passes in. Code that
 * adds, renames or removes a target therefore has to keep list and keys in step. This class caches
 * no values, and its writers leave it to the caller to run sync.
 */
#include "TargetSettings.h"

#include "areas/TargetCommands.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "settings/SettingsStore.h"
#include "shell/QuickSort.h"

#include <QRegularExpression>

#include <algorithm>

namespace vantrel::app::targets {

namespace {

// Closes each name in the stored ManualConnections text; manualNameTaken needs it to see where a
// name ends.
const QString kTerm = QStringLiteral("*#+");

// Stable, so names that differ only in case keep the order in which their rows were added.
void sortRows(std::vector<TargetRow>& rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const TargetRow& a, const TargetRow& b) {
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
}

QString leadTime(const QString& seconds)
{
    return seconds.isEmpty() ? QString() : seconds + QStringLiteral(" sek");
}

QString tariffOrNotSet(const QString& tariff)
{
    return tariff.isEmpty() ? notSetText() : tariff;
}

// "(Keiner)" is a choice of the dialogs only and is stored as an empty tariff, which the lists
// then show through tariffOrNotSet as "(Noch nicht festgelegt)".
QString storedTariff(const QString& choice)
{
    return choice == noTariffChoice() ? QString() : choice;
}

} // namespace

// This is the value in the store, compared literally when rows are built; notRecordedText is what
// the user sees for it. With another wording here, settings already saved would no longer be
// recognised.
QString dontRecord() { return QStringLiteral("Don't record"); }
QString notSetText() { return QStringLiteral("(Noch nicht festgelegt)"); }
QString notRecordedText() { return QStringLiteral("(Nicht aufzeichnen)"); }
QString noTariffChoice() { return QStringLiteral("(Keiner)"); }
QString unnamedIsdnTarget() { return QStringLiteral("(Nicht angegeben)"); }
QString tOnlineTarget() { return tOnlineSoftwareEntry(); }
QString aolTarget() { return aolSoftwareEntry(); }

// Compares exactly, case included.
bool isProviderSoftwareTarget(const QString& name)
{
    return name == tOnlineTarget() || name == aolTarget();
}

// The store is held by reference and must outlive this object.
TargetSettings::TargetSettings(settings::SettingsStore& store, QString sectionPhonebook)
    : m_store(store), m_section(std::move(sectionPhonebook))
{
}

QString TargetSettings::get(const QString& key, const QString& def) const
{
    return m_store.get(m_section, key, def);
}

void TargetSettings::put(const QString& key, const QString& value)
{
    m_store.save(m_section, key, value);
}

void TargetSettings::del(const QString& key)
{
    m_store.deleteKey(m_section, key);
}

bool TargetSettings::sync()
{
    return m_store.sync();
}

// The recording key decides first: a target that is not recorded returns early and shows neither
// tariff nor lead time.
TargetRow TargetSettings::providerRow(const QString& name, Picture picture) const
{
    TargetRow row{name, {}, {}, picture};
    if (get(QStringLiteral("RASConnection_") + name) == dontRecord()) {
        row.second = notRecordedText();
        return row;
    }
    row.second = tariffOrNotSet(get(QStringLiteral("RASProvider_") + name));
    row.third = leadTime(get(QStringLiteral("RASHandshakeTime_") + name));
    return row;
}

// Each phonebook entry gets a row, configured or not; the provider-software targets follow from
// their keys alone, and everything is sorted together at the end.
std::vector<TargetRow> TargetSettings::dialUpRows(const QStringList& phonebook) const
{
    std::vector<TargetRow> rows;
    // The limit applies in phonebook order, before sorting, so entry 257 is dropped whatever its
    // name.
    const QStringList entries = phonebook.mid(0, kMaxPhonebookEntries);
    for (const QString& entry : entries) {
        TargetRow row{entry, {}, {}, Picture::RasConfigured};
        // The default "EMPTY" tells a missing key from a stored empty value. Missing means never
        // configured; empty means recorded, as saveIsdn writes it for numbers too.
        const QString recording = get(QStringLiteral("RASConnection_") + entry, QStringLiteral("EMPTY"));
        if (recording == QLatin1String("EMPTY")) {
            row.second = notSetText();
            row.picture = Picture::RasUnconfigured;
        } else {
            if (recording == dontRecord())
                row.second = notRecordedText();
            // The lead time is filled in for entries that are not recorded as well. A recorded
            // entry with lead time "30" and no tariff shows "(Noch nicht festgelegt)", "30 sek"
            // and the unconfigured picture.
            row.third = leadTime(get(QStringLiteral("RASHandshakeTime_") + entry));
            if (recording != dontRecord()) {
                const QString tariff = get(QStringLiteral("RASProvider_") + entry);
                row.second = tariffOrNotSet(tariff);
                if (tariff.isEmpty())
                    row.picture = Picture::RasUnconfigured;
            }
        }
        rows.push_back(row);
    }
    // Without phonebook entries the provider targets count only with a non-empty value.
    const auto nonEmpty = [this](const QString& name) {
        return !get(QStringLiteral("RASConnection_") + name).isEmpty()
            || !get(QStringLiteral("RASProvider_") + name).isEmpty();
    };
    if (entries.isEmpty() && !nonEmpty(tOnlineTarget()) && !nonEmpty(aolTarget()))
        return rows;
    // Again a default as marker: a key that holds an empty value still counts as existing.
    const auto exists = [this](const QString& name) {
        return get(QStringLiteral("RASConnection_") + name, QStringLiteral("99")) != QLatin1String("99");
    };
    if (exists(tOnlineTarget()) || !get(QStringLiteral("RASProvider_") + tOnlineTarget()).isEmpty())
        rows.push_back(providerRow(tOnlineTarget(), Picture::TOnline));
    if (exists(aolTarget()))
        rows.push_back(providerRow(aolTarget(), Picture::Aol));
    sortRows(rows);
    return rows;
}

// The list holds numbers, and the name is looked up for each. A number without a stored name gets
// an empty name and sorts to the top.
std::vector<TargetRow> TargetSettings::isdnRows() const
{
    std::vector<TargetRow> rows;
    for (const QString& number : settings::splitList(get(QStringLiteral("ISDN2Connections")))) {
        TargetRow row{get(QStringLiteral("ISDN2Target_") + number), number, {}, Picture::Isdn};
        row.third = get(QStringLiteral("ISDN2Connection_") + number) == dontRecord()
            ? notRecordedText()
            : tariffOrNotSet(get(QStringLiteral("ISDN2Provider_") + number));
        rows.push_back(row);
    }
    sortRows(rows);
    return rows;
}

std::vector<TargetRow> TargetSettings::manualRows() const
{
    std::vector<TargetRow> rows;
    for (const QString& name : manualNames())
        rows.push_back({name, tariffOrNotSet(get(QStringLiteral("ManualProvider_") + name)), {}, Picture::Manual});
    sortRows(rows);
    return rows;
}

QStringList TargetSettings::manualNames() const
{
    return settings::splitList(get(QStringLiteral("ManualConnections")));
}

bool TargetSettings::manualNameTaken(const QString& name) const
{
    // With "Buero*#+Heim*#+" stored, "heim" becomes "HEIM*#+" and is found, and so is "eim"; "Hei"
    // is not, because the terminator does not follow it.
    return get(QStringLiteral("ManualConnections")).toUpper().contains(name.toUpper() + kTerm);
}

// Every change of the list is sorted again here, so callers may append or replace a name at any
// position.
void TargetSettings::storeManualList(QStringList names)
{
    put(QStringLiteral("ManualConnections"), settings::joinList(sortedByCode(std::move(names))));
}

Saved TargetSettings::renameManual(const QString& oldName, const QString& typed)
{
    const QString name = typed.trimmed();
    // Counts UTF-16 units after trimming: 30 pass, 31 do not.
    if (name.size() > kMaxTargetName)
        return Saved::TooLong;
    if (manualNameTaken(name))
        return Saved::Duplicate;
    QStringList names = manualNames();
    const qsizetype at = names.indexOf(oldName);
    if (at < 0)
        return Saved::Ok;   // gone meanwhile: nothing to carry over
    names[at] = name;
    // Both values are read before their keys are deleted, as they move on to the new name.
    const QString marker = get(QStringLiteral("ManualConnection_") + oldName);
    const QString tariff = get(QStringLiteral("ManualProvider_") + oldName);
    del(QStringLiteral("ManualConnection_") + oldName);
    del(QStringLiteral("ManualProvider_") + oldName);
    storeManualList(names);
    put(QStringLiteral("ManualConnection_") + name, marker);
    put(QStringLiteral("ManualProvider_") + name, tariff);
    return Saved::Ok;
}

// No duplicate test: the keys hang on the number, so two numbers may bear the same name.
Saved TargetSettings::renameIsdn(const QString& number, const QString& typed)
{
    const QString name = typed.trimmed();
    if (name.size() > kMaxTargetName)
        return Saved::TooLong;
    put(QStringLiteral("ISDN2Target_") + number, name);   // the empty name is stored too
    return Saved::Ok;
}

// All refusals come before the first write, so a result other than Ok leaves the store as it was.
Saved TargetSettings::saveManual(const QString& typed, const QString& tariffChoice, const QString& oldName)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return Saved::Empty;
    if (name.size() > kMaxTargetName)
        return Saved::TooLong;
    // The target's own old name is exempt, compared without case, so an edit may keep the name or
    // change only its capitals.
    if (manualNameTaken(name) && name.toUpper() != oldName.toUpper())
        return Saved::Duplicate;
    QStringList names = manualNames();
    // Has to run before the new keys are put: when the name is unchanged, deleting afterwards
    // would remove the values just saved.
    if (!oldName.isEmpty()) {
        names.removeAll(oldName);
        del(QStringLiteral("ManualConnection_") + oldName);
        del(QStringLiteral("ManualProvider_") + oldName);
    }
    put(QStringLiteral("ManualConnection_") + name, QString());
    put(QStringLiteral("ManualProvider_") + name, storedTariff(tariffChoice));
    names.append(name);
    storeManualList(names);
    return Saved::Ok;
}

// Writes only the keys of the number and leaves ISDN2Connections alone, so a row appears only for
// a number that is already in that list.
Saved TargetSettings::saveIsdn(const QString& number, const QString& typed, bool record, const QString& tariffChoice)
{
    const QString name = typed.trimmed();
    // Without recording a name is optional; an empty one is replaced by "(Nicht angegeben)"
    // instead of being refused.
    if (!record) {
        put(QStringLiteral("ISDN2Connection_") + number, dontRecord());
        put(QStringLiteral("ISDN2Target_") + number, name.isEmpty() ? unnamedIsdnTarget() : name);
        return Saved::Ok;   // the stored tariff stays
    }
    if (name.isEmpty())
        return Saved::Empty;
    put(QStringLiteral("ISDN2Target_") + number, name);
    // The empty value overwrites an earlier "Don't record", so isdnRows shows the tariff again.
    put(QStringLiteral("ISDN2Connection_") + number, QString());
    put(QStringLiteral("ISDN2Provider_") + number, storedTariff(tariffChoice));
    return Saved::Ok;
}

void TargetSettings::removeManual(const QString& name)
{
    const QString trimmed = name.trimmed();
    put(QStringLiteral("ManualConnections"), settings::listRemove(get(QStringLiteral("ManualConnections")), name));
    del(QStringLiteral("ManualConnection_") + trimmed);
    del(QStringLiteral("ManualProvider_") + trimmed);
}

void TargetSettings::removeIsdn(const QString& number)
{
    put(QStringLiteral("ISDN2Connections"), settings::listRemove(get(QStringLiteral("ISDN2Connections")), number));
    for (const char* family : {"ISDN2Connection_", "ISDN2Target_", "ISDN2Provider_"})
        del(QLatin1String(family) + number);
}

void TargetSettings::removeDialUp(const QString& name)
{
    if (isProviderSoftwareTarget(name)) {
        for (const char* family : {"RASConnection_", "RASProvider_", "RASHandshakeTime_"})
            del(QLatin1String(family) + name);
    }
    del(QStringLiteral("RASAlwaysStayOnline_") + name);
}

QStringList sortedByCode(QStringList names)
{
    // The upper bound is the last index, not the count; an empty list passes 0 and -1.
    shell::QuickSort(names, 0, int(names.size()) - 1);
    return names;
}

QString fileNameRefusal(const QString& name)
{
    bool control = false;
    for (const QChar c : name)
        control = control || c.category() == QChar::Other_Control;
    if (!name.contains(u'/') && !name.contains(u'\\') && !name.contains(QStringLiteral("..")) && !control)
        return {};
    // Control characters appear as "?" so that they cannot upset the message. The replacement
    // works on a copy because QString::replace changes its object.
    return QStringLiteral("Aus dem Namen \"%1\" kann keine Datei erstellt werden, weil er \"/\", \"\\\", \"..\" oder "
                          "ein Steuerzeichen enthält.")
        .arg(QString(name).replace(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")), QStringLiteral("?")));
}

QStringList countryTariffChoices(const QString& providerDatabase, int land)
{
    // Put in before the database is opened, so the choice is there even when opening fails.
    QStringList names{noTariffChoice()};
    try {
        db::Database p = db::Database::open(providerDatabase, {false, true});
        db::Recordset rs = p.openRecordset(QStringLiteral("SELECT Providername FROM Provider WHERE Land=?"),
                                           {db::Value(std::int64_t(land))});
        for (; !rs.eof(); rs.moveNext())
            names << rs.field(0).toString();
    } catch (const db::DbError&) {
        // what was read so far stays; no message
    }
    return names;
}

// The 30 in the text is written out and has to follow kMaxTargetName.
QString nameTooLongText()
{
    return QStringLiteral("Ein Verbindungsziel kann nicht länger als 30 Zeichen sein!\nGeben Sie einen kürzeren Namen an.");
}

QString duplicateNameText(const QString& name)
{
    return QStringLiteral("Ein Verbindungsziel mit dem Namen \"") + name
        + QStringLiteral("\" ist bereits vorhanden!\nWählen Sie einen anderen Namen für dieses Verbindungsziel.");
}

} // namespace vantrel::app::targets
