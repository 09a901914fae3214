// What the ISDN monitor does with a text in its own box: the counter's close
// request ends it, anything else is ignored. Sent through the real channel.
#include "FuzzTarget.h"

#include "CloseRequest.h"
#include "ipc/MessageLinker.h"

VANTREL_FUZZ_TARGET(monitor_commands)(const std::uint8_t* data, std::size_t size)
{
    using namespace vantrel;
    fuzz::privateBoxes();
    static int closes = 0;
    static ipc::MessageLinker* box = [] {
        auto* b = new ipc::MessageLinker;
        fuzz::require(b->listen());
        isdnmon::acceptCloseRequests(*b, b, [] { ++closes; });
        return b;
    }();
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    closes = 0;
    const int sent = ipc::MessageLinker::sendText(box->handle(), text, 1000);
    // An empty text never reaches the handlers; every other one is acknowledged.
    fuzz::require(text.isEmpty() || sent == 1);
    fuzz::require(closes == (text == QLatin1String(isdnmon::kCloseText) ? 1 : 0));
    return 0;
}
