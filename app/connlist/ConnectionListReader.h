#pragma once
#include "ConnectionCells.h"
#include "ConnectionRow.h"
#include "ConnectionRows.h"

#include <QByteArray>
#include <QString>

#include <vector>

#include "db/Database.h"

namespace vantrel::app::connlist {

// The connection database whose list is shown: AnsichtDatenordner & "Vantrel530.mdb"
// and its key (the user's own from the session, or one the key service opened).
struct ListSource {
    QString dataFolder;   // trailing "/"
    QByteArray key;
    QString path() const { return dataFolder + QStringLiteral("Vantrel530.mdb"); }
};

// What a read asks of the window it fills. The window implements every one.
class ReadEvents {
public:
    virtual ~ReadEvents() = default;
    // The result is open: `count` records will be read.
    virtual void started(int count) = 0;
    // Rows read so far, this one included.
    virtual void progress(int rows) = 0;
    // Let pending window messages run (every 100th row); an abort is seen after it.
    virtual void pause() = 0;
    // The database's amounts may not be in Euro yet (VNVersion old or missing).
    virtual void euroNotice() = 0;
    // The first rows, with their running totals, while the rest is still stepped:
    // enough for the list's first screen. Messages must not run here (the file is
    // held), so a window paints them at once or not at all. Not called for a read
    // of fewer rows than a screen.
    virtual void firstRows(const ConnectionRows& rows) { (void)rows; }
};

// Rows handed to ReadEvents::firstRows.
inline constexpr int kFirstScreenRows = 100;

enum class ReadOutcome {
    Complete,
    Aborted,    // EinlesenAbbrechen stopped the loop: the rows read before it are there
    Missing,    // the database file does not exist (3024)
    Failed,     // any other error opening the database or the query
};

struct ReadResult {
    ReadOutcome outcome = ReadOutcome::Complete;
    ConnectionRows rows;
    ListTotals totals;
    int errorNumber = 0;
    QString errorText;
};

// VNVersion values whose amounts are in Euro.
bool isEuroVersion(const QString& version);

// VerbindungenEinlesen without the window: opens the database shared and
// read-only (the counter may store a finished connection meanwhile), reads the
// records of `sql` (filter values bound as `params`) forward into rows as they
// are stepped (the first screen of them goes to the window at once), then goes
// through them adding the running totals. `abort` is EinlesenAbbrechen:
// set False before that loop, checked after each pause at every 100th row.
// `euroCheck`: look at VNVersion (Germany, Austria).
ReadResult readConnectionList(const ListSource& source, const QString& sql, const db::Params& params, bool euroCheck,
                              bool& abort, ReadEvents& events);

// The sort's refill: the same records in a new order, no pauses, no abort.
// Complete or Failed (the caller re-reads when the count changed).
ReadResult refillConnectionList(const ListSource& source, const QString& sql, const db::Params& params);

} // namespace vantrel::app::connlist
