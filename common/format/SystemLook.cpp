/*
 * Answers two questions about the desktop's look: whether fonts use subpixel smoothing, and which
 * colour links have. The smoothing answer comes from fontconfig where it is built in and is
 * computed once per run; the link colour is read afresh from the palette on each call.
 */
#include "format/SystemLook.h"

#include <QGuiApplication>
#include <QPalette>

#ifdef VANTREL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace vantrel::format {

bool ClearTypeAnswer::get()
{
    if (!m_computed) {
        m_answer = m_probe ? m_probe() : false;
        // A separate flag is needed because false is a valid answer that must be remembered too.
        m_computed = true;
    }
    return m_answer;
}

bool desktopUsesSubpixelSmoothing()
{
#ifdef VANTREL_HAVE_FONTCONFIG
    if (!FcInit())
        return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    // Configuration rules and defaults must be applied before the pattern is read, since a new
    // pattern is empty.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    int rgba = FC_RGBA_UNKNOWN;
    FcBool antialias = FcTrue;
    FcPatternGetInteger(pattern, FC_RGBA, 0, &rgba);
    FcPatternGetBool(pattern, FC_ANTIALIAS, 0, &antialias);
    FcPatternDestroy(pattern);
    const bool subpixel = rgba == FC_RGBA_RGB || rgba == FC_RGBA_BGR || rgba == FC_RGBA_VRGB || rgba == FC_RGBA_VBGR;
    return antialias && subpixel;
#else
    return false;
#endif
}

bool IsClearTypeEnabled()
{
    static ClearTypeAnswer answer(&desktopUsesSubpixelSmoothing);
    return answer.get();
}

std::uint32_t GetHotLightColor(const ProgramValues& values)
{
    if (values.iOSKind != 6 || !qGuiApp)
        return 0;
    const QColor link = QGuiApplication::palette().color(QPalette::Link);
    // Red goes into the lowest byte: red 255, green 128, blue 0 gives 0x0080FF.
    return std::uint32_t(link.red()) | (std::uint32_t(link.green()) << 8) | (std::uint32_t(link.blue()) << 16);
}

std::uint32_t GetHotLightColor()
{
    return GetHotLightColor(programValues());
}

} // namespace vantrel::format
