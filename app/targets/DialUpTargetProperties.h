#pragma once
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "conndb/AutoRunRows.h"

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::app::targets {

// What the dialogs of a dial-up target take from the logged-on session.
struct TargetPropsSession {
    QString sSectionPhonebook;
    QString sSectionOptions;
    QString sAppPath;                  // program folder, trailing "/"
    QString sDatenordner;              // trailing "/"
    QString sVerbindungsDB;
    QByteArray databaseKey;
    QString sUrsprungsbenutzername;    // empty for the Administrator
    QString providerDatabase;          // VNProvider.dat
    int bLand = 0;
    int iOSKind = 5;
    bool fTahoma = false;
};

// Names as a sorted drop-down list shows them: alphabetically, letter case aside.
QStringList sortedForList(QStringList names);

// The tariffs of the country as the sorted drop-down list offers them: "(Keiner)" first,
// then alphabetically; only "(Keiner)" when the provider database cannot be read.
QStringList countryTariffList(const QString& providerDatabase, int land);

// The name of a program as the list shows it: the text after the last "/" or "\",
// cut before its last ".". "…/Mail/mail.exe" gives "mail", "archiv.tar.gz" "archiv.tar".
QString GetProgNameFromPath(const QString& path);

// The lead-time field on OK.
struct LeadTimeCheck {
    enum class Verdict {
        Ok,          // store `stored` ("" = the global lead time)
        AskZero,     // "0": ask; OK stores "0"
        NotANumber,  // also "00" and "0.0"
        TooLong,     // above 60
        Negative,
    };
    Verdict verdict = Verdict::Ok;
    QString stored;
};
LeadTimeCheck checkLeadTime(const QString& typed);
// The message of a refusal or the question of "0" (line breaks as "\n").
QString leadTimeMessage(LeadTimeCheck::Verdict verdict);

// The entry's keys of <prefix>Phonebook as the dialog shows them.
struct DialUpTargetValues {
    bool record = true;       // optAufzeichnen; false: Option5 "Verbindungen nicht aufzeichnen"
    QString tariff;           // empty: "(Keiner)"
    bool keepAlive = false;
    QString leadTime;         // as stored; empty: the global lead time
};
// `tariffs` is the list the dialog offers: a stored tariff that is not in it reads as
// "(Keiner)". From the start page a "Don't record" entry opens with recording chosen.
DialUpTargetValues loadDialUpTarget(const settings::SettingsStore& settings, const QString& section,
                                    const QString& entry, bool fromStartPage, const QStringList& tariffs);
// OK steps 2 and 3: the recording choice always; with "(Keiner)" the tariff key is
// deleted and lead time and keep-alive stay as they were, else all three are written.
// `values.leadTime` is the checked text (LeadTimeCheck::stored).
void saveDialUpTarget(settings::SettingsStore& settings, const QString& section, const QString& entry,
                      const DialUpTargetValues& values);

// One row of the dialog's auto-run list.
struct AutoRunListRow {
    QString shownName;   // "Programmname"
    QString path;        // "Pfad" = Programm
    QString switches;    // "Schalter" = Startschalter
    int mode = 0;        // "Fenstermodus"
    // The key of its icon: the shown name, "url" for an Internet address.
    QString iconKey() const;
    bool isInternetAddress() const { return conndb::isInternetAddress(path); }
};
AutoRunListRow listRowFrom(const conndb::AutoRunRow& row);
conndb::AutoRunRow storedRowFrom(const AutoRunListRow& row);
// A file dropped on the list: no switches, normal window.
AutoRunListRow droppedFileRow(const QString& path);

// The AutoAusführen page of an entry whose name holds a double quote.
bool autoRunRefused(const QString& entry);
QString autoRunRefusalText(const QString& entry);

// Reads and writes the entry's rows in the user's connection database.
class AutoRunStore {
public:
    AutoRunStore(QString path, QByteArray key) : m_path(std::move(path)), m_key(std::move(key)) {}
    // nullopt when the database cannot be opened or read.
    std::optional<std::vector<AutoRunListRow>> read(const QString& entry) const;
    // All rows of the entry replaced in one transaction; false (old rows kept) on failure.
    bool write(const QString& entry, const std::vector<AutoRunListRow>& rows) const;
    // The message of a failed write; none when the list was empty.
    static QString writeFailedText();

private:
    QString m_path;
    QByteArray m_key;
};

// Texts the dialog sets at load.
QString keepAliveMessage(const QString& entry);
QString keepAliveWarning();
QString tariffChangedText();
QString leadTimeExplanation(int iOSKind);
QString leadTimeDefinition(int iOSKind);

} // namespace vantrel::app::targets
