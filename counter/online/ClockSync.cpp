/*
 * Runs one clock synchronisation at a time: choose a server, ask it through the TimeClient, move
 * the clock by the difference, then log and announce it. SynchronizeNow starts a run and answered
 * carries it on when the client's signal arrives, with one more attempt if the host is not found.
 * setClock does the rest, and the run closes in end, which emits finished. m_busy guards the whole
 * run; m_manual decides how much the user is told and whether the system may ask for
 * authorisation.
 */
#include "ClockSync.h"

#include "settings/SettingsStore.h"
#include "sys/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cmath>
#include <cstdlib>

namespace vantrel::online {

namespace {
// Blank, "0" and "False" in any case are off; any other text is on, so "1", "-1" and "True" all
// count.
bool on(const QString& v) { return v.trimmed() != QLatin1String("0") && !v.trimmed().isEmpty()
                                   && v.trimmed().compare(QLatin1String("False"), Qt::CaseInsensitive) != 0; }

// Print zones of 14 characters: each item at the first zone column after the previous one.
QString zones(const QStringList& items)
{
    // Columns start at 1, 15, 29 and so on. After a first item of 19 characters the next one
    // starts at column 29, so the line is padded to 28. An item of exactly 14 characters is
    // followed without a gap.
    QString line;
    for (const QString& item : items) {
        int column = 1;
        while (column <= line.size())
            column += 14;
        line = line.leftJustified(column - 1, QLatin1Char(' '));
        // An empty zone still takes its column.
        line += item.isEmpty() ? QStringLiteral(" ") : item;
    }
    return line;
}
} // namespace

// The settings, clock, client, setter and port are kept as references and must outlive this
// object. userKey is the prefix of the "Options" and "DontShow" sections.
ClockSync::ClockSync(settings::SettingsStore& settings, sys::Clock& clock, TimeClient& client, ClockSetter& setter,
                     ClockSyncPort& port, QString userKey, QObject* parent)
    : QObject(parent), m_settings(settings), m_clock(clock), m_client(client), m_setter(setter), m_port(port),
      m_userKey(std::move(userKey))
{
    connect(&m_client, &TimeClient::done, this, &ClockSync::answered);
}

QString ClockSync::option(const char* key, const char* def) const
{
    // Read from the store at each use, so a changed option counts from the next look at it, even
    // within a run.
    return m_settings.get(m_userKey + QStringLiteral("Options"), QString::fromLatin1(key), QString::fromLatin1(def));
}

QString ClockSync::defaultLogFile()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
           + QStringLiteral("/Vantrel-Systemuhrabgleich.log");
}

void ClockSync::SynchronizeNow(bool manual)
{
    // A call during a run is dropped: it does not turn that run into a manual one, and no finished
    // signal of its own follows.
    if (m_busy)
        return;
    m_busy = true;
    m_manual = manual;
    m_retried = false;
    if (on(option("UseCustomTimeserver", "0"))) {
        m_host = option("CustomTimeserver", kGermanServer).trimmed();
        m_ownServer = true;
    } else {
        // r runs from 1 to 7: 1 to 3 take the Austrian server, 4 to 7 the German one.
        const int r = int(QRandomGenerator::global()->bounded(7)) + 1;
        m_host = QString::fromLatin1(r <= 3 ? kAustrianServer : kGermanServer);
        m_ownServer = false;
    }
    m_client.start(m_host);
}

