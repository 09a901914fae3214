// Any file handed to the Jet reader: it is read within the child's limits or
// refused with a DbError; this process never goes down with it.
#include "FuzzTarget.h"
#include "JetLimits.h"
#include "jet/JetReader.h"

VANTREL_FUZZ_TARGET(jet_file)(const std::uint8_t* data, std::size_t size)
{
    using namespace vantrel::db;
    const QString path = vantrel::fuzz::inputFile(data, size, QStringLiteral(".mdb"));
    try {
        const JetReader reader(path, vantrel::fuzz::quickJetLimits());
        for (const QString& name : reader.propertyNames())
            reader.property(name);
        for (const QString& t : reader.tableNames()) {
            const TableDef def = reader.tableDef(t);
            for (const auto& row : reader.rows(t))
                vantrel::fuzz::require(row.size() == def.fields.size());
        }
    } catch (const DbError&) {
    }
    return 0;
}
