#pragma once
// One fuzz target per parser of outside input. run-fuzzers.sh builds each as a
// libFuzzer binary with clang and sanitizers; the normal build links them all
// into fuzz_replay, which ctest runs over the stored seeds and every input that
// once failed, so a regression fails CI.
//
//   VANTREL_FUZZ_TARGET(name)(const std::uint8_t* data, std::size_t size) { ... return 0; }
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>

namespace vantrel::fuzz {

using TargetFunction = int (*)(const std::uint8_t*, std::size_t);
bool registerTarget(const char* name, TargetFunction function);

// What must always hold; a failure is a finding.
inline void require(bool ok)
{
    if (!ok)
        std::abort();
}

inline QByteArray bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A file holding the input, in a private folder that lives as long as the process.
QString inputFile(const std::uint8_t* data, std::size_t size, const QString& suffix = QStringLiteral(".dat"));

// Points the command channel at a private folder (once per process): no box of a
// program running on this machine can be reached, whatever handle an input names.
void privateBoxes();

} // namespace vantrel::fuzz

#ifdef VANTREL_FUZZ_REPLAY
#define VANTREL_FUZZ_TARGET(name)                                                                                   \
    static int fuzzTarget_##name(const std::uint8_t*, std::size_t);                                               \
    [[maybe_unused]] static const bool fuzzRegistered_##name =                                                    \
        vantrel::fuzz::registerTarget(#name, fuzzTarget_##name);                                                  \
    static int fuzzTarget_##name
#else
#define VANTREL_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput
#endif
