/*
 * Walks the user through rating one or two tariffs and hands the result to a RatingSender. The
 * constructor builds the five pages at once; from then on iSchritt selects what the next click on
 * cmdWeiter does, and weiter() moves it on. Both tariffs share the same sliders and comment box,
 * so the first rating is copied into members before the widgets are reset for the second.
 * absenden() marks the last input page, sendRatings() starts the transfer and sent() opens the end
 * page. Cancel, Escape and the close button all arrive in closeEvent(), which releases the wait
 * cursor, the tooltip and the sender.
 */
#include "frmProviderBewerten.h"

#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace vantrel::online {

namespace {
// The label belongs to its parent. Aligning to the top left keeps the text at the upper edge when
// the layout gives the label more height than it needs.
QLabel* wrapped(QWidget* parent, const QString& text = QString())
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}
// The texts passed in mark line ends with a single \r, so "a\r\rb" becomes "a\n\nb". A text with
// \r\n must not go through here, because each pair would turn into two line breaks.
QString lines(QString text) { return text.replace(QLatin1Char('\r'), QLatin1Char('\n')); }
} // namespace

// Turns a mark from 1 to 6 into its label, for example 3 into "Befriedigend (3)". Any other number
// gives an empty string, which the slider handler uses as its sign to leave the label alone.
QString frmProviderBewerten::markText(int mark)
{
    static const char* texts[] = {"Sehr gut (1)", "Gut (2)", "Befriedigend (3)", "Ausreichend (4)", "Mangelhaft (5)",
                                  "Ungenügend (6)"};
    // The range test comes before the array access: mark 1 reads index 0 and mark 6 reads index 5,
    // the last entry.
    return mark >= 1 && mark <= 6 ? QString::fromUtf8(texts[mark - 1]) : QString();
}

