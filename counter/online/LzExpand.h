#pragma once
#include <QByteArray>

#include <optional>

namespace vantrel::online {

// Downloaded update files may come compressed in the classic LZ format ("SZDD"
// header, 4 KiB window); others are taken unchanged. nullopt: a compressed file that
// is broken (cut short, a size beyond `maxBytes`, or not its declared length).
std::optional<QByteArray> expandLz(const QByteArray& data, qint64 maxBytes);
bool isLzCompressed(const QByteArray& data);

} // namespace vantrel::online
