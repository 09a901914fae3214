#pragma once

namespace vantrel::warnings {

// Shuts the computer down after an automatic hang-up. Tests use a fake; the real
// one asks systemd-logind and is never called by tests.
class SystemShutdown {
public:
    virtual ~SystemShutdown() = default;
    // powerOff: switch the computer off (PowerOffOnShutdown), else halt. False when refused.
    virtual bool shutDown(bool powerOff) = 0;
};

// org.freedesktop.login1 on the system bus (PowerOff or Halt, not interactive).
class LogindShutdown : public SystemShutdown {
public:
    bool shutDown(bool powerOff) override;
};

} // namespace vantrel::warnings
