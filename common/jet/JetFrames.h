#pragma once
#include <optional>
#include <utility>
#include <vector>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "db/TableDef.h"
#include "db/Value.h"

namespace vantrel::db::jetframes {

// What the Jet reading child hands back over its pipe: a sequence of frames
// [tag byte][payload length, 4 bytes little-endian][payload]; the last frame is
// either an end or an error frame. Texts are [length][UTF-8], values a type byte
// and their bytes.
enum Tag : char {
    TagVersion = 'V',
    TagTable = 'T',
    TagProperty = 'P',
    TagDef = 'D',
    TagRow = 'R',
    TagError = 'E',
    TagEnd = 'Z',
};

constexpr quint32 kMaxFramePayload = 64u * 1024 * 1024;

QByteArray versionFrame(int version);
QByteArray tableFrame(const QString& name);
QByteArray propertyFrame(const QString& name, const Value& value);
QByteArray defFrame(const TableDef& def);
QByteArray rowFrame(const std::vector<Value>& row);
QByteArray errorFrame(int number, const QString& description);
QByteArray endFrame();

struct Reply {
    int version = 0;
    QStringList tables;
    std::vector<std::pair<QString, Value>> properties;
    std::optional<TableDef> def;
    std::vector<std::vector<Value>> rows;
    std::optional<std::pair<int, QString>> error;   // the child's DbError
};

// The whole answer of a child; nullopt when it is cut short or malformed.
std::optional<Reply> parseReply(QByteArrayView bytes);

} // namespace vantrel::db::jetframes
