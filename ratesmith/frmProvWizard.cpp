/*
 * Leads the user through a stack of pages that adds a tariff, either from a tariff file or by
 * hand. m_state holds the current page number and decides what "Weiter", "Zurück" and cancelling
 * do. The file path runs through pages 1, 2, 3 if a billing day is needed, 4 and 5; the manual
 * path runs through 1, 2, 10, 11 and, after a separate properties dialog, 5. The pages collect
 * m_tariffName, m_billingDay and m_nextBilling, and the store is written in import() or
 * handOver(). Both paths meet in finished(), which sets up the closing page.
 */
#include "frmProvWizard.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include "BillingDate.h"
#include "EntryNumbers.h"
#include "TariffImport.h"
#include "TariffSave.h"
#include "frmProviderEigensch.h"
#include "settings/SettingsStore.h"
#include "tariffile/TariffFileReader.h"
#include "ui/TahomaFont.h"

namespace vantrel::ratesmith {

namespace {

// Separates lines in the texts of this wizard. Message boxes get it unchanged through the
// services, while label texts go through wizardShown() first.
const QChar kProvWizardCR(13);

// Takes the text by value, so the replacement works on a copy. Labels need the line feed to break
// the line.
QString wizardShown(QString text)
{
    return text.replace(kProvWizardCR, QLatin1Char('\n'));
}

QLabel* textLabel(QWidget* page, const char* name, const QString& text = QString())
{
    auto* l = new QLabel(wizardShown(text), page);
    l->setObjectName(QString::fromUtf8(name));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// The object name given to large headings is what the constructor searches for when it restores
// their typeface after the switch to Tahoma. A large heading without it would lose Arial.
QLabel* heading(QWidget* page, const QString& text, bool large = false)
{
    auto* l = new QLabel(text, page);
    QFont f = l->font();
    f.setBold(true);
    if (large) {
        f.setFamily(QStringLiteral("Arial"));
        f.setPointSize(12);
        l->setObjectName(QStringLiteral("lblGrosseUeberschrift"));
    }
    l->setFont(f);
    return l;
}

// A page with the wizard's side picture (welcome and end).
QWidget* sidePage(const char* name, QStyle* style)
{
    // Created without a parent; the page stack takes ownership when the page is added to it.
    auto* page = new QWidget;
    page->setObjectName(QString::fromUtf8(name));
    // Without this the page would not paint its own background, and the white set in the palette
    // would not show.
    page->setAutoFillBackground(true);
    QPalette white = page->palette();
    white.setColor(QPalette::Window, Qt::white);
    page->setPalette(white);
    auto* h = new QHBoxLayout(page);
    auto* picture = new QLabel(page);
    picture->setObjectName(QStringLiteral("imgSeite"));
    picture->setPixmap(style->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32).scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    picture->setFixedWidth(130);
    h->addWidget(picture);
    // The empty column must stay the second item of the row, because textColumn() fetches it by
    // index 1.
    h->addLayout(new QVBoxLayout, 1);
    return page;
}

// Valid just for pages made by sidePage(). The cast is unchecked, so another layout at index 1
// would be undefined behaviour.
QVBoxLayout* textColumn(QWidget* sidePageWidget)
{
    return static_cast<QVBoxLayout*>(sidePageWidget->layout()->itemAt(1)->layout());
}

} // namespace

// The state, services and settings are held by reference and must outlive the wizard. The date is
// copied once, so the billing date, the new tariff and the settings entry all rest on the same day
// even if midnight passes.
frmProvWizard::frmProvWizard(const EditorState& state, EditorServices& services, settings::SettingsStore& settings,
                             const QDate& today, QWidget* parent)
    : QDialog(parent), m_st(state), m_services(services), m_settings(settings), m_today(today),
      m_store(state.providerDatabase)
{
    setObjectName(QStringLiteral("frmProvWizard"));
    setWindowTitle(QStringLiteral("Vantrel - Assistent zum Hinzufügen von Tarifen"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages, 1);

    pic1 = sidePage("pic1", style());
    {
        QVBoxLayout* c = textColumn(pic1);
        c->addWidget(heading(pic1, QStringLiteral("Willkommen"), true));
        c->addWidget(textLabel(pic1, "lblWillkommen",
                               QStringLiteral("Mit Hilfe dieses Assistenten können Sie Vantrel zusätzliche, eigene "
                                              "Tarife hinzufügen. Diese stehen danach für Gebührenberechnung und "
                                              "Tarifvergleiche zur Verfügung.")));
        c->addWidget(textLabel(pic1, "lblBeginnen", QStringLiteral("Klicken Sie auf \"Weiter\", um zu beginnen.")));
        c->addStretch();
    }
    pic2 = new QWidget;
    pic2->setObjectName(QStringLiteral("pic2"));
    {
        auto* g = new QGridLayout(pic2);
        g->addWidget(heading(pic2, QStringLiteral("Tarifdaten selbst eingeben oder aus einer Tarifdatei importieren")),
                     0, 0, 1, 2);
        g->addWidget(textLabel(pic2, "lblTarifdatei",
                               QStringLiteral("Wenn Sie eine Vantrel-Tarifdatei für Ihren Tarif besitzen, können Sie "
                                              "diese jetzt angeben. Vantrel wird dann die Tarifdaten direkt aus dieser "
                                              "Datei auslesen, und Sie müssen die Tarifdaten nicht selbst eingeben.")),
                     1, 0, 1, 2);
        g->addWidget(textLabel(pic2, "lblFrage",
                               QStringLiteral("Besitzen Sie eine Vantrel-Tarifdatei für Ihren Tarif?")),
                     2, 0, 1, 2);
        optKeineTarifdatei = new QRadioButton(QStringLiteral("Nein, ich besitze keine solche Datei"), pic2);
        optKeineTarifdatei->setObjectName(QStringLiteral("optKeineTarifdatei"));
        optTarifdatei = new QRadioButton(QStringLiteral("Ja, eine Vantrel-Tarifdatei für meinen Internet-Tarif "
                                                        "befindet sich hier:"),
                                         pic2);
        optTarifdatei->setObjectName(QStringLiteral("optTarifdatei"));
        optKeineTarifdatei->setChecked(true);
        txtTarifdateiPfad = new QLineEdit(pic2);
        txtTarifdateiPfad->setObjectName(QStringLiteral("txtTarifdateiPfad"));
        txtTarifdateiPfad->setAccessibleName(QStringLiteral("Pfad der Tarifdatei"));
        cmdDurchsuchen = new QPushButton(QStringLiteral("Durchsuchen..."), pic2);
        cmdDurchsuchen->setObjectName(QStringLiteral("cmdDurchsuchen"));
        // Matches the preselected "Nein". The signal that keeps these two in step is connected
        // further down, after that choice was made.
        txtTarifdateiPfad->setEnabled(false);
        cmdDurchsuchen->setEnabled(false);
        g->addWidget(optKeineTarifdatei, 3, 0, 1, 2);
        g->addWidget(optTarifdatei, 4, 0, 1, 2);
        g->addWidget(txtTarifdateiPfad, 5, 0);
        g->addWidget(cmdDurchsuchen, 5, 1);
        g->setRowStretch(6, 1);
        // One connection covers both directions: the two options exclude each other, so choosing
        // "Nein" unchecks this one and fires the signal with false.
        connect(optTarifdatei, &QRadioButton::toggled, this, [this](bool on) {
            txtTarifdateiPfad->setEnabled(on);
            cmdDurchsuchen->setEnabled(on);
            if (on)
                txtTarifdateiPfad->setFocus();
        });
        connect(cmdDurchsuchen, &QPushButton::clicked, this, &frmProvWizard::cmdDurchsuchen_Click);
    }
    pic3 = new QWidget;
    pic3->setObjectName(QStringLiteral("pic3"));
    {
        auto* g = new QGridLayout(pic3);
        g->addWidget(heading(pic3, QStringLiteral("Abrechnungstag")), 0, 0, 1, 3);
        // Left empty here, like Label7 below: both texts depend on the chosen tariff file and are
        // filled in by filePage().
        lblFreistunden = textLabel(pic3, "lblFreistunden");
        g->addWidget(lblFreistunden, 1, 0, 1, 3);
        txtAbschluss = new QLineEdit(QStringLiteral("1"), pic3);
        txtAbschluss->setObjectName(QStringLiteral("txtAbschluss"));
        txtAbschluss->setAccessibleName(QStringLiteral("Abrechnungstag"));
        // Limits the length and not the kind of characters; billingDayPage() checks the value
        // itself.
        txtAbschluss->setMaxLength(5);
        txtAbschluss->setFixedWidth(50);
        Label7 = textLabel(pic3, "Label7");
        g->addWidget(new QLabel(QStringLiteral("An jedem"), pic3), 2, 0);
        g->addWidget(txtAbschluss, 2, 1);
        g->addWidget(Label7, 2, 2);
        g->setColumnStretch(2, 1);
        g->setRowStretch(3, 1);
    }
    pic4 = new QWidget;
    pic4->setObjectName(QStringLiteral("pic4"));
    {
        auto* v = new QVBoxLayout(pic4);
        v->addWidget(heading(pic4, QStringLiteral("Fertigstellen des Assistenten")));
        Label9 = textLabel(pic4, "Label9");
        v->addWidget(Label9);
        v->addStretch();
    }
    pic5 = sidePage("pic5", style());
    {
        QVBoxLayout* c = textColumn(pic5);
        c->addWidget(heading(pic5, QStringLiteral("Tarif hinzugefügt"), true));
        Label10 = textLabel(pic5, "Label10");
        Label11 = textLabel(pic5, "Label11");
        c->addWidget(Label10);
        c->addWidget(Label11);
        c->addStretch();
    }
    pic10 = new QWidget;
    pic10->setObjectName(QStringLiteral("pic10"));
    {
        auto* v = new QVBoxLayout(pic10);
        v->addWidget(heading(pic10, QStringLiteral("Bezeichnung des neuen Tarifs")));
        Label12 = textLabel(pic10, "Label12",
                            QStringLiteral("Da Sie über keine Tarifdatei für Ihren Tarif verfügen, ist es erforderlich, "
                                           "dass Sie die Tarifdaten für Ihren Tarif nun selbst eingeben. Dieser "
                                           "Assistent wird Sie hierbei Schritt für Schritt begleiten und bei der "
                                           "Angabe der Tarife unterstützen.")
                                + kProvWizardCR + kProvWizardCR
                                + QStringLiteral("Geben Sie zunächst die Bezeichnung Ihres Tarifs an. Sie können als "
                                                 "Bezeichnung auch den Namen des Anbieters angeben."));
        v->addWidget(Label12);
        v->addWidget(new QLabel(QStringLiteral("Geben Sie die Bezeichnung des Tarifs an:"), pic10));
        txtProvider = new QLineEdit(pic10);
        txtProvider->setObjectName(QStringLiteral("txtProvider"));
        txtProvider->setAccessibleName(QStringLiteral("Bezeichnung des Tarifs"));
        txtProvider->setMaxLength(50);
        // Lets eventFilter() see key presses before the box does, which is how "&" is kept from
        // being typed.
        txtProvider->installEventFilter(this);
        v->addWidget(txtProvider);
        v->addWidget(new QLabel(QStringLiteral("Beispiel: T-Online eco"), pic10));
        v->addStretch();
    }
    pic11 = new QWidget;
    pic11->setObjectName(QStringLiteral("pic11"));
    {
        auto* g = new QGridLayout(pic11);
        auto* icon = new QLabel(pic11);
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
        g->addWidget(icon, 0, 0, Qt::AlignTop);
        g->addWidget(heading(pic11, QStringLiteral("Wie ist ein Tarif in Vantrel aufgebaut?")), 0, 1);
        Label14 = textLabel(pic11, "Label14");
        g->addWidget(Label14, 1, 0, 1, 2);
        g->setColumnStretch(1, 1);
        g->setRowStretch(2, 1);
    }
    // Adding hands the pages over to the stack. The order has no meaning for the flow, since
    // showPage() selects by widget and not by index.
    for (QWidget* p : {pic1, pic2, pic3, pic4, pic5, pic10, pic11})
        m_pages->addWidget(p);

    auto* buttons = new QDialogButtonBox(this);
    // The action role makes the button box emit neither accepted() nor rejected() for this button
    // and the next, so moving on or closing is decided in the click handlers.
    cmdZurueck = buttons->addButton(QStringLiteral("< Zurück"), QDialogButtonBox::ActionRole);
    cmdZurueck->setObjectName(QStringLiteral("cmdZurück"));
    cmdWeiter = buttons->addButton(QStringLiteral("Weiter >"), QDialogButtonBox::ActionRole);
    cmdWeiter->setObjectName(QStringLiteral("cmdWeiter"));
    Command3 = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    Command3->setObjectName(QStringLiteral("Command3"));
    cmdZurueck->setEnabled(false);
    cmdWeiter->setDefault(true);
    layout->addWidget(buttons);
    connect(cmdZurueck, &QPushButton::clicked, this, &frmProvWizard::cmdZurueck_Click);
    connect(cmdWeiter, &QPushButton::clicked, this, &frmProvWizard::cmdWeiter_Click);
    // Goes to the overriding reject(), so the button asks the same question as the other ways of
    // cancelling.
    connect(Command3, &QPushButton::clicked, this, &frmProvWizard::reject);

    if (m_st.fTahoma) {
        ui::useTahomaWhereAvailable(this);
        // The two large headings keep their own face.
        for (QLabel* l : findChildren<QLabel*>(QStringLiteral("lblGrosseUeberschrift"))) {
            QFont f = l->font();
            f.setFamily(QStringLiteral("Arial"));
            l->setFont(f);
        }
    }
    // Integer division gives 493 by 346 pixels.
    resize(7404 / 15, 5196 / 15);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        // Centred across, and two pixels above the centre in height. With 1000 pixels available
        // and a height of 346 the offset is 327 - 2 = 325. The lower limit of 0 keeps the top edge
        // on the screen when the window is taller than the space.
        move(s.x() + (s.width() - width()) / 2, s.y() + std::max(0, (s.height() - height()) / 2 - 2));
    }
    showPage(1);
}

// Runs its own event loop in place of exec(), because handOver() hides the wizard while another
// dialog is open, and hiding a dialog ends its exec(). Here the loop ends with the signal that
// done() emits, so the wizard can disappear and come back in between.
int frmProvWizard::runModal()
{
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    show();
    loop.exec();
    return result();
}

// Sets the page number, the visible page and, on pages without input, the focus. The texts and
// enabled states of the buttons are left alone, so a caller that changes them for one page has to
// set them back itself.
void frmProvWizard::showPage(int state)
{
    m_state = state;
    // A number not tested here shows pic11, so a new page needs its own case in this chain as well
    // as in the two button handlers.
    QWidget* page = state == 1 ? pic1 : state == 2 ? pic2 : state == 3 ? pic3 : state == 4 ? pic4
        : state == 5                                                                      ? pic5
        : state == 10                                                                     ? pic10
                                                                                          : pic11;
    m_pages->setCurrentWidget(page);
    // Pages without a box to type in: Enter goes on.
    if (state == 1 || state == 4 || state == 5 || state == 11)
        cmdWeiter->setFocus();
}

bool frmProvWizard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtProvider) {
        // The type is tested first, which makes the cast valid. Comparing the produced text rather
        // than a key code works on every keyboard layout.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->text() == QStringLiteral("&")) {
            m_services.message(QStringLiteral("Das Zeichen '&' kann in Tarifbezeichnungen nicht verwendet werden!") + kProvWizardCR
                                   + QStringLiteral("Empfehlung: Verwenden Sie das Wort 'und' statt des Zeichens '&'."),
                               EditorServices::Icon::Exclamation);
            // Reports the key as handled, so the character does not reach the box.
            return true;
        }
        if (event->type() == QEvent::FocusIn)
            txtProvider->selectAll();
    }
    return QDialog::eventFilter(watched, event);
}

