#pragma once
#include <QString>
#include <QStringList>

#include <vector>

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::app::targets {

// The targets of one user in his <prefix>Phonebook section: dial-up entries (with the
// two provider-software targets), ISDN numbers and manual targets. Names and numbers
// are key suffixes as shown; the settings store escapes what would split a key.
inline constexpr int kMaxTargetName = 30;
inline constexpr int kMaxManualTargets = 30;
inline constexpr int kMaxPhonebookEntries = 256;

QString dontRecord();          // "Don't record"
QString notSetText();          // "(Noch nicht festgelegt)"
QString notRecordedText();     // "(Nicht aufzeichnen)"
QString noTariffChoice();      // "(Keiner)"
QString unnamedIsdnTarget();   // "(Nicht angegeben)"
QString tOnlineTarget();
QString aolTarget();
bool isProviderSoftwareTarget(const QString& name);

// Pictures of the rows, numbered as in the list's image list.
enum class Picture { Manual = 1, RasConfigured = 2, Modem = 3, RasUnconfigured = 4, Hourglass = 5, TOnline = 6,
                     Aol = 7, Isdn = 8 };

// One row: the dial-up list shows name, tariff, lead time; the ISDN list name,
// number, tariff; the manual list name, tariff.
struct TargetRow {
    QString name;
    QString second;
    QString third;
    Picture picture = Picture::Manual;
    bool operator==(const TargetRow&) const = default;
};

enum class Saved { Ok, Empty, TooLong, Duplicate };

class TargetSettings {
public:
    TargetSettings(settings::SettingsStore& store, QString sectionPhonebook);

    // Rows of the three lists, sorted by name without regard to case. The dial-up
    // rows come from the phonebook's entries (at most 256) and the provider-software
    // targets the user has.
    std::vector<TargetRow> dialUpRows(const QStringList& phonebook) const;
    std::vector<TargetRow> isdnRows() const;
    std::vector<TargetRow> manualRows() const;

    QStringList manualNames() const;
    // The duplicate test of every writer of ManualConnections: the name in upper case
    // with its terminator occurs in the upper-cased list (so a tail of a stored name
    // counts as taken too).
    bool manualNameTaken(const QString& name) const;

    // In-place renames of the lists.
    Saved renameManual(const QString& oldName, const QString& typed);
    Saved renameIsdn(const QString& number, const QString& typed);
    // The manual target dialog's OK: a new target (oldName empty) or an edited one.
    Saved saveManual(const QString& typed, const QString& tariffChoice, const QString& oldName);
    // The ISDN target dialog's OK.
    Saved saveIsdn(const QString& number, const QString& typed, bool record, const QString& tariffChoice);

    void removeManual(const QString& name);
    void removeIsdn(const QString& number);
    // A phonebook entry keeps its recording keys (they apply again to a new entry of
    // that name); a provider-software target loses all four.
    void removeDialUp(const QString& name);

    // Writes the changes before another program is told to read them.
    bool sync();

private:
    QString get(const QString& key, const QString& def = QString()) const;
    void put(const QString& key, const QString& value);
    void del(const QString& key);
    void storeManualList(QStringList names);
    TargetRow providerRow(const QString& name, Picture picture) const;

    settings::SettingsStore& m_store;
    QString m_section;
};

// Sorts names by character code, as every writer of ManualConnections keeps them.
QStringList sortedByCode(QStringList names);

// Why a target name cannot become a file name ("/", "\", "..", control characters);
// empty when it can.
QString fileNameRefusal(const QString& name);

// "(Keiner)" and the tariffs of the country from the provider database; only
// "(Keiner)" when the database cannot be read.
QStringList countryTariffChoices(const QString& providerDatabase, int land);

// Messages of the lists and dialogs.
QString nameTooLongText();
QString duplicateNameText(const QString& name);

} // namespace vantrel::app::targets
