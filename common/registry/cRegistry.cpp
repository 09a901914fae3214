#include "registry/cRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "registry/DesktopAssociation.h"
#include "registry/HiveFile.h"

namespace vantrel::registry {

namespace {

QString xdgBase(const char* var, const char* fallback)
{
    const QString value = qEnvironmentVariable(var);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + u'/' + QLatin1String(fallback));
}

// A text holding "%", something, and another "%" is stored for expansion.
bool looksExpandable(const QString& text)
{
    const int first = text.indexOf(u'%');
    return first >= 0 && text.indexOf(u'%', first + 2) >= 0;
}

std::optional<quint32> asDword(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
        return quint32(v.toInt());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
        return v.toUInt();
    case QMetaType::LongLong: {
        const qint64 x = v.toLongLong();
        if (x >= std::numeric_limits<qint32>::min() && x <= std::numeric_limits<quint32>::max())
            return quint32(x);
        return std::nullopt;
    }
    case QMetaType::ULongLong: {
        const quint64 x = v.toULongLong();
        if (x <= std::numeric_limits<quint32>::max())
            return quint32(x);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

qint32 dwordFrom(QByteArray bytes, bool bigEndian)
{
    bytes = bytes.left(4);
    while (bytes.size() < 4)
        bytes.append('\0');
    const auto b = [&](int i) { return quint32(quint8(bytes[i])); };
    const quint32 little = b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
    if (!bigEndian)
        return qint32(little);
    // Byte 0 becomes byte 3, 1 becomes 2, and so on.
    const quint32 swapped = ((little & 0xffu) << 24) | ((little & 0xff00u) << 8) | ((little >> 8) & 0xff00u)
        | (little >> 24);
    return qint32(swapped);
}

QByteArray dwordBytes(quint32 x)
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char((x >> (8 * i)) & 0xff);
    return out;
}

} // namespace

RegistryError::RegistryError(std::int32_t number, const QString& source, const QString& description)
    : std::runtime_error(QStringLiteral("%1 (%2): %3").arg(number).arg(source, description).toStdString())
    , m_number(number)
    , m_source(source)
    , m_description(description)
{
}

RegistryLocation RegistryLocation::fromEnvironment()
{
    RegistryLocation l;
    const QString config = xdgBase("XDG_CONFIG_HOME", ".config");
    const QString data = xdgBase("XDG_DATA_HOME", ".local/share");
    l.hiveFolder = config + QStringLiteral("/vantrel/registry");
    l.applicationsFolder = data + QStringLiteral("/applications");
    l.mimeFolder = data + QStringLiteral("/mime");
    l.mimeAppsList = config + QStringLiteral("/mimeapps.list");
    return l;
}

QString RegistryLocation::hiveFile(std::int32_t classKey) const
{
    const char* name = nullptr;
    switch (classKey) {
    case HKEY_CLASSES_ROOT: name = "HKEY_CLASSES_ROOT"; break;
    case HKEY_CURRENT_USER: name = "HKEY_CURRENT_USER"; break;
    case HKEY_LOCAL_MACHINE: name = "HKEY_LOCAL_MACHINE"; break;
    case HKEY_USERS: name = "HKEY_USERS"; break;
    case HKEY_CURRENT_CONFIG: name = "HKEY_CURRENT_CONFIG"; break;
    default: return QString();
    }
    return hiveFolder + u'/' + QLatin1String(name) + QStringLiteral(".ini");
}

cRegistry::cRegistry(RegistryLocation location)
    : m_location(std::move(location))
{
}

QString cRegistry::errorSource()
{
    QString name;
    if (QCoreApplication::instance())
        name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (name.isEmpty())
        name = QStringLiteral("Vantrel");
    return name + QStringLiteral(".cRegistry");
}

QString cRegistry::rootText() const
{
    return QString::number(m_classKey);
}

void cRegistry::raise(std::int32_t number, const QString& description) const
{
    throw RegistryError(number, errorSource(), description);
}

bool cRegistry::KeyExists() const
{
    const auto hive = HiveFile(m_location.hiveFile(m_classKey)).read();
    return hive && !m_location.hiveFile(m_classKey).isEmpty() && hive->keyExists(m_sectionKey);
}

bool cRegistry::CreateKey()
{
    const bool ok = HiveFile(m_location.hiveFile(m_classKey)).modify([&](RegistryHive& hive) {
        hive.createKey(m_sectionKey);
        return true;
    });
    if (!ok)
        raise(kRegistryError, QStringLiteral("Failed to create registry Key: '") + m_sectionKey);
    return true;
}

void cRegistry::DeleteKey()
{
    const HiveFile file(m_location.hiveFile(m_classKey));
    const auto hive = file.read();
    if (hive && !RegistryHive::normalizePath(m_sectionKey).isEmpty() && !hive->keyExists(m_sectionKey))
        return;   // nothing there to remove
    const bool ok = file.modify([&](RegistryHive& h) { return h.deleteKey(m_sectionKey); });
    if (!ok)
        raise(kRegistryError, QStringLiteral("Failed to delete registry Key: '") + rootText()
                                  + QStringLiteral("',Section: '") + m_sectionKey + u'\'');
}

bool cRegistry::DeleteValue()
{
    const HiveFile file(m_location.hiveFile(m_classKey));
    const auto hive = file.read();
    if (!hive || m_location.hiveFile(m_classKey).isEmpty() || !hive->keyExists(m_sectionKey))
        raise(kRegistryError, QStringLiteral("Failed to open key '") + rootText() + QStringLiteral("',Section: '")
                                  + m_sectionKey + QStringLiteral("' for delete access"));
    const bool ok = file.modify([&](RegistryHive& h) { return h.deleteValue(m_sectionKey, m_valueKey); });
    if (!ok)
        raise(kRegistryError, QStringLiteral("Failed to delete registry Key: '") + rootText()
                                  + QStringLiteral("',Section: '") + m_sectionKey + QStringLiteral("',Key: '")
                                  + m_valueKey);
    return true;
}

QVariant cRegistry::Value()
{
    const auto hive = HiveFile(m_location.hiveFile(m_classKey)).read();
    if (!hive)
        return m_default;
    const auto v = hive->value(m_sectionKey, m_valueKey);
    if (!v)
        return m_default;
    m_valueType = std::int32_t(v->type);
    switch (v->type) {
    case REG_SZ:
    case REG_MULTI_SZ:
        return v->text.left(std::max<qsizetype>(0, v->text.size() - 1));
    case REG_EXPAND_SZ:
        return expandEnvironmentStrings(v->text.left(std::max<qsizetype>(0, v->text.size() - 1)));
    case REG_DWORD:
        return dwordFrom(v->bytes, false);
    case REG_DWORD_BIG_ENDIAN:
        return dwordFrom(v->bytes, true);
    default:
        return v->bytes;
    }
}

void cRegistry::setValue(const QVariant& vValue)
{
    std::optional<RegValue> toStore;
    bool notBytes = false;
    switch (m_valueType) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        const QString text = vValue.toString();
        // The stored type follows the text, not the property.
        toStore = RegValue{quint32(looksExpandable(text) ? REG_EXPAND_SZ : REG_SZ), text + QChar(0), {}};
        break;
    }
    case REG_BINARY:
        if (vValue.typeId() == QMetaType::QByteArray)
            toStore = RegValue{REG_BINARY, {}, vValue.toByteArray()};
        else
            notBytes = true;
        break;
    case REG_DWORD:
    case REG_DWORD_BIG_ENDIAN:
        // Written in the processor's order for both types, as before.
        if (const auto x = asDword(vValue))
            toStore = RegValue{REG_DWORD, {}, dwordBytes(*x)};
        break;
    default:
        break;
    }
    const bool ok = HiveFile(m_location.hiveFile(m_classKey)).modify([&](RegistryHive& hive) {
        hive.createKey(m_sectionKey);
        if (toStore)
            hive.setValue(m_sectionKey, m_valueKey, *toStore);
        return true;
    });
    if (!ok)
        raise(kRegistryError, QStringLiteral("Failed to set registry value Key: '") + rootText()
                                  + QStringLiteral("',Section: '") + m_sectionKey + QStringLiteral("',Key: '")
                                  + m_valueKey + QStringLiteral("' to value: '") + vValue.toString() + u'\'');
    if (notBytes)
        raise(kRegistryError, QStringLiteral("Application-defined or object-defined error"));
    m_currentValue = vValue;
}

