/*
 * Splits and joins the text kept in Startschalter, tells addresses from files, and reads and
 * rewrites the Ausführen rows of one dial-up entry. The rows carry Startschalter as raw text:
 * reading and replacing neither parse nor check it. A reader therefore passes the value through
 * parseStartschalter, and a writer builds it with composeStartschalter before handing the rows to
 * replaceAutoRunRows.
 */
#include "conndb/AutoRunRows.h"

#include "db/Database.h"
#include "db/Recordset.h"
#include "db/Transaction.h"

namespace vantrel::conndb {

namespace {
const QString kEndMarker = QStringLiteral(" *#+");
const QString kDelayMarker = QStringLiteral(" ++++");

// The whole number the text begins with (blanks skipped), 0 when none.
int leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype n = 0;
    // Stopping at nine digits keeps toInt in range, since 999999999 still fits an int.
    while (n < t.size() && t[n].isDigit() && n < 9)
        ++n;
    return n == 0 ? 0 : t.left(n).toInt();
}
} // namespace

StartSwitches parseStartschalter(const QString& value)
{
    StartSwitches s;
    const qsizetype end = value.indexOf(kEndMarker);
    const qsizetype delay = value.indexOf(kDelayMarker);
    s.endWithConnection = end >= 0;
    // "/q *#+ ++++15" has the end marker at 2 and the delay marker at 6, so the number is read
    // from position 11 and gives 15. The parameters are then cut at the end marker, which
    // composeStartschalter writes first, leaving "/q".
    if (delay >= 0)
        s.delaySeconds = leadingNumber(value.mid(delay + kDelayMarker.size()));
    if (end >= 0)
        s.parameters = value.left(end);
    else if (delay >= 0)
        s.parameters = value.left(delay);
    else
        s.parameters = value;
    return s;
}

QString composeStartschalter(const StartSwitches& switches)
{
    QString out = switches.parameters;
    if (switches.endWithConnection)
        out += kEndMarker;
    // A delay of 0 or less writes no marker, which parseStartschalter reads back as 0.
    if (switches.delaySeconds >= 1)
        out += kDelayMarker + QString::number(switches.delaySeconds);
    return out;
}

bool isInternetAddress(const QString& programm)
{
    const QString p = programm.toLower();
    return p.startsWith(QLatin1String("www.")) || p.startsWith(QLatin1String("http://"))
        || p.startsWith(QLatin1String("mailto:"));
}

std::vector<AutoRunRow> readAutoRunRows(db::Database& connections, const QString& entry)
{
    std::vector<AutoRunRow> rows;
    db::Recordset rs = connections.openRecordset(
        QStringLiteral("SELECT Programm, Startschalter, Fenstermodus FROM [Ausführen] WHERE Verbindung = ?"),
        {db::Value(entry)});
    for (; !rs.eof(); rs.moveNext()) {
        AutoRunRow row;
        row.programm = rs.field(QStringLiteral("Programm")).toString();
        row.startschalter = rs.field(QStringLiteral("Startschalter")).toString();
        // Text that is not a whole number converts to 0, the normal window.
        row.fenstermodus = int(rs.field(QStringLiteral("Fenstermodus")).toString().trimmed().toLongLong());
        rows.push_back(row);
    }
    return rows;
}

void replaceAutoRunRows(db::Database& connections, const QString& entry, const std::vector<AutoRunRow>& rows)
{
    // Deleting and appending apart lost every row when an append failed.
    db::runInTransaction(connections, [&] {
        // With empty `rows` only this delete runs, and the entry keeps no programs.
        connections.execute(QStringLiteral("DELETE FROM [Ausführen] WHERE Verbindung = ?"), {db::Value(entry)});
        for (const AutoRunRow& row : rows) {
            connections.execute(QStringLiteral("INSERT INTO [Ausführen] (Programm, Startschalter, Fenstermodus, "
                                               "Verbindung) VALUES (?, ?, ?, ?)"),
                                {db::Value(row.programm), db::Value(row.startschalter),
                                 db::Value(std::int64_t(row.fenstermodus)), db::Value(entry)});
        }
    });
}

} // namespace vantrel::conndb