// Takes the wait cursor away before the message appears, so callers that have set one must not
// restore it again. For callers without one, such as filePage() and namePage(), the call does
// nothing, because Qt ignores it when no override is set.
void frmProvWizard::failed(const QString& text)
{
    QApplication::restoreOverrideCursor();
    m_services.message(text, EditorServices::Icon::Critical);
}

void frmProvWizard::cmdWeiter_Click()
{
    switch (m_state) {
    case 1:
        showPage(2);
        cmdZurueck->setEnabled(true);
        break;
    case 2:
        // Page 2 can be reached again through "Zurück", so the results of an earlier attempt are
        // dropped before the path is chosen. A billing day of 0 stands for none entered, and the
        // placeholder name holds until a file or the name page supplies the real one.
        m_billingDay = 0;
        m_tariffName = QStringLiteral("(Nicht aufgeführter Provider)");
        if (optKeineTarifdatei->isChecked()) {
            showPage(10);
            txtProvider->setFocus();
        } else {
            filePage();
        }
        // filePage() may have refused the path. The page number is then still 2, and the next
        // click tries again.
        break;
    case 3: billingDayPage(); break;
    case 4: import(); break;
    case 5: done(QDialog::Accepted); break;
    case 10: namePage(); break;
    case 11: handOver(); break;
    default: break;
    }
}

