#pragma once
#include <QStringList>

#include <memory>
#include <ostream>

#include "meter/MeterState.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/SoundPlayer.h"
#include "warnings/ConnectionWarnings.h"

#ifndef VANTREL_TEST_QSTRING_PRINTER
#define VANTREL_TEST_QSTRING_PRINTER
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
#endif

namespace vantrel::warnings::test {

// Notes every window the warnings open, with the figure it would show.
class RecordingWindows : public WarningWindows {
public:
    void warningPopup(const meter::MeterState& s, const WarningState& w) override;
    void closeNoticePopups() override { events << QStringLiteral("close"); }
    void suggestBreak(const meter::MeterState&, const WarningState& w) override
    {
        events << QStringLiteral("suggest") + w.SuggestBreakAnz;
    }
    void budgetWarning(const meter::MeterState& s, const WarningState& w) override;
    void unitWarningIcon(bool red, bool muted) override
    {
        events << (red ? QStringLiteral("icon red") : muted ? QStringLiteral("icon muted") : QStringLiteral("icon normal"));
    }
    QStringList events;
};

// A settings file, a manual clock, the fakes and one connection's state.
struct WarnRig {
    WarnRig();
    void set(const char* section, const char* key, const char* value);
    // Reads the options and sets the first thresholds.
    void setUp();
    // One second of connection: the caller changes the figures in `change` first.
    void tick();
    // Events and sounds together, in order of appearance per tick.
    QStringList log;

    std::unique_ptr<settings::SettingsStore> settings;
    sys::ManualClock clock;
    sys::RecordingSoundPlayer sound;
    RecordingWindows windows;
    meter::MeterState s;
    std::unique_ptr<ConnectionWarnings> warnings;
};

} // namespace vantrel::warnings::test
