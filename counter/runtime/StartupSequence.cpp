/*
 * Runs the counter's start as 35 numbered steps and decides after an error how to go on. run calls
 * step in a loop; a step can throw Ending to leave at once, raise m_nextStep to skip ahead or set
 * m_endSequence to stop early. Other exceptions go to handleError, which picks from the current
 * step and error number whether to continue, repeat the step, jump to step 23 or exit. The order
 * is fixed because later steps read what earlier ones put into CounterState, such as the section
 * names of step 11.
 */
#include "StartupSequence.h"

#include "AutoConnect.h"

#include "budget/BudgetText.h"
#include "db/DbError.h"
#include "jet/JetReader.h"
#include "meter/DayType.h"
#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"
#include "sys/ProductVersion.h"
#include "userdb/FirstRunDefaults.h"

#include <QRegularExpression>

#include <cmath>

namespace vantrel::counter {

namespace {

const QChar CR = QLatin1Char('\r');

// Ends the sequence from inside a step.
struct Ending {
    StartupSequence::Outcome outcome;
    int exitCode;
};

// Where the full installation is offered; a setting, this is its default.
const QString kDownloadAddress = QStringLiteral("https://www.vantrel.de/download");

// The text also forms part of a settings key in dayType, so changing the format would make
// greetings already turned off come back.
QString germanDateText(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

} // namespace

// The base class gets the text as UTF-8 for what(); the QString is kept beside it so that
// handleError can show it without converting back.
StartupError::StartupError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
{
}

StartupSequence::StartupSequence(StartupServices& services, settings::SettingsStore& settings, CounterState& state,
                                 CounterCommandLine commandLine)
    : m_services(services), m_settings(settings), m_state(state), m_commandLine(std::move(commandLine))
{
}

// Version 5.0 gives 4, any other 5.x gives 5 and 6.x gives 6. Everything else gives 0 with the
// reason in *message, which may be null; step 6 ends the start on 0.
int StartupSequence::windowsVersion(const OsVersion& os, QString* message)
{
    if (!os.nt) {
        if (message)
            *message = QStringLiteral("Vantrel %1 läuft auf diesem Betriebssystem nicht, sondern erfordert "
                                      "ein neueres.").arg(sys::productVersion());
        return 0;
    }
    if (os.major == 5)
        return os.minor == 0 ? 4 : 5;
    if (os.major == 6)
        return 6;
    if (message)
        *message = QStringLiteral("Vantrel %1 läuft auf dieser Betriebssystem-Version nicht, sondern erfordert "
                                  "eine neuere!").arg(sys::productVersion());
    return 0;
}

// The old currency is replaced only in its own country: "DM" with Germany becomes "€", while "DM"
// with Austria stays as it is.
void StartupSequence::applyCountry(const format::ProgramValues& values, CounterState& state)
{
    state.bLand = values.bLand;
    state.sWaehrung = values.sWaehrung;
    if (values.bLand == format::Germany
        && (state.sWaehrung == QLatin1String("DM") || state.sWaehrung == QLatin1String("DEM")))
        state.sWaehrung = QStringLiteral("€");
    if (values.bLand == format::Austria
        && (state.sWaehrung == QStringLiteral("öS") || state.sWaehrung == QStringLiteral("ÖS")
            || state.sWaehrung == QLatin1String("ATS")))
        state.sWaehrung = QStringLiteral("€");
}

int StartupSequence::toInteger(const QString& text, const QString& key)
{
    // handleError uses the same test to find the stored value that caused the mismatch, so both
    // must agree on what a number is.
    if (!userdb::FirstRunDefaults::isNumberText(text))
        throw StartupError(StartupErrorNumber::TypeMismatch,
                           QStringLiteral("Typen unverträglich (%1)").arg(key));
    QString t = text.trimmed();
    // A comma counts as the decimal sign: "2,5" becomes 2.5 and is rounded to 2, "3,5" becomes 4.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Checked before the conversion, because a larger value would not fit an int: "3000000000" is
    // a mismatch and not a wrapped number.
    if (!ok || v > 2147483647.0 || v < -2147483648.0)
        throw StartupError(StartupErrorNumber::TypeMismatch, QStringLiteral("Typen unverträglich (%1)").arg(key));
    return static_cast<int>(std::lrint(v));   // halves to even, as the conversion did
}

Currency StartupSequence::amountValue(const QString& text)
{
    return billing::amountValue(text);
}

OleDate StartupSequence::toDate(const QString& text, const QString& key)
{
    const QString t = text.trimmed();
    // The patterns run from the most to the least detailed, and each has to match the whole text.
    // A date without a time gives the start of that day.
    for (const char* pattern : {"d.M.yyyy H:mm:ss", "d.M.yyyy H:mm", "d.M.yyyy", "d.M.yy"}) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(pattern));
        if (dt.isValid())
            return OleDate::fromDateTime(dt);
        const QDate d = QDate::fromString(t, QString::fromLatin1(pattern));
        if (d.isValid())
            return OleDate::fromDate(d);
    }
    // What matches no pattern may still be a serial day number, with the time as its fraction:
    // "40000,25" is day 40000 at 6:00. An empty text is neither and throws.
    QString n = t;
    n.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double serial = n.toDouble(&ok);
    if (ok && !t.isEmpty())
        return OleDate(serial);
    throw StartupError(StartupErrorNumber::TypeMismatch, QStringLiteral("Typen unverträglich (%1)").arg(key));
}