// Checks the file and moves on to page 3 or 4. On each refusal it returns before showPage(), so
// the user stays on page 2 with the path as typed.
void frmProvWizard::filePage()
{
    const QString path = txtTarifdateiPfad->text().trimmed();
    const QString browse = QStringLiteral("Sie können die Datei auch auswählen, indem Sie auf \"Durchsuchen\" klicken.");
    if (path.isEmpty()) {
        m_services.message(QStringLiteral("Sie haben keine Tarifdatei angegeben.") + kProvWizardCR
                               + QStringLiteral("Geben Sie den Speicherort und Dateinamen der Tarifdatei für Ihren "
                                                "Tarif an.")
                               + kProvWizardCR + browse,
                           EditorServices::Icon::Exclamation);
        cmdDurchsuchen->setFocus();
        return;
    }
    // A folder fails this test too, not just a missing path.
    if (!QFileInfo(path).isFile()) {
        m_services.message(QStringLiteral("Die angegebene Tarifdatei existiert nicht!") + kProvWizardCR
                               + QStringLiteral("Geben Sie den korrekten Speicherordner und Dateinamen der Tarifdatei "
                                                "an.")
                               + kProvWizardCR + browse,
                           EditorServices::Icon::Exclamation);
        cmdDurchsuchen->setFocus();
        return;
    }
    tariffile::TariffFileContent file;
    try {
        // Read here for its name and its need of a billing day. The content is not kept, and
        // import() reads the file again.
        file = tariffile::TariffFileReader::read(path);
        m_tariffName = file.name();
        // Tested before the next page, so the user does not answer further questions for a tariff
        // that cannot be added.
        if (m_store.tariffExists(m_tariffName)) {
            m_services.message(QStringLiteral("Die angegebene Tarifdatei enthält die Tarifdaten für ") + m_tariffName
                                   + QStringLiteral(".") + kProvWizardCR
                                   + QStringLiteral("In Vantrel ist bereits ein Tarif mit der Bezeichnung '")
                                   + m_tariffName + QStringLiteral("' eingerichtet!") + kProvWizardCR
                                   + QStringLiteral("Ein und derselbe Tarif kann nicht mehrfach in Vantrel "
                                                    "eingerichtet werden."),
                               EditorServices::Icon::Critical);
            return;
        }
    } catch (const db::DbError& e) {
        failed(TariffImport::errorText(e));
        return;
    }
    // A result means the tariff needs a billing day, and its two texts fill page 3. Without one,
    // page 3 is skipped.
    if (const auto texts = TariffImport::billingTexts(file, m_st)) {
        lblFreistunden->setText(wizardShown(texts->explanation));
        Label7->setText(texts->sentence);
        showPage(3);
        txtAbschluss->selectAll();
        txtAbschluss->setFocus();
        return;
    }
    // An earlier file may have left a date behind. It must be cleared, because import() passes it
    // on and cmdZurueck_Click() takes its presence as the sign that page 3 was visited.
    m_nextBilling.reset();
    Label9->setText(wizardShown(QStringLiteral("Vantrel ist bereit, die Tarifdaten für ") + m_tariffName
                          + QStringLiteral(" aus der angegebenen Tarifdatei zu importieren.") + kProvWizardCR + kProvWizardCR
                          + QStringLiteral("Klicken Sie auf \"Fertig stellen\", um den Vorgang abzuschließen.")));
    // showPage() does not change this text; "Zurück" on page 4 sets it back.
    cmdWeiter->setText(QStringLiteral("Fertig stellen"));
    showPage(4);
}

