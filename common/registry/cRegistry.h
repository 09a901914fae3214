#pragma once
#include <cstdint>
#include <stdexcept>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace vantrel::registry {

// Registry roots (the classic predefined key numbers, as signed 32-bit values).
enum ERegistryClassConstants : std::int32_t {
    HKEY_CLASSES_ROOT = std::int32_t(0x80000000u),
    HKEY_CURRENT_USER = std::int32_t(0x80000001u),
    HKEY_LOCAL_MACHINE = std::int32_t(0x80000002u),
    HKEY_USERS = std::int32_t(0x80000003u),
    HKEY_CURRENT_CONFIG = std::int32_t(0x80000005u),
};

enum ERegistryValueTypes : std::int32_t {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_DWORD_LITTLE_ENDIAN = 4,
    REG_DWORD_BIG_ENDIAN = 5,
    REG_LINK = 6,
    REG_MULTI_SZ = 7,
};

// Error numbers raised by cRegistry.
inline constexpr std::int32_t kRegistryError = 26001;
inline constexpr std::int32_t kInvalidAssociationItems = std::int32_t(0x800469ACu);
inline constexpr std::int32_t kAssociationClassMissing = std::int32_t(0x800469ADu);

// Raised to the caller: number, source ("<program file name>.cRegistry") and an
// English description.
class RegistryError : public std::runtime_error {
public:
    RegistryError(std::int32_t number, const QString& source, const QString& description);
    std::int32_t number() const { return m_number; }
    const QString& source() const { return m_source; }
    const QString& description() const { return m_description; }

private:
    std::int32_t m_number;
    QString m_source;
    QString m_description;
};

// Where the registry lives on this desktop. Every root is one file in
// `hiveFolder` ($XDG_CONFIG_HOME/vantrel/registry): HKEY_CURRENT_USER.ini,
// HKEY_LOCAL_MACHINE.ini (a per-user stand-in: nothing machine-wide is
// writable here), HKEY_CLASSES_ROOT.ini, HKEY_USERS.ini, HKEY_CURRENT_CONFIG.ini.
// File types registered below HKEY_CLASSES_ROOT are also handed to the desktop:
// a desktop entry in `applicationsFolder`, a MIME package in
// `mimeFolder`/packages and the default application in `mimeAppsList`.
struct RegistryLocation {
    QString hiveFolder;
    QString applicationsFolder;   // $XDG_DATA_HOME/applications
    QString mimeFolder;           // $XDG_DATA_HOME/mime
    QString mimeAppsList;         // $XDG_CONFIG_HOME/mimeapps.list
    bool refreshMimeDatabase = true;   // run update-mime-database after a new file type

    static RegistryLocation fromEnvironment();
    // The file of a root, "" for a root that has none.
    QString hiveFile(std::int32_t classKey) const;
};

// Access to registry keys and values beyond the settings store. Set the
// addressing properties (ClassKey, SectionKey, ValueKey, ValueType, Default),
// then call the operation. Each operation reads the root's file and, when it
// changes something, writes it back atomically before it returns.
// Unlike the old class, a write or delete that the store cannot carry out is
// raised as error 26001 instead of passing as done.
class cRegistry {
public:
    explicit cRegistry(RegistryLocation location = RegistryLocation::fromEnvironment());

    bool KeyExists() const;
    bool CreateKey();
    // Removes the key; one with sub-keys cannot be removed (26001). A key that
    // is not there is nothing to remove.
    void DeleteKey();
    bool DeleteValue();

    // The stored value (QString for text types, qint32 for numbers, QByteArray
    // for the rest), or Default when there is none.
    QVariant Value();
    void setValue(const QVariant& vValue);

    // Lists count from 0 here; the count is the number of names.
    bool EnumerateValues(QStringList& sKeyNames, int& iKeyCount) const;
    bool EnumerateSections(QStringList& sSect, int& iSectCount) const;

    void CreateEXEAssociation(const QString& sExePath, const QString& sClassName, const QString& sClassDescription,
                              const QString& sAssociation, const QString& sOpenMenuText = QString(),
                              bool bSupportPrint = false, const QString& sPrintMenuText = QString(),
                              bool bSupportNew = false, const QString& sNewMenuText = QString(),
                              bool bSupportInstall = false, const QString& sInstallMenuText = QString(),
                              int lDefaultIconIndex = -1);
    // Items in groups of three: verb name, menu text, command.
    void CreateAdditionalEXEAssociations(const QString& sClassName, const QStringList& vItems);

    std::int32_t ValueType() const { return m_valueType; }
    void setValueType(std::int32_t eValueType) { m_valueType = eValueType; }
    std::int32_t ClassKey() const { return m_classKey; }
    void setClassKey(std::int32_t eKey) { m_classKey = eKey; }
    QString SectionKey() const { return m_sectionKey; }
    void setSectionKey(const QString& sSectionKey) { m_sectionKey = sSectionKey; }
    QString ValueKey() const { return m_valueKey; }
    void setValueKey(const QString& sValueKey) { m_valueKey = sValueKey; }
    QVariant Default() const { return m_default; }
    void setDefault(const QVariant& vDefault) { m_default = vDefault; }

    const RegistryLocation& location() const { return m_location; }

    // "<program file name without extension>.cRegistry"
    static QString errorSource();

private:
    QString rootText() const;
    [[noreturn]] void raise(std::int32_t number, const QString& description) const;
    void writeDesktopAssociation(const QString& className);

    RegistryLocation m_location;
    std::int32_t m_classKey = HKEY_CURRENT_USER;
    QString m_sectionKey;
    QString m_valueKey;
    std::int32_t m_valueType = REG_SZ;
    QVariant m_default;
    QVariant m_currentValue;
};

// Expands %NAME% references from the environment; unknown names stay as written.
QString expandEnvironmentStrings(const QString& text);

} // namespace vantrel::registry
