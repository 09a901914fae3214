#pragma once
#include <optional>
#include <vector>
#include <QDate>
#include <QString>

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::userdb {

// One first-run setting. `section` is the base name ("Options", "Global",
// "Budget"); the user's prefix goes in front of it.
struct DefaultSetting {
    QString section;
    QString key;
    QString value;
    bool integer = false;              // the counter converts it to a number
    bool readWithoutDefault = false;   // the counter reads it with no default: missing = invalid
};

// Who and where the defaults are written for.
struct FirstRunContext {
    QString userPrefix;   // "Anna_"; empty for the Administrator
    QString appPath;      // program folder; a trailing "/" is added when missing
    QDate today;
    int country = 0;      // 0 Germany, 1 Austria, 2 Switzerland
    int programMajor = 7;
    int programMinor = 0;
};

// Values the routine leaves in memory only.
struct FirstRunState {
    QString tarifzone = QStringLiteral("1");
    std::optional<int> austriaTariffModel;   // 2 in Austria
    bool atDigital = false;                  // true in Austria
};

// The complete set of first-run settings of a user (the routine Grundeinstellungen)
// and the check that sends a user with broken settings back to them.
class FirstRunDefaults {
public:
    enum class Status { Valid, FirstRun, Invalid };

    // The 43 keys with their values, in the order they are written.
    static std::vector<DefaultSetting> values(const FirstRunContext& context);

    // Writes every key (overwriting), syncs the store, and returns the in-memory values.
    static FirstRunState write(settings::SettingsStore& settings, const FirstRunContext& context);

    // FirstRun when the user's Global\Version is empty; Invalid when an integer
    // key holds text that is no number, or one read without default is missing
    // (the counter's conversion would fail); *badKey names the first such key.
    static Status check(const settings::SettingsStore& settings, const QString& userPrefix,
                        QString* badKey = nullptr);

    // True when the text converts to a number: blanks around it, a sign, digits,
    // and a decimal point or comma with more digits.
    static bool isNumberText(const QString& text);

    // The message shown (error icon) before the defaults are written again.
    static QString resetMessage();
};

} // namespace vantrel::userdb