QString StartupSequence::engineMissingMessage(const QString& downloadAddress)
{
    return QStringLiteral("Auf Ihrem System fehlen DLL-Dateien, die Vantrel zum korrekten Ablauf benötigt!") + CR
        + QStringLiteral("Es handelt sich um die Microsoft Jet-Datenbank-Engine.") + CR
        + QStringLiteral("Ohne diese Dateien kann Vantrel nicht ausgeführt werden.") + CR + CR
        + QStringLiteral("Installieren Sie die Vollversion von Vantrel neu, um das Problem zu beseitigen.") + CR
        + QStringLiteral("Die aktuelle Vollversion können Sie unter %1 herunterladen.").arg(downloadAddress) + CR + CR
        + QStringLiteral("(Hinweis: Ihre bisherigen Verbindungen und Einstellungen gehen durch eine Neuinstallation "
                         "nicht verloren.)");
}

QString StartupSequence::invalidTariffMessage()
{
    return QStringLiteral("In Ihren Verbindungszielen ist ein ungültiger Tarif für die laufende Verbindung angegeben! "
                          "Bitte öffnen Sie daher Ihre Verbindungsziele im Vantrel-Startfenster und weisen Sie dort der "
                          "betroffenen Verbindung einen neuen, korrekten Tarif zu.")
        + CR
        + QStringLiteral("Tritt auch hier ein Laufzeitfehler auf, dann entfernen Sie die betreffende Verbindung aus den "
                         "Verbindungszielen, und legen Sie diese danach nochmals als neues Verbindungsziel an.");
}

QString StartupSequence::damagedDatabaseMessage()
{
    return QStringLiteral("Ihre Verbindungsdatenbank konnte nicht geöffnet werden, da sie ein anderes Format als eine "
                          "gewöhnliche Verbindungsdatenbank hat.")
        + CR
        + QStringLiteral("Möglicherweise ist Ihre Verbindungsdatenbank defekt. Dies könnte z.B. durch einen "
                         "Systemabsturz verursacht worden sein.")
        + CR + CR
        + QStringLiteral("In vielen Fällen kann eine defekte Verbindungsdatenbank repariert werden. Daher wird Vantrel "
                         "jetzt versuchen, die Verbindungsdatenbank zu reparieren.")
        + CR + CR + QStringLiteral("Klicken Sie auf OK, um den Reparaturversuch zu starten.");
}

QString StartupSequence::programErrorMessage(const QString& description, int number)
{
    return QStringLiteral("Es ist ein Programmfehler aufgetreten!") + CR + CR + QStringLiteral("Fehlerbeschreibung: \"")
        + description + QStringLiteral("\"") + CR + QStringLiteral("Fehlernummer: ") + QString::number(number) + CR + CR
        + QStringLiteral("Bitte wenden Sie sich an den Programmautor und teilen Sie ihm auch mit, an welcher Stelle im "
                         "Programmablauf der Fehler auftrat. Vielen Dank!");
}

