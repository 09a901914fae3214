#pragma once
#include <QString>
#include <QStringList>

#include <optional>

namespace vantrel::counter {

// The counter's switches. The command line is read as one text, as the shortcuts
// write it ("/StartRas Büro*#+ /AutoBeenden /Benutzer Anna"); QCommandLineParser
// cannot read these "/Switch" forms, and a name may hold blanks.
class CounterCommandLine {
public:
    CounterCommandLine() = default;
    // The arguments joined with one blank, which is what the shortcut wrote.
    static CounterCommandLine fromArguments(const QStringList& arguments);
    explicit CounterCommandLine(const QString& commandLine);

    const QString& text() const { return m_text; }

    // "/StartRas" / "/StartMan" anywhere (exact case). The name is the text from the
    // 11th character up to the first "*#+"; without a terminator there is no name.
    bool hasStartRas() const;
    bool hasStartMan() const;
    // The name behind the switch; nullopt when the terminator is missing.
    std::optional<QString> startName() const;

    // "/UEW" anywhere, exact case: do not start the management program.
    bool noManagementProgram() const;
    // "/BudgetsAktualisieren" anywhere, any case.
    bool budgetsAktualisieren() const;
    // "/AutoBeenden" anywhere, exact case.
    bool autoBeenden() const;
    // "/AutoAnmelden" anywhere, any case.
    bool autoAnmelden() const;
    // "/Benutzer" anywhere, any case.
    bool hasBenutzer() const;
    // The name given after "/Benutzer" as the log-on compares it: from the 10th
    // character behind the switch's start, cut before "/BudgetsAktualisieren",
    // trimmed and upper-cased; empty means "ADMINISTRATOR".
    QString benutzerName() const;

private:
    QString m_text;
};

} // namespace vantrel::counter
