#pragma once
#include <QList>
#include <QString>

class QWidget;

namespace vantrel::sys {

// The message boxes and questions of the programs (German texts, as VB MsgBox).
class MessageBoxService {
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Answer { Ok, Yes, No, Cancel, Retry };

    virtual ~MessageBoxService() = default;

    virtual void information(const QString& text, const QString& title = QString(), QWidget* parent = nullptr) = 0;
    virtual void warning(const QString& text, const QString& title = QString(), QWidget* parent = nullptr) = 0;
    virtual void critical(const QString& text, const QString& title = QString(), QWidget* parent = nullptr) = 0;
    // A box with OK that waits for nobody: it returns at once and the box stays until
    // closed (failures of background jobs, which must not hold up storing or ending).
    // `icon` is Information, Warning or Critical.
    virtual void notice(Icon icon, const QString& text, const QString& title = QString()) = 0;
    // Yes / No; defaultNo puts the focus on "Nein". Closing the box answers No.
    virtual Answer questionYesNo(const QString& text, const QString& title = QString(), Icon icon = Icon::Question,
                                 bool defaultNo = false, QWidget* parent = nullptr) = 0;
    // Yes / No / Cancel; closing the box answers Cancel.
    virtual Answer questionYesNoCancel(const QString& text, const QString& title = QString(),
                                       Icon icon = Icon::Question, QWidget* parent = nullptr) = 0;
    // OK / Cancel; closing the box answers Cancel.
    virtual Answer questionOkCancel(const QString& text, const QString& title = QString(),
                                    Icon icon = Icon::Information, QWidget* parent = nullptr) = 0;
    // Retry ("Wiederholen", the default) / Cancel; closing the box answers Cancel.
    virtual Answer questionRetryCancel(const QString& text, const QString& title = QString(),
                                       Icon icon = Icon::Warning, QWidget* parent = nullptr) = 0;
};

// A step that a later version of the program builds tells the user so.
inline const QString& notYetAvailableText()
{
    static const QString text = QString::fromUtf8("Diese Funktion ist noch nicht verfügbar.");
    return text;
}
inline void showNotYetAvailable(MessageBoxService& boxes, QWidget* parent = nullptr)
{
    boxes.information(notYetAvailableText(), QStringLiteral("Vantrel"), parent);
}

// QMessageBox with German buttons ("Ja", "Nein", "Abbrechen", "OK"); the title
// defaults to the application name.
class QtMessageBoxService : public MessageBoxService {
public:
    void information(const QString& text, const QString& title = QString(), QWidget* parent = nullptr) override;
    void warning(const QString& text, const QString& title = QString(), QWidget* parent = nullptr) override;
    void critical(const QString& text, const QString& title = QString(), QWidget* parent = nullptr) override;
    void notice(Icon icon, const QString& text, const QString& title = QString()) override;
    Answer questionYesNo(const QString& text, const QString& title = QString(), Icon icon = Icon::Question,
                         bool defaultNo = false, QWidget* parent = nullptr) override;
    Answer questionYesNoCancel(const QString& text, const QString& title = QString(), Icon icon = Icon::Question,
                               QWidget* parent = nullptr) override;
    Answer questionOkCancel(const QString& text, const QString& title = QString(), Icon icon = Icon::Information,
                            QWidget* parent = nullptr) override;
    Answer questionRetryCancel(const QString& text, const QString& title = QString(), Icon icon = Icon::Warning,
                               QWidget* parent = nullptr) override;
    static QtMessageBoxService& instance();
};

// For tests: records every box shown and answers questions from a script, in
// order. When the script is used up: No for yes/no, Cancel for yes/no/cancel
// (what closing the box gives), or `defaultAnswer` when `useDefault` is set.
class ScriptedMessageBoxService : public MessageBoxService {
public:
    struct Shown {
        Icon icon;
        QString text;
        QString title;
        bool question;
    };
    void information(const QString& text, const QString& title = QString(), QWidget* = nullptr) override
    {
        shown.append({Icon::Information, text, title, false});
    }
    void warning(const QString& text, const QString& title = QString(), QWidget* = nullptr) override
    {
        shown.append({Icon::Warning, text, title, false});
    }
    void critical(const QString& text, const QString& title = QString(), QWidget* = nullptr) override
    {
        shown.append({Icon::Critical, text, title, false});
    }
    void notice(Icon icon, const QString& text, const QString& title = QString()) override
    {
        shown.append({icon, text, title, false});
    }
    Answer questionYesNo(const QString& text, const QString& title = QString(), Icon icon = Icon::Question,
                         bool = false, QWidget* = nullptr) override
    {
        shown.append({icon, text, title, true});
        return next(Answer::No);
    }
    Answer questionYesNoCancel(const QString& text, const QString& title = QString(), Icon icon = Icon::Question,
                               QWidget* = nullptr) override
    {
        shown.append({icon, text, title, true});
        return next(Answer::Cancel);
    }
    Answer questionOkCancel(const QString& text, const QString& title = QString(), Icon icon = Icon::Information,
                            QWidget* = nullptr) override
    {
        shown.append({icon, text, title, true});
        return next(Answer::Cancel);
    }
    Answer questionRetryCancel(const QString& text, const QString& title = QString(), Icon icon = Icon::Warning,
                               QWidget* = nullptr) override
    {
        shown.append({icon, text, title, true});
        return next(Answer::Cancel);
    }

    QList<Answer> answers;   // consumed from the front
    QList<Shown> shown;
    bool useDefault = false;   // when set, defaultAnswer replaces the per-kind fallback
    Answer defaultAnswer = Answer::No;

private:
    Answer next(Answer fallback)
    {
        if (!answers.isEmpty())
            return answers.takeFirst();
        return useDefault ? defaultAnswer : fallback;
    }
};

} // namespace vantrel::sys
