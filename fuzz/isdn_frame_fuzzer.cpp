// libFuzzer target for the D-channel trace decoder (run-fuzzers.sh isdn_frame).
#include "IsdnFrameSequence.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vantrel::isdnmon::fuzz::runFrameSequence(data, size);
    return 0;
}
