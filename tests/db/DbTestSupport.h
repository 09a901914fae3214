#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <QDir>

#include "TestEnv.h"
#include "db/Database.h"
#include "db/Recordset.h"

namespace vantrel::db::test {

// A file in this test's own folder (tests of one binary may share a process).
inline QString dbPath(const QString& name)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QDir dir(vantrel::test::homeDir());
    const QString sub = info ? QString::fromUtf8(info->test_suite_name()) + u'.' + QString::fromUtf8(info->name()) : QStringLiteral("x");
    dir.mkpath(sub);
    return dir.filePath(sub + u'/' + name);
}

// Runs f and returns the Jet error number it threw (0 when none).
inline int jetErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const DbError& e) {
        EXPECT_FALSE(e.description().isEmpty()) << e.number();
        return e.number();
    }
    return 0;
}

// A table like the recorded connections, small enough to read in a test.
inline TableDef connectionsTable()
{
    TableDef t;
    t.name = QStringLiteral("Verbindungen");
    t.fields = {FieldDef::of("Beginn", FieldType::Date), FieldDef::of("Ende", FieldType::Date),
                FieldDef::of("Dauer", FieldType::Long), FieldDef::text("DauerStr", 50),
                FieldDef::of("Gebühren", FieldType::Currency), FieldDef::text("Verbindung", 255),
                FieldDef::of("Einheiten", FieldType::Integer), FieldDef::of("Gekennzeichnet", FieldType::Byte),
                FieldDef::text("IP-Adresse", 20, true), FieldDef::of("Kommentar", FieldType::Memo)};
    t.indexes = {{"Beginn", "Beginn", true, false}, {"Dauer", "Dauer", false, false},
                 {"Gebühren", "Gebühren", false, false}, {"Verbindung", "Verbindung", false, false}};
    return t;
}

inline OleDate at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return OleDate::fromDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// Three connections in two months plus one base-fee row (Ende Null).
inline void fillConnections(Database& db)
{
    const char* ins = "INSERT INTO Verbindungen (Beginn, Ende, Dauer, Gebühren, Verbindung, Einheiten) VALUES (?, ?, ?, ?, ?, ?)";
    db.execute(ins, {at(2024, 1, 5, 10), at(2024, 1, 5, 10, 30), 1800, Currency::fromRaw(12345), "Arcor", 3});
    db.execute(ins, {at(2024, 1, 20, 22), at(2024, 1, 20, 22, 1, 30), 90, Currency::fromRaw(5), "äbc", 1});
    db.execute(ins, {at(2024, 2, 1, 8), at(2024, 2, 1, 9), 3600, Currency::fromUnits(2), "Zebra", 12});
    db.execute(ins, {at(2024, 2, 1, 0, 0, 5), Value(), 0, Currency::fromRaw(99900), "Arcor", 0});
}

} // namespace vantrel::db::test
