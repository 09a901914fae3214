// The framed answer of the Jet reading child: whatever arrives on the pipe is
// either a whole reply or refused.
#include "FuzzTarget.h"
#include "jet/JetFrames.h"

VANTREL_FUZZ_TARGET(jet_reply)(const std::uint8_t* data, std::size_t size)
{
    using namespace vantrel::db;
    const auto reply = jetframes::parseReply(QByteArrayView(data, qsizetype(size)));
    if (reply && reply->def) {
        // What was read comes back the same when sent again.
        const auto again = jetframes::parseReply(jetframes::defFrame(*reply->def) + jetframes::endFrame());
        vantrel::fuzz::require(again && again->def && again->def->fields.size() == reply->def->fields.size());
    }
    return 0;
}