// The old program ended silently here; the user could not tell why nothing ran.
QString StartupSequence::invalidPathMessage(const QString& path)
{
    // The path gets a line of its own; it comes from the error text or, failing that, is the
    // user's data folder.
    return QStringLiteral("Vantrel kann nicht gestartet werden, weil der folgende Pfad ungültig oder nicht erreichbar "
                          "ist:")
        + CR + path + CR + CR
        + QStringLiteral("Bitte prüfen Sie, ob der Datenordner vorhanden ist und ob Sie darauf zugreifen dürfen.");
}

int StartupSequence::settingInt(const QString& section, const QString& key, std::optional<int> defaultValue)
{
    // Noted before the value is read: if the conversion throws, handleError looks at this entry
    // and may delete it.
    m_lastSection = section;
    m_lastKey = key;
    // A missing key gives the default without any conversion. Without a default it throws a type
    // mismatch, just as an unreadable value does.
    if (!m_settings.contains(section, key)) {
        if (defaultValue)
            return *defaultValue;
        // Read without default: the empty text does not convert.
        return toInteger(QString(), key);
    }
    return toInteger(m_settings.get(section, key), key);
}

StartupSequence::Outcome StartupSequence::finish(Outcome outcome, int exitCode)
{
    // Every way out of run passes here, so OnRun cannot stay set after the sequence, whichever
    // step ended it.
    m_exitCode = exitCode;
    m_state.OnRun = false;
    m_state.freshInstallation = false;   // a database missing from now on is asked about
    return outcome;
}

StartupSequence::Outcome StartupSequence::run()
{
    m_step = 1;
    while (m_step <= 35) {
        // Set anew before each step, so a skip counts once. It also survives an exception: if
        // dialling throws in step 33 after the skip was set, Continue still goes on at step 35.
        m_nextStep = m_step + 1;
        Next next = Next::Continue;
        try {
            step(m_step);
        } catch (const Ending& e) {
            // Ending carries its own outcome and exit code, so it bypasses handleError and shows
            // no further message.
            return finish(e.outcome, e.exitCode);
        } catch (const db::DbError& e) {
            next = handleError(e.number(), e.description());
        } catch (const StartupError& e) {
            next = handleError(e.number(), e.description());
        } catch (const std::exception& e) {
            next = handleError(0, QString::fromUtf8(e.what()));
        }
        switch (next) {
        case Next::Continue: m_step = m_nextStep; break;
        // m_step stays unchanged and the step runs again from its first statement, so whatever it
        // did before the error has to bear repeating.
        case Next::Retry: break;
        case Next::JumpTo23: m_step = 23; break;
        case Next::End: return finish(Outcome::Stopped);
        case Next::Exit: return finish(Outcome::Exit, m_exitCode);
        }
        // Set by step 33 once a manual recording has started; the auto-connect and management
        // program steps are then left out.
        if (m_endSequence)
            return finish(Outcome::Idle);
    }
    return finish(Outcome::Idle);
}

