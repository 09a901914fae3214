// The settings file: whatever it holds is read leniently, and what is written
// back reads back the same.
#include "FuzzTarget.h"
#include "settings/IniDocument.h"

VANTREL_FUZZ_TARGET(settings_ini)(const std::uint8_t* data, std::size_t size)
{
    using vantrel::settings::IniDocument;
    const IniDocument first = IniDocument::parse(vantrel::fuzz::bytes(data, size));
    const QByteArray written = first.serialize();
    bool clean = false;
    const IniDocument second = IniDocument::parse(written, &clean);
    vantrel::fuzz::require(clean);
    vantrel::fuzz::require(second.serialize() == written);
    for (const QString& section : first.sectionNames())
        for (const auto& [key, value] : first.entries(section)) {
            const QString* found = second.find(section, key);
            vantrel::fuzz::require(found != nullptr);
        }
    return 0;
}