void frmProvWizard::billingDayPage()
{
    const long long day = leadingWholeNumber(txtAbschluss->text());
    // 0 is treated as a missing entry and gets a message of its own. The range test below handles
    // the rest: -1 and 32 are refused, 1 and 31 pass.
    if (day == 0) {
        m_services.message(QStringLiteral("Sie müssen den allmonatlichen Abrechnungstag für ") + m_tariffName
                               + QStringLiteral(" angeben, damit der ") + m_tariffName
                               + QStringLiteral("-Tarif erfolgreich in Vantrel eingerichtet werden kann."),
                           EditorServices::Icon::Exclamation);
        txtAbschluss->setFocus();
        return;
    }
    if (day < 0 || day > 31) {
        m_services.message(QStringLiteral("Geben Sie einen gültigen Tag zwischen dem 1. und 31. eines Monats an."),
                           EditorServices::Icon::Exclamation);
        txtAbschluss->setFocus();
        return;
    }
    // The range test has been passed, so narrowing to int loses nothing. The day and the date
    // derived from it are both handed to the import.
    m_billingDay = int(day);
    m_nextBilling = nextBillingDate(day, m_today);
    Label9->setText(wizardShown(QStringLiteral("Vantrel ist bereit, die Tarifdaten für ") + m_tariffName
                          + QStringLiteral(" aus der angegebenen Tarifdatei zu importieren.") + kProvWizardCR + kProvWizardCR
                          + QStringLiteral("Klicken Sie auf \"Fertig stellen\", um den Vorgang abzuschließen.")));
    cmdWeiter->setText(QStringLiteral("Fertig stellen"));
    showPage(4);
}