void ClockSync::answered(const QDateTime& local, int code, const QString& text)
{
    // An answer that arrives outside a run must not touch the clock.
    if (!m_busy)
        return;
    // Only a host that is not found gets a second attempt, always on the German server. m_busy
    // stays set, so the next answer belongs to the same run; if it fails too, m_retried sends it
    // to the error branch below.
    if (code == TimeClient::kHostNotFound && !m_retried) {
        m_retried = true;
        if (m_ownServer) {
            // An own server that cannot be found is switched off for good.
            m_settings.save(m_userKey + QStringLiteral("Options"), QStringLiteral("UseCustomTimeserver"),
                            QStringLiteral("0"));
            m_port.warning(QStringLiteral("Der Time-Server ") + m_host
                           + QStringLiteral(", den Sie in den Optionen von Vantrel zum Stellen der Uhrzeit angegeben "
                                            "haben, ist nicht erreichbar. Bitte stellen Sie sicher, dass die Adresse "
                                            "des Time-Servers richtig angegeben wurde.\r\rVantrel wird bis auf "
                                            "weiteres selbst einen Time-Server zum Abgleichen der Uhrzeit aussuchen."));
            m_port.setLastTime();
        }
        m_host = QString::fromLatin1(kGermanServer);
        m_client.start(m_host);
        return;
    }
    if (code != 0) {
        // An automatic run ends silently on an error. Code 20003 gives no message even in a manual
        // run.
        if (code != 20003 && m_manual) {
            m_port.critical(QStringLiteral("Beim Abgleichen der Systemuhr mit dem Time-Server ") + m_host
                            + QStringLiteral(" ist folgendes Problem aufgetreten:\r") + text
                            + QStringLiteral("  (Problemnummer: ") + QString::number(code)
                            + QStringLiteral(")\r\rDie Systemuhr konnte nicht abgeglichen werden.\r\rWenn Sie eine "
                                             "Internet-Sicherheits-Software (einen Firewall wie z. B. Norton Internet "
                                             "Security) verwenden, müssen Sie dort ggf. erst einstellen, dass "
                                             "Internet-Zugriffe für Vantrel erlaubt werden."));
            m_port.setLastTime();
        }
        end();
        return;
    }
    // A server that answers with a year before 2003 is not trusted.
    if (!local.isValid() || local.date().year() < 2003) {
        end();
        return;
    }
    setClock(local);
}

void ClockSync::setClock(const QDateTime& server)
{
    // Must be read before the clock is moved: the difference, the log line and the connection's
    // shift all start from it. A positive ms means the PC clock is slow.
    const QDateTime before = m_clock.now();
    // The whole difference, date included, in one call.
    const qint64 ms = before.msecsTo(server);
    QString error;
    // m_manual goes in as "interactive", so an automatic run does not bring up a password prompt.
    const ClockSetter::Result r = m_setter.moveClock(ms, m_manual, &error);
    if (r == ClockSetter::Result::NotAllowed) {
        const QString dontShow = m_userKey + QStringLiteral("DontShow");
        // This notice appears once, whoever started the run. The saved flag also keeps cannotSet
        // quiet in later automatic runs.
        if (!on(m_settings.get(dontShow, QStringLiteral("NoTimeSynchronizationAllowedWarning"), QStringLiteral("0")))) {
            m_port.notAllowed(QStringLiteral(
                "Das Stellen der Systemuhr nach einem Time-Server im Internet ist nicht möglich, da Sie nicht das "
                "Recht besitzen, die Systemzeit zu ändern.\r\rWenden Sie sich an Ihren Systemadministrator, wenn "
                "Vantrel die Uhr Ihres PCs nach einem Time-Server im Internet stellen soll."));
            m_port.setLastTime();
            m_settings.save(dontShow, QStringLiteral("NoTimeSynchronizationAllowedWarning"), QStringLiteral("1"));
        }
        end();
        return;
    }
    // No return here: the check for Ok further down ends the run, manual or not, before the
    // connection start is moved or a log line written.
    if (r == ClockSetter::Result::SelfSynchronised && m_manual) {
        // Asked for by the user: he learns why nothing was set.
        m_port.information(QStringLiteral("Die Systemuhr wird bereits vom Betriebssystem automatisch nach einem "
                                          "Time-Server gestellt. Vantrel stellt sie daher nicht selbst.\r\r"
                                          "Abweichung zum Time-Server ")
                           + m_host + QStringLiteral(": ") + QString::number(qint64(std::llround(double(ms) / 1000.0)))
                           + QStringLiteral(" sek"));
        m_port.setLastTime();
    }
    if (r == ClockSetter::Result::Unavailable || r == ClockSetter::Result::Failed) {
        cannotSet(r, ms);
        end();
        return;
    }
    if (r != ClockSetter::Result::Ok) {
        end();
        return;
    }
    // c is the server's difference in rounded seconds, for the log and the notice. The connection
    // start moves by what the clock itself shows before and after the call.
    const qint64 c = qint64(std::llround(double(ms) / 1000.0));
    const QDateTime after = m_clock.now();
    m_port.moveConnectionStart(before.secsTo(after));
    m_port.setLastTime();
    // If the log cannot be written, its error message takes the place of the correction notice.
    if (on(option("SynchonizeTimeLog", "0")) && !writeLog(after, before, c)) {
        end();
        return;
    }
    const bool manual = m_manual;
    m_manual = false;
    // A manual run always gets its notice. An automatic one needs both options on and more than 10
    // seconds of correction: 10 stays silent, 11 is shown.
    if (!manual && (std::llabs(c) <= 10 || !on(option("ShowNotifications", "1"))
                    || !on(option("ShowTimeCorrectionNotification", "1")))) {
        end();
        return;
    }
    QString heading;
    const QString text = correctionText(c, &heading);
    // m_busy is still set while the notice is up, so a run requested from there is dropped.
    m_port.correctionNotice(heading, text);
    end();
}

