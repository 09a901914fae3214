/*
 * Prints the connection list as a paged table by looking up each listed row again in the database.
 * printConnectionList opens the table first, then starts the painter, and sends all text and rules
 * through Canvas, which keeps the current position and font. Errors inside the document leave the
 * row loop as exceptions and meet in one place that aborts the job. printFailureText turns the
 * resulting outcome into the message for the user.
 */
#include "ConnectionPrint.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "format/CurrencyFormat.h"
#include "format/LocaleTable.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QSet>

namespace vantrel::app::connlist {

namespace {

// The printer as the classic print object drives it: positions in twips, a
// current x and y, texts printed with or without a line feed.
class Canvas {
public:
    // Positions are kept in twips, 1440 to the inch, and converted to device units only when
    // drawing. At 600 dpi the left offset of 610 twips becomes 610 * 600 / 1440, about 254 units.
    Canvas(QPainter& painter, const QPrinter& printer)
        : m_p(painter), m_dpiX(printer.logicalDpiX()), m_dpiY(printer.logicalDpiY())
    {
        // The left scale origin is -610 twips: x = 0 lies 610 twips into the printable area.
        m_originX = 610.0 * m_dpiX / 1440.0;
        m_font = QFont(QStringLiteral("Verdana"));
        m_font.setPointSizeF(10);
        m_p.setFont(m_font);
        m_p.setPen(QPen(Qt::black, 0));
        m_p.setBrush(Qt::NoBrush);
    }

    void setSize(double points) { m_font.setPointSizeF(points); m_p.setFont(m_font); }
    void setBold(bool on) { m_font.setBold(on); m_p.setFont(m_font); }
    void setItalic(bool on) { m_font.setItalic(on); m_p.setFont(m_font); }
    void setX(double twips) { m_x = twips; }
    void moveY(double twips) { m_y += twips; }
    double y() const { return m_y; }

