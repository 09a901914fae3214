/*
 * Replaces message boxes with lines in a file and takes the answers to questions from a fixed
 * list. Each question appends its line first and then takes one entry off the front of that list,
 * which the question kinds share, so the list must follow the order in which the program asks. The
 * two free functions accept either service: they recognise the log by its type and otherwise build
 * a QMessageBox themselves.
 */
#include "sys/MessageBoxLog.h"

#include <QMessageBox>
#include <QPushButton>

#include <QFile>

namespace vantrel::sys {

// Empty parts are dropped, so "yes,,no" holds two answers, not three.
MessageBoxLog::MessageBoxLog(const QString& logPath, const QString& answers)
    : m_path(logPath), m_answers(answers.split(QLatin1Char(','), Qt::SkipEmptyParts))
{
}

std::unique_ptr<MessageBoxLog> MessageBoxLog::fromEnvironment()
{
    const QString path = qEnvironmentVariable("VANTREL_MESSAGEBOX_LOG");
    if (path.isEmpty())
        return nullptr;
    // Without an answers variable the list is empty, and every question gets its fallback from the
    // start.
    return std::make_unique<MessageBoxLog>(path, qEnvironmentVariable("VANTREL_MESSAGEBOX_ANSWERS"));
}

void MessageBoxLog::append(const QString& kind, const QString& text)
{
    QFile f(m_path);
    // The file is opened for each line, so a line is written out when the call returns. If opening
    // fails the line is dropped silently, but a question still gets its answer.
    if (!f.open(QIODevice::Append | QIODevice::WriteOnly))
        return;
    QString line = text;
    // Keeps one box on one line: a line break in the text would otherwise look like a new entry.
    line.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    f.write((kind + QLatin1Char('|') + line + QLatin1Char('\n')).toUtf8());
}

QString MessageBoxLog::nextAnswer()
{
    // " Yes " is read as "yes". The empty string of a used-up list matches no word the callers
    // compare with, so they fall through to No or Cancel.
    return m_answers.isEmpty() ? QString() : m_answers.takeFirst().trimmed().toLower();
}

void MessageBoxLog::information(const QString& text, const QString&, QWidget*) { append(QStringLiteral("information"), text); }
void MessageBoxLog::warning(const QString& text, const QString&, QWidget*) { append(QStringLiteral("warning"), text); }
void MessageBoxLog::critical(const QString& text, const QString&, QWidget*) { append(QStringLiteral("critical"), text); }

void MessageBoxLog::notice(Icon icon, const QString& text, const QString&)
{
    append(icon == Icon::Critical ? QStringLiteral("critical")
               : icon == Icon::Warning ? QStringLiteral("warning")
                                       : QStringLiteral("information"),
           text);
}

MessageBoxService::Answer MessageBoxLog::questionYesNo(const QString& text, const QString&, Icon, bool, QWidget*)
{
    append(QStringLiteral("question"), text);
    // Any other word, "ok" for example, counts as No and is used up all the same.
    return nextAnswer() == QLatin1String("yes") ? Answer::Yes : Answer::No;
}

MessageBoxService::Answer MessageBoxLog::questionYesNoCancel(const QString& text, const QString&, Icon, QWidget*)
{
    append(QStringLiteral("question"), text);
    // Read once and kept, because a second call would take the answer of the next question.
    const QString a = nextAnswer();
    if (a == QLatin1String("yes"))
        return Answer::Yes;
    if (a == QLatin1String("no"))
        return Answer::No;
    return Answer::Cancel;
}

MessageBoxService::Answer MessageBoxLog::questionOkCancel(const QString& text, const QString&, Icon, QWidget*)
{
    // okCancel() writes the line and takes the answer, so neither may be done here again.
    return okCancel(text) ? Answer::Ok : Answer::Cancel;
}

MessageBoxService::Answer MessageBoxLog::questionRetryCancel(const QString& text, const QString&, Icon, QWidget*)
{
    append(QStringLiteral("retrycancel"), text);
    return nextAnswer() == QLatin1String("retry") ? Answer::Retry : Answer::Cancel;
}

bool MessageBoxLog::okCancel(const QString& text)
{
    append(QStringLiteral("okcancel"), text);
    return nextAnswer() == QLatin1String("ok");
}

void MessageBoxLog::plain(const QString& text) { append(QStringLiteral("plain"), text); }

void showPlain(MessageBoxService& messages, const QString& text, const QString& title, QWidget* parent)
{
    if (auto* log = dynamic_cast<MessageBoxLog*>(&messages)) {
        log->plain(text);
        return;
    }
    QString shown = text;
    // Changes a copy for display; the log branch above gets the text with its CR intact.
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(QMessageBox::NoIcon, title, shown, QMessageBox::Ok, parent);
    box.exec();
}

bool askOkCancel(MessageBoxService& messages, const QString& text, const QString& title, QWidget* parent,
                 bool information)
{
    if (auto* log = dynamic_cast<MessageBoxLog*>(&messages))
        return log->okCancel(text);
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(information ? QMessageBox::Information : QMessageBox::Warning, title, shown,
                    QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    // Closing the box or pressing Escape yields Cancel, and so false.
    return box.exec() == QMessageBox::Ok;
}

} // namespace vantrel::sys