// Writes the tariff from the file to the store. On failure the page number stays 4, so the user
// can press the button again or go back.
void frmProvWizard::import()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The file is read afresh, and the name is taken from this reading, so the closing page
        // names what was really imported.
        const tariffile::TariffFileContent file =
            tariffile::TariffFileReader::read(txtTarifdateiPfad->text().trimmed());
        m_tariffName = file.name();
        // Stays 1 unless there is a question about the currency and the user agrees to it. An
        // empty question means there is nothing to ask.
        double divisor = 1;
        const QString question = TariffImport::euroQuestion(file, m_tariffName, m_st.bLand);
        if (!question.isEmpty()) {
            // The wait cursor is lifted while the user answers and set again afterwards. That
            // keeps exactly one override in place, which either failed() or the last line of this
            // method removes.
            QApplication::restoreOverrideCursor();
            if (m_services.askYesNo(question))
                divisor = TariffImport::euroDivisor(m_st.bLand);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        TariffImport::run(m_store, file, divisor, m_st.bLand, m_billingDay, m_nextBilling);
    } catch (const db::DbError& e) {
        failed(TariffImport::errorText(e));
        return;
    }
    finished(true);
    // Sent after run() has returned without an error, so the notice is not given for a failed
    // import. An empty hWndCaller means there is no window to tell.
    if (!m_st.hWndCaller.isEmpty())
        m_services.sendNotice(m_st.hWndCaller, QString::fromLatin1(kTariffsChangedNotice));
    QApplication::restoreOverrideCursor();
}

