/*
 * Turns a database schema into lines of plain text that a test can compare. One road reads such
 * lines from a file, the other walks the tables, indexes and properties of an open database. Field
 * lines from both pass through the same normalising step, so spacing and the order of the flags
 * cannot cause a difference. Nothing here throws for an unreadable file; the problem becomes a
 * line of the result instead.
 */
#include "SchemaText.h"

#include <QFile>
#include <QRegularExpression>

#include "db/TableDef.h"

namespace vantrel::test {

namespace {

QString typeText(const db::FieldDef& f)
{
    switch (f.type) {
    case db::FieldType::Boolean: return QStringLiteral("Boolean");
    case db::FieldType::Byte: return QStringLiteral("Byte");
    case db::FieldType::Integer: return QStringLiteral("Integer");
    case db::FieldType::Long: return QStringLiteral("Long");
    case db::FieldType::Currency: return QStringLiteral("Currency");
    case db::FieldType::Single: return QStringLiteral("Single");
    case db::FieldType::Double: return QStringLiteral("Double");
    case db::FieldType::Date: return QStringLiteral("Date");
    case db::FieldType::Text: return QStringLiteral("Text(%1)").arg(f.size);
    case db::FieldType::Memo: return QStringLiteral("Memo");
    case db::FieldType::Binary: return QStringLiteral("Binary");
    }
    // The switch has no default branch, so compilers can warn when a new type is added without a
    // text. A value outside the listed ones falls through to here.
    return QStringLiteral("?");
}

QString normalise(const QString& line)
{
    QStringList parts = line.split(QLatin1Char('|'));
    for (QString& p : parts)
        p = p.simplified();
    // Sorting makes "zero index" and "index zero" both end up as "index zero". It goes by the
    // number of parts alone, so the words in the value of a property line are sorted as well.
    if (parts.size() == 3) {   // flags in a fixed order
        QStringList flags = parts[2].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        flags.sort();
        parts[2] = flags.join(QLatin1Char(' '));
    }
    return parts.join(QStringLiteral(" | "));
}

} // namespace

QStringList readSchemaFile(const QString& path)
{
    QFile f(path);
    // The message takes the place of the description, so a comparison fails and shows the path.
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot read ") + path};
    QStringList out;
    for (const QString& raw : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        // Only a # at the start of the trimmed line marks a comment; one further on stays part of
        // the text.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        out << (line.startsWith(QLatin1Char('[')) ? line : normalise(line));
    }
    return out;
}

QStringList describeDatabase(db::Database& d, const QStringList& propertyNames, const QDate& yesterday)
{
    QStringList out;
    for (const QString& table : d.tableNames()) {
        out << QLatin1Char('[') + table + QLatin1Char(']');
        const db::TableDef def = d.tableDef(table);
        for (const db::FieldDef& f : def.fields) {
            QStringList flags;
            if (f.allowZeroLength)
                flags << QStringLiteral("zero");
            if (f.required)
                flags << QStringLiteral("required");
            // Only the presence of a default is noted, not its value.
            if (!f.defaultValue.isNull())
                flags << QStringLiteral("default");
            if (f.autoIncrement)
                flags << QStringLiteral("counter");
            for (const db::IndexDef& i : def.indexes) {
                // The field is matched without case, but the name check below is exact. An index
                // "PK" on field "Id" gives "index-named-PK", and so would one named "ID" give
                // "index-named-ID". There is no break, so a field with two indexes gets two flags.
                if (i.field.compare(f.name, Qt::CaseInsensitive) != 0)
                    continue;
                if (i.name != f.name)
                    flags << QStringLiteral("index-named-") + i.name;
                else if (i.primary)
                    flags << QStringLiteral("primary");
                else if (i.unique)
                    flags << QStringLiteral("unique");
                else
                    flags << QStringLiteral("index");
            }
            out << normalise(f.name + QStringLiteral(" | ") + typeText(f) + QStringLiteral(" | ") + flags.join(QLatin1Char(' ')));
        }
    }
    for (const QString& name : propertyNames) {
        if (!d.hasProperty(name)) {
            out << QStringLiteral("@") + name + QStringLiteral(" | missing |");
            continue;
        }
        const db::Value v = d.property(name);
        QString type = QStringLiteral("Text");
        QString value = v.toString();
        if (std::holds_alternative<OleDate>(v.storage())) {
            type = QStringLiteral("Date");
            const QDate date = v.toDate().date();
            // The date of the previous day changes with each run, so a fixed word replaces it;
            // other dates are written as year-month-day. The time of day is dropped.
            value = date == yesterday ? QStringLiteral("yesterday") : date.toString(Qt::ISODate);
        }
        out << normalise(QStringLiteral("@") + name + QStringLiteral(" | ") + type + QStringLiteral(" | ") + value);
    }
    return out;
}

} // namespace vantrel::test
