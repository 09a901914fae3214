#pragma once
#include "sys/MessageBoxService.h"

#include <QString>

#include <memory>

namespace vantrel::sys {

// Message boxes of a program that runs without a person in front of it (tests,
// demos): with VANTREL_MESSAGEBOX_LOG set, nothing is shown; every box is appended
// to that file as one line "<kind>|<text>" (CR written as "\r"), and questions take
// their answers in order from VANTREL_MESSAGEBOX_ANSWERS ("yes,no,ok,cancel,retry");
// when those are used up a question gets what closing the box gives.
class MessageBoxLog : public MessageBoxService {
public:
    explicit MessageBoxLog(const QString& logPath, const QString& answers);
    // The log when the environment asks for it, else nullptr.
    static std::unique_ptr<MessageBoxLog> fromEnvironment();

    void information(const QString& text, const QString& title = QString(), QWidget* parent = nullptr) override;
    void warning(const QString& text, const QString& title = QString(), QWidget* parent = nullptr) override;
    void critical(const QString& text, const QString& title = QString(), QWidget* parent = nullptr) override;
    // Logged as the box of its icon.
    void notice(Icon icon, const QString& text, const QString& title = QString()) override;
    Answer questionYesNo(const QString& text, const QString& title = QString(), Icon icon = Icon::Question,
                         bool defaultNo = false, QWidget* parent = nullptr) override;
    Answer questionYesNoCancel(const QString& text, const QString& title = QString(), Icon icon = Icon::Question,
                               QWidget* parent = nullptr) override;
    Answer questionOkCancel(const QString& text, const QString& title = QString(), Icon icon = Icon::Information,
                            QWidget* parent = nullptr) override;
    Answer questionRetryCancel(const QString& text, const QString& title = QString(), Icon icon = Icon::Warning,
                               QWidget* parent = nullptr) override;
    // Warning with OK and Cancel.
    bool okCancel(const QString& text);
    // A message without an icon.
    void plain(const QString& text);

private:
    void append(const QString& kind, const QString& text);
    QString nextAnswer();

    QString m_path;
    QStringList m_answers;
};

// OK and Cancel ("Abbrechen"), warning icon unless `information`; a message log (no person)
// answers from its list. True for OK.
bool askOkCancel(MessageBoxService& messages, const QString& text, const QString& title, QWidget* parent = nullptr,
                 bool information = false);

// A message with only an OK button and no icon; a message log (no person) notes it as "plain".
void showPlain(MessageBoxService& messages, const QString& text, const QString& title, QWidget* parent = nullptr);

} // namespace vantrel::sys
