/*
 * Checks the decisions behind the dialogs that ask about a new connection target, without showing
 * any window. Each choice object takes the user's input, checks it and writes its answer into the
 * phonebook group of a settings store, from which the tests read it back. ISDN answers are keyed
 * by number, manual and dial-up answers by name. Each kind also keeps a list of its targets, with
 * "*#+" after every entry. The dialer warning instead extends a whitelist in the options group.
 */
#include "targets/DialerWarning.h"
#include "targets/IsdnTargetChoice.h"
#include "targets/ManualTargetChoice.h"
#include "targets/RasTargetChoice.h"

#include "TestEnv.h"
#include "settings/SettingsStore.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::targets;

namespace {
const QString kChoiceOptions = QStringLiteral("Max_Options");
const QString kChoicePhonebook = QStringLiteral("Max_Phonebook");

class TargetsChoice : public ::testing::Test {
protected:
    TargetsChoice() : store(QDir(test::homeDir()).filePath(QStringLiteral("choice-%1.ini").arg(++s_count)))
    {
        store.setAutoSync(false);
    }
    QString pb(const QString& key) const { return store.get(kChoicePhonebook, key, QStringLiteral("<none>")); }
    static inline int s_count = 0;
    settings::SettingsStore store;
};
} // namespace

TEST_F(TargetsChoice, IsdnRecordNeverAndUnknown)
{
    IsdnTargetChoice empty(store, kChoicePhonebook, "0211555");
    // A name of blanks counts as missing, and the check comes before any write, so the connection
    // key is still absent afterwards.
    EXPECT_EQ(empty.record("   ", "Tarif A"), IsdnTargetChoice::Result::NameMissing);
    EXPECT_EQ(pb("ISDN2Connection_0211555"), "<none>");

    IsdnTargetChoice a(store, kChoicePhonebook, "0211555");
    // The name is trimmed before it is stored, and both target() and the phonebook give "Mailbox".
    EXPECT_EQ(a.record("  Mailbox ", "Tarif A"), IsdnTargetChoice::Result::Done);
    EXPECT_EQ(a.target(), "Mailbox");
    EXPECT_EQ(pb("ISDN2Target_0211555"), "Mailbox");
    EXPECT_EQ(pb("ISDN2Connection_0211555"), "");
    EXPECT_EQ(pb("ISDN2Provider_0211555"), "Tarif A");

    IsdnTargetChoice b(store, kChoicePhonebook, "0211666");
    // Refusing needs no name: a blank one is replaced by a fixed text instead of being rejected as
    // in record().
    b.neverRecord("  ");
    EXPECT_EQ(pb("ISDN2Target_0211666"), "(Nicht angegeben)");
    EXPECT_EQ(pb("ISDN2Connection_0211666"), "Don't record");
    EXPECT_EQ(pb("ISDN2Connections"), "0211555*#+0211666*#+");   // in the order asked

    // "UNBEKANNT": recorded with or without a name, nothing stored.
    IsdnTargetChoice u(store, kChoicePhonebook, "UNBEKANNT");
    EXPECT_EQ(u.record("", "Tarif A"), IsdnTargetChoice::Result::Done);
    u.neverRecord("x");
    EXPECT_EQ(store.keys(kChoicePhonebook).filter("UNBEKANNT").size(), 0);
    EXPECT_EQ(pb("ISDN2Connections"), "0211555*#+0211666*#+");

    // Signs from the line never reach a key.
    IsdnTargetChoice odd(store, kChoicePhonebook, "02 11/7>7");
    // The blank, slash and ">" are dropped, so "02 11/7>7" is stored under 021177.
    odd.neverRecord("Odd");
    EXPECT_EQ(pb("ISDN2Target_021177"), "Odd");
}

TEST_F(TargetsChoice, ManualTargets)
{
    store.save(kChoicePhonebook, "ManualConnections", "Büro*#+Zeta*#+");
    ManualTargetChoice m(store, kChoicePhonebook);
    const struct {
        const char* name;
        bool save;
        ManualTargetChoice::Result result;
    } cases[] = {
        {"  ", true, ManualTargetChoice::Result::NameMissing},
        {"BÜRO", true, ManualTargetChoice::Result::NameTaken},   // without case, umlauts too
        {" zeta ", true, ManualTargetChoice::Result::NameTaken},
        {"", false, ManualTargetChoice::Result::Start},          // unsaved, no target name
    };
    // Names are trimmed and compared without case before anything is saved. The last row is the
    // only one that starts, and the checks after the loop read the state it leaves: no target
    // name, its tariff held in the object and the stored list unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(m.start(QString::fromUtf8(c.name), "(Keiner)", c.save), c.result) << c.name;
    EXPECT_EQ(m.target(), "");
    EXPECT_FALSE(m.saved());
    EXPECT_EQ(m.unsavedTariff(), "(Keiner)");
    EXPECT_EQ(pb("ManualConnections"), "Büro*#+Zeta*#+");

    EXPECT_EQ(m.start(" Alpha ", "(Keiner)", true), ManualTargetChoice::Result::Start);
    EXPECT_TRUE(m.saved());
    // "(Keiner)" stands for no tariff and is saved as an empty value, whereas the unsaved start
    // above hands it back as it was given.
    EXPECT_EQ(pb("ManualProvider_Alpha"), "");
    EXPECT_EQ(pb("ManualConnection_Alpha"), "");
    EXPECT_EQ(m.start("a/b", "Tarif A", true), ManualTargetChoice::Result::Start);
    EXPECT_EQ(pb("ManualProvider_a/b"), "Tarif A");
    // Uppercase letters sort before lowercase ones by character code, so "a/b" comes after "Zeta".
    // The slash stays in the name and in its keys, unlike in ISDN numbers.
    EXPECT_EQ(pb("ManualConnections"), "Alpha*#+Büro*#+Zeta*#+a/b*#+");   // binary order
    EXPECT_EQ(ManualTargetChoice::nameTakenText("X"),
              "Ein Verbindungsziel mit dem Namen \"X\" ist bereits vorhanden!\n"
              "Wählen Sie einen anderen Namen für dieses Verbindungsziel.");
}

