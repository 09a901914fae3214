/*
 * Shows messages and questions as QMessageBox windows with German captions. The blocking methods
 * go through run(), which prepares the box, waits in exec() and hands back the pressed button for
 * the caller to turn into an Answer. notice() builds its box itself, since that box has to outlive
 * the call. Two helpers keep boxes reachable: one looks at the windows already open before the box
 * is shown, the other watches for windows that open while a modal box waits.
 */
#include "sys/MessageBoxService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace vantrel::sys {

namespace {

QMessageBox::Icon qtIcon(MessageBoxService::Icon icon)
{
    // There is no default branch, so a compiler that checks enum switches can point out an icon
    // added later.
    switch (icon) {
    case MessageBoxService::Icon::Information: return QMessageBox::Information;
    case MessageBoxService::Icon::Warning: return QMessageBox::Warning;
    case MessageBoxService::Icon::Critical: return QMessageBox::Critical;
    case MessageBoxService::Icon::Question: return QMessageBox::Question;
    case MessageBoxService::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QString titleOr(const QString& title)
{
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

// German captions whatever the installed Qt translations say.
void germanButtons(QMessageBox& box)
{
    // button() returns null for a button the box does not have, so one function serves every
    // combination. The "&" marks the shortcut letter, Alt+J for "Ja".
    if (auto* b = box.button(QMessageBox::Ok))
        b->setText(QStringLiteral("OK"));
    if (auto* b = box.button(QMessageBox::Yes))
        b->setText(QStringLiteral("&Ja"));
    if (auto* b = box.button(QMessageBox::No))
        b->setText(QStringLiteral("&Nein"));
    if (auto* b = box.button(QMessageBox::Cancel))
        b->setText(QStringLiteral("Abbrechen"));
    if (auto* b = box.button(QMessageBox::Retry))
        b->setText(QStringLiteral("&Wiederholen"));
}

// A box opens above every window of the program: beneath an always-on-top window
// (the connection summary) a modal box would leave that window dead to clicks.
void aboveOwnWindows(QMessageBox& box)
{
    // One visible always-on-top window is enough to decide. This has to run before the box is
    // shown, because changing a window flag hides a visible widget.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &box && w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint)) {
            box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
            return;
        }
}

// While a modal box waits, a window of the program that opens later (the summary at
// a connection's end) would cover it: the box blocks that window, which then looks
// dead. A window manager keeps a modal box above its program's windows; without one
// nothing restacks, so the box goes on top again, always-on-top too when the new
// window is.
class ModalBoxStaysAbove : public QObject {
public:
    // Installed on the application, the filter sees the events of all its widgets for as long as
    // this object lives.
    explicit ModalBoxStaysAbove(QMessageBox& box) : m_box(&box) { qApp->installEventFilter(this); }
    ~ModalBoxStaysAbove() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The widget test is what makes the static_cast below valid. Every path returns false, so
        // the filter only observes and the event still reaches its receiver.
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        // A modal window opened meanwhile blocks this box and stays above it.
        if (!m_box || w == m_box || !w->isWindow() || w->isModal() || m_box->isAncestorOf(w)
            || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup)
            return false;
        // Read now and captured as a value, because the new window may be gone when the timer
        // fires.
        const bool onTop = w->windowFlags() & Qt::WindowStaysOnTopHint;
        // After the new window has been mapped.
        QTimer::singleShot(0, m_box, [box = m_box, onTop] {
            // The box may have been closed in between. With the box as the timer's context the
            // call is dropped once it is destroyed; this test covers a box that is hidden but
            // still exists.
            if (!box || !box->isVisible())
                return;
            // The flag goes to the QWindow because setting it on the widget would hide the box in
            // the middle of its exec().
            if (onTop && box->windowHandle() && !(box->windowHandle()->flags() & Qt::WindowStaysOnTopHint))
                box->windowHandle()->setFlags(box->windowHandle()->flags() | Qt::WindowStaysOnTopHint);
            box->raise();
        });
        return false;
    }

private:
    QPointer<QMessageBox> m_box;
};

// Blocks in a nested event loop until the box is answered, so timers and other events of the
// program go on running meanwhile.
QMessageBox::StandardButton run(MessageBoxService::Icon icon, const QString& text, const QString& title,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                                QMessageBox::StandardButton escapeButton, QWidget* parent)
{
    QMessageBox box(qtIcon(icon), titleOr(title), text, buttons, parent);
    germanButtons(box);
    box.setDefaultButton(defaultButton);
    // Decides what Escape and the window's close button return, independently of the default
    // button that Enter presses.
    box.setEscapeButton(escapeButton);
    aboveOwnWindows(box);
    // Declared after the box and therefore destroyed before it, so the filter is gone by the time
    // the box is torn down.
    ModalBoxStaysAbove above(box);
    const int rc = box.exec();
    return QMessageBox::StandardButton(rc);
}

} // namespace

void QtMessageBoxService::information(const QString& text, const QString& title, QWidget* parent)
{
    // OK is the only button, hence also the default and the escape button, and the result carries
    // no information.
    run(Icon::Information, text, title, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok, parent);
}

void QtMessageBoxService::warning(const QString& text, const QString& title, QWidget* parent)
{
    run(Icon::Warning, text, title, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok, parent);
}

void QtMessageBoxService::critical(const QString& text, const QString& title, QWidget* parent)
{
    run(Icon::Critical, text, title, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok, parent);
}

void QtMessageBoxService::notice(Icon icon, const QString& text, const QString& title)
{
    auto* box = new QMessageBox(qtIcon(icon), titleOr(title), text, QMessageBox::Ok);
    germanButtons(*box);
    // The box has no parent and nobody keeps the pointer, so closing it is what frees it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    // Must come before show(), for the flag it may set. No ModalBoxStaysAbove is needed, as this
    // box blocks no other window.
    aboveOwnWindows(*box);
    box->show();
    box->raise();
}

MessageBoxService::Answer QtMessageBoxService::questionYesNo(const QString& text, const QString& title, Icon icon,
                                                             bool defaultNo, QWidget* parent)
{
    // The escape button is No whatever defaultNo says: with defaultNo false, Enter answers Yes and
    // Escape answers No.
    const auto rc = run(icon, text, title, QMessageBox::Yes | QMessageBox::No,
                        defaultNo ? QMessageBox::No : QMessageBox::Yes, QMessageBox::No, parent);
    return rc == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

MessageBoxService::Answer QtMessageBoxService::questionYesNoCancel(const QString& text, const QString& title,
                                                                   Icon icon, QWidget* parent)
{
    const auto rc = run(icon, text, title, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                        QMessageBox::Yes, QMessageBox::Cancel, parent);
    if (rc == QMessageBox::Yes)
        return Answer::Yes;
    if (rc == QMessageBox::No)
        return Answer::No;
    // Cancel is also the escape button here, so closing the box stays distinct from a deliberate
    // No.
    return Answer::Cancel;
}

MessageBoxService::Answer QtMessageBoxService::questionOkCancel(const QString& text, const QString& title, Icon icon,
                                                                QWidget* parent)
{
    const auto rc = run(icon, text, title, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Cancel,
                        parent);
    return rc == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

MessageBoxService::Answer QtMessageBoxService::questionRetryCancel(const QString& text, const QString& title,
                                                                   Icon icon, QWidget* parent)
{
    const auto rc = run(icon, text, title, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry,
                        QMessageBox::Cancel, parent);
    return rc == QMessageBox::Retry ? Answer::Retry : Answer::Cancel;
}

QtMessageBoxService& QtMessageBoxService::instance()
{
    // Created on the first call and shared by all callers.
    static QtMessageBoxService service;
    return service;
}

} // namespace vantrel::sys
