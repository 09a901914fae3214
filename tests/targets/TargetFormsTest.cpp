/*
 * Builds the target dialogs on a settings store and a scripted message box service, works their
 * widgets as a user would, and checks the texts, the answers and the values that reach the store.
 * Each test gets its own fixture object, so boxes.shown starts empty and a size of 1 means the
 * first box of that test. The steps inside a test build on one another: a dialog stays open on the
 * page its last click left. Screenshots and a printed page also go to the output directory.
 */
#include "targets/frmDialerWarnfenster.h"
#include "targets/frmFoundRNAConn.h"
#include "targets/frmSetISDNZone.h"
#include "targets/frmSetRasZoneNeu.h"
#include "targets/frmVerbNeu.h"

#include "TestEnv.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::targets;

namespace {
const QString kFormsOptions = QStringLiteral("Max_Options");
const QString kFormsPhonebook = QStringLiteral("Max_Phonebook");

// The window stays shown afterwards, and callers rely on that for their isVisible checks. A failed
// ASSERT here leaves this helper, not the calling test.
void saveShot(QWidget& w, const QString& name)
{
    w.show();
    QCoreApplication::processEvents();
    const QString path = QDir(test::outputDir()).filePath(name);
    ASSERT_TRUE(w.grab().save(path)) << path.toStdString();
}

class TargetsForms : public ::testing::Test {
protected:
    // The counter goes up before it is used, so the files are forms-1.ini, forms-2.ini and so on.
    TargetsForms() : store(QDir(test::homeDir()).filePath(QStringLiteral("forms-%1.ini").arg(++s_count)))
    {
        store.setAutoSync(false);
    }
    // Static because gtest builds a new fixture object per test; a plain member would restart at 0
    // and give each test forms-1.ini.
    static inline int s_count = 0;
    settings::SettingsStore store;
    sys::ScriptedMessageBoxService boxes;
};
} // namespace

TEST_F(TargetsForms, IsdnDialogButtons)
{
    frmSetISDNZone dlg(store, kFormsPhonebook, "0211555", {"Tarif A", "Tarif B"}, boxes);
    dlg.setHelpText(IsdnStatusReceiver::helpText("0211555"));
    saveShot(dlg, "targets-frmSetISDNZone.png");
    EXPECT_EQ(dlg.windowTitle(), "Vantrel - Neue ISDN-Verbindung erkannt");

    dlg.Command2->click();   // no name: warning, dialog stays
    // ASSERT, not EXPECT, because the next line reads shown[0].
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].text, IsdnTargetChoice::nameMissingText());
    EXPECT_TRUE(dlg.isVisible());

    // The blanks must be trimmed: the target comes back as "Mailbox".
    dlg.txtVerbName->setText(" Mailbox ");
    dlg.cmbProvider->setCurrentText("Tarif B");
    dlg.Command2->click();
    EXPECT_EQ(dlg.answer(), IsdnTargetAnswer::Record);
    EXPECT_EQ(dlg.target(), "Mailbox");
    EXPECT_EQ(store.get(kFormsPhonebook, "ISDN2Provider_0211555"), "Tarif B");

    // Another number gives other keys, so nothing stored by the first dialog can satisfy these
    // checks. The typed name must not be stored on cancel.
    frmSetISDNZone cancel(store, kFormsPhonebook, "0211666", {}, boxes);
    cancel.show();
    cancel.txtVerbName->setText("X");
    cancel.Command3->click();
    EXPECT_EQ(cancel.answer(), IsdnTargetAnswer::Cancel);
    EXPECT_FALSE(store.contains(kFormsPhonebook, "ISDN2Connection_0211666"));

    frmSetISDNZone never(store, kFormsPhonebook, "0211777", {}, boxes);
    never.show();
    never.Command1->click();
    EXPECT_EQ(never.answer(), IsdnTargetAnswer::NeverRecord);
    // A refusal is stored as this text under the connection key, the key that cancelling leaves
    // absent.
    EXPECT_EQ(store.get(kFormsPhonebook, "ISDN2Connection_0211777"), "Don't record");
}

TEST_F(TargetsForms, DialUpDialogWarningAndCloseBox)
{
    int hungUp = 0;
    // This number opens the dialog on its warning page. Command2 then leads through the question
    // and the tariff page to the last page, where it reads "OK".
    frmSetRasZoneNeu dlg(store, kFormsPhonebook, "Net", "09005566", {}, {"Tarif A", "Tarif B"}, boxes,
                         [&] { ++hungUp; });
    dlg.setInfoText("Vantrel hat die neue Verbindung Net erkannt.");
    saveShot(dlg, "targets-frmSetRasZoneNeu-warning.png");
    EXPECT_TRUE(dlg.cmdTrennen->isVisible());
    EXPECT_EQ(dlg.lblHeader->text(), "Vorsicht! Teuere Verbindung erkannt!");
    // Hanging up calls the callback but does not turn the page; the button goes away with the next
    // Command2 click.
    dlg.cmdTrennen->click();
    EXPECT_EQ(hungUp, 1);

    dlg.close();   // refused before the last page
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("Sie können jetzt nicht abbrechen!"));

    dlg.Command2->click();
    EXPECT_FALSE(dlg.cmdTrennen->isVisible());
    saveShot(dlg, "targets-frmSetRasZoneNeu-question.png");
    EXPECT_EQ(dlg.lblInfo1->text(), "Vantrel hat die neue Verbindung Net erkannt.");
    dlg.Command2->click();   // "Ja": the tariff page
    EXPECT_TRUE(dlg.cmbProvider->isVisible());
    dlg.cmbProvider->setCurrentText("Tarif B");
    saveShot(dlg, "targets-frmSetRasZoneNeu-tariff.png");
    dlg.Command2->click();
    EXPECT_EQ(dlg.Command2->text(), "OK");
    dlg.close();             // the close box on the last page stores as "OK"
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(store.get(kFormsPhonebook, "RASProvider_Net"), "Tarif B");
    EXPECT_EQ(store.get(kFormsPhonebook, "RASConnection_Net", "<none>"), "");
}