    // The current y is the top of the line, while drawText expects the baseline, hence the added
    // ascent. With a line feed x returns to 0 and y grows by the height of the current font;
    // without one x moves on by the text's width. An empty text draws nothing but can still feed a
    // line.
    void print(const QString& text, bool lineFeed)
    {
        // Measured for the painter's own device, so that widths and heights match the printer's
        // resolution and not the screen's.
        const QFontMetricsF fm(m_font, m_p.device());
        if (!text.isEmpty())
            m_p.drawText(QPointF(m_originX + m_x * m_dpiX / 1440.0, m_y * m_dpiY / 1440.0 + fm.ascent()), text);
        if (lineFeed) {
            m_x = 0;
            m_y += fm.height() * 1440.0 / m_dpiY;
        } else {
            m_x += fm.horizontalAdvance(text) * 1440.0 / m_dpiX;
        }
    }
    void emptyLine() { print(QString(), true); }
    void at(double x, const QString& text, bool lineFeed = false)
    {
        m_x = x;
        print(text, lineFeed);
    }
    // The rule: an outlined black rectangle from (1, y) to (10600, y + 20).
    void rule() { ruleAt(m_y); }
    // Draws at the given y without moving the current position, so callers feed their own lines
    // around it.
    void ruleAt(double y)
    {
        m_p.drawRect(QRectF(QPointF(m_originX + 1 * m_dpiX / 1440.0, y * m_dpiY / 1440.0),
                            QPointF(m_originX + 10600 * m_dpiX / 1440.0, (y + 20) * m_dpiY / 1440.0)));
    }
    // Only the position starts over; size, bold and italic carry over to the new page.
    void pageStarted()
    {
        m_x = 0;
        m_y = 0;
    }

private:
    QPainter& m_p;
    double m_dpiX, m_dpiY, m_originX;
    double m_x = 0, m_y = 0;
    QFont m_font;
};

// Thrown to leave the printing loop when the printer fails. It carries no data, since the outcome
// alone selects the message.
struct PrinterFailure {};

// The dot comes on top of the length: with 17, a text of 20 characters becomes 17 plus the dot,
// and one of exactly 17 stays whole.
QString cut(const QString& text, int length)
{
    return text.size() > length ? text.left(length) + QLatin1Char('.') : text;
}

QString printedTwoDigits(qint64 n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// For 3725 seconds h is 1, m is 62 - 60 = 2 and the rest is 5, giving 01:02:05. Two digits are a
// minimum, so 360000 seconds print as 100:00:00.
QString printedDuration(qint32 d)
{
    const qint64 h = d / 3600;
    const qint64 m = d / 60 - h * 60;
    return printedTwoDigits(h) + QLatin1Char(':') + printedTwoDigits(m) + QLatin1Char(':') + printedTwoDigits(d % 60);
}

} // namespace

PrintResult printConnectionList(QPrinter& printer, const PrintJob& job)
{
    PrintResult result;
    db::Database database;
    db::Recordset table;
    QSet<QString> names;
    // Everything the database can refuse at opening is done before the painter begins, so a
    // failure here leaves the printer untouched.
    try {
        database = db::Database::open(job.source.path(), db::OpenOptions{false, true}, job.source.key);
        table = database.openTable(QStringLiteral("Verbindungen"));
        // The seek for each row looks up its start time through this index.
        table.setIndex(QStringLiteral("Beginn"));
        for (const QString& n : table.fieldNames())
            names.insert(n);
    } catch (const db::DbError& e) {
        return {PrintOutcome::DatabaseFailed, e.description(), 0};
    }
    // Reads from the record the last seek found, so it is valid only after a successful seek. A
    // column the table lacks yields a default Value in place of an error.
    const auto field = [&](const char* name) {
        const QString n = QString::fromUtf8(name);
        return names.contains(n) ? table.field(n) : db::Value();
    };

    QPainter painter;
    if (!painter.begin(&printer))
        return {PrintOutcome::PrinterError, QString(), 0};
    const format::LocaleTable& locale = format::localeTable(job.values.bLand);
    const int decimals = job.values.iCurrencyDecimals;
    Canvas c(painter, printer);
    int page = 1;
    // The limit counts rows over the whole job, not per page: 55, then 114, then 173. Row 56 opens
    // page 2 and row 115 opens page 3.
    int limit = kFirstPageRows;
    int printed = 0;
    Currency total;
    try {
        // Title and captions.
        c.emptyLine();
        c.setSize(24);
        c.setBold(true);
        c.print(QStringLiteral("Verbindungen  "), false);
        c.setSize(12);
        // Text hangs from its top edge, so the 12 point part is lowered to sit beside the 24 point
        // title.
        c.moveY(230);
        c.print(QStringLiteral(" \u2022   Vantrel"), false);
        if (job.user.isEmpty() || job.user == QLatin1String("Administrator"))
            c.print(QString(), true);
        else
            c.print(QStringLiteral(" \u2022   ") + job.user, true);
        // This rule has a fixed place and doesn't depend on the height of the title lines.
        c.ruleAt(1000);
        c.emptyLine();
        c.setSize(9);
        c.at(50, QStringLiteral("Datum"));
        c.at(1600, QStringLiteral("Beginn"));
        c.at(2550, QStringLiteral("Ende"));
        c.at(3670, QStringLiteral("Dauer"));
        c.at(4750, QStringLiteral("Einheiten"));
        c.at(5950, QStringLiteral("Tarif"));
        c.at(7600, QStringLiteral("Gebühren"));
        c.at(8900, QStringLiteral("Verbindung"), true);
        c.setBold(false);
        c.emptyLine();

        for (const PrintRow& row : job.rows) {
            // A record deleted since the list was read ends the whole job as Failed; the row is
            // not skipped.
            if (!table.seek(row.beginn))
                throw db::DbError(db::JetError::NoCurrentRecord, QStringLiteral("Kein aktueller Datensatz."));
            // Tested before the row is drawn, so the note about a next page appears only when
            // another row follows. Exactly 55 rows stay on one page.
            if (++printed > limit) {
                ++page;
                limit += kFurtherPageRows;
                c.emptyLine();
                c.rule();
                c.setSize(8);
                c.emptyLine();
                c.setItalic(true);
                c.at(9200, QStringLiteral("Nächste Seite..."));
                if (!printer.newPage())
                    throw PrinterFailure();
                c.pageStarted();
                c.emptyLine();
                c.setItalic(true);
                c.print(QStringLiteral("Seite ") + QString::number(page), true);
                c.emptyLine();
                c.setSize(10);
                c.setItalic(false);
                c.rule();
                c.emptyLine();
            }
            const QDateTime beginn = field("Beginn").toDate().toDateTime();
            const db::Value ende = field("Ende");
            c.at(50, format::formatDate(beginn, QStringLiteral("ddd"), locale) + QStringLiteral(", ")
                         + format::formatDate(beginn, QStringLiteral("Short Date"), locale));
            // A record without Ende is a base fee: its times and duration stay blank, and the last
            // column shows the provider instead of the connection.
            if (!ende.isNull()) {
                c.at(1600, format::formatDate(beginn, QStringLiteral("Long Time"), locale));
                c.at(2550, format::formatDate(ende.toDate().toDateTime(), QStringLiteral("Long Time"), locale));
                c.at(3670, printedDuration(row.dauer));
            }
            const db::Value units = field("Einheiten");
            if (!units.isNull())
                c.at(4850, QLatin1Char(' ') + QString::number(units.toLong()));
            c.at(5950, cut(field("Tarif").toString(), 17));
            const Currency fee = field("Gebühren").toCurrency();
            c.setBold(true);
            c.at(7600, format::VNFormatCurrency(fee, decimals, job.values));
            c.setBold(false);
            // Each column sets its own x, so a long text can't push the next one aside. The line
            // feed here is what ends the row.
            c.at(8900, cut((ende.isNull() ? field("Provider") : field("Verbindung")).toString(), 19), true);
            total += fee;
            c.moveY(6);
        }

        c.emptyLine();
        c.rule();
        c.emptyLine();
        c.setItalic(true);
        c.print(QStringLiteral("Verbindungsdauer insgesamt: ") + job.totalDurationText, false);
        c.setItalic(false);
        c.setBold(true);
        c.at(7600, format::VNFormatCurrency(total, decimals, job.values), true);
        // Catches a job cancelled or failed while drawing, before the painter is ended as if all
        // had gone well.
        if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
            throw PrinterFailure();
    } catch (const db::DbError& e) {
        result = {PrintOutcome::Failed, e.description(), page};
    } catch (const PrinterFailure&) {
        result = {PrintOutcome::PrinterError, QString(), page};
    }
    if (result.outcome != PrintOutcome::Printed) {
        // The abort comes before the painter ends, because ending it would otherwise finish the
        // job and send it off.
        printer.abort();
        painter.end();
        // A printer into a file cannot take its job back: the file goes.
        if (!printer.outputFileName().isEmpty())
            QFile::remove(printer.outputFileName());
        return result;
    }
    // Ending the painter completes the job, so the printer can still report an error at this
    // point. The page count is stored only after that.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return {PrintOutcome::PrinterError, QString(), page};
    result.pages = page;
    return result;
}

QString printFailureText(const PrintResult& result)
{
    // PrinterError has its own short text and DatabaseFailed adds the error's description. Failed
    // gets the general text, without the detail.
    if (result.outcome == PrintOutcome::PrinterError)
        return QStringLiteral("Der Druck wurde abgebrochen!");
    QString text = QStringLiteral("Es ist ein Fehler beim Drucken aufgetreten!\nDie Verbindungen können nicht gedruckt "
                                  "werden.\nPrüfen Sie nach, ob der Drucker korrekt installiert,\nangeschlossen und "
                                  "eingerichtet ist.");
    if (result.outcome == PrintOutcome::DatabaseFailed)
        text = QStringLiteral("Die Verbindungen können nicht gedruckt werden:\n") + result.detail;
    return text;
}

} // namespace vantrel::app::connlist
