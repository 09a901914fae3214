#include "registry/HiveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

namespace vantrel::registry {

namespace {

std::optional<RegistryHive> readUnlocked(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.exists())
        return RegistryHive();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return RegistryHive::fromText(QString::fromUtf8(file.readAll()));
}

} // namespace

std::optional<RegistryHive> HiveFile::read() const
{
    return readUnlocked(m_path);
}

bool HiveFile::modify(const std::function<bool(RegistryHive&)>& change, QString* error) const
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (m_path.isEmpty())
        return fail(QStringLiteral("no store for this root"));
    const QString folder = QFileInfo(m_path).absolutePath();
    const bool newFolder = !QFileInfo::exists(folder);
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot create %1").arg(folder));
    // The user's settings: his alone.
    if (newFolder)
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(5000))
        return fail(QStringLiteral("%1 is locked").arg(m_path));
    auto hive = readUnlocked(m_path);
    if (!hive)
        return fail(QStringLiteral("cannot read %1").arg(m_path));
    if (!change(*hive))
        return fail(QString());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QByteArrayLiteral("; Vantrel registry store: one [key path] per key, name=type:value per value\n"));
    file.write(hive->toText().toUtf8());
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace vantrel::registry