// The step decides first: an error before step 12 ends the program, steps 12 to 14 go on without a
// message, and from step 15 on the error number chooses the way.
StartupSequence::Next StartupSequence::handleError(int number, const QString& description)
{
    auto& box = m_services.messageBox();
    if (m_step < 12) {
        // Nothing can go on without the program values and a user.
        box.critical(programErrorMessage(description, number));
        m_exitCode = 1;
        return Next::Exit;
    }
    // The rest of the failed step is lost as well: if ShowTips cannot be read in step 12,
    // CurrencyDecimals is not read either.
    if (m_step <= 14)
        return Next::Continue;   // errors of steps 12 to 14 are skipped

    switch (number) {
    case db::JetError::ObjectsUnavailable:
        box.critical(engineMissingMessage(
            m_settings.get(QStringLiteral("Global"), QStringLiteral("DownloadAddress"), kDownloadAddress)));
        m_exitCode = 1;
        return Next::Exit;
    case db::JetError::FileNotFound:
        // The new database takes the place of the missing one, so the running budget sums start
        // again at zero before the step is repeated.
        if (m_services.createConnectionDatabase(m_state)) {
            resetRunningBudgetSums(m_state, m_settings);
            return Next::Retry;
        }
        // Step 28 reads this flag and leaves out the holiday lookup. In step 23 the exception also
        // skipped the call that ensures the provider database, so it is made up for below.
        m_state.connectionDatabaseMissing = true;
        // The tariffs are shared by every user: they do not wait for this user's database.
        if (m_step == 23)
            m_services.ensureProviderDatabase();
        return Next::Continue;
    case db::JetError::InvalidPath:
        // A new attempt is made only if the program folder itself is gone, and only once. With the
        // folder present, or after that attempt, another path is at fault and the counter ends.
        if (m_services.folderExists(m_state.sAppPath) || m_appPathRetries > 0) {
            static const QRegularExpression quoted(QStringLiteral("'([^']+)'"));
            // The path in single quotes is taken from the error text; if there is none, the data
            // folder is shown.
            const auto m = quoted.match(description);
            box.critical(invalidPathMessage(m.hasMatch() ? m.captured(1) : m_state.session.sDatenordner));
            // The message says the counter cannot start: it ends instead of idling unseen
            // (and absorbing every later start as a second instance).
            m_exitCode = 1;
            return Next::Exit;
        }
        // Counted before the retry, so that the same error in the repeated step cannot lead back
        // here.
        ++m_appPathRetries;
        m_state.sAppPath = m_services.programFolder() + QLatin1Char('/');
        m_settings.save(m_state.session.VNUserKey + QStringLiteral("Global"), QStringLiteral("AppPath"),
                        m_state.sAppPath);
        return Next::Retry;
    case StartupErrorNumber::TypeMismatch: {
        // A value the defaults do not rewrite goes, so its default applies from now on:
        // the mismatch is told once, not at every start.
        auto dropUncured = [this] {
            // The noted key may belong to an earlier read that went well, because toDate does not
            // note its own. An entry that holds a number is therefore kept.
            if (!m_lastKey.isEmpty() && m_settings.contains(m_lastSection, m_lastKey)
                && !userdb::FirstRunDefaults::isNumberText(m_settings.get(m_lastSection, m_lastKey)))
                m_settings.deleteKey(m_lastSection, m_lastKey);
        };
        // Only the first mismatch of a start resets the settings. A later one ends in the general
        // error message below, and the sequence goes on with the next step.
        if (m_typeResets++ > 0) {
            dropUncured();
            break;   // the defaults did not cure it: a key outside them; report and go on
        }
        box.critical(userdb::FirstRunDefaults::resetMessage());
        m_services.writeFirstRunDefaults(m_state);
        // This has to follow the writing of the defaults: a value they have just replaced reads as
        // a number again and is kept.
        dropUncured();
        // The jump can go forwards or back. From step 20 it leaves out steps 21 and 22; from step
        // 25 it runs steps 23 and 24 again before coming back to 25.
        return Next::JumpTo23;
    }
    case StartupErrorNumber::ElementNotFound:
        box.critical(invalidTariffMessage());
        return Next::Continue;
    case db::JetError::UnrecognisedFormat:
        // A Jet file of a version before 5.30 under the current name is old data, not
        // damage: it is taken over (the version 3 branch), never offered for repair.
        if (m_providerRetries == 0 && isOldJetDatabase(m_state.sVerbindungsDB)) {
            takeOverVersion3();
            return Next::Retry;
        }
        // Agreeing starts the repair program and ends the counter with code 0. Declining goes on
        // with the next step.
        if (m_services.confirmOkCancel(damagedDatabaseMessage())) {
            m_services.startRepairProgram();
            m_exitCode = 0;
            return Next::Exit;
        }
        return Next::Continue;
    default:
        break;
    }
    // A connection database of version 3 lacks the table Provider.
    if (number == 3078 && description.contains(QStringLiteral("'Provider'")) && m_providerRetries == 0) {
        // The counter raised in there is shared with the old Jet file case above, so old data is
        // taken over at most once in a start.
        takeOverVersion3();
        return Next::Retry;
    }
    box.critical(programErrorMessage(description, number));
    return Next::Continue;
}

void StartupSequence::takeOverVersion3()
{
    // Raised before any file is touched, so a failure in here or in the repeated step is not taken
    // for old data again.
    ++m_providerRetries;
    // sDatenordner ends with a slash since step 11, so the name can be appended directly.
    const QString old = m_state.session.sDatenordner + QStringLiteral("Vantrel300.mdb");
    // A file already under the old name is deleted to make room for the rename, and its contents
    // are gone.
    if (m_services.fileExists(old))
        m_services.removeFile(old);
    // The rename has to come before the take-over: it frees the current name and puts the old data
    // under the name for version 3.
    m_services.renameFile(m_state.sVerbindungsDB, old);
    m_services.takeOverOldData(QStringLiteral("Upgrade from Version 3.x"));
}

