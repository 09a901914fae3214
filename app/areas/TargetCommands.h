#pragma once
#include <QString>

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::app {

class TargetCommandHost;
class ToolRegistry;
struct LogOnValues;

// "1 Verbindungsziel", "12 Verbindungsziele", "Keine Verbindungsziele vorhanden"
// (budget page: abgeschlossene Budgets).
QString targetCountText(int n);
QString closedBudgetCountText(int n);

// The pseudo entries of the dial-up list that stand for the providers' own programs.
QString tOnlineSoftwareEntry();
QString aolSoftwareEntry();

// The page tools of the target and budget areas, the switch to the manual targets,
// and the connect, shortcut and program-start tools.
class TargetCommands {
public:
    TargetCommands(TargetCommandHost& host, ToolRegistry& tools, settings::SettingsStore& settings,
                   const LogOnValues& values, bool iconsVerfuegbar);

    // Runs the tool when it is one of these; false otherwise.
    bool run(const QString& tool);

    void VerbindungszieleRAS();
    void VerbindungszieleISDN();
    void VerbindungszielWerkzeugeAnpassen(bool hinzufuegen);
    void BudgetsFruehere();
    void BudgetsAktuelle();

    void Verbinden();
    void Verknuepfung();
    void Tarifgrafik();
    void Rekovo();
    void Website();

    void setIconsVerfuegbar(bool on) { m_iconsVerfuegbar = on; }

private:
    void enable(std::initializer_list<const char*> tools, bool on);

    TargetCommandHost& m_host;
    ToolRegistry& m_tools;
    settings::SettingsStore& m_settings;
    const LogOnValues& m_values;
    bool m_iconsVerfuegbar;
};

// The product web site (a configuration value of the program).
QString productWebSite();

} // namespace vantrel::app
