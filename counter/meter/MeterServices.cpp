/*
 * Checks a MeterContext for unset pointers and openers: missingServices gathers their names, and
 * requireServices turns a non-empty list into an exception.
 */
#include "meter/MeterServices.h"

#include <stdexcept>

namespace vantrel::meter {

QStringList missingServices(const MeterContext& c)
{
    QStringList missing;
    const auto need = [&missing](bool set, const char* name) {
        if (!set)
            missing << QLatin1String(name);
    };
    need(c.clock, "clock");
    need(c.settings, "settings");
    need(c.ras, "ras");
    // std::function converts to bool only explicitly here, so the openers need the cast that the
    // plain pointers do without.
    need(bool(c.databases.openProvider), "openProvider");
    need(bool(c.databases.openProviderWritable), "openProviderWritable");
    need(bool(c.databases.openConnections), "openConnections");
    need(bool(c.databases.openConnectionsWritable), "openConnectionsWritable");
    need(c.startWindow, "startWindow");
    need(c.notices, "notices");
    need(c.recovery, "recovery");
    need(c.readout, "readout");
    need(c.warnings, "warnings");
    need(c.hourNotices, "hourNotices");
    need(c.control, "control");
    need(c.startServices, "startServices");
    return missing;
}

void requireServices(const MeterContext& c)
{
    const QStringList missing = missingServices(c);
    // The list is complete before the throw, so one error names every gap: without clock and ras
    // it ends in "clock, ras".
    if (!missing.isEmpty())
        throw std::logic_error("meter context incomplete: " + missing.join(QStringLiteral(", ")).toStdString());
}

} // namespace vantrel::meter
