#pragma once
#include "CapiTransport.h"
#include "sys/Clock.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <vector>

namespace vantrel::isdnmon {

class ReplayFixtureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Plays a fixture of recorded CAPI messages on a clock and records every
// message the monitor puts. Fixture format: docs/isdn.md.
class ReplayCapiTransport final : public CapiTransport {
public:
    struct Put {
        std::chrono::milliseconds at;
        std::vector<std::uint8_t> bytes;
    };

    // Event times count from the clock's reading at construction.
    explicit ReplayCapiTransport(const sys::Clock& clock);

    void loadFixtureFile(const QString& path);   // throws ReplayFixtureError
    void loadFixtureText(const QString& text);   // throws ReplayFixtureError

    // Programmatic set-up (what the fixture lines do).
    void setLibraryPresent(bool present) { m_libraryPresent = present; }
    void setInstalledCode(unsigned code) { m_installedCode = code; }
    void setVersion(std::array<std::uint32_t, 4> version, unsigned code = 0) { m_version = version; m_versionCode = code; }
    void setManufacturer(std::string text) { m_manufacturer = std::move(text); }
    void setControllerCount(std::uint16_t count) { m_controllers = count; }
    void setRegisterCode(unsigned code) { m_registerCode = code; }
    void addMessage(std::chrono::milliseconds at, std::vector<std::uint8_t> message);
    void addTrace(std::chrono::milliseconds at, unsigned controller, const std::vector<std::uint8_t>& frame);

    const std::vector<Put>& puts() const { return m_puts; }
    // Also appends every put message to this file, one line "<ms> <hex bytes>".
    void setPutLogPath(const QString& path) { m_putLogPath = path; }
    // Messages whose time has come and that were not fetched yet.
    std::size_t availableCount() const;
    bool finished() const { return m_queue.empty(); }

    bool libraryPresent() override { return m_libraryPresent; }
    unsigned isInstalled() override { return m_installedCode; }
    unsigned getVersion(std::array<std::uint32_t, 4>& version) override;
    std::string getManufacturer() override { return m_manufacturer; }
    unsigned getProfile(unsigned controller, std::array<std::uint8_t, 64>& profile) override;
    unsigned registerApplication(unsigned messageBufferSize, unsigned maxLogicalConnection, unsigned maxBDataBlocks,
                                 unsigned maxBDataLen, unsigned& applId) override;
    unsigned putMessage(unsigned applId, const std::uint8_t* message) override;
    unsigned getMessage(unsigned applId, std::uint8_t*& message) override;
    std::optional<std::chrono::milliseconds> nextMessageDue() const override;

private:
    struct Event {
        std::chrono::milliseconds at;
        std::vector<std::uint8_t> bytes;
    };
    void parseLine(const QString& line, int lineNumber);
    bool scbLayout() const;

    std::chrono::milliseconds sinceOrigin() const { return std::chrono::milliseconds{m_clock.monotonicMs()} - m_origin; }

    const sys::Clock& m_clock;
    std::chrono::milliseconds m_origin;
    bool m_libraryPresent = true;
    unsigned m_installedCode = 0;
    std::array<std::uint32_t, 4> m_version{2, 0, 0, 0};
    unsigned m_versionCode = 0;
    std::string m_manufacturer = "AVM Berlin";
    std::uint16_t m_controllers = 1;
    unsigned m_registerCode = 0;
    unsigned m_applId = 1;
    std::uint16_t m_nextMessageNumber = 1;
    std::deque<Event> m_queue;          // sorted by time
    std::vector<std::uint8_t> m_current; // the message last handed out
    std::vector<Put> m_puts;
    QString m_putLogPath;
};

} // namespace vantrel::isdnmon