TEST_F(TargetsChoice, DialUpPagesAndStore)
{
    // Premium number: the warning page first; "Nein" + "OK" stores Don't record with
    // the tariff shown.
    RasTargetChoice c(store, kChoicePhonebook, "Net", "09005566", {"Dial-In"}, {"Tarif A", "Net"});
    EXPECT_EQ(c.page(), RasTargetChoice::Page::Warning);
    EXPECT_EQ(c.header(), "Vorsicht! Teuere Verbindung erkannt!");
    EXPECT_TRUE(c.warningText().contains("Die vollständige eben gewählte Rufnummer lautet:\n09005566\n\n"));
    EXPECT_EQ(c.tariff(), "Net");   // the tariff named like the target wins
    // Closing is refused on the warning page, so the user has to go on to the question.
    EXPECT_FALSE(c.closeRequested());
    EXPECT_FALSE(c.next());
    EXPECT_EQ(c.header(), "Neue 0900-Verbindung erkannt!");
    c.setRecord(false);
    EXPECT_FALSE(c.next());
    EXPECT_EQ(c.page(), RasTargetChoice::Page::Refused);
    EXPECT_TRUE(c.next());
    // The tariff is stored along with the refusal.
    EXPECT_EQ(pb("RASConnection_Net"), "Don't record");
    EXPECT_EQ(pb("RASProvider_Net"), "Net");

    // An ordinary number skips the warning page. No tariff is named "Alt", so "Dial-In" from the
    // fifth argument is preselected, although the last argument doesn't list it.
    RasTargetChoice d(store, kChoicePhonebook, "Alt", "0211", {"Dial-In"}, {"Tarif A"});
    EXPECT_EQ(d.page(), RasTargetChoice::Page::Question);
    EXPECT_EQ(d.tariff(), "Dial-In");
    EXPECT_FALSE(d.next());
    EXPECT_EQ(d.page(), RasTargetChoice::Page::Tariff);
    d.setTariff("Tarif A");
    EXPECT_FALSE(d.next());
    EXPECT_TRUE(d.info2().startsWith("Vantrel wird Verbindungen mit Alt in Zukunft automatisch aufzeichnen und "
                                     "dabei den Tarif A-Tarif berechnen."));
    EXPECT_TRUE(d.closeRequested());   // the close box on the last page is "OK"
    EXPECT_EQ(pb("RASConnection_Alt"), "");
    // Sorted by name: "Alt" was stored after "Net" but stands before it.
    EXPECT_EQ(pb("RASConnections"), "Alt*#+Net*#+");

    // Asked again (no tariff before): listed once.
    RasTargetChoice again(store, kChoicePhonebook, "Alt", "0211", {}, {"Tarif A"});
    // Three steps lead from the question over the tariff and the closing page to the final "OK",
    // which stores the answer.
    again.next();
    again.next();
    again.next();
    EXPECT_EQ(pb("RASConnections"), "Alt*#+Net*#+");

    // No tariff to choose: recorded without one, and the text says so.
    RasTargetChoice none(store, kChoicePhonebook, "Leer", "0211", {}, {});
    none.next();
    none.next();
    EXPECT_TRUE(none.info2().startsWith("Vantrel wird Verbindungen mit Leer in Zukunft automatisch aufzeichnen, aber "
                                        "noch ohne Tarif keine Gebühren berechnen."));
    none.next();
    // Both values are stored empty rather than left out: the target is recorded, and no tariff is
    // assigned.
    EXPECT_EQ(pb("RASConnection_Leer"), "");
    EXPECT_EQ(pb("RASProvider_Leer"), "");
}

TEST_F(TargetsChoice, DialerWhitelistAction)
{
    // Returns whether the whitelist was extended. The simulation text is not a number and is
    // refused even with the flag set; a real number is refused without the flag.
    EXPECT_FALSE(DialerWarning::acknowledge(store, kChoiceOptions, DialerWarning::kSimulation, true));
    EXPECT_FALSE(DialerWarning::acknowledge(store, kChoiceOptions, "0900555", false));
    EXPECT_EQ(store.get(kChoiceOptions, "DialerWarningWhitelist"), "");
    store.save(kChoiceOptions, "DialerWarningWhitelist", "0800*x");
    EXPECT_TRUE(DialerWarning::acknowledge(store, kChoiceOptions, "0900555", true));
    // The number is appended with its closing "x", the mark without which an entry would exempt
    // nothing, and the existing "0800*x" stays in front.
    EXPECT_EQ(store.get(kChoiceOptions, "DialerWarningWhitelist"), "0800*x0900555x");
    EXPECT_EQ(DialerWarning::numberInfo(DialerWarning::kSimulation),
              "Es wurde eben folgende teuere Rufnummer angewählt:\n(DIES IST NUR EINE SIMULATION!)");
}
