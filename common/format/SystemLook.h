#pragma once
#include <cstdint>
#include <functional>

#include "format/ProgramValues.h"

namespace vantrel::format {

// Sub-pixel font smoothing of the desktop (fontconfig's rgba order with
// antialiasing on). Asked once per run: the first answer is kept even when the
// user changes the setting while the program runs.
bool IsClearTypeEnabled();

// The probe behind it, and the keep-the-first-answer rule, apart for tests.
bool desktopUsesSubpixelSmoothing();
class ClearTypeAnswer {
public:
    explicit ClearTypeAnswer(std::function<bool()> probe) : m_probe(std::move(probe)) {}
    bool get();
private:
    std::function<bool()> m_probe;
    bool m_computed = false;
    bool m_answer = false;
};

// Colour of link-like texts as 0x00BBGGRR: the desktop's link colour on the
// newest system kind (iOSKind 6), else 0 (black). Linux runs as kind 5.
std::uint32_t GetHotLightColor(const ProgramValues& values);
std::uint32_t GetHotLightColor();

} // namespace vantrel::format