// The clock stays wrong: the user learns why and what he can do. A run he asked for
// always tells him; the runs at connecting tell him once, as the missing right does.
void ClockSync::cannotSet(ClockSetter::Result r, qint64 ms)
{
    const QString dontShow = m_userKey + QStringLiteral("DontShow");
    const QString flag = QStringLiteral("NoTimeSynchronizationAllowedWarning");
    // The flag is shared with the missing right in setClock, so either message silences later
    // automatic runs.
    if (!m_manual && on(m_settings.get(dontShow, flag, QStringLiteral("0"))))
        return;
    const QString why = r == ClockSetter::Result::Unavailable
        ? QStringLiteral("Auf diesem PC ist der Systemdienst systemd-timedated, über den Vantrel die Systemuhr stellt, "
                         "nicht erreichbar.")
        : QStringLiteral("Das Betriebssystem hat das Stellen der Systemuhr abgelehnt.");
    m_port.warning(QStringLiteral("Die Systemuhr konnte nicht nach dem Time-Server ") + m_host
                   + QStringLiteral(" gestellt werden. ") + why + QStringLiteral("\r\rAbweichung zum Time-Server: ")
                   + QString::number(qint64(std::llround(double(ms) / 1000.0)))
                   + QStringLiteral(" sek\r\rStellen Sie die Uhr in den Systemeinstellungen unter \"Datum und Uhrzeit\" "
                                    "selbst oder schalten Sie dort die automatische Zeiteinstellung ein. Wenn Vantrel die "
                                    "Uhr stellen soll, installieren Sie systemd-timedated (Paket systemd) oder wenden "
                                    "Sie sich an Ihren Systemadministrator."));
    m_port.setLastTime();
    // A manual run leaves the flag alone, so the first automatic run after it can still give its
    // one warning.
    if (!m_manual)
        m_settings.save(dontShow, flag, QStringLiteral("1"));
}

