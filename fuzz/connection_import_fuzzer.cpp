// An older connection list or backup chosen for import (a Jet file or one of ours).
#include "FuzzTarget.h"
#include "JetLimits.h"
#include "jet/JetReader.h"
#include "connlist/ConnectionImport.h"
#include "db/DbError.h"

// Stores the input as a .mdb file, opens it as an import source and reads five named fields of
// each row, then the version. A DbError counts as a refusal; another exception ends the process.
VANTREL_FUZZ_TARGET(connection_import)(const std::uint8_t* data, std::size_t size)
{
    using namespace vantrel;
    // Runs once per process, before the first file is opened.
    static const bool quick = (db::JetReader::setDefaultLimits(fuzz::quickJetLimits()), true);
    (void)quick;
    const QString path = fuzz::inputFile(data, size, QStringLiteral(".mdb"));
    try {
        const auto source = app::connlist::openImportSource(path, QByteArray(), QString(), false);
        for (int r = 0; r < source->rowCount(); ++r)
            for (const char* f : {"Beginn", "Ende", "Gebühren", "Provider", "Dauer"})
                source->field(r, QString::fromUtf8(f)).toString();
        source->version();
    } catch (const db::DbError&) {
    }
    return 0;
}