frmProviderBewerten::frmProviderBewerten(const Request& request, RatingPort& port, sys::MessageBoxService& boxes,
                                         settings::SettingsStore& settings, sys::Clock& clock, QString userKey,
                                         ServerAddress server, ProxyChoice proxy, QWidget* parent)
    : QDialog(parent), m_r(request), m_port(port), m_boxes(boxes), m_settings(settings), m_clock(clock),
      m_userKey(std::move(userKey)), m_server(std::move(server)), m_proxy(proxy)
{
    setObjectName(QStringLiteral("frmProviderBewerten"));
    setWindowTitle(QStringLiteral("Vantrel"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(470, 317);

    auto* logo = new QLabel(this);
    logo->setFixedWidth(90);
    logo->setAutoFillBackground(true);
    logo->setStyleSheet(QStringLiteral("background: white;"));
    logo->setPixmap(style()->standardIcon(QStyle::SP_DialogYesButton).pixmap(48, 48));
    logo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblHeader = new QLabel(QStringLiteral("Willkommen"), this);
    QFont header(QStringLiteral("Arial"));
    header.setPointSizeF(10.5);
    header.setBold(true);
    lblHeader->setFont(header);
    pages = new QStackedWidget(this);

    m_welcome = new QWidget(pages);
    lblWillkommensInfo = wrapped(m_welcome, lines(QStringLiteral(
        "Mit Vantrel können Sie einmal wöchentlich Ihre Internet-Tarife bewerten.\r\rIm Gegenzug werden Sie "
        "informiert, wie die anderen Vantrel-Nutzer ihre Tarife bewertet haben.\r\rSo erfahren Sie jede Woche, welche "
        "Internet-Tarife besonders positiv beurteilt werden. Die Bewertung lässt auch Rückschlüsse auf das "
        "Preis-/Leistungsverhältnis eines Internet-Tarifs zu.\r\r\r\rKlicken Sie auf \"Weiter\" für mehr "
        "Informationen.")));
    chkNichtMehrAnzeigen = new QCheckBox(QStringLiteral("Diese Erläuterung in Zukunft nicht mehr anzeigen"), m_welcome);
    // Ticked in advance but hidden until the explanation page. Step 1 looks at the tick only when
    // the box has been shown, so this default alone saves nothing.
    chkNichtMehrAnzeigen->setChecked(true);
    chkNichtMehrAnzeigen->hide();
    auto* w = new QVBoxLayout(m_welcome);
    w->addWidget(lblWillkommensInfo, 1);
    w->addWidget(chkNichtMehrAnzeigen);

    m_choice = new QWidget(pages);
    lblInfo1 = wrapped(m_choice);
    Label1 = new QLabel(QStringLiteral("Möchten Sie Ihre Internet-Tarife jetzt bewerten?"), m_choice);
    optBewerten = new QRadioButton(QStringLiteral("Ja, Internet-Tarife jetzt bewerten"), m_choice);
    optVerschieben = new QRadioButton(QStringLiteral("Die Bewertung auf morgen verschieben"), m_choice);
    optNichtBewerten = new QRadioButton(QStringLiteral("Ich will an keinen Bewertungen teilnehmen"), m_choice);
    // This default also carries manual runs: there the choices are hidden, and weiter() goes on to
    // the rating because neither of the other two buttons is checked.
    optBewerten->setChecked(true);
    auto* c = new QVBoxLayout(m_choice);
    c->addWidget(lblInfo1, 1);
    c->addWidget(Label1);
    c->addWidget(optBewerten);
    c->addWidget(optVerschieben);
    c->addWidget(optNichtBewerten);

    m_rating = new QWidget(pages);
    lblBewertungDesc = wrapped(m_rating);
    QFont bold = font();
    bold.setBold(true);
    // Fills the two member pointers through reference parameters, so both mark columns are built
    // the same way. The slider range has to match what markText() accepts.
    const auto slider = [&](QSlider*& s, QLabel*& l, const QString& title) {
        s = new QSlider(Qt::Vertical, m_rating);
        s->setRange(1, 6);
        s->setInvertedAppearance(true);   // "Sehr gut" on top
        s->setTickPosition(QSlider::TicksRight);
        // Set before the signal is connected, so the handler does not see it; the label below gets
        // its text for mark 3 directly.
        s->setValue(3);
        s->setAccessibleName(QString(title).remove(u':'));
        l = new QLabel(title + QStringLiteral("\n") + markText(3), m_rating);
        l->setFont(bold);
        // The capture copies the label pointer and not the reference parameter, so the handler
        // stays valid after this helper has returned.
        connect(s, &QSlider::valueChanged, this, [l, title](int v) {
            if (!markText(v).isEmpty())
                l->setText(title + QStringLiteral("\n") + markText(v));
        });
    };
    slider(sldErreichbarkeit, lblErreichbarkeit, QStringLiteral("Erreichbarkeit:"));
    slider(sldGeschwindigkeit, lblGeschwindigkeit, QStringLiteral("Geschwindigkeit:"));
    auto* marks = new QHBoxLayout;
    for (auto [s, l] : {std::pair{sldErreichbarkeit, lblErreichbarkeit}, std::pair{sldGeschwindigkeit, lblGeschwindigkeit}}) {
        auto* col = new QVBoxLayout;
        col->addWidget(l);
        col->addWidget(s, 1, Qt::AlignHCenter);
        marks->addLayout(col);
    }
    auto* r = new QVBoxLayout(m_rating);
    r->addWidget(lblBewertungDesc);
    r->addLayout(marks, 1);

    m_comment = new QWidget(pages);
    lblKommentarDesc = wrapped(m_comment);
    lblKommentar = new QLabel(m_comment);
    txtKommentar = new QPlainTextEdit(m_comment);
    m_balloon = new ui::BalloonToolTipWindow(this);
    m_tip.CreateToolTip(
        m_balloon, txtKommentar,
        QStringLiteral("Beschreiben Sie z. B. kurz Ihre Erfahrungen mit dem Service\r\ndes Anbieters. Oder berichten Sie "
                       "besondere Vorfälle bei der\rNutzung des Tarifs in letzter Zeit, positive wie negative.\r\n\r\n"
                       "Weitere Gesichtspunkte:\r\nSind die Abrechnungen übersichtlich, nachvollziehbar und korrekt?\r\n"
                       "Erhielten Sie bei Anfragen eine kompetente, zügige und freundliche\r\nBeratung und Unterstützung? "
                       "Wurden Sie über wichtige Änderungen\r\n(z. B. bei den Einwähldaten) rechtzeitig informiert?\r\n"
                       "\r\nWas gefällt Ihnen bei diesem Tarif besonders gut, was weniger\r\noder gar nicht?"),
        QStringLiteral("Was soll ich hier schreiben?"), 1, 0, 0, 0, 0);
    // At most 250 characters; "<" and ">" cannot be typed.
    connect(txtKommentar, &QPlainTextEdit::textChanged, this, [this] {
        // The brackets go first and the length is cut afterwards, so they do not use up the limit:
        // 260 pasted characters with 12 brackets leave 248, and nothing is cut off.
        const QString text = txtKommentar->toPlainText();
        QString clean = text;
        clean.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
        clean.truncate(250);
        if (clean != text) {
            // setPlainText() would emit textChanged again and re-enter this handler. It also puts
            // the cursor at the start, hence the move to the end, where typing can go on.
            const QSignalBlocker block(txtKommentar);
            txtKommentar->setPlainText(clean);
            txtKommentar->moveCursor(QTextCursor::End);
        }
    });
    auto* k = new QVBoxLayout(m_comment);
    k->addWidget(lblKommentarDesc);
    k->addWidget(lblKommentar);
    k->addWidget(txtKommentar, 1);

    m_end = new QWidget(pages);
    lblAbschluss = wrapped(m_end);
    chkWiederErinnern = new QCheckBox(
        QStringLiteral("Vantrel soll mich nächste Woche wieder an die Tarifbewertung erinnern"), m_end);
    // Stays hidden unless sent() finds the reminders switched off. Its tick is saved only when it
    // was shown.
    chkWiederErinnern->setChecked(true);
    chkWiederErinnern->hide();
    auto* e = new QVBoxLayout(m_end);
    e->addWidget(lblAbschluss, 1);
    e->addWidget(chkWiederErinnern);

    for (QWidget* p : {m_welcome, m_choice, m_rating, m_comment, m_end})
        pages->addWidget(p);

    cmdWeiter = new QPushButton(QStringLiteral("Weiter >"), this);
    cmdWeiter->setDefault(true);
    Command3 = new QPushButton(QStringLiteral("Abbrechen"), this);
    connect(cmdWeiter, &QPushButton::clicked, this, &frmProviderBewerten::weiter);
    connect(Command3, &QPushButton::clicked, this, &frmProviderBewerten::abbrechen);

    auto* right = new QVBoxLayout;
    right->addWidget(lblHeader);
    right->addWidget(pages, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdWeiter);
    buttons->addWidget(Command3);
    right->addLayout(buttons);
    auto* all = new QHBoxLayout(this);
    all->setContentsMargins(0, 0, 8, 8);
    all->addWidget(logo);
    all->addLayout(right, 1);

    // Entering at step 1 makes weiter() open the choice page at once and leave the wizard at step
    // 2. This needs all pages and buttons to exist, so it comes after the layout is built. The "do
    // not show again" box is still hidden here, so the setting is not written again.
    if (m_settings.get(section("DontShow"), QStringLiteral("NoProviderRatingDescription"), QStringLiteral("0")).toInt() != 0) {
        iSchritt = 1;
        weiter();
    }
    // In a manual run the page keeps only its information text, since there is nothing to postpone
    // or decline.
    if (m_r.fManuellAusgefuehrt) {
        for (QWidget* x : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(optBewerten),
                           static_cast<QWidget*>(optVerschieben), static_cast<QWidget*>(optNichtBewerten)})
            x->hide();
    }
}

// Serves both tariffs. The mark labels are written from the current slider values because
// setValue() emits no valueChanged when the value stays the same.
void frmProviderBewerten::ratePage(const QString& name)
{
    pages->setCurrentWidget(m_rating);
    lblHeader->setText(QStringLiteral("Bewerten von ") + name);
    lblBewertungDesc->setText(QStringLiteral("Bewerten Sie, wie Sie mit Erreichbarkeit und Geschwindigkeit von ") + name
                              + QStringLiteral(" in den letzten sieben Tagen zufrieden waren:"));
    lblErreichbarkeit->setText(QStringLiteral("Erreichbarkeit:\n") + markText(sldErreichbarkeit->value()));
    lblGeschwindigkeit->setText(QStringLiteral("Geschwindigkeit:\n") + markText(sldGeschwindigkeit->value()));
}

// Shows the shared comment box for the named tariff. It does not clear the text; weiter() does
// that between the two tariffs.
void frmProviderBewerten::commentPage(const QString& name, bool second)
{
    pages->setCurrentWidget(m_comment);
    lblKommentarDesc->setText(lines(
        QStringLiteral("Sie können auch einen kurzen Kommentar zu Ihren Erfahrungen mit ") + name
        + QStringLiteral(" in den letzten sieben Tagen angeben.\r\rIhr Kommentar wird als anonymer Beitrag auf der "
                         "Webseite \"Nutzerkommentare\" erscheinen. Die auf dieser Webseite aufgelisteten Kommentare "
                         "sind aufschlussreich für Anwender, die die Nutzung von ")
        + name + QStringLiteral(" in Erwägung ziehen.")));
    lblKommentar->setText((second ? QStringLiteral("Ihr Kommentar/Erfahrungsbericht zu ")
                                  : QStringLiteral("Ihr Erfahrungsbericht zu "))
                          + name + QStringLiteral(":"));
    lblKommentar->show();
    txtKommentar->show();
    txtKommentar->setFocus();
}

// Called while the last input page is on screen: the next click then lands in step 10 and sends.
// The page itself does not change.
void frmProviderBewerten::absenden()
{
    iSchritt = 10;
    cmdWeiter->setText(QStringLiteral("Absenden"));
}

// Does the work of the current step and sets the next one, so iSchritt names what the coming click
// will do and not the page in view. Two tariffs that both allow comments run 0, 1, 2, 3, 4, 5, 10,
// 11, 99. A single tariff without a comment runs 0, 1, 2, 10, 11, 99.
void frmProviderBewerten::weiter()
{
    switch (iSchritt) {
    case 0:
        lblHeader->setText(QStringLiteral("Wie funktioniert die Tarif-Bewertung?"));
        lblWillkommensInfo->setText(lines(QStringLiteral(
            "Einmal pro Woche können Sie diejenigen beiden Internet-Tarife bewerten, die Sie in den letzten sieben "
            "Tagen am meisten genutzt haben. Sie bewerten, wie Sie mit der Erreichbarkeit und Geschwindigkeit des "
            "Internet-Tarifs zufrieden waren.\r\rIhre Bewertung wird anonym an den Vantrel-Server übermittelt. Dort "
            "werden alle abgegebenen Bewertungen zu einer Gesamtnote zusammengefasst.\r\rAnschließend wird Vantrel die "
            "Gesamtnoten für alle Internet-Tarife herunterladen und in Ihrer Tarifdatenbank speichern. Unter "
            "\"Tarifbewertungen\" können Sie die heruntergeladenen Bewertungen dann begutachten, sortieren und "
            "untereinander vergleichen.")));
        chkNichtMehrAnzeigen->show();
        iSchritt = 1;
        return;
    case 1:
        // isHidden() tells whether the box itself was hidden, whatever the state of the window. It
        // is still hidden when the constructor jumps straight to this step.
        if (!chkNichtMehrAnzeigen->isHidden() && chkNichtMehrAnzeigen->isChecked())
            m_settings.save(section("DontShow"), QStringLiteral("NoProviderRatingDescription"), QStringLiteral("1"));
        lblHeader->setText(QStringLiteral("Internet-Tarife bewerten"));
        pages->setCurrentWidget(m_choice);
        lblInfo1->setText(lines(QStringLiteral(
            "Vantrel ist bereit für Ihre Tarifbewertung.\r\rDie Entwickler von Vantrel garantieren, dass Ihre "
            "Bewertung anonym erfolgt und dass außer der Bewertung selbst keinerlei Daten übertragen werden.")));
        iSchritt = 2;
        return;
    // Step 2 leaves the choice page and step 4 moves on to the second tariff. Step 4 is reached
    // only with "rate now" chosen, and the buttons are out of view by then, so the two checks
    // below matter just for step 2.
    case 2:
    case 4:
        if (optNichtBewerten->isChecked()) {
            if (m_boxes.questionYesNo(
                    QStringLiteral("Sie haben angegeben, dass Sie zukünftig keine Internet-Tarife bewerten möchten.\r\r"
                                   "Beachten Sie: Wenn Sie an den Bewertungen nicht teilnehmen, werden Sie auch keine "
                                   "Bewertungsergebnisse der anderen Nutzer erhalten können. Sie werden nicht erfahren "
                                   "können, wie andere Nutzer ihre Internet-Tarife bewertet haben, und welche Tarife "
                                   "z. B. besonders gut bewertet wurden.\r\rMöchten Sie tatsächlich an keinen "
                                   "Bewertungen teilnehmen?"),
                    QStringLiteral("Vantrel"), sys::MessageBoxService::Icon::Warning, false, this)
                == sys::MessageBoxService::Answer::Yes) {
                m_settings.save(section("Options"), QStringLiteral("RateProviders"), QStringLiteral("0"));
                m_boxes.information(
                    QStringLiteral("Vantrel wird Sie in Zukunft nicht mehr an die wöchentliche Bewertung Ihrer "
                                   "Internet-Tarife erinnern.\r\rWenn Sie Ihre Tarife später doch bewerten möchten, "
                                   "klicken Sie einfach während einer Verbindung im Vantrel-Verbindungsfenster auf die "
                                   "Schaltfläche \"Bewerten...\"."),
                    QStringLiteral("Vantrel"), this);
                m_port.setLastTime();
                fSchliessen = true;
                close();
            } else {
                // After a "no" the step stays at 2 with rating preselected, so the next click goes
                // on to the first tariff.
                optBewerten->setChecked(true);
            }
            return;
        }
        if (optVerschieben->isChecked()) {
            lblInfo1->setText(lines(QStringLiteral(
                "Die Bewertung Ihrer Internet-Tarife wurde auf morgen verschoben. Vantrel wird Sie morgen wieder an die "
                "Tarif-Bewertung erinnern.\r\r\rBitte beachten Sie: Solange Sie die Tarif-Bewertung nicht durchführen, "
                "werden Sie keine neuen Bewertungsergebnisse der anderen Vantrel-Nutzer erfahren können.")));
            cmdWeiter->setText(QStringLiteral("Schließen"));
            // With cancel disabled and step 99 set, closing is all that is left. reject() tests
            // this same pair to let Escape act like the "Schließen" button.
            Command3->setEnabled(false);
            for (QWidget* x : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(optBewerten),
                               static_cast<QWidget*>(optVerschieben), static_cast<QWidget*>(optNichtBewerten)})
                x->hide();
            // Stores the stamp of the current day, not of the day the rating is put off to.
            m_settings.save(section("Internet"), QStringLiteral("NoProviderRatingToday"),
                            dayStamp(m_clock.now().date()));
            iSchritt = 99;
            return;
        }
        // The first tariff's page opens now; what follows depends on the request. With the comment
        // right, the comment page is next (3), otherwise the second tariff (4), and with neither
        // this is already the last page.
        if (iSchritt == 2) {
            ratePage(m_r.sProviderToRate);
            if (m_r.fProviderKommentarBerechtigung)
                iSchritt = 3;
            else if (!m_r.sProviderToRate2.isEmpty())
                iSchritt = 4;
            else
                absenden();
        } else {
            // The widgets still hold the first tariff's input here. It must be copied before the
            // reset below, or the second tariff would overwrite it. If the first tariff had no
            // comment page, the stored comment is simply empty.
            iErreichbarkeit1 = sldErreichbarkeit->value();
            iGeschwindigkeit1 = sldGeschwindigkeit->value();
            sKommentar1 = txtKommentar->toPlainText().trimmed();
            txtKommentar->clear();
            sldErreichbarkeit->setValue(3);
            sldGeschwindigkeit->setValue(3);
            ratePage(m_r.sProviderToRate2);
            if (m_r.fProviderKommentarBerechtigung2)
                iSchritt = 5;
            else
                absenden();
        }
        return;
    case 3:
        commentPage(m_r.sProviderToRate, false);
        if (m_r.sProviderToRate2.isEmpty())
            absenden();
        else
            iSchritt = 4;
        return;
    case 5:
        // The second tariff is the last one, so its comment page always leads to sending.
        commentPage(m_r.sProviderToRate2, true);
        absenden();
        return;
    case 10:
        sendRatings();
        return;
    case 99:
        // A hidden box means the reminders were not switched off, or nothing was sent, and the
        // setting stays as it is.
        if (!chkWiederErinnern->isHidden())
            m_settings.save(section("Options"), QStringLiteral("RateProviders"),
                            chkWiederErinnern->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        fSchliessen = true;
        close();
        return;
    default:
        return;
    }
}

// Shows the sending page, takes the ratings out of the widgets and starts the sender after a short
// wait. "Weiter" is disabled while "Abbrechen" stays usable, so the window can close at any moment
// from here on.
void frmProviderBewerten::sendRatings()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lblHeader->setText(QStringLiteral("Internet-Tarife bewerten"));
    pages->setCurrentWidget(m_comment);
    lblKommentarDesc->setText(QStringLiteral("Ihre Bewertung wird abgesandt..."));
    lblKommentar->hide();
    txtKommentar->hide();
    cmdWeiter->setEnabled(false);
    iSchritt = 11;   // sending: "Weiter" does nothing until the end page
    // The rating on screen first: the second tariff when there is one.
    TariffRating onScreen{m_r.sProviderToRate2.isEmpty() ? m_r.sProviderToRate : m_r.sProviderToRate2,
                          sldErreichbarkeit->value(), sldGeschwindigkeit->value(), txtKommentar->toPlainText()};
    // Filled only with two tariffs: then the second one is on screen and the first comes from the
    // members saved in step 4. With one tariff this stays empty.
    std::optional<TariffRating> stored;
    if (!m_r.sProviderToRate2.isEmpty())
        stored = TariffRating{m_r.sProviderToRate, iErreichbarkeit1, iGeschwindigkeit1, sKommentar1};
    // Created as a child of the dialog, so it cannot outlive it even if closeEvent() is not
    // reached.
    m_sender = new RatingSender(m_port, m_server, m_proxy, m_clock.now().date(), this);
    connect(m_sender, &RatingSender::resultsDownloading, this,
            [this] { lblKommentarDesc->setText(QStringLiteral("Neue Bewertungsergebnisse herunterladen...")); });
    connect(m_sender, &RatingSender::finished, this, &frmProviderBewerten::sent);
    // The sending text stays visible for two seconds before the transfer starts. The sender is the
    // timer's context object, so deleting it cancels the call; the flag covers the time between
    // closing and the actual deletion. Both ratings are captured by value because this method has
    // returned by then.
    QTimer::singleShot(2000, m_sender, [this, onScreen, stored] {
        if (!fSchliessen)
            m_sender->send(onScreen, stored);
    });
}

