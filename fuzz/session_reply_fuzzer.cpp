// The answers the tariff editor, the tariff chart, the management program and the
// maintenance program take from the counter: session, key and password requests
// against a counter box in this process that answers with the input's texts
// (split at NUL, three at most). A last refusal ends every request at once, so an
// input the requester ignores costs no time-out.
#include "FuzzTarget.h"

#include "ipc/MessageLinker.h"
#include "session/SessionChannel.h"

#include <QObject>

namespace {

using namespace vantrel;

struct FakeCounterBox {
    ipc::MessageLinker box;
    QStringList replies;

    FakeCounterBox()
    {
        fuzz::require(box.listen());
        QObject::connect(&box, &ipc::MessageLinker::commandReceived, &box,
                         [this](const QString& command, const QString& parameter) { answer(command, parameter); });
    }

    void answer(const QString& command, const QString& parameter)
    {
        const QString reply = parameter.section(QLatin1Char('|'), 0, 0);
        for (const QString& text : replies)
            ipc::MessageLinker::sendText(reply, text, 1000);
        const char* refused = command == QLatin1String(session::kKeyRequest)        ? session::kKeyRefused
                              : command == QLatin1String(session::kPasswordRequest) ? session::kPasswordRefused
                                                                                    : session::kSessionRefused;
        ipc::MessageLinker::send(reply, QLatin1String(refused), QString(), 1000);
    }
};

} // namespace

VANTREL_FUZZ_TARGET(session_reply)(const std::uint8_t* data, std::size_t size)
{
    using namespace vantrel;
    fuzz::privateBoxes();
    static FakeCounterBox* counter = new FakeCounterBox;
    if (size == 0)
        return 0;
    counter->replies = QString::fromUtf8(fuzz::bytes(data + 1, size - 1)).split(QChar(0)).mid(0, 3);

    switch (data[0] % 3) {
    case 0: {
        session::SessionError error = session::SessionError::None;
        const auto info = session::SessionRequester::request(counter->box.handle(), 2000, &error);
        // A session that arrives is one the counter's format describes.
        fuzz::require(info.has_value() == (error == session::SessionError::None));
        if (info)
            fuzz::require(session::SessionInfo::decode(info->encode()) == info);
        break;
    }
    case 1: {
        QString error;
        const auto key = session::KeyRequester::request(counter->box.handle(), QStringLiteral("anna"), 2000, &error);
        fuzz::require(key.has_value() || !error.isEmpty());
        break;
    }
    default: {
        QString error;
        const bool set = session::PasswordRequester::request(counter->box.handle(), QStringLiteral("anna"),
                                                             QStringLiteral("geheim"), 2000, &error);
        fuzz::require(set || !error.isEmpty());
        break;
    }
    }
    return 0;
}