TEST_F(TargetsForms, ManualDialog)
{
    // Each name in the list ends with the separator *#+. "büro" is refused below although only
    // "Büro" is stored, so the comparison ignores case.
    store.save(kFormsPhonebook, "ManualConnections", "Büro*#+");
    QStringList started;
    // Records the target and adds "+" when the choice was saved, so one string shows both.
    frmVerbNeu dlg(store, kFormsPhonebook, {"Tarif A"}, boxes,
                   [&](const ManualTargetChoice& c) { started << c.target() + (c.saved() ? "+" : ""); });
    saveShot(dlg, "targets-frmVerbNeu.png");
    EXPECT_EQ(dlg.cmbProvider->currentText(), "(Keiner)");
    dlg.chkSpeichern->setChecked(true);
    dlg.txtVerbName->setText("büro");
    dlg.Command2->click();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("Ein Verbindungsziel mit dem Namen \"büro\""));
    EXPECT_TRUE(started.isEmpty());
    dlg.txtVerbName->setText("Labor");
    dlg.Command2->click();
    EXPECT_EQ(started, QStringList({"Labor+"}));
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(TargetsForms, DialerWarningWindowAndPrint)
{
    bool closed = false;
    // Created with new because the window deletes itself after closing; the QPointer turns null
    // when that has happened.
    auto* w = new frmDialerWarnfenster(store, kFormsOptions, "09001234567",
                                       {"https://example.org/antidialer", "https://example.org/dialer-info"});
    QPointer<frmDialerWarnfenster> guard(w);
    w->setOnClosed([&] { closed = true; });
    saveShot(*w, "targets-frmDialerWarnfenster.png");
    EXPECT_EQ(w->windowTitle(), "Vantrel - 0900-Überwachung");
    EXPECT_EQ(w->lblNumberInfo->text(), "Es wurde eben folgende teuere Rufnummer angewählt:\n09001234567");

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = QDir(test::outputDir()).filePath("targets-frmDialerWarnfenster.pdf");
    printer.setOutputFileName(pdf);
    w->printTo(printer, QDate(2004, 2, 3));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
    EXPECT_GT(f.size(), 5000);
    // The same page at 40 dpi (A4) as a picture to look at.
    QImage page(331, 468, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the white comparisons below need this fill.
    page.fill(Qt::white);
    // 1575 dots per metre times 0.0254 is about 40 dpi; 331 by 468 pixels are then 210 by 297 mm.
    page.setDotsPerMeterX(1575);
    page.setDotsPerMeterY(1575);
    {
        // The block ends the painter before the image is saved and read.
        QPainter p(&page);
        w->paintPage(p, 40, 40, QRect(10, 10, 311, 448), QDate(2004, 2, 3));
    }
    EXPECT_TRUE(page.save(QDir(test::outputDir()).filePath("targets-frmDialerWarnfenster-page.png")));
    // The picture starts one inch (40 px) from the corner.
    EXPECT_NE(page.pixel(41, 41), QColor(Qt::white).rgb());
    EXPECT_EQ(page.pixel(38, 200), QColor(Qt::white).rgb());

    // Stored after the window was built, yet the OK click keeps it and appends "09001234567x", so
    // the list is read no earlier than this.
    store.save(kFormsOptions, "DialerWarningWhitelist", "0800*x");
    w->chkNichtMehrWarnen->setChecked(true);
    w->cmdOK->click();
    QCoreApplication::processEvents();
    // processEvents outside a running event loop leaves deferred deletions pending, so they are
    // sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(store.get(kFormsOptions, "DialerWarningWhitelist"), "0800*x09001234567x");

    // The simulation adds nothing.
    auto* sim = new frmDialerWarnfenster(store, kFormsOptions, "DIES IST NUR EINE SIMULATION!", {});
    sim->show();
    // Text in place of a number is shown in brackets, while a number stands bare on its line.
    EXPECT_TRUE(sim->lblNumberInfo->text().endsWith("\n(DIES IST NUR EINE SIMULATION!)"));
    sim->chkNichtMehrWarnen->setChecked(true);
    sim->cmdOK->click();
    EXPECT_EQ(store.get(kFormsOptions, "DialerWarningWhitelist"), "0800*x09001234567x");
}

TEST_F(TargetsForms, FoundConnectionNoticeClosesAfterTimer)
{
    sys::ManualClock clock;
    frmFoundRNAConn notice(clock);
    notice.setTexts("Net", "Noch 12 Freiminuten", "Letzte Verbindung:  vor 2 Stunden");
    saveShot(notice, "targets-frmFoundRNAConn.png");
    EXPECT_TRUE(notice.testAttribute(Qt::WA_ShowWithoutActivating));
    // The notice closes at 7500 ms: still there at 7499, gone one millisecond later.
    clock.advance(7499);
    EXPECT_TRUE(notice.isVisible());
    clock.advance(1);
    EXPECT_FALSE(notice.isVisible());

    QString handedBack;
    // The clock does not move here, so the click alone closes the notice and hands back its tag.
    frmFoundRNAConn clicked(clock);
    clicked.setTag("4242");
    clicked.setOnClick([&](const QString& tag) { handedBack = tag; });
    clicked.show();
    QTest::mouseClick(clicked.txtConn, Qt::LeftButton);
    EXPECT_EQ(handedBack, "4242");
    EXPECT_FALSE(clicked.isVisible());
}