// Runs when the sender has finished. Success opens the end page; on failure iSchritt remains 11,
// so cancel or Escape closes the window without counting as a cancellation.
void frmProviderBewerten::sent(bool ok)
{
    QApplication::restoreOverrideCursor();
    if (!ok)
        return;   // the wizard stays on the sending page until the user closes it
    if (m_sender->updated() > 0)
        m_settings.save(section("CurrentSettings"), QStringLiteral("ProviderRatingsUpdated"), QStringLiteral("1"));
    // Someone can rate although the reminders are off, for instance after declining earlier. Only
    // then is the offer to switch them on again shown, and step 99 saves the answer.
    if (m_settings.get(section("Options"), QStringLiteral("RateProviders"), QStringLiteral("1")).toInt() == 0)
        chkWiederErinnern->show();
    pages->setCurrentWidget(m_end);
    lblHeader->setText(QStringLiteral("Vielen Dank für Ihre Bewertung!"));
    lblAbschluss->setText(lines(
        QStringLiteral("Ihre Bewertung wurde an den Tarifbewertungs-Server bei ") + m_server.host
        + QStringLiteral(" übermittelt.\r\r\rAußerdem wurden die neuen Tarifbewertungsergebnisse der letzten sieben "
                         "Tage für sämtliche Internet-Tarife heruntergeladen.\rUm zu sehen, wie die anderen "
                         "Vantrel-Nutzer ihre Internet-Tarife bewertet haben, wechseln Sie in \"Mein Vantrel\" zu "
                         "\"Tarifbewertungen\".")));
    cmdWeiter->setText(QStringLiteral("Schließen"));
    cmdWeiter->setEnabled(true);
    cmdWeiter->setFocus();
    // Nothing is left to cancel. Together with step 99 this sends Escape through weiter(), so the
    // reminder box is still saved.
    Command3->setEnabled(false);
    iSchritt = 99;
}