bool StartupSequence::isOldJetDatabase(const QString& path)
{
    try {
        const db::JetReader reader(path);   // 3343 when it is no Jet file
        return reader.jetVersion() > 0;
    } catch (const std::exception&) {
        // A file that is missing or cannot be read counts as not old, so the caller goes on to the
        // question about repair.
        return false;
    }
}

void StartupSequence::step(int n)
{
    auto& s = m_state;
    // Copied before the switch, so it is still the earlier value while step 11 sets the section;
    // from step 12 on it names the user's own options.
    const QString opt = s.sSectionOptions;
    switch (n) {
    case 1:
        // The first step, so a second start ends before it has changed settings or files.
        if (!m_services.claimInstance()) {
            m_services.handOver();
            throw Ending{Outcome::Exit, 0};
        }
        break;
    case 2: m_services.setStartWindowCaption(); break;
    case 3:
        // The slash is added here because later steps append file names directly, such as
        // SetPerm.dat in step 14.
        s.sAppPath = m_services.programFolder() + QLatin1Char('/');
        // The log-on comes only in step 10, so this goes to the common section and not to one with
        // the user's key in front.
        m_settings.save(QStringLiteral("Global"), QStringLiteral("AppPath"), s.sAppPath);
        s.sBenutzerDB = m_services.userDatabasePath();
        s.sTempPath = m_services.restoreFolder() + QLatin1Char('/');
        break;
    case 4: {
        format::ProgramValues values = m_services.localeValues();
        applyCountry(values, s);
        // applyCountry changes only the state. Without copying the currency back, the program-wide
        // values would keep the old name.
        values.sWaehrung = s.sWaehrung;
        format::setProgramValues(values);
        break;
    }
    case 5: {
        const ScreenMetrics m = m_services.screenMetrics();
        s.fSmallFonts = m.smallFonts;
        s.lScreenWidth = m.widthTwips;
        s.lScreenHeight = m.heightTwips;
        break;
    }
    case 6: {
        const OsVersion os = m_services.osVersion();
        QString message;
        s.fWinNT = os.nt;
        s.iWinVersion = windowsVersion(os, &message);
        if (s.iWinVersion == 0) {
            m_services.messageBox().critical(message);
            throw Ending{Outcome::Exit, 1};
        }
        break;
    }
    case 7: m_services.installWindowProcedure(); break;
    case 8: s.OnRun = true; break;
    case 9:
        // Looked up before the database is built, since afterwards the file would exist in either
        // case. finish clears the flag again.
        s.freshInstallation = !m_services.fileExists(s.sBenutzerDB);
        if (s.freshInstallation)
            m_services.buildUserDatabase(s.sBenutzerDB);
        break;
    case 10:
        if (m_services.logOn(m_commandLine, s) == LogOnOutcome::Quit)
            throw Ending{Outcome::Exit, 0};
        break;
    case 11: {
        // An empty folder stays empty; a slash alone would point to the root. "/data/anna" becomes
        // "/data/anna/", and the database path is built on that.
        if (!s.session.sDatenordner.isEmpty() && !s.session.sDatenordner.endsWith(QLatin1Char('/')))
            s.session.sDatenordner += QLatin1Char('/');
        s.sVerbindungsDB = s.session.sDatenordner + QStringLiteral("Vantrel530.mdb");
        // The key goes in front of each section name to keep the users' settings apart: with the
        // key "K" the options are in "KOptions".
        const QString key = s.session.VNUserKey;
        s.sSectionOptions = key + QStringLiteral("Options");
        s.sSectionCurrentSettings = key + QStringLiteral("CurrentSettings");
        s.sSectionInternet = key + QStringLiteral("Internet");
        s.sSectionPhonebook = key + QStringLiteral("Phonebook");
        s.sSectionBudget = key + QStringLiteral("Budget");
        break;
    }
    case 12: {
        s.ShowTips = settingInt(opt, QStringLiteral("ShowTips"), 1);
        s.iCurrencyDecimals = format::currencyDecimalsFromSetting(
            m_settings.get(opt, QStringLiteral("CurrencyDecimals"), QStringLiteral("(Standard)")));
        // Step 4 set the program-wide values before the log-on; the user's decimals are known only
        // now, so the values are read, completed and set again.
        format::ProgramValues values = format::programValues();
        values.iCurrencyDecimals = s.iCurrencyDecimals;
        format::setProgramValues(values);
        break;
    }
    case 13:
        s.fTahoma = true;   // a failing test also sets it
        s.fTahoma = m_services.fontAvailable(QStringLiteral("Tahoma"));
        break;
    case 14: {
        m_services.keepDataPrivate(s);
        // The marker asks for work to be done once. It is removed last, so if one of the calls
        // throws, the next start tries again.
        const QString marker = s.sAppPath + QStringLiteral("SetPerm.dat");
        if (m_services.fileExists(marker)) {
            m_services.grantSharedAccess();
            m_services.rebuildHolidayList();
            m_services.removeFile(marker);
        }
        break;
    }
    case 15:
        s.Version = m_settings.get(s.session.VNUserKey + QStringLiteral("Global"), QStringLiteral("Version"));
        break;
    case 16:
        // No stored version means that this user has no settings yet. The defaults are written and
        // steps 17 to 22, which read or take over existing data, are skipped.
        if (s.Version.isEmpty()) {
            m_services.writeFirstRunDefaults(s);
            m_nextStep = 23;
        }
        break;
    case 17:
        if (s.Version < QStringLiteral("5.30"))   // a text comparison, as before
            m_services.takeOverOldData(s.Version);
        break;
    case 18:
        if (s.bLand == format::Austria) {
            s.Tarifmodel = settingInt(opt, QStringLiteral("Tarifmodel"), 2);
            s.AustriaDigital = settingInt(opt, QStringLiteral("AustriaDigital"), 1);
        }
        break;
    case 19: {
        const QString restore = s.sTempPath + QStringLiteral("VNRestore.tmp");
        // A file with contents is offered for restoring, an empty one is removed. A negative size
        // matches neither branch and nothing happens.
        const qint64 size = m_services.fileSize(restore);
        if (size > 0)
            m_services.showRestoreDialog();
        else if (size == 0)
            m_services.removeFile(restore);
        break;
    }
    case 20:
        s.UserHasISDN = settingInt(opt, QStringLiteral("UserHasISDN"), 0);
        s.UserOwnsSelect5plus = settingInt(opt, QStringLiteral("UserOwnsSelect5plus"), 0);
        s.UserOwnsSelect530 = settingInt(opt, QStringLiteral("UserOwnsSelect5/30"), 0);
        s.UserOwnsTISDNxxl = settingInt(opt, QStringLiteral("UserOwnsTISDNxxl"), 0);
        s.UserOwnsAktivPlus = settingInt(opt, QStringLiteral("UserOwnsAktivPlus"), 0);
        s.UserOwnsTNet100 = settingInt(opt, QStringLiteral("UserOwnsTNet100"), 0);
        break;
    case 21:
        readBudget(BudgetKind::Month);
        readBudget(BudgetKind::Week);
        break;
    case 22:
        // Apart from the command line's request this runs on days 6, 12, 18, 24 and 30 of a month.
        // Step 24 compacts the connection database on the same days.
        if (m_commandLine.budgetsAktualisieren() || m_services.today().day() % 6 == 0)
            m_services.recomputeBudgets();
        break;
    case 23: {
        const conndb::UpgradeResult r = m_services.upgradeConnectionDatabase(s);
        s.dNaechsteProviderBewertung = r.nextProviderVote;
        // Shown before the test for the end, so the user reads what happened even when the program
        // then closes.
        for (const QString& message : r.messages)
            m_services.messageBox().critical(message);
        if (r.endProgram) {
            m_services.messageBox().critical(r.endMessage);
            throw Ending{Outcome::Exit, 0};
        }
        // Reached only if the upgrade lets the program go on; handleError makes the same call when
        // the connection database is missing.
        m_services.ensureProviderDatabase();
        break;
    }
    case 24:
        try {
            if (m_services.today().day() % 6 == 0)
                m_services.compactConnectionDatabase(s);
        } catch (...) {
            // errors of the compaction are ignored; the original stays
        }
        break;
    case 25:
        // Read without a default on purpose of the rule in settingInt: a missing entry is a type
        // mismatch, which the first time writes the defaults, jumps to step 23 and comes back
        // here.
        s.fCheckRAS = settingInt(opt, QStringLiteral("CheckRAS"), std::nullopt) != 0;
        s.iCheckISDNCAPI = settingInt(opt, QStringLiteral("CheckISDNCAPI"), 99);
        break;
    case 26:
        // 99 is also the default of step 25 and means that no result is stored yet. The test saves
        // 1 or 0, so later starts do not repeat it.
        if (s.iCheckISDNCAPI == 99) {
            // Set before the test, so that an exception during it does not leave 99 in the state.
            s.iCheckISDNCAPI = 0;
            m_services.startIsdnMonitor();
            // A text that begins with "1:" or "CAPI" within five seconds counts as found; silence
            // or any other text is stored as 0.
            const QString text = m_services.waitForCapiText(5000);
            if (!text.isEmpty() && (text.startsWith(QLatin1String("1:")) || text.startsWith(QLatin1String("CAPI")))) {
                m_settings.save(opt, QStringLiteral("CheckISDNCAPI"), QStringLiteral("1"));
                s.iCheckISDNCAPI = 1;
            } else {
                m_settings.save(opt, QStringLiteral("CheckISDNCAPI"), QStringLiteral("0"));
            }
            m_settings.sync();
        } else if (s.iCheckISDNCAPI == 1) {
            // With a stored 1 the monitor starts without a test; with 0 it is not started at all.
            m_services.startIsdnMonitor();
        }
        break;
    case 27: s.DialerWarning = settingInt(opt, QStringLiteral("DialerWarning"), 1); break;
    case 28: dayType(!s.connectionDatabaseMissing); break;
    case 29: m_services.refreshTariffList(); break;
    case 30: m_services.readPhonebookIntoTray(); break;
    case 31:
        s.OnRun = false;
        // The date is noted before the date routine and its timer start, so both find today's date
        // in the state.
        s.lastDateText = germanDateText(m_services.today());
        m_services.runDateRoutine();
        m_services.startDateTimer();
        break;
    case 32:
        m_services.hideStartWindow();
        m_services.startMonitoring();
        m_services.minimiseStartWindow();
        break;
    case 33:
        if (m_commandLine.hasStartRas()) {
            const auto name = m_commandLine.startName();
            // A missing name is reported as a program error, and the sequence goes on with step
            // 34, because the skip below has not been set yet.
            if (!name)
                throw StartupError(StartupErrorNumber::InvalidProcedureCall,
                                   QStringLiteral("Ungültiger Prozeduraufruf oder ungültiges Argument"));
            // Step 35 still runs, so the management program can open after dialling.
            m_nextStep = 35;   // no auto-connect at this start
            if (!m_services.dialEntry(*name))
                m_services.messageBox().critical(
                    QStringLiteral("Es ist ein Fehler aufgetreten! Die DFÜ-Verbindung konnte nicht hergestellt werden."));
        } else if (m_commandLine.hasStartMan()) {
            const auto name = m_commandLine.startName();
            if (!name)
                throw StartupError(StartupErrorNumber::InvalidProcedureCall,
                                   QStringLiteral("Ungültiger Prozeduraufruf oder ungültiges Argument"));
            m_services.startManualRecording(*name);
            // Stops the sequence after this step; the counter then counts as idle, with the
            // recording under way.
            m_endSequence = true;
        }
        break;
    case 34:
        s.fAutoDial = settingInt(opt, QStringLiteral("AutoConnect"), 0) != 0;
        // The interval goes into the state even when auto-connect is off; only the start of the
        // timer depends on fAutoDial.
        s.lAutoDialTimerInterval =
            AutoConnect::usableIntervals(settingInt(opt, QStringLiteral("AutoConnect5SecondsIntervals"), 120));
        if (s.fAutoDial)
            m_services.startAutoConnect(s.lAutoDialTimerInterval);
        break;
    case 35:
        // The command line is asked first; if it rules the program out, the setting is not read.
        if (!m_commandLine.noManagementProgram() && settingInt(opt, QStringLiteral("OpenMyVantrelAtStartUp"), 1) != 0)
            m_services.startManagementProgram();
        break;
    default: break;
    }
}

