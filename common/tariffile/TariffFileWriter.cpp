/*
 * Builds a complete database under a temporary path beside the target, then renames it over the
 * target. The tables are created from their layouts first, because addRows opens each one by name
 * to fill it. An exception on the way, whether from the database or from a failed rename, removes
 * the temporary file and goes on to the caller.
 */
#include "tariffile/TariffFileWriter.h"

#include <cstdio>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "db/Database.h"
#include "db/Recordset.h"
#include "db/Transaction.h"

namespace vantrel::tariffile {

namespace {

// Goes by the layout's fields, not the row's: a value whose name the layout lacks is not written,
// and a field the row lacks is not set.
void addRows(db::Database& d, const db::TableDef& layout, const std::vector<Row>& rows)
{
    if (rows.empty())
        return;
    db::Recordset rs = d.openTable(layout.name);
    for (const Row& row : rows) {
        rs.addNew();
        for (const db::FieldDef& f : layout.fields)
            if (hasField(row, f.name))
                rs.setField(f.name, field(row, f.name));
        rs.update();
    }
    rs.close();
}

} // namespace

void TariffFileWriter::write(const QString& path, const TariffFileContent& content)
{
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        throw db::DbError(db::JetError::InvalidPath,
                          QStringLiteral("Der Ordner '%1' existiert nicht.").arg(target.absolutePath()));
    // Same folder as the target, so the rename stays within one file system; the random UUID keeps
    // two exports from sharing a temporary file.
    const QString temp = target.absolutePath() + QStringLiteral("/.ProvKompr-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".vnp");
    try {
        {
            // The database object lives only in this inner block and is closed at its end, before
            // the rename moves the file.
            db::Database d = db::Database::create(temp);
            const db::TableDef provider = providerLayout();
            d.createTable(provider);
            d.createTable(periodLayout(QString::fromUtf8(kWeekdayTable)));
            d.createTable(periodLayout(QString::fromUtf8(kWeekendTable)));
            d.createTable(dialInLayout());
            db::runInTransaction(d, [&] {
                addRows(d, provider, {content.provider});
                addRows(d, periodLayout(QString::fromUtf8(kWeekdayTable)), content.weekdays);
                addRows(d, periodLayout(QString::fromUtf8(kWeekendTable)), content.weekends);
                // Without dial-in rows the table still exists, only empty.
                if (content.dialIns)
                    addRows(d, dialInLayout(), *content.dialIns);
            });
            if (content.version)
                d.createProperty(QStringLiteral("VNVersion"), db::PropertyType::Text, db::Value(*content.version));
            d.close();
        }
        // One atomic step: the old file stays until the new one is complete.
        if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target.absoluteFilePath()).constData())
            != 0)
            throw db::DbError(db::JetError::InvalidPath,
                              QStringLiteral("Die Datei '%1' kann nicht geschrieben werden.")
                                  .arg(target.absoluteFilePath()));
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
}

} // namespace vantrel::tariffile
