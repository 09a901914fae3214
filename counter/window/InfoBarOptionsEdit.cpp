/*
 * Loads the info bar options into an editable copy, writes them back and gives the widths for a
 * sample of the bar. read() and store() use the same keys in two sections: ib for the bar itself
 * and opt for showing it at start. The sample widths follow the fields of the copy, so they
 * reflect changes that are not stored yet.
 */
#include "window/InfoBarOptionsEdit.h"

#include <algorithm>

#include "settings/SettingsStore.h"

namespace vantrel::window {

namespace {

QString get(const settings::SettingsStore& st, const QString& sec, const char* key, const char* def)
{
    return st.get(sec, QLatin1String(key), QLatin1String(def)).trimmed();
}

// InfoBarOptions::read() takes these words as 1 and 0, so the bar understands what store() writes.
QString boolText(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace

// The defaults of the shared keys match those in InfoBarOptions::read(); if they diverged, an
// unsaved option would appear here differently from how the bar applies it.
InfoBarOptionsEdit InfoBarOptionsEdit::read(const settings::SettingsStore& st, const QString& ib, const QString& opt)
{
    InfoBarOptionsEdit e;
    e.fInfoBarZeitInMinuten = settings::switchOn(get(st, ib, "ShowTimeInMinutes", "0"));
    e.iInfoBarSummeAnzeigen = get(st, ib, "ShowSumField", "1").toInt();
    // Kept as a number because 4 stands for cycling; InfoBarOptions::read() splits it, while this
    // copy must store it unchanged.
    e.iInfoBarSummeZeitraum = get(st, ib, "SumFieldPeriod", "1").toInt();
    e.iInfoBarRestAnzeigen = get(st, ib, "ShowRestField", "1").toInt();
    e.iInfoBarRestFreistunden = get(st, ib, "ShowFreeTimeInRestField", "1").toInt();
    e.iInfoBarSymbolleisteImmer = get(st, ib, "ToolbarAlwaysVisible", "0").toInt();
    e.fInfoBarMausflucht = settings::switchOn(get(st, ib, "EscapeFromMouse", "1"));
    e.fInfoBarMausfluchtAnimieren = settings::switchOn(get(st, ib, "AnimateEscape", "1"));
    e.fInfoBarEinblendenBeiIEVollbild = settings::switchOn(get(st, ib, "AutoshowIfIEFullscreen", "1"));
    e.fInfoBarImmerImVordergrund = settings::switchOn(get(st, ib, "AlwaysOnTop", "1"));
    e.iInfoBarTransparent = get(st, ib, "ShowTransparent", "0").toInt();
    e.iInfoBarTransparentValue = std::clamp(get(st, ib, "ShowTransparentOpacity", "200").toInt(), 0, 255);
    e.showInfoBarOnStart = settings::switchOn(get(st, opt, "ShowInfoBarOnStart", "0"));
    return e;
}

bool InfoBarOptionsEdit::store(settings::SettingsStore& st, const QString& ib, const QString& opt, bool may) const
{
    // Without permission nothing is written, and the result tells the caller so.
    if (!may)
        return false;
    st.save(ib, QStringLiteral("ShowTimeInMinutes"), boolText(fInfoBarZeitInMinuten));
    st.save(ib, QStringLiteral("ShowSumField"), QString::number(iInfoBarSummeAnzeigen));
    st.save(ib, QStringLiteral("SumFieldPeriod"), QString::number(iInfoBarSummeZeitraum));
    st.save(ib, QStringLiteral("ShowRestField"), QString::number(iInfoBarRestAnzeigen));
    st.save(ib, QStringLiteral("ShowFreeTimeInRestField"), QString::number(iInfoBarRestFreistunden));
    st.save(ib, QStringLiteral("ToolbarAlwaysVisible"), QString::number(iInfoBarSymbolleisteImmer));
    st.save(ib, QStringLiteral("EscapeFromMouse"), boolText(fInfoBarMausflucht));
    st.save(ib, QStringLiteral("AnimateEscape"), boolText(fInfoBarMausfluchtAnimieren));
    st.save(ib, QStringLiteral("AutoshowIfIEFullscreen"), boolText(fInfoBarEinblendenBeiIEVollbild));
    st.save(ib, QStringLiteral("AlwaysOnTop"), boolText(fInfoBarImmerImVordergrund));
    st.save(ib, QStringLiteral("ShowTransparent"), QString::number(iInfoBarTransparent));
    st.save(ib, QStringLiteral("ShowTransparentOpacity"), QString::number(iInfoBarTransparentValue));
    st.save(opt, QStringLiteral("ShowInfoBarOnStart"), showInfoBarOnStart ? QStringLiteral("1") : QStringLiteral("0"));
    st.sync();
    return true;
}

int InfoBarOptionsEdit::sampleFrameWidth() const
{
    const bool sum = iInfoBarSummeAnzeigen != 0, rest = iInfoBarRestAnzeigen != 0,
               always = iInfoBarSymbolleisteImmer != 0;
    // The tool bar setting matters only when the rest field is hidden: the sum alone gives 1536 or
    // 1960, neither field 768 or 2836.
    if (sum && rest)
        return 2712;
    if (rest)
        return 1960;
    if (sum)
        return always ? 1960 : 1536;
    return always ? 2836 : 768;
}

int InfoBarOptionsEdit::sampleBackdropWidth() const
{
    // Keyed on the exact results of sampleFrameWidth(): a width changed there must change here
    // too, or it falls to the default, which belongs to 2712. The backdrop is 100 to 112 wider
    // than its frame.
    switch (sampleFrameWidth()) {
    case 1960: return 2062;
    case 1536: return 1646;
    case 2836: return 2936;
    case 768: return 880;
    default: return 2820;
    }
}

} // namespace vantrel::window
