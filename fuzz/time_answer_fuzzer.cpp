// A time server's answer datagram.
#include "FuzzTarget.h"
#include "TimeClient.h"

#include <QDateTime>

// Hands the bytes straight to the answer decoder, with no socket, and formats the time if it is
// valid.
VANTREL_FUZZ_TARGET(time_answer)(const std::uint8_t* data, std::size_t size)
{
    using namespace vantrel;
    const QDateTime t = online::SntpTimeClient::answerTime(fuzz::bytes(data, size));
    if (t.isValid())
        t.toString(Qt::ISODateWithMs);
    return 0;
}
