#pragma once
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace vantrel::ipc {

// The command channel between the programs: a receiving "box" and the senders
// that write a text into it.
//
// A box is a local socket server in the per-user folder runtimeDir() (mode 0700;
// only the same OS user can reach it, and the peer's uid is checked besides).
// Its handle is a short text that is passed on command lines (/hWnd, /hwnd:) and
// in commands (VNAPP_HANDLE_SENT): decimal digits for an ordinary box, or
// wellKnownHandle(name) for a box found by a fixed name. A handle is never a path;
// anything else is rejected by send() and exists().
//
// Texts are "COMMAND" or "COMMAND|+|param" ("|+|" only with a non-empty
// parameter), UTF-8 and length-framed, so CR LF and "|+|" inside a parameter
// arrive intact. post() sends without waiting: the text goes out from the event
// loop, after the texts posted to the same box before it. send() returns after the
// receiver's handlers ran and acknowledged, like WM_SETTEXT, but the event loop
// runs while it waits (boxes, timers, input), so an answer sent from inside the
// peer's handler cannot deadlock and a stopped peer stops nothing but the caller.
//
// Parameters are untrusted input for the handlers.
class MessageLinker : public QObject {
    Q_OBJECT
public:
    explicit MessageLinker(QObject* parent = nullptr);
    ~MessageLinker() override;

    // Opens the box under a fresh unique handle. False when the runtime folder is
    // unusable (wrong owner or mode) or the socket cannot be created.
    bool listen();
    // Opens the box under the well-known name of this OS user ("xxxx2", "VNCAPI").
    // False when a live box of that name exists (another instance runs); a stale
    // socket left by a crashed program is replaced.
    bool listenWellKnown(const QString& name);
    bool isListening() const;
    // Closes the box; its socket file is removed.
    void close();

    // The text to hand to other programs; empty when not listening.
    QString handle() const;

    // Posts "command" or "command|+|parameter" to the box `handle` and returns at
    // once; the texts posted to one box arrive in their order. `done` (optional) gets
    // 1 when the receiver acknowledged, 0 when no box listens, the receiver went away,
    // or timeoutMs (counted from now; < 0 = none) passed first: a receiver that does
    // not answer in time counts as gone for that text and those queued behind it that
    // run out of time meanwhile. False when the handle is no handle (done(0) was called).
    static bool post(const QString& handle, const QString& command, const QString& parameter = QString(),
                     int timeoutMs = kPostTimeoutMs, std::function<void(int)> done = {});
    static bool postText(const QString& handle, const QString& text, int timeoutMs = kPostTimeoutMs,
                         std::function<void(int)> done = {});
    static constexpr int kPostTimeoutMs = 10000;

    // Sends "command" or "command|+|parameter" to the box `handle` and waits for the
    // acknowledgement, running the event loop meanwhile; only where the answer is used.
    // timeoutMs < 0: wait until the receiver acknowledged or went away.
    // Returns 1 when the receiver acknowledged; 0 when the box does not exist (at
    // once), the receiver went away, or the time-out passed (the receiver may still
    // carry the command out later).
    static int send(const QString& handle, const QString& command, const QString& parameter = QString(),
                    int timeoutMs = -1);
    // Sends an already composed text (status texts of the ISDN monitor).
    static int sendText(const QString& handle, const QString& text, int timeoutMs = -1);
    // "Does the window still exist": the box can be reached now.
    static bool exists(const QString& handle);

    // Composition and split of a text, as every receiver does it.
    static QString composeText(const QString& command, const QString& parameter);
    // Splits at the FIRST "|+|": (command, parameter); parameter empty without one.
    static std::pair<QString, QString> splitText(const QString& text);

    // Handle of the well-known box `name` of this OS user.
    static QString wellKnownHandle(const QString& name);
    // Whether `handle` is a well-formed handle (no path, no separators).
    static bool isValidHandle(const QString& handle);
    // The folder of the sockets: $XDG_RUNTIME_DIR/vantrel, else /tmp/vantrel-<uid>;
    // created with mode 0700 when missing. Empty when it exists with another owner,
    // is not a folder, or is open to others.
    static QString runtimeDir();

signals:
    // A non-empty text arrived. Both signals are emitted (textReceived first) and
    // return before the sender is acknowledged; connect directly.
    void textReceived(const QString& text);
    void commandReceived(const QString& command, const QString& parameter);

public:
    struct Impl;   // sockets of the box; opaque

private:
    std::unique_ptr<Impl> d;
};

// Well-known names of boxes that a program finds without a handle (the captions
// and registered messages the programs were found by).
inline constexpr const char* kCounterStartWindow = "xxxx2";      // the counter's start window
inline constexpr const char* kManagementMainWindow = "Mein Vantrel";
inline constexpr const char* kIsdnMonitorWindow = "VNCAPI";
// The text a second start of the counter sends to kCounterStartWindow.
inline constexpr const char* kRestoreAppMessage = "VN_RestoreApp";
// Separator between command and parameter.
inline constexpr const char* kSeparator = "|+|";

} // namespace vantrel::ipc