void resetRunningBudgetSums(CounterState& state, settings::SettingsStore& settings)
{
    // State and settings are cleared together, since readBudget would bring the old sums back from
    // the settings at the next start. Budget amounts and end dates stay.
    state.sngMBudgetCurrent = Currency();
    state.sngWBudgetCurrent = Currency();
    const QString section = state.session.VNUserKey + QStringLiteral("Budget");
    settings.save(section, QStringLiteral("MBudgetCurrent"), QStringLiteral("0"));
    settings.save(section, QStringLiteral("WBudgetCurrent"), QStringLiteral("0"));
}

void StartupSequence::readBudget(BudgetKind kind)
{
    auto& s = m_state;
    const QString sec = s.sSectionBudget;
    // The letter selects the keys, so one routine serves both budgets: "M" reads MBudgetDM,
    // MBudgetEnd and MBudgetCurrent.
    const QString p = kind == BudgetKind::Month ? QStringLiteral("M") : QStringLiteral("W");
    const Currency amount = amountValue(m_settings.get(sec, p + QStringLiteral("BudgetDM"), QStringLiteral("0")));
    if (kind == BudgetKind::Month)
        s.MBudgetDM = amount;
    else
        s.WBudgetDM = amount;
    // Zero or less means that there is no budget. Leaving here keeps a missing end date from
    // throwing in toDate.
    if (amount <= Currency())
        return;
    const OleDate end = toDate(m_settings.get(sec, p + QStringLiteral("BudgetEnd")), p + QStringLiteral("BudgetEnd"));
    const Currency current = amountValue(m_settings.get(sec, p + QStringLiteral("BudgetCurrent")));
    bool& active = kind == BudgetKind::Month ? s.fMBudget : s.fWBudget;
    bool& out = kind == BudgetKind::Month ? s.MBudgetOut : s.WBudgetOut;
    (kind == BudgetKind::Month ? s.dMBudgetEnd : s.dWBudgetEnd) = end;
    (kind == BudgetKind::Month ? s.sngMBudgetCurrent : s.sngWBudgetCurrent) = current;
    // The last day still belongs to the period: with an end on the 15th the budget is active on
    // the 15th and is closed from the 16th on. An expired one is not marked active here.
    if (m_services.today() > end.date()) {
        out = true;
        m_services.closeBudgetPeriod(kind);
        return;
    }
    active = true;
    // A sum equal to the amount already counts: 20 spent of 20 gives the notice. If either setting
    // is off, `out` is not set here either.
    if (current >= amount && settingInt(s.sSectionOptions, QStringLiteral("ShowConsumptionAlarm"), 1) != 0
        && settingInt(s.sSectionOptions, QStringLiteral("BudgetWarningOnStart"), 1) != 0) {
        out = true;
        m_services.showBudgetExceededNotice(kind);
    }
}