// Shared end of both paths; the flag chooses between two closing hints. It is a different function
// from the signal QDialog::finished, which runModal() waits for, and calling it does not close the
// wizard.
void frmProvWizard::finished(bool imported)
{
    // The tariff is stored by now, so there is nothing to go back to or to cancel. The remaining
    // button closes the wizard.
    cmdZurueck->setEnabled(false);
    Command3->setEnabled(false);
    Label10->setText(m_tariffName
                     + QStringLiteral(" wurde erfolgreich als Tarif in Vantrel eingerichtet! Sie können von nun an auch "
                                      "diesen Tarif mit Vantrel berechnen lassen."));
    Label11->setText(imported ? QStringLiteral("Wechseln Sie nach dem Schließen des Assistenten zu "
                                               "\"Verbindungsziele\", wenn Sie den hinzugefügten Tarif einem Ihrer "
                                               "Verbindungsziele zuordnen möchten.")
                              : QStringLiteral("Wechseln Sie nach dem Schließen des Assistenten zu "
                                               "\"Verbindungsziele\", um den neu hinzugefügten Tarif einem Ihrer "
                                               "Verbindungsziele zuzuordnen."));
    // Country 2 gets the spelling with "ss".
    cmdWeiter->setText(m_st.bLand == 2 ? QStringLiteral("Schliessen") : QStringLiteral("Schließen"));
    cmdWeiter->setDefault(true);
    // With page 5 current, the next click on cmdWeiter ends the wizard as accepted.
    showPage(5);
}

