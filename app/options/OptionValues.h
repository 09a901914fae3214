#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::app::options {

// How a key of the options dialog is stored.
enum class Encoding {
    Flag,          // whole number as decimal text ("0", "1", "200")
    FlagAsDouble,  // written like Flag, read as a fractional number
    Bool,          // "True" / "False"; numbers read too (0 false, others true)
    Number,        // fractional number in the user's locale ("2,5" in German)
    Text,          // unchanged
};

struct OptionKey {
    const char* key;
    const char* base;      // section without the user's prefix: Options, CurrentSettings, Internet, InfoBar
    Encoding encoding;
    const char* fallback;  // value when the key is missing; nullptr: none (0 or "")
};

// Every key the dialog loads, in load order (RunAtStartup and DatabaseFolder are
// not read; they are written by OK only).
const std::vector<OptionKey>& optionKeys();
const OptionKey* findOptionKey(const QString& key);

// The options dialog's working values: one per key, typed by its encoding. The
// sub-dialogs and the info-bar preview read and change them; only the dialog's
// OK writes them into the settings store.
class OptionValues {
public:
    // Reads every key of optionKeys(). `appPath` (trailing "/") and `documents`
    // give the two defaults built from folders.
    static OptionValues read(const settings::SettingsStore& store, const QString& prefix, const QString& appPath,
                             const QString& documents);

    int flag(const QString& key) const;
    double flagAsDouble(const QString& key) const;
    bool boolean(const QString& key) const;
    double number(const QString& key) const;
    QString text(const QString& key) const;

    void setFlag(const QString& key, int value);
    void setBoolean(const QString& key, bool value);
    void setNumber(const QString& key, double value);
    void setText(const QString& key, const QString& value);

    // Writes the keys named, each in its own section and encoding, in that order.
    void write(settings::SettingsStore& store, const QString& prefix, const QStringList& keys) const;
    // The stored text of one key as write() produces it.
    QString storedText(const QString& key) const;

    bool operator==(const OptionValues&) const = default;

private:
    QHash<QString, QVariant> m_values;
};

// Reading helpers of the encodings, also used where one key is read alone.
// A text that is no number gives nullopt (the caller takes the key's default).
std::optional<double> numberInSetting(const QString& text);
QString numberSettingText(double value);   // the user's locale, no group separator

// The save order of OK, split where other work comes between the writes.
namespace SaveOrder {
QStringList infoBarAndGeneral();   // InfoBar keys, ShowInfoBarOnStart, the behaviour, the Allgemein page
QStringList afterIsdn();           // RASHandshakeTime ... ReportDownloadSuccess, ShowTips ... IEToolbarInsertHangUpSymbol
} // namespace SaveOrder

} // namespace vantrel::app::options