bool cRegistry::EnumerateValues(QStringList& sKeyNames, int& iKeyCount) const
{
    sKeyNames.clear();
    iKeyCount = 0;
    if (const auto hive = HiveFile(m_location.hiveFile(m_classKey)).read())
        sKeyNames = hive->valueNames(m_sectionKey);
    iKeyCount = int(sKeyNames.size());
    return true;
}

bool cRegistry::EnumerateSections(QStringList& sSect, int& iSectCount) const
{
    sSect.clear();
    iSectCount = 0;
    if (const auto hive = HiveFile(m_location.hiveFile(m_classKey)).read())
        sSect = hive->subKeys(m_sectionKey);
    iSectCount = int(sSect.size());
    return true;
}

void cRegistry::CreateEXEAssociation(const QString& sExePath, const QString& sClassName,
                                     const QString& sClassDescription, const QString& sAssociation,
                                     const QString& sOpenMenuText, bool bSupportPrint, const QString& sPrintMenuText,
                                     bool bSupportNew, const QString& sNewMenuText, bool bSupportInstall,
                                     const QString& sInstallMenuText, int lDefaultIconIndex)
{
    QString exe = sExePath.trimmed();
    if (!exe.startsWith(u'"'))
        exe.prepend(u'"');
    if (!exe.endsWith(u'"') || exe.size() == 1)
        exe.append(u'"');
    m_classKey = HKEY_CLASSES_ROOT;
    m_valueType = REG_SZ;
    m_valueKey.clear();
    const auto put = [this](const QString& key, const QString& value) {
        m_sectionKey = key;
        m_valueType = REG_SZ;
        setValue(value);
    };
    const QString shell = sClassName + QStringLiteral("\\shell");
    put(u'.' + sAssociation, sClassName);
    put(sClassName, sClassDescription);
    put(shell + QStringLiteral("\\open"), sOpenMenuText.isEmpty() ? QStringLiteral("&Open") : sOpenMenuText);
    put(shell + QStringLiteral("\\open\\command"), exe + QStringLiteral(" \"%1\""));
    if (bSupportPrint) {
        put(shell + QStringLiteral("\\print"), sPrintMenuText.isEmpty() ? QStringLiteral("&Print") : sPrintMenuText);
        put(shell + QStringLiteral("\\print\\command"), exe + QStringLiteral(" /p \"%1\""));
    }
    if (bSupportInstall) {
        put(shell + QStringLiteral("\\add"),
            sInstallMenuText.isEmpty() ? QStringLiteral("&Install ") + sAssociation : sInstallMenuText);
        put(shell + QStringLiteral("\\add\\command"), exe + QStringLiteral(" /a \"%1\""));
    }
    if (bSupportNew) {
        put(shell + QStringLiteral("\\new"), sNewMenuText.isEmpty() ? QStringLiteral("&New") : sNewMenuText);
        put(shell + QStringLiteral("\\new\\command"), exe + QStringLiteral(" /n \"%1\""));
    }
    if (lDefaultIconIndex > -1)
        put(sClassName + QStringLiteral("\\DefaultIcon"), exe + u',' + QString::number(lDefaultIconIndex));
    writeDesktopAssociation(sClassName);
}

