#pragma once
#include <QDateTime>
#include <QString>

#include <memory>

namespace vantrel::sys { class Clock; }

namespace vantrel::online {

// Sets the PC clock. Tests put a fake in its place.
class ClockSetter {
public:
    // SelfSynchronised: the system keeps its clock by a time service of its own.
    // Unavailable: nothing on this system sets the clock for us (no system bus, no
    // systemd-timedated).
    enum class Result { Ok, NotAllowed, SelfSynchronised, Unavailable, Failed };
    virtual ~ClockSetter() = default;
    // Moves the clock by `milliseconds` in one call (date and time together).
    // `interactive`: the system may ask the user for the authorisation (a manual run).
    virtual Result moveClock(qint64 milliseconds, bool interactive, QString* error) = 0;
};

// systemd-timedated over the system bus (SetTime, relative). A user without the
// right is refused by polkit (a manual run lets it ask for a password); a system that
// synchronises its clock by itself refuses too (nothing to do then).
class TimedatedClockSetter : public ClockSetter {
public:
    Result moveClock(qint64 milliseconds, bool interactive, QString* error) override;
};

// For tests and demonstrations of the real program: the counter's clock is shifted by
// a file (VANTREL_CLOCK_OFFSET_FILE); setting the clock moves that shift, never the PC
// clock, and notes the call in the file's name + ".calls".
class OffsetFileClockSetter : public ClockSetter {
public:
    explicit OffsetFileClockSetter(QString file) : m_file(std::move(file)) {}
    Result moveClock(qint64 milliseconds, bool interactive, QString* error) override;

private:
    QString m_file;
};

// A clock that cannot be set (a test's clock): every call is refused, nothing moves.
class FixedClockSetter : public ClockSetter {
public:
    Result moveClock(qint64 milliseconds, bool interactive, QString* error) override;
};

// The setter that moves the clock the program reads: systemd-timedated for the system
// clock, the offset file for a shifted clock, none for any other.
std::unique_ptr<ClockSetter> clockSetterFor(const sys::Clock& clock);

} // namespace vantrel::online
