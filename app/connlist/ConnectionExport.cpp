/*
 * Writes connection records as lines of quoted fields in code page 1252, and builds the clipboard
 * text of the list. For each wanted row the writer seeks the record by its key, LineBuilder turns
 * it into a list of texts, and exportLine quotes, joins and encodes them. Titles come from
 * exportHeader and values from LineBuilder::fields; nothing compares the two at run time, so a
 * column changed in one must be changed in the other. Database and file errors both leave the
 * writer as ExportError.
 */
#include "ConnectionExport.h"

#include "ConnectionCells.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "format/Cp1252.h"
#include "format/CurrencyFormat.h"
#include "format/LocaleTable.h"
#include "sys/XdgFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <sys/stat.h>
#include <unistd.h>

namespace vantrel::app::connlist {

namespace {

constexpr int kFileAccessError = 75;   // "Fehler beim Zugriff auf Pfad/Datei"
constexpr int kPermissionDenied = 70;  // "Zugriff verweigert"

// One blank stands in for missing text, so the field is written as a blank between quotes and not
// as two bare quotes.
QString blankIfEmpty(const QString& text)
{
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

// The record's fields by name; a field an older file lacks reads as Null.
class Record {
public:
    // Holds references, so the recordset and the name set must outlive it. Reads go to the
    // recordset's current row, so one Record serves a whole export and a seek moves it on.
    Record(const db::Recordset& rs, const QSet<QString>& names) : m_rs(rs), m_names(names) {}
    db::Value operator[](const char* name) const
    {
        // The lookup minds case: a name spelled differently from the table's reads as Null and
        // raises no error.
        const QString n = QString::fromUtf8(name);
        return m_names.contains(n) ? m_rs.field(n) : db::Value();
    }

private:
    const db::Recordset& m_rs;
    const QSet<QString>& m_names;
};

class LineBuilder {
public:
    LineBuilder(const ExportFormat& f) : m_f(f), m_table(format::localeTable(f.bLand)) {}

    // Gives the values in the column order of exportHeader. A data export outside Switzerland has
    // 5 time and unit fields, 3 charges, 6 provider and phone fields and 8 closing ones, 22 in
    // all; the spreadsheet keeps one of those 6, so 17.
    QStringList fields(const Record& r, const ExportRow& row) const
    {
        const bool data = m_f.kind == ExportKind::DataExport;
        const bool swiss = m_f.bLand == 2;
        QStringList out;
        const QDateTime beginn = r["Beginn"].toDate().toDateTime();
        out << format::formatDate(beginn, m_table.shortDatePattern, m_table)
            << format::formatDate(beginn, m_table.longTimePattern, m_table);
        const db::Value ende = r["Ende"];
        out << (ende.isNull() ? QStringLiteral(" ")
                              : format::formatDate(ende.toDate().toDateTime(), m_table.longTimePattern, m_table));
        out << (m_f.dauerKurz ? shortDuration(row.dauer) : r["DauerStr"].toString());
        out << wholeOrBlank(r["Einheiten"]);
        const db::Value gebuehren = r["Gebühren"];
        out << amountOrBlank(gebuehren);
        if (!swiss) {
            // At 1.95583 marks per euro a charge of 10 becomes 19.5583; with a net factor of 1.19
            // a charge of 11.90 becomes 10.
            const double oldRate = m_f.bLand == 1 ? format::kSchillingPerEuro : format::kDmPerEuro;
            // The factors are applied in double precision and rounded to four decimals,
            // half to even; the net factor is the single the list keeps.
            out << (gebuehren.isNull() ? QStringLiteral(" ")
                                       : amount(Currency::fromDouble(gebuehren.toCurrency().toDouble() * oldRate)));
            out << (gebuehren.isNull() ? QStringLiteral(" ")
                                       : amount(Currency::fromDouble(gebuehren.toCurrency().toDouble()
                                                                     / double(m_f.nettoFaktor))));
        }
        if (data)
            out << amountOrBlank(r["Providergebühren"]);
        out << blankIfEmpty(r["Provider"].toString());
        if (data) {
            out << amountOrBlank(r["Telefongebühren"]) << blankIfEmpty(r["Carriername"].toString())
                << blankIfEmpty(r["Tarifzone"].toString()) << blankIfEmpty(r["Tarif"].toString());
        }
        out << blankIfEmpty(r["Verbindung"].toString());
        out << wholeOrBlank(r["DatenGesamt"]) << wholeOrBlank(r["DatenGesendet"]);
        // Null gives an empty text here and for Dauer below, unlike the blank that the two volumes
        // before it get.
        const db::Value empfangen = r["DatenEmpfangen"];
        out << (empfangen.isNull() ? QString() : whole(empfangen));
        out << blankIfEmpty(r["Kategorien"].toString());
        out << blankIfEmpty(r["Kommentar"].toString().replace(QStringLiteral("\r\n"), QStringLiteral("  ")));
        const db::Value dauer = r["Dauer"];
        out << (dauer.isNull() ? QString() : whole(dauer));
        out << blankIfEmpty(r["IP-Adresse"].toString().replace(QStringLiteral("\r\n"), QStringLiteral("  ")));
        return out;
    }

private:
    QString amount(Currency c) const
    {
        // The plain text has a point. Where that is swapped for a comma and the separator is a
        // comma as well, the quotes around the field still keep 12,5 in one column.
        QString text = c.toPlainString();
        if (m_f.localDecimals)
            text.replace(QLatin1Char('.'), m_table.decimalSeparator);
        return text;
    }
    QString amountOrBlank(const db::Value& v) const
    {
        return v.isNull() ? QStringLiteral(" ") : amount(v.toCurrency());
    }
    static QString whole(const db::Value& v)
    {
        // A Currency is rounded to no decimals, so 2.7 gives 3. Callers test for Null first.
        if (std::holds_alternative<Currency>(v.storage()))
            return v.toCurrency().rounded(0).toPlainString();
        return QString::number(v.toLong());
    }
    static QString wholeOrBlank(const db::Value& v)
    {
        return v.isNull() ? QStringLiteral(" ") : whole(v);
    }

    const ExportFormat& m_f;
    const format::LocaleTable& m_table;
};

[[noreturn]] void fileFailure(const QString& path, const QFileDevice& file)
{
    // The path is examined as well as the file's own error: an existing file that is not writable,
    // or an absent one in a folder that is not writable, counts as denied whatever Qt reported.
    const QFileInfo info(path);
    const bool denied = file.error() == QFileDevice::PermissionsError
                        || (info.exists() && !info.isWritable())
                        || (!info.exists() && info.dir().exists() && !QFileInfo(info.absolutePath()).isWritable());
    throw ExportError(denied ? kPermissionDenied : kFileAccessError,
                      QStringLiteral("Die Datei %1 kann nicht geschrieben werden (%2)")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
}

} // namespace

ExportError::ExportError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
{
}

// Country 1 is Austria, 2 is Switzerland, and other numbers get the German titles. The single
// Swiss charge column matches the branch in LineBuilder::fields that leaves out the old currency
// and the net amount.
QStringList exportHeader(ExportKind kind, int bLand)
{
    const bool swiss = bLand == 2;
    const bool austria = bLand == 1;
    if (kind == ExportKind::Spreadsheet) {
        QStringList h{QStringLiteral("Datum"), QStringLiteral("Beginn"), QStringLiteral("Ende"), QStringLiteral("Dauer"),
                      QStringLiteral("Einheiten")};
        if (swiss) {
            h << QStringLiteral("Gebühren");
        } else {
            h << QStringLiteral("Gebühren in €")
              << (austria ? QStringLiteral("Gebühren in öS") : QStringLiteral("Gebühren in DM"))
              << QStringLiteral("Gebühren netto");
        }
        h << QStringLiteral("Tarif") << QStringLiteral("Verbindungsziel") << QStringLiteral("Datenvolumen gesamt")
          << QStringLiteral("Datenvolumen gesendet") << QStringLiteral("Datenvolumen empfangen")
          << QStringLiteral("Kategorien") << QStringLiteral("Kommentar") << QStringLiteral("Dauer in sek")
          << QStringLiteral("IP-Adresse");
        return h;
    }
    QStringList h{QStringLiteral("Datum"), QStringLiteral("Beginn"), QStringLiteral("Ende"), QStringLiteral("Dauer"),
                  QStringLiteral("Einheiten")};
    if (swiss) {
        h << QStringLiteral("Gesamtgebühren");
    } else {
        h << QStringLiteral("Gesamtgebühren in €")
          << (austria ? QStringLiteral("Gesamtgebühren in öS") : QStringLiteral("Gesamtgebühren in DM"))
          << QStringLiteral("Gesamtgebühren netto");
    }
    h << QStringLiteral("Internet-Gebühren") << QStringLiteral("Internet-Tarif") << QStringLiteral("Telefongebühren")
      << QStringLiteral("Telefongesellschaft") << QStringLiteral("Tarifzone") << QStringLiteral("Tarifzeit")
      << QStringLiteral("Verbindungsziel")
      << (swiss ? QStringLiteral("Datenaufkommen gesamt") : QStringLiteral("Datenvolumen gesamt"))
      << QStringLiteral("Datenaufkommen gesendet")
      << (swiss ? QStringLiteral("Datenvolumen empfangen") : QStringLiteral("Datenaufkommen empfangen"))
      << QStringLiteral("Kategorien") << QStringLiteral("Kommentar") << QStringLiteral("Dauer in sek")
      << QStringLiteral("IP-Adresse");
    return h;
}

QString quotedField(const QString& value)
{
    // The outer quotes are added last, because the doubling would catch them too. The text a"b
    // becomes "a""b", and an empty value becomes two bare quotes.
    QString v = value;
    v.replace(QStringLiteral("\r\n"), QStringLiteral("  "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QByteArray exportLine(const QStringList& fields, const QString& separator)
{
    // Values are quoted whether they need it or not, so a separator inside one does not split it.
    // The finished line is encoded in one go, separator included. An empty list gives just CR LF.
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += separator;
        line += quotedField(fields[i]);
    }
    line += QStringLiteral("\r\n");
    return format::toCp1252(line);
}

int writeConnectionExport(const ListSource& source, const QString& path, const ExportFormat& format,
                          const std::vector<ExportRow>& rows, bool allRows)
{
    db::Database database;
    db::Recordset table;
    QSet<QString> names;
    try {
        // Opened shared and read-only, and before the file, so a database that fails to open
        // leaves nothing begun at the target.
        database = db::Database::open(source.path(), db::OpenOptions{false, true}, source.key);
        table = database.openTable(QStringLiteral("Verbindungen"));
        table.setIndex(QStringLiteral("Beginn"));
        for (const QString& n : table.fieldNames())
            names.insert(n);
    } catch (const db::DbError& e) {
        throw ExportError(e.number(), e.description());
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fileFailure(path, file);
    const auto write = [&](const QByteArray& bytes) {
        if (file.write(bytes) != bytes.size())
            fileFailure(path, file);
    };
    write(exportLine(exportHeader(format.kind, format.bLand), format.separator));

    const LineBuilder builder(format);
    const Record record(table, names);
    int count = 0;
    for (const ExportRow& row : rows) {
        if (!allRows && !row.selected)
            continue;
        try {
            // Rows skipped here are not counted: with five rows selected and one deleted since,
            // the file gets the header and four lines, and the result is 4.
            if (!table.seek(row.beginn))
                continue;   // deleted since the list was read
            write(exportLine(builder.fields(record, row), format.separator));
        } catch (const db::DbError& e) {
            file.cancelWriting();
            throw ExportError(e.number(), e.description());
        }
        ++count;
    }
    if (!file.commit())
        fileFailure(path, file);
    return count;
}

QString clipboardText(const std::vector<int>& selectedRows, int columns,
                      const std::function<QString(int, int)>& cell)
{
    QString text;
    for (int row : selectedRows) {
        // Column 0 is fetched before the loop so that the separator stands only between cells: A,
        // B and C give "A ; B ; C". Cell texts go in without the quoting of the file export, and
        // an empty selection gives an empty text.
        QString line = cell(row, 0);
        for (int c = 1; c < columns; ++c)
            line += QStringLiteral(" ; ") + cell(row, c);
        text += line + QStringLiteral("\r\n");
    }
    return text;
}

QString privateTempFolder(QString* error)
{
    const QString folder = sys::XdgFolders::tempDir() + QStringLiteral("/vantrel-") + QString::number(getuid());
    const QByteArray native = QFile::encodeName(folder);
    // EEXIST is no failure, as the folder may remain from an earlier run; the checks below decide
    // whether it is used. The user id in the name keeps the users of one temporary directory
    // apart.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(folder);
        return {};
    }
    // lstat does not follow a symbolic link, so a link of this name fails the directory test even
    // if it leads to a folder of ours. The mask 0077 covers group and others: mode 0700 leaves 0
    // and passes, 0750 leaves 0050 and is refused.
    struct stat st {};
    // A folder someone else made, or one open to others, could hand our file to them.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()
        || (st.st_mode & 0077) != 0) {
        if (error)
            *error = QStringLiteral("Der Ordner %1 gehört nicht allein Ihnen.").arg(folder);
        return {};
    }
    return folder + QLatin1Char('/');
}

} // namespace vantrel::app::connlist
