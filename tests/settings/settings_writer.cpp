// settings_writer <file> <prefix> <count>: saves <prefix><i> = i in section "Race",
// syncing after every key, as a program would between its commands.
#include "settings/SettingsStore.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    vantrel::settings::SettingsStore store(args.at(1));
    store.setAutoSync(false);
    const int count = args.at(3).toInt();
    for (int i = 0; i < count; ++i) {
        store.save(QStringLiteral("Race"), args.at(2) + QString::number(i), QString::number(i));
        if (!store.sync())
            return 1;
    }
    return 0;
}
