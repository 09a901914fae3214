#pragma once
#include "session/SessionInfo.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace vantrel::ipc { class MessageLinker; }

namespace vantrel::session {

// The hand-over of the logged-on user's session from the counter to the
// programs it starts (protocol in docs/session.md):
//   program → counter box:  SITZUNG_ANFORDERN|+|<handle of the program's reply box>
//   counter → reply box:    SITZUNG_DATEN|+|<SessionInfo::encode()>
//                        or SITZUNG_VERWEIGERT (nobody logged on)
// Both boxes are same-OS-user only (docs/ipc.md).
inline constexpr const char* kSessionRequest = "SITZUNG_ANFORDERN";
inline constexpr const char* kSessionAnswer = "SITZUNG_DATEN";
inline constexpr const char* kSessionRefused = "SITZUNG_VERWEIGERT";
// The key of another user's connection database, for the logged-on Administrator:
//   program → counter box:  SCHLUESSEL_ANFORDERN|+|<reply handle>|<key name of the user>
//   counter → reply box:    SCHLUESSEL_DATEN|+|<key in Base64>
//                        or SCHLUESSEL_VERWEIGERT|+|<German reason>
inline constexpr const char* kKeyRequest = "SCHLUESSEL_ANFORDERN";
inline constexpr const char* kKeyAnswer = "SCHLUESSEL_DATEN";
inline constexpr const char* kKeyRefused = "SCHLUESSEL_VERWEIGERT";

// A password set for a user by the counter, which holds the keys to re-wrap:
//   program → counter box:  KENNWORT_SETZEN|+|<reply handle>|<key name in Base64>|<new password>
//   counter → reply box:    KENNWORT_GESETZT
//                        or KENNWORT_VERWEIGERT|+|<German reason>
inline constexpr const char* kPasswordRequest = "KENNWORT_SETZEN";
inline constexpr const char* kPasswordDone = "KENNWORT_GESETZT";
inline constexpr const char* kPasswordRefused = "KENNWORT_VERWEIGERT";

// Why a request gave no session.
enum class SessionError {
    None,
    NoCounter,        // the counter's box cannot be reached (or the handle is malformed)
    NoReplyBox,       // the program could not open its own reply box
    Refused,          // the counter has nobody logged on
    NoAnswer,         // no answer within the time-out
    BadAnswer,        // an answer that is not a session
};

// The asking side (VNApp, Ratesmith, Ratescope, Rekovo). Opens a private reply
// box for the duration of the request, so no other program's text can be taken
// for the answer.
class SessionRequester {
public:
    // Asks the counter whose box is `counterHandle`. Waits at most timeoutMs for
    // the answer (the counter answers from inside its handler, so normally the
    // answer is there when the request's send returns).
    static std::optional<SessionInfo> request(const QString& counterHandle, int timeoutMs = 5000,
                                              SessionError* error = nullptr);
};

// Asks the counter for the connection database key of the user `keyName`. The
// counter answers only while the Administrator is logged on. *error gets a German reason.
class KeyRequester {
public:
    static std::optional<QByteArray> request(const QString& counterHandle, const QString& keyName, int timeoutMs = 5000,
                                             QString* error = nullptr);
};

// Asks the counter to set (or, empty, remove) the password of the user `keyName`:
// the logged-on user his own, the Administrator anybody's. True when done;
// *error gets a German reason otherwise.
class PasswordRequester {
public:
    static bool request(const QString& counterHandle, const QString& keyName, const QString& password,
                        int timeoutMs = 15000, QString* error = nullptr);
};

// The answering side, held by the counter. `provider` returns the current
// session, nullopt while nobody is logged on.
class SessionAnswerer : public QObject {
    Q_OBJECT
public:
    using Provider = std::function<std::optional<SessionInfo>()>;
    // The key of a user's connection database as far as the logged-on user may open it.
    using KeyProvider = std::function<std::optional<QByteArray>(const QString& keyName, QString* reason)>;

    // Sets a user's password as far as the logged-on user may; false with *reason when not.
    using PasswordSetter = std::function<bool(const QString& keyName, const QString& password, QString* reason)>;

    // Without a key provider every key request is refused, without a password
    // setter every password request.
    explicit SessionAnswerer(Provider provider, QObject* parent = nullptr);
    SessionAnswerer(Provider provider, KeyProvider keys, QObject* parent = nullptr);
    SessionAnswerer(Provider provider, KeyProvider keys, PasswordSetter passwords, QObject* parent = nullptr);

    // Answers session requests arriving in `box` by itself (connects to its
    // commandReceived). Alternatively call handle() from the box's own dispatcher.
    void attach(ipc::MessageLinker* box);

    // Carries out `command` when it is a session request and returns true; false
    // for any other command. A request with a malformed handle is dropped.
    bool handle(const QString& command, const QString& parameter);

    // Bound of the send of the answer.
    static constexpr int kAnswerTimeoutMs = 5000;

private:
    bool handleKeyRequest(const QString& parameter);
    bool handlePasswordRequest(const QString& parameter);

    Provider m_provider;
    KeyProvider m_keys;
    PasswordSetter m_passwords;
    QPointer<ipc::MessageLinker> m_box;
};

} // namespace vantrel::session
