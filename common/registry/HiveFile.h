#pragma once
#include <functional>
#include <optional>
#include <QString>

#include "registry/RegistryHive.h"

namespace vantrel::registry {

// Reading and changing one hive file: the file is read under a lock file, and
// a change is written back in one piece (temporary file, then rename).
class HiveFile {
public:
    explicit HiveFile(QString path) : m_path(std::move(path)) {}

    // The hive as stored (empty when the file does not exist yet); nullopt when
    // the file exists but cannot be read.
    std::optional<RegistryHive> read() const;
    // Runs `change` on the stored hive and writes the result when it returns
    // true. False when the file cannot be read, locked or written.
    bool modify(const std::function<bool(RegistryHive&)>& change, QString* error = nullptr) const;

private:
    QString m_path;
};

} // namespace vantrel::registry
