/*
 * Plays the main window for tests without opening a window or form. Actions are appended as text
 * to one list, so their order can be checked across methods, while plain settings such as the
 * panel text only overwrite a field. Some calls do both, because later queries such as activeArea
 * must reflect them. The browser part keeps two page counters that behave like a history.
 */
#pragma once
#include "shell/ShellPort.h"

#include <QStringList>

// Records what the receiver and the dispatcher ask of the main window.
class FakeShell : public vantrel::app::ShellPort {
public:
    QString area = QStringLiteral("Vantrel-Startseite");
    QString panel = QStringLiteral("Offline (Keine lokale Wählverbindung aktiv)");
    QString header;
    bool dataBarHidden = false;
    bool dataBandVisible = true;
    QStringList calls;

    QString activeArea() const override { return area; }
    void showArea(const QString& a) override
    {
        // The area is really switched, so code that asks activeArea() afterwards sees the new one.
        area = a;
        calls << QStringLiteral("showArea:") + a;
    }
    // Leaves no entry in the call list; tests look at the field instead.
    void setConnectionPanel(const QString& text) override { panel = text; }
    void setHeaderCaption(const QString& text) override { header = text; }
    void setDatenleisteAusgeblendet(bool hidden) override
    {
        dataBarHidden = hidden;
        // The bool is written as a number, so hiding gives "ausgeblendet:1" and showing gives
        // "ausgeblendet:0".
        calls << QStringLiteral("ausgeblendet:%1").arg(hidden);
    }
    void setDataBandVisible(bool visible) override
    {
        dataBandVisible = visible;
        calls << QStringLiteral("band:%1").arg(visible);
    }
    void recalcClientLayout() override { calls << QStringLiteral("layout"); }
    void unloadMainWindow() override { calls << QStringLiteral("unload"); }
    void requestUserClose() override { calls << QStringLiteral("userClose"); }
    void budgetAnzeigeAktualisieren() override { calls << QStringLiteral("BudgetAnzeigeAktualisieren"); }
    void abbrechen() override { calls << QStringLiteral("Abbrechen"); }
    void verbindungenEinlesen() override { calls << QStringLiteral("VerbindungenEinlesen"); }
    void listeManuellAktualisieren() override { calls << QStringLiteral("ListeManuellAktualisieren"); }
    void startPageRefresh() override { calls << QStringLiteral("StartPageRefresh"); }
    void tariffListRefresh() override { calls << QStringLiteral("TariffListRefresh"); }
    void showAutoVerbinden() override { calls << QStringLiteral("AutoVerbinden"); }
    void setKommentarSuchenAktiv() override { calls << QStringLiteral("KommentarSuchen"); }
    void showAbout() override { calls << QStringLiteral("frmInfo"); }
    void showAnpassen() override { calls << QStringLiteral("frmAnpassen"); }
    void showDialerWarningOptions() override { calls << QStringLiteral("frmDialerWarnungOpt"); }
    void showHelp() override { calls << QStringLiteral("help"); }
    void showWhatsNew() override
    {
        // The page of news belongs to the start page, so the area changes too, but without a
        // "showArea:" entry.
        area = QStringLiteral("Vantrel-Startseite");
        calls << QStringLiteral("WhatsNew");
    }
    void notYetAvailable(const QString& tool) override { calls << QStringLiteral("notYet:") + tool; }

    // Both the answer of connectionRecorded() and the target of setConnectionRecorded(), so a test
    // can preset it or read it afterwards.
    bool recording = false;
    bool connectionRecorded() const override { return recording; }
    void setConnectionRecorded(bool r) override { recording = r; }
    void hideMainWindow() override { calls << QStringLiteral("hide"); }
    void showExclamation(const QString& text) override { calls << QStringLiteral("exclamation:") + text; }
    // The bare form name is recorded, without a prefix; listCommand does the same with its
    // command.
    void showForm(const QString& form) override { calls << form; }
    void areaFormCall(const QString& form, const QString& method, const QString& argument) override
    {
        // Written as form, dot, method, with the argument in brackets only if there is one:
        // "frmA", "Suchen" and "x" give "frmA.Suchen(x)", and an empty argument gives
        // "frmA.Suchen".
        calls << form + QLatin1Char('.') + method + (argument.isEmpty() ? QString() : QLatin1Char('(') + argument + QLatin1Char(')'));
    }
    void listCommand(const QString& command) override { calls << command; }
    void toolSubGanzeZeileMarkieren(bool on, bool store) override
    {
        // Flags appear as 1 and 0 in the order on, store: on without storing gives
        // "ToolSubGanzeZeileMarkieren(1,0)".
        calls << QStringLiteral("ToolSubGanzeZeileMarkieren(%1,%2)").arg(on).arg(store);
    }
    void toolSubRasterlinien(bool on, bool store) override
    {
        calls << QStringLiteral("ToolSubRasterlinien(%1,%2)").arg(on).arg(store);
    }
    void toolSubSpaltenbreitenAnpassen() override { calls << QStringLiteral("ToolSubSpaltenbreitenAnpassen"); }
    void reshowStartPage() override { calls << QStringLiteral("reshowStartPage"); }
    // The tools of the target commands, as TargetCommands::run knows them.
    bool targetCommand(const QString& tool) override
    {
        // Must be kept in step with the tools TargetCommands::run handles, or tests would see a
        // tool accepted here and not there, or the reverse.
        static const QStringList known = {
            QStringLiteral("tlVerbindungszieleRAS"), QStringLiteral("tlVerbindungszieleISDN"),
            QStringLiteral("tlVerbindungszieleManuell"), QStringLiteral("tlNeuVerbindungsziel"),
            QStringLiteral("tlBudgetsFruehere"), QStringLiteral("tlBudgetsAktuelle"),
            QStringLiteral("tlVerbindenToolbar"), QStringLiteral("tlVerbindenKontextmenue"),
            QStringLiteral("tlVerknuepfungToolbar"), QStringLiteral("tlVerknuepfungKontextmenue"),
            QStringLiteral("tlTarifgrafik"), QStringLiteral("tlInternettarifTarifgrafik"),
            QStringLiteral("tlRekovo"), QStringLiteral("tlWebsite")};
        // An unknown tool leaves no entry, and false tells the caller that it was not handled
        // here.
        if (!known.contains(tool))
            return false;
        calls << QStringLiteral("target:") + tool;
        return true;
    }

    // The browser of the start page and the help: pages behind and ahead of the shown one.
    int pagesBehind = 0;
    // Going back raises this and going forward lowers it; the sum of both counters stays the same.
    int pagesAhead = 0;
    bool browserCanGoBack() const override { return pagesBehind > 0; }
    bool browserCanGoForward() const override { return pagesAhead > 0; }
    bool browserGoBack() override
    {
        // Recorded before the check, so an attempt with no page behind also shows up in the list.
        calls << QStringLiteral("browserBack");
        if (pagesBehind == 0)
            return false;
        // The shown page moves to the other side: 2 behind and 0 ahead become 1 and 1.
        --pagesBehind;
        ++pagesAhead;
        return true;
    }
    bool browserGoForward() override
    {
        calls << QStringLiteral("browserForward");
        // The mirror image of going back: with nothing ahead the counters stay as they are and the
        // caller gets false.
        if (pagesAhead == 0)
            return false;
        --pagesAhead;
        ++pagesBehind;
        return true;
    }
};