void frmProvWizard::namePage()
{
    // Outer spaces are dropped before the tests, so a name of spaces alone counts as empty, and
    // the trimmed form is the one compared and stored.
    const QString name = txtProvider->text().trimmed();
    if (name.isEmpty()) {
        m_services.message(QStringLiteral("Geben Sie die Bezeichnung des Tarifs an, den Sie hinzufügen möchten."),
                           EditorServices::Icon::Exclamation);
        txtProvider->setFocus();
        return;
    }
    // The first match is enough to refuse the name: "Flat 24/7" stops at the slash, and the user
    // stays on the page with the text unchanged.
    for (const QChar c : name) {
        if (QStringLiteral("/\\:*?<>\"").contains(c)) {
            m_services.message(QStringLiteral("Die Bezeichnung des Tarifs darf keines der folgenden Zeichen enthalten:")
                                   + kProvWizardCR + QString(18, QLatin1Char(' ')) + QStringLiteral("/\\:*<>\""),
                               EditorServices::Icon::Exclamation);
            txtProvider->setFocus();
            return;
        }
    }
    try {
        if (m_store.tariffExists(name)) {
            m_services.message(QStringLiteral("In Vantrel ist bereits ein Tarif mit der Bezeichnung '") + name
                                   + QStringLiteral("' eingerichtet!") + kProvWizardCR
                                   + QStringLiteral("Ein und derselbe Tarif kann nicht mehrfach in Vantrel "
                                                    "eingerichtet werden."),
                               EditorServices::Icon::Critical);
            txtProvider->setFocus();
            return;
        }
    } catch (const db::DbError& e) {
        failed(TariffImport::errorText(e));
        return;
    }
    // Taken over after all the tests have passed. handOver() creates the tariff under this name.
    m_tariffName = name;
    Label14->setText(wizardShown(
        QStringLiteral("Bevor Sie einen Tarif in Vantrel nutzen können, müssen Sie Vantrel die Gebührenstruktur des "
                       "Tarifs mitteilen.")
        + kProvWizardCR + kProvWizardCR
        + QStringLiteral("Bei Tarifen mit Zeitabrechnung besteht die Gebührenstruktur eines Tarifs aus einzelnen "
                         "Zeitabschnitten, in die der Tag eingeteilt wird.")
        + kProvWizardCR
        + QStringLiteral("Innerhalb dieser einzelnen Zeitabschnitte - in Vantrel 'Tarifzeiten' genannt - werden dann "
                         "bestimmte Gebühren berechnet, z. B. auf Minuten- oder Stundenbasis. Alle Tarifzeiten sollten "
                         "in Vantrel angegeben werden.")
        + kProvWizardCR + kProvWizardCR
        + QStringLiteral("Falls im Tarif auch monatliche Freiminuten enthalten sind, sollten auch die Anzahl der "
                         "verfügbaren Freiminuten angeben werden, damit Vantrel diese berücksichtigen kann.")
        + kProvWizardCR + kProvWizardCR
        + QStringLiteral("Bei manchen Tarifen wird nicht auf Zeitbasis, sondern auf Basis des übertragenen "
                         "Datenvolumens abgerechnet. Auch dies kann für einen Tarif in Vantrel eingestellt werden.")));
    showPage(11);
}