// Handles the cancel button and, through reject(), Escape. The window's own close button goes
// directly to closeEvent() and does not count as a cancellation.
void frmProviderBewerten::abbrechen()
{
    // Only cancelling before step 10 is counted and reported to the port. From the last input page
    // on, the window just closes.
    if (iSchritt < 10) {
        const QString key = QStringLiteral("ProviderVoteCancellations");
        const int count = m_settings.get(section("CurrentSettings"), key, QStringLiteral("0")).toInt() + 1;
        m_settings.save(section("CurrentSettings"), key, QString::number(count));
        // The question comes at every fourth cancellation (4, 8, 12 and so on). The new count is
        // already saved, so a "no" brings it back only after four more.
        if (count % 4 == 0
            && m_boxes.questionYesNo(QStringLiteral("Sie haben den Tarifbewertungs-Assistenten mehrmals abgebrochen.\r\n"
                                                    "Möchten Sie, dass der Assistent in Zukunft nicht mehr angezeigt "
                                                    "wird?"),
                                     QStringLiteral("Vantrel"), sys::MessageBoxService::Icon::Question, false, this)
                   == sys::MessageBoxService::Answer::Yes)
            m_settings.save(section("Options"), QStringLiteral("RateProviders"), QStringLiteral("0"));
        m_port.setLastTime();
    }
    fSchliessen = true;
    close();
}

// Escape is the cancel button; a window already closing just goes.
void frmProviderBewerten::reject()
{
    // QDialog::closeEvent() itself calls reject() on a visible dialog. Without this branch that
    // call would go back to abbrechen() and close() instead of hiding the window.
    if (fSchliessen) {
        QDialog::reject();
        return;
    }
    if (iSchritt == 99 && !Command3->isEnabled()) {
        weiter();
        return;
    }
    abbrechen();
}

// The common end of all ways out, and it can arrive at any step, also in the middle of sending.
void frmProviderBewerten::closeEvent(QCloseEvent* event)
{
    // Has to be set before the base class runs, since reject() reads it.
    fSchliessen = true;
    // When the window closes during sending, the wait cursor is still set, and sent() will no
    // longer be called to restore it.
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    m_tip.RemoveTooltip();
    // Disconnecting first keeps a late result from reaching a closed wizard. deleteLater() waits
    // for the event loop, so closing from within one of the sender's signals does not destroy it
    // while it is still running.
    if (m_sender) {
        m_sender->disconnect(this);
        m_sender->deleteLater();
        m_sender = nullptr;
    }
    QDialog::closeEvent(event);
}

} // namespace vantrel::online
