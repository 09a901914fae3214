#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace vantrel::shell {

// Pieces of the freedesktop.org Desktop Entry format that links and file
// associations need.

// One argument of an Exec key, quoted when it holds a reserved character
// (blank, quote, backslash, $, `, ...), with "%" written as "%%". The result is
// still subject to escapeDesktopString() when it goes into the file.
QString quoteExecArgument(const QString& argument);
// Program and arguments as the value of an Exec key, before string escaping.
QString execCommand(const QString& program, const QStringList& arguments);
// The general string escape of values (\\, \n, \t, \r).
QString escapeDesktopString(const QString& value);
QString unescapeDesktopString(const QString& value);
// Splits an Exec value (already unescaped) back into program and arguments;
// field codes other than %% stay as they are.
QStringList splitExecCommand(const QString& exec);

// A Windows-style command line ("/StartRas \"T-Online\"") split into its arguments
// by the usual rules (blanks separate, double quotes group, backslashes before a
// quote escape it).
QStringList splitWindowsCommandLine(const QString& commandLine);

// A desktop entry file: groups of key=value lines, written in one piece.
class DesktopEntryFile {
public:
    void set(const QString& group, const QString& key, const QString& value);   // value gets string escaping
    QString value(const QString& group, const QString& key) const;            // unescaped
    QStringList groups() const;
    QString toText() const;
    static DesktopEntryFile fromText(const QString& text);
    // Writes atomically; creates the folder. False with `error` set on failure.
    bool save(const QString& path, QString* error = nullptr) const;
    static DesktopEntryFile load(const QString& path, bool* ok = nullptr);

private:
    struct Group {
        QString name;
        QList<QPair<QString, QString>> entries;   // escaped values
    };
    QList<Group> m_groups;
};

} // namespace vantrel::shell
