#pragma once
#include <vector>
#include <QString>

#include "db/Value.h"

namespace vantrel::db {

enum class FieldType { Boolean, Byte, Integer, Long, Currency, Single, Double, Date, Text, Memo, Binary };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 50;                    // Text(n): n characters; ignored for other types
    bool autoIncrement = false;       // Long only
    bool allowZeroLength = false;     // Text/Memo: the empty string is accepted
    bool required = false;
    Value defaultValue;               // Null: none

    static FieldDef text(const QString& name, int size, bool allowZeroLength = false)
    { FieldDef f; f.name = name; f.type = FieldType::Text; f.size = size; f.allowZeroLength = allowZeroLength; return f; }
    static FieldDef of(const QString& name, FieldType type)
    { FieldDef f; f.name = name; f.type = type; return f; }
    static FieldDef counter(const QString& name)
    { FieldDef f; f.name = name; f.type = FieldType::Long; f.autoIncrement = true; return f; }
};

// An index over one field. Names are per table, as in Jet.
struct IndexDef {
    QString name;
    QString field;
    bool primary = false;
    bool unique = false;
};

struct TableDef {
    QString name;
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
};

enum class PropertyType { Text, Date };

} // namespace vantrel::db
