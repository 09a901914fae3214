#pragma once
#include "ConnectionListReader.h"

#include "db/Database.h"
#include "types/OleDate.h"

#include <functional>
#include <vector>

namespace vantrel::app::connlist {

// One change (a delete, or a mark) over the rows of many keys in short transactions,
// so no other program waits long for the file (the counter stores a finished
// connection meanwhile). Each step changes the keys set-based, in lists of
// `listSize`, until its time is used up, and commits: a step is whole or nothing.
// Between steps the caller lets its event loop run; it may stop after any step,
// and what the finished steps changed stays changed.
class ConnectionBatch {
public:
    struct Options {
        int stepMs = 100;          // time a step may take before it commits
        int listSize = 500;        // keys per statement (under SQLite's 999 parameters)
        std::function<qint64()> clockMs;   // monotonic milliseconds; default: a steady clock
    };

    // `head` is the statement up to its key list, e.g. "DELETE FROM Verbindungen WHERE Beginn IN";
    // `headParams` bind before the keys. Opens the database (db::DbError) when there are keys.
    ConnectionBatch(const ListSource& source, const QString& head, db::Params headParams, std::vector<OleDate> keys,
                    Options options);
    ConnectionBatch(const ListSource& source, const QString& head, db::Params headParams, std::vector<OleDate> keys);

    // One transaction. A key no longer in the table rolls this step back and throws
    // db::DbError 3021 (earlier steps stay); so does any other failure with its number.
    // True while keys are left.
    bool step();
    // All steps at once (small changes and tests).
    void runAll();

    int done() const { return int(m_done); }
    int total() const { return int(m_keys.size()); }
    bool finished() const { return m_done >= m_keys.size(); }
    int steps() const { return m_steps; }

private:
    qint64 now() const;
    void changeList(size_t first, size_t count);

    db::Database m_db;
    QString m_head;
    db::Params m_headParams;
    std::vector<OleDate> m_keys;
    Options m_options;
    size_t m_done = 0;
    int m_steps = 0;
};

// The statements of the list's two changes.
ConnectionBatch deletionBatch(const ListSource& source, std::vector<OleDate> keys,
                              ConnectionBatch::Options options = {});
ConnectionBatch markingBatch(const ListSource& source, std::vector<OleDate> keys, bool marked,
                             ConnectionBatch::Options options = {});

} // namespace vantrel::app::connlist