void StartupSequence::dayType(bool lookUpHoliday)
{
    auto& s = m_state;
    const QDate today = m_services.today();
    std::optional<QString> holiday;
    // Step 28 turns the lookup off when the connection database is missing; the day type then
    // follows from the date and country alone.
    if (lookUpHoliday)
        holiday = m_services.holidayToday(s);
    // The same rule as the date routine and the meter: the German Christmas period
    // counts from the start (a counter started on 28 December priced it as a plain
    // weekend until midnight).
    const meter::DayType t = meter::determineDayType(today, holiday.value_or(QString()), s.bLand);
    s.tagtarif = t.tagtarif;
    s.IsFeiertag = t.isFeiertag;
    if (t.holiday) {
        // The key below ends with today's date, so turning off the greeting holds for that one day
        // and the next holiday is announced again.
        const QString dontShow = s.session.VNUserKey + QStringLiteral("DontShow");
        if (settingInt(s.sSectionOptions, QStringLiteral("ShowNotifications"), 1) == 1
            && settingInt(s.sSectionOptions, QStringLiteral("ShowHolidayNotification"), 1) == 1
            && settingInt(dontShow, QStringLiteral("HolidayGreetings") + germanDateText(today), 0) == 0)
            m_services.showHolidayGreeting();
    }
}

} // namespace vantrel::counter