// Returns false only after the user has been told of the failure, so the caller has nothing more
// to report.
bool ClockSync::writeLog(const QDateTime& after, const QDateTime& before, qint64 c)
{
    QString path = option("SynchonizeTimeLogfile", "");
    if (path.trimmed().isEmpty())
        path = defaultLogFile();
    // The default folder (the documents folder) is missing in a fresh home: made here.
    const QString folder = QFileInfo(path).absolutePath();
    // Only the default folder is created. A missing folder in a path the user chose makes the open
    // fail and is reported to him.
    if (QDir::cleanPath(folder) == QFileInfo(defaultLogFile()).absolutePath())
        QDir().mkpath(folder);
    QFile f(path);
    QString failure;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        failure = f.errorString();
    } else {
        QByteArray out;
        // The header goes only into a new or empty file; later runs append their line below it.
        if (f.size() == 0)
            out += logHeader().toUtf8() + "\r\n";
        out += logLine(after, before, c, m_host).toUtf8() + "\r\n";
        // The flush brings out errors that buffering would hide, such as a full disk, while they
        // can still be reported.
        if (f.write(out) != out.size() || !f.flush())
            failure = f.errorString();
        f.close();
    }
    if (failure.isEmpty())
        return true;
    m_port.logFailed(QStringLiteral("Ihre Systemuhr wurde eben nach einem Time-Server im Internet gestellt.\rBeim "
                                    "Protokollieren dieses Ereignisses in der Logdatei trat jedoch folgender Fehler "
                                    "auf: ")
                     + failure + QStringLiteral("  (Fehlernummer: ") + QString::number(int(f.error()))
                     + QStringLiteral(")\r\rDas Ereignis wurde nicht protokolliert. Bitte legen Sie in den Optionen "
                                      "eine neue Logdatei für die Protokollierung fest."));
    m_port.setLastTime();
    return false;
}

// Each run must end here, or m_busy would block all later ones. The flags are cleared before the
// signal, so a slot on finished can start the next run at once.
void ClockSync::end()
{
    m_busy = false;
    m_manual = false;
    emit finished();
}

QString ClockSync::correctionText(qint64 c, QString* heading)
{
    if (heading)
        *heading = QStringLiteral("Systemuhrzeit berichtigt");
    const QString start = QStringLiteral("Ihre Systemuhr ging um ");
    const QString end = QStringLiteral(" und wurde eben richtig gestellt.");
    // Negative c means the PC clock was fast. Beyond 250 seconds whole minutes are shown, cut off
    // and not rounded: -251 gives 4 min, -300 gives 5 min. From -1 to 1 the clock counts as right.
    if (c < -250)
        return start + QString::number(-c / 60) + QStringLiteral(" min vor") + end;
    if (c <= -2)
        return start + QString::number(-c) + QStringLiteral(" sek vor") + end;
    if (c <= 1) {
        if (heading)
            *heading = QStringLiteral("Systemuhrzeit überprüft");
        return QStringLiteral("Ihre Systemuhr ging bereits genau, eine Berichtigung war daher nicht notwendig.");
    }
    if (c <= 250)
        return start + QString::number(c) + QStringLiteral(" sek nach") + end;
    return start + QString::number(c / 60) + QStringLiteral(" min nach") + end;
}

QString ClockSync::generalDate(const QDateTime& t)
{
    return t.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QString ClockSync::logHeader()
{
    return zones({QStringLiteral("Neu gestellte Uhrzeit"), QStringLiteral("Uhrzeit vor dem Stellen"),
                  QStringLiteral("Korrektur in sek"), QStringLiteral("Verwendeter Time-Server")});
}

QString ClockSync::logLine(const QDateTime& after, const QDateTime& before, qint64 correction, const QString& host)
{
    QString number = QString::number(correction);
    // The space stands where a minus would: 5 becomes "     5" and -12 becomes "   -12", six
    // characters each.
    if (correction >= 0)
        number.prepend(QLatin1Char(' '));
    // The empty item keeps the host under its heading. The number ends at column 62, so the host
    // would land at column 71; the header's third title reaches column 72 and pushes the server
    // title to 85. The blank at column 71 moves the host to 85 as well.
    return zones({generalDate(after), generalDate(before), number.rightJustified(6, QLatin1Char(' ')), QString(), host});
}

} // namespace vantrel::online