// Creates the tariff and lets the properties dialog fill it in. The wizard stays hidden meanwhile,
// and the dialog's answer decides whether it returns to page 11, ends, or shows the closing page.
void frmProvWizard::handOver()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Comes before the dialog, which is given just the name of the tariff to work on. If it
        // fails, no dialog is opened and the wizard stays on page 11.
        m_store.addNewTariff(m_tariffName, m_today);
    } catch (const db::DbError& e) {
        failed(TariffImport::errorText(e));
        return;
    }
    frmProviderEigensch dialog(m_st, m_services, m_today);
    // The name must be set before loadWizard() is called.
    dialog.SourceProvider = m_tariffName;
    dialog.loadWizard();
    // Where the wizard stood, but never beyond the screen: the dialog is the larger window.
    QPoint at = pos();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        // The inner max() keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow. On a screen from 0 to 1919 a dialog 800 wide wanted at 1500 moves to
        // 1119; one wider than the screen starts at the left edge.
        at.setX(std::clamp(at.x(), r.left(), std::max(r.left(), r.right() - dialog.frameGeometry().width())));
        at.setY(std::clamp(at.y(), r.top(), std::max(r.top(), r.bottom() - dialog.frameGeometry().height())));
    }
    dialog.move(at);
    // Restored before exec(), or the user would work in the dialog under the wait cursor.
    QApplication::restoreOverrideCursor();
    hide();
    dialog.exec();
    // The wizard takes over the place to which the user may have moved the dialog, so it reappears
    // there.
    move(dialog.pos());
    // Tested before the answer, because ending the program overrides it. done() is called directly
    // and so skips the question that reject() would ask.
    if (dialog.endProgram()) {
        m_endProgram = true;
        done(QDialog::Rejected);
        return;
    }
    switch (dialog.wizardAnswer()) {
    case frmProviderEigensch::WizardAnswer::Back:
        // The page number is still 11, so the wizard comes back as it was left, with the entered
        // name in place.
        show();
        cmdZurueck->setFocus();
        return;
    case frmProviderEigensch::WizardAnswer::Cancelled:
        // In state 5 reject() asks nothing. done() then ends runModal() with Rejected.
        m_state = 5;
        done(QDialog::Rejected);
        return;
    case frmProviderEigensch::WizardAnswer::Saved:
        break;
    }
    // Stores a day ten days back, so on the 25th of a month the 15th is written. This happens just
    // on the manual path, after the dialog reported that it saved.
    m_settings.save(QStringLiteral("Global"), QStringLiteral("LastTarifCheck"),
                    m_today.addDays(-10).toString(QStringLiteral("dd.MM.yyyy")));
    m_settings.sync();
    // The closing page is set up while the wizard is still hidden, so page 11 does not flash up
    // first.
    finished(false);
    show();
}

// Undoes what the way forward changed on the buttons. Pages 1 and 5 need no case, since the button
// is disabled there.
void frmProvWizard::cmdZurueck_Click()
{
    switch (m_state) {
    case 2:
        showPage(1);
        cmdZurueck->setEnabled(false);
        cmdWeiter->setEnabled(true);
        cmdWeiter->setFocus();
        break;
    case 3:
    case 10: showPage(2); break;
    case 4:
        // Both ways to page 4 replaced this text, and the pages before it need the old one again.
        cmdWeiter->setText(QStringLiteral("Weiter >"));
        // The date is set on page 3 and cleared when that page is skipped, so it tells which page
        // came before.
        showPage(m_nextBilling ? 3 : 2);
        break;
    case 11:
        showPage(10);
        txtProvider->setFocus();
        break;
    default: break;
    }
}

void frmProvWizard::cmdDurchsuchen_Click()
{
    const QString chosen = m_services.chooseTariffFile(txtTarifdateiPfad->text().trimmed());
    // An empty result keeps the path already in the box.
    if (!chosen.isEmpty())
        txtTarifdateiPfad->setText(chosen);
}

// Esc and the window's close button end up here as well as "Abbrechen", since QDialog routes them
// through this virtual method.
void frmProvWizard::reject()
{
    // Asks on the pages where the work is under way. Pages 1 and 2 close at once, and on page 5
    // the tariff has already been added, so the warning would be untrue.
    if (m_state == 3 || m_state == 4 || m_state == 10 || m_state == 11) {
        if (!m_services.askQuestion(QStringLiteral("Der neue Tarif wurde noch nicht hinzugefügt!") + kProvWizardCR
                                        + QStringLiteral("Wenn Sie jetzt abbrechen, können Sie den Tarif nicht in "
                                                         "Vantrel nutzen.")
                                        + kProvWizardCR + kProvWizardCR + QStringLiteral("Möchten Sie dennoch abbrechen?"),
                                    true))
            return;
    }
    QDialog::reject();
}

} // namespace vantrel::ratesmith
