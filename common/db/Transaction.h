#pragma once
#include "db/Database.h"

namespace vantrel::db {

// One transaction for a block of work: commit() keeps it; leaving the block any
// other way (an exception) rolls it back, so a half-done change never stays.
class Transaction {
public:
    explicit Transaction(Database& db) : m_db(db) { m_db.beginTrans(); }
    ~Transaction()
    {
        if (!m_done && m_db.inTransaction()) {
            try { m_db.rollback(); } catch (...) {}
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit()
    {
        m_db.commitTrans();
        m_done = true;
    }

private:
    Database& m_db;
    bool m_done = false;
};

// work() inside one transaction (see Transaction).
template <typename Work>
void runInTransaction(Database& db, Work&& work)
{
    Transaction transaction(db);
    work();
    transaction.commit();
}

} // namespace vantrel::db