void cRegistry::CreateAdditionalEXEAssociations(const QString& sClassName, const QStringList& vItems)
{
    if (vItems.size() % 3 != 0)
        raise(kInvalidAssociationItems,
              QStringLiteral("Invalid parameter list passed to CreateAdditionalEXEAssociations - expected "
                             "Name/Text/Command"));
    m_sectionKey = sClassName;
    if (!KeyExists())
        raise(kAssociationClassMissing,
              QStringLiteral("Error - attempt to create additional associations before class defined."));
    for (qsizetype i = 0; i + 2 < vItems.size(); i += 3) {
        const QString verbKey = sClassName + QStringLiteral("\\shell\\") + vItems[i];
        m_valueType = REG_SZ;
        m_valueKey.clear();
        m_sectionKey = verbKey;
        setValue(vItems[i + 1]);
        m_sectionKey = verbKey + QStringLiteral("\\command");
        setValue(vItems[i + 2]);
    }
    if (m_classKey == HKEY_CLASSES_ROOT)
        writeDesktopAssociation(sClassName);
}

void cRegistry::writeDesktopAssociation(const QString& className)
{
    const auto hive = HiveFile(m_location.hiveFile(HKEY_CLASSES_ROOT)).read();
    QString error;
    if (!hive || !registry::writeDesktopAssociation(*hive, className, m_location, &error))
        raise(kRegistryError, QStringLiteral("Failed to register file type '") + className
                                  + QStringLiteral("' with the desktop: ") + error);
    if (m_location.refreshMimeDatabase) {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
        if (!tool.isEmpty())
            QProcess::startDetached(tool, {m_location.mimeFolder});
    }
}

QString expandEnvironmentStrings(const QString& text)
{
    QString out;
    int i = 0;
    while (i < text.size()) {
        const int start = text.indexOf(u'%', i);
        if (start < 0) {
            out += text.mid(i);
            break;
        }
        const int end = text.indexOf(u'%', start + 1);
        if (end < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, start - i);
        const QString name = text.mid(start + 1, end - start - 1);
        QByteArray value;
        if (!name.isEmpty()) {
            value = qgetenv(name.toLocal8Bit().constData());
            if (value.isNull())
                value = qgetenv(name.toUpper().toLocal8Bit().constData());
        }
        if (!name.isEmpty() && !value.isNull()) {
            out += QString::fromLocal8Bit(value);
            i = end + 1;
        } else {
            // Unknown names stay as written; the closing sign may open the next one.
            out += text.mid(start, end - start);
            i = end;
        }
    }
    return out;
}

} // namespace vantrel::registry
