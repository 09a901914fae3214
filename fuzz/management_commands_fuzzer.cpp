// What the management program does with a received text: the command box of its
// main window in each area, and the answer of the ISDN monitor's CAPI test.
// The window is a recording fake; the first byte picks the area shown.
#include "FuzzTarget.h"

#include "FakeShell.h"
#include "options/CapiProbe.h"
#include "shell/CommandReceiver.h"
#include "shell/LogOnValues.h"
#include "shell/ToolRegistry.h"
#include "settings/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>

VANTREL_FUZZ_TARGET(management_commands)(const std::uint8_t* data, std::size_t size)
{
    using namespace vantrel;
    static QTemporaryDir folder;
    static const QString areas[] = {QStringLiteral("Vantrel-Startseite"), QStringLiteral("Budgets"),
                                    QStringLiteral("Verbindungsprotokoll"), QStringLiteral("Verbindungsziele"),
                                    QStringLiteral("Tarife")};
    if (size == 0)
        return 0;
    const QString text = QString::fromUtf8(fuzz::bytes(data + 1, size - 1));

    FakeShell shell;
    shell.area = areas[data[0] % std::size(areas)];
    app::ToolRegistry tools(std::vector<app::BandDesign>{});
    const QString ini = folder.filePath(QStringLiteral("Vantrel.ini"));
    QFile::remove(ini);
    settings::SettingsStore store(ini);
    store.setAutoSync(false);
    app::LogOnValues values;
    values.sSectionCurrentSettings = QStringLiteral("Anna_CurrentSettings");
    values.rights.fKeinRechtBeenden = data[0] & 0x80;
    app::CommandReceiver receiver(shell, tools, store, values);

    const bool keepsText = receiver.receive(text);
    // Only BEENDEN keeps the text in the box, and only it unloads the window.
    fuzz::require(keepsText == !shell.calls.contains(QStringLiteral("unload")));

    app::CapiProbe::classify(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
    return 0;
}
