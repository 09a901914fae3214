#pragma once
#include <memory>
#include <QString>
#include <QStringList>

#include "db/Value.h"

namespace vantrel::db {

struct Connection;
struct Prepared;
struct RecordsetState;
class Recordset;
Recordset openQueryRecordset(const std::shared_ptr<Connection>& c, const std::shared_ptr<Prepared>& p);
Recordset openTableRecordset(const std::shared_ptr<Connection>& c, const QString& table);

// Rows of a query or a table, read front to back, as DAO's Recordset.
// A table recordset (Database::openTable) can position with setIndex + seek and
// add, edit and delete rows; a query recordset over one table can too.
class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;

    bool eof() const;
    bool bof() const;
    void moveNext();
    void moveFirst();
    void moveLast();
    int recordCount() const;              // rows of the whole set
    QStringList fieldNames() const;

    // Current row's field; 3265 for an unknown name, 3021 when there is no current row.
    Value field(const QString& name) const;
    Value field(int index) const;
    Value operator[](const QString& name) const { return field(name); }

    // Table recordsets: choose an index by its Jet name, then seek "=".
    void setIndex(const QString& indexName);
    bool seek(const Value& key);          // true when found; noMatch() then false
    bool noMatch() const;

    // DAO editing: addNew or edit, set fields, update; cancelUpdate drops it.
    void addNew();
    void edit();
    void setField(const QString& name, const Value& value);
    void update();                        // 3022 duplicate key, 3163, 3315, 3349 ...
    void cancelUpdate();
    void deleteCurrent();
    void close();

private:
    friend class Database;
    friend Recordset openQueryRecordset(const std::shared_ptr<Connection>&, const std::shared_ptr<Prepared>&);
    friend Recordset openTableRecordset(const std::shared_ptr<Connection>&, const QString&);
    explicit Recordset(std::unique_ptr<RecordsetState> s);
    std::unique_ptr<RecordsetState> m_s;
};

} // namespace vantrel::db
