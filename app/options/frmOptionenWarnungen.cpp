/*
 * Lets the user edit one of three groups of warning settings, chosen by m_seite, on a shared set
 * of working values. The constructor builds all three pages, shows one, loads the values of that
 * page and then refreshes the texts; cmdOK_Click writes the same page back and closes. Check boxes
 * enable their dependent controls through toggled, which also fires while values are loaded, so
 * loading and clicking run through the same slots. Slider moves end in refreshTexts, which reads
 * sliders of all pages, so all three must exist before a slider changes. On the warnings page, the
 * slots keep the user from switching off both sound and window of a kind.
 */
#include "frmOptionenWarnungen.h"

#include "OptionValues.h"
#include "OptionsWidgets.h"
#include "OptionsHost.h"

#include "format/CurrencyFormat.h"
#include "format/ProgramValues.h"
#include "sys/MessageBoxService.h"
#include "types/Currency.h"
#include "ui/TahomaFont.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vantrel::app::options {

using widgets::heading;
using widgets::note;

namespace {

// Positions start at 1, so an interval of zero cannot be set. setRange lifts the initial 0 to 1
// here, before a caller connects valueChanged; were the signal connected first, refreshTexts would
// run while other widgets are still null.
QSlider* slider(QWidget* parent, const char* name, int maximum)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QString::fromUtf8(name));
    s->setRange(1, maximum);
    s->setSingleStep(1);
    s->setPageStep(5);
    s->setTickPosition(QSlider::NoTicks);
    return s;
}

// The text may be left out for boxes whose caption contains a slider value; refreshTexts fills
// those in.
QCheckBox* check(QWidget* parent, const char* name, const QString& text = QString())
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromUtf8(name));
    return c;
}

// Per kind: names, texts and keys of page 0.
struct KindDesign {
    // Object names and visible texts contain umlauts and are decoded with fromUtf8. The key fields
    // further down go through QLatin1String instead, so keys have to stay plain ASCII.
    const char *on, *onText, *slider, *label, *window, *windowText, *sound, *choose, *play, *what;
    int maximum;
    const char *keyOn, *keyValue, *keyWindow, *keySound, *keyAudio;
};
// The rows are filled by position, so their order must match the fields of KindDesign. The row
// index is also the index into kinds[], and other code relies on it: 0 gets the symbol message, 2
// is a fee stored as a number, 3 gets a tooltip, and refreshTexts has a fixed phrase for each.
// Reordering rows means changing those places too.
const KindDesign kKinds[4] = {
    {"chkEinheitenwarnung", "Einheitenwarnung auslösen", "EinheitenwarnungSlider", "lblEinheitenwarnung", "RotesSymbol",
     "Rotes Telefon-Symbol", "Einheitenwarnungsklang", "cmdEinheitenwarnungKlang", "cmdEinheitenwarnungKlangHören",
     "Einheitenwarnung", 60, "UnitWarning", "UnitWarningSek", "UnitWarnSymbol", "UnitWarnSound", "UnitWarnAudio"},
    {"chkZeitwarnung", "Zeitwarnung auslösen", "ZeitwarnungSlider", "lblZeitwarnung", "ZeitFenster",
     "Hinweisfenster einblenden", "Zeitwarnungsklang", "cmdZeitwarnungKlang", "cmdZeitwarnungKlangHören", "Zeitwarnung",
     120, "TimeWarning", "TimeWarningMin", "TimeWarnWindow", "TimeWarnSound", "TimeWarnAudio"},
    {"chkGebührenwarnung", "Gebührenwarnung auslösen", "GebührenwarnungSlider", "lblGebührenwarnung",
     "Gebührenwarnungsfenster", "Hinweisfenster einblenden", "Gebührenwarnungsklang", "cmdGebührenwarnungKlang",
     "cmdGebührenwarnungKlangHören", "Gebührenwarnung", 100, "MoneyWarning", "MoneyWarningDM", "MoneyWarnWindow",
     "MoneyWarnSound", "MoneyWarnAudio"},
    {"chkDatenaufkommenwarnung", "Datenvolumenwarnung auslösen", "DatenaufkommenwarnungSlider",
     "lblDatenaufkommenwarnung", "Datenaufkommenfenster", "Hinweisfenster einblenden", "Datenaufkommenwarnungsklang",
     "cmdDatenaufkommenwarnungKlang", "cmdDatenaufkommenwarnungKlangHören", "Datenvolumenwarnung", 500, "DataWarning",
     "DataWarningMB", "DataWarnWindow", "DataWarnSound", "DataWarnAudio"},
};

// Used by soundClicked and windowClicked for kinds 1 to 3; kind 0 has the symbol variant below,
// because its second signal is the red telephone symbol and not a window.
const QString kBothOffWindow = QStringLiteral(
    "Entweder der Warnklang oder das Warnfenster muss aktiviert sein! Sie können nicht beide Optionen ausschalten, da "
    "Sie sonst gar nicht gewarnt würden.");
const QString kBothOffSymbol = QStringLiteral(
    "Entweder der Warnklang oder das rote Telefon-Symbol muss aktiviert sein! Sie können nicht beide Optionen "
    "ausschalten, da Sie sonst gar nicht gewarnt würden.");

} // namespace

// Turns a slider position counted in quarters of the currency unit into text. Whole amounts are
// put together here with the given currency: 4 gives "1" plus the currency. Other amounts go
// through VNFormatCurrency, and the currency argument is not used for them.
QString frmOptionenWarnungen::amountText(int quarters, const QString& currency)
{
    if (quarters % 4 == 0)
        return QString::number(quarters / 4) + QLatin1Char(' ') + currency;
    // Division by 4.0 keeps the fraction: 3 becomes 0.75, where integer division would give 0.
    // Quarters are exact in binary, so no rounding error enters here.
    return format::VNFormatCurrency(Currency::fromDouble(quarters / 4.0), 2);
}

QString frmOptionenWarnungen::halfSecondsText(int halfSeconds)
{
    // Format 'g' drops trailing zeros, so 8 gives "4" and 5 gives 2.5, with the decimal sign of
    // the default locale.
    return QLocale().toString(halfSeconds / 2.0, 'g', 6);
}

// Order matters: build the pages, load the shown one, refresh the texts, then clear m_loading. The
// working values are only read here; they change in cmdOK_Click.
frmOptionenWarnungen::frmOptionenWarnungen(OptionValues& working, int seite, bool noSound, OptionsHost& host,
                                           sys::MessageBoxService& boxes, QWidget* parent)
    : QDialog(parent), m_working(working), m_seite(seite), m_noSound(noSound), m_host(host), m_boxes(boxes),
      m_currency(format::programValues().sWaehrung)
{
    setObjectName(QStringLiteral("frmOptionenWarnungen"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    // All three pages are built even though one is shown, because refreshTexts reads sliders and
    // sets texts on each of them. No slider may be moved before the third call has returned.
    buildWarnings();
    buildSuggestions();
    buildAlarms();
    v->addWidget(picWarnhinweise);
    v->addWidget(picTrennratschlaege);
    v->addWidget(picVerbrauchsalarme);
    std::tie(cmdOK, cmdAbbrechen) = widgets::okCancelRow(this, v);
    connect(cmdOK, &QPushButton::clicked, this, &frmOptionenWarnungen::cmdOK_Click);
    ui::useTahomaWhereAvailable(this);

    const OptionValues& w = m_working;
    // Any page number other than 1 or 2 counts as the warnings page. The else branches below and
    // in cmdOK_Click follow the same rule, so the visible page is also the one loaded and saved.
    picWarnhinweise->setVisible(m_seite != 1 && m_seite != 2);
    picTrennratschlaege->setVisible(m_seite == 1);
    picVerbrauchsalarme->setVisible(m_seite == 2);
    if (m_seite == 1) {
        setWindowTitle(QStringLiteral("Trennratschläge anpassen"));
        chkZeitStopp->setChecked(w.flag(QStringLiteral("TimeBreak")) != 0);
        // The limits repeat the range given to the slider in buildSuggestions and must be changed
        // together with it. A stored 0 is shown as 1, a stored 500 as 180.
        ZeitStoppSlider->setValue(std::clamp(w.flag(QStringLiteral("TimeBreakMin")), 1, 180));
        chkZeitStoppImmer->setChecked(w.flag(QStringLiteral("DisconnectSuggestionAlsoForNonTimeBasedRates")) != 0);
        chkGeldStopp->setChecked(w.flag(QStringLiteral("MoneyBreak")) != 0);
        // Counted in quarters, not whole units: 1 to 50 stands for 0.25 to 12.50 in the currency.
        GeldStoppSlider->setValue(std::clamp(w.flag(QStringLiteral("MoneyBreakDM")), 1, 50));
        (w.boolean(QStringLiteral("BreakDayAll")) ? optTrennenGanztags : optTrennenVerb)->setChecked(true);
        chkEndgueltigTrennen->setChecked(w.flag(QStringLiteral("AutoDisconnectIfSuggestionNotConfirmed")) != 0);
        sldEndgueltigTrennen->setValue(
            std::clamp(w.flag(QStringLiteral("AutoDisconnectIfSuggestionNotConfirmedMinutes")), 1, 90));
    } else if (m_seite == 2) {
        setWindowTitle(QStringLiteral("Verbrauchsalarme anpassen"));
        // Setting a box to the state it already has emits no signal. Since the boxes start
        // unticked, loading emits toggled only for options that are on.
        chkVerbrauchsalarmMonatsbudget->setChecked(w.flag(QStringLiteral("ShowConsumptionAlarmMonthBudget")) != 0);
        chkVerbrauchsalarmWochenbudget->setChecked(w.flag(QStringLiteral("ShowConsumptionAlarmWeekBudget")) != 0);
        chkVerbrauchsalarmFreistunden->setChecked(w.flag(QStringLiteral("ShowConsumptionAlarmFreeTime")) != 0);
        chkVerbrauchsalarmFreivolumen->setChecked(w.flag(QStringLiteral("ShowConsumptionAlarmFreeTraffic")) != 0);
        (w.boolean(QStringLiteral("ShowBudgetSuccessRange")) ? Step25 : Step10)->setChecked(true);
        chkVerbrauchsalarmBeimStart->setChecked(w.flag(QStringLiteral("BudgetWarningOnStart")) != 0);
    } else {
        setWindowTitle(QStringLiteral("Warnhinweise anpassen"));
        for (int k = 0; k < 4; ++k) {
            const KindDesign& d = kKinds[k];
            Kind& kind = kinds[k];
            // The on/off box comes first: ticking it runs kindOnClicked, which enables the row.
            // The sound box further down then runs soundClicked, which enables the two buttons if
            // the kind is on.
            kind.on->setChecked(w.flag(QLatin1String(d.keyOn)) != 0);
            // The fee counts quarters as a fraction; the slider takes the nearest whole one.
            const double value = k == 2 ? w.number(QLatin1String(d.keyValue)) : w.flag(QLatin1String(d.keyValue));
            // Rounds first, then limits: 7.6 becomes 8, while 0.3 becomes 0 and is raised to 1. In
            // the default rounding mode a tie goes to the even neighbour, so 2.5 becomes 2.
            kind.slider->setValue(std::clamp(int(std::nearbyint(value)), 1, d.maximum));
            kind.window->setChecked(w.flag(QLatin1String(d.keyWindow)) != 0);
            kind.sound->setChecked(w.flag(QLatin1String(d.keySound)) != 0);
            // The path has no widget of its own. It is kept here for the file dialog and the test
            // button, and written back on OK.
            kind.path = w.text(QLatin1String(d.keyAudio));
        }
        chkHinweisfensterAusblenden->setChecked(w.flag(QStringLiteral("AutoCloseWarnings")) != 0);
        // Counted in half seconds, so the range 1 to 50 means 0.5 to 25 seconds.
        sldAusblendenSek->setValue(std::clamp(w.flag(QStringLiteral("AutoCloseWarningsTime")), 1, 50));
        if (m_noSound) {
            // Runs after loading, since the stored settings may just have ticked the sound boxes.
            // Unticking them calls soundClicked, whose test of m_noSound prevents the message
            // about both signals being off.
            for (Kind& kind : kinds) {
                kind.sound->setChecked(false);
                kind.sound->setEnabled(false);
                kind.choose->setEnabled(false);
                kind.play->setEnabled(false);
            }
        }
    }
    // Needed even though the sliders are connected: a slider that is loaded with 1 already stands
    // at 1 and emits nothing, so its text would stay empty.
    refreshTexts();
    // Cleared last, so that windowClicked stays silent while the constructor sets boxes.
    m_loading = false;
    if (parent)
        move(parent->frameGeometry().topLeft() + QPoint(7, 7));   // 110 twips
}

// Builds one frame per row of kKinds and wires it to the slots by its index k, then adds the
// automatic hiding of the warning windows, which applies to all four kinds. No stored values are
// read here; the constructor does that afterwards.
void frmOptionenWarnungen::buildWarnings()
{
    picWarnhinweise = new QWidget(this);
    picWarnhinweise->setObjectName(QStringLiteral("picWarnhinweise"));
    QWidget* p = picWarnhinweise;
    auto* v = new QVBoxLayout(p);
    auto* top = new QHBoxLayout;
    auto* img = new QLabel(p);
    img->setObjectName(QStringLiteral("imgWarnhinweis"));
    img->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32));
    top->addWidget(img, 0, Qt::AlignTop);
    top->addWidget(note(QStringLiteral("Sie können einstellen, wie Warnhinweise ausgegeben werden sollen: In welchen "
                                       "Intervallen, und ob dabei ein kleines Hinweisfenster eingeblendet und ein Klang "
                                       "wiedergegeben werden soll."),
                        p),
                   1);
    v->addLayout(top);
    for (int k = 0; k < 4; ++k) {
        const KindDesign& d = kKinds[k];
        Kind& kind = kinds[k];
        auto* frame = new QGroupBox(p);   // the on/off box is the frame's caption
        auto* g = new QGridLayout(frame);
        kind.on = check(frame, d.on, QString::fromUtf8(d.onText));
        kind.slider = slider(frame, d.slider, d.maximum);
        kind.slider->setAccessibleName(QStringLiteral("Intervall der %1").arg(QString::fromUtf8(d.what)));
        kind.text = new QLabel(frame);
        kind.text->setObjectName(QString::fromUtf8(d.label));
        // Reserves room for a long sample text, so that the columns do not shift while the slider
        // changes the number.
        kind.text->setMinimumWidth(kind.text->fontMetrics().horizontalAdvance(QStringLiteral("bei jeweils 00,00 € Gebühren")));
        kind.window = check(frame, d.window, QString::fromUtf8(d.windowText));
        kind.sound = check(frame, d.sound, QStringLiteral("Klang wiedergeben"));
        kind.choose = new QPushButton(QStringLiteral("..."), frame);
        kind.choose->setObjectName(QString::fromUtf8(d.choose));
        kind.choose->setToolTip(QStringLiteral("Klang für %1 aussuchen").arg(QString::fromUtf8(d.what)));
        kind.choose->setMaximumWidth(32);
        kind.play = new QPushButton(style()->standardIcon(QStyle::SP_MediaPlay), QStringLiteral("Test"), frame);
        kind.play->setObjectName(QString::fromUtf8(d.play));
        kind.play->setToolTip(QStringLiteral("Klang für %1 zum Test wiedergeben").arg(QString::fromUtf8(d.what)));
        g->addWidget(kind.on, 0, 0, 1, 4);
        g->addWidget(kind.slider, 1, 0, 1, 2);
        g->addWidget(kind.text, 1, 2, 1, 2);
        g->addWidget(kind.window, 2, 0);
        g->addWidget(kind.sound, 2, 1);
        g->addWidget(kind.choose, 2, 2);
        g->addWidget(kind.play, 2, 3);
        v->addWidget(frame);
        // As designed: all but the on/off box disabled until the rules say otherwise.
        for (QWidget* w : std::initializer_list<QWidget*>{kind.slider, kind.text, kind.window, kind.sound, kind.choose, kind.play})
            w->setEnabled(false);
        // The signal is toggled and not clicked, because toggled also fires for setChecked and so
        // lets loading update the row. A kind stored as off emits nothing and keeps the disabled
        // state set just above. k is captured by value, as the loop variable is gone when the
        // lambdas run.
        connect(kind.on, &QCheckBox::toggled, this, [this, k] { kindOnClicked(k); });
        connect(kind.sound, &QCheckBox::toggled, this, [this, k] { soundClicked(k); });
        connect(kind.window, &QCheckBox::toggled, this, [this, k] { windowClicked(k); });
        connect(kind.slider, &QSlider::valueChanged, this, &frmOptionenWarnungen::refreshTexts);
        connect(kind.choose, &QPushButton::clicked, this, [this, k] {
            const QString chosen = m_host.chooseOpenFile(
                this, QStringLiteral("Klang für die %1 aussuchen").arg(QString::fromUtf8(kKinds[k].what)),
                QStringLiteral("Audiodateien (*.wav *.WAV)"), kinds[k].path);
            // An empty result leaves the previous path in place. A new path goes into kinds only
            // and reaches the working values on OK.
            if (!chosen.isEmpty())
                kinds[k].path = chosen;
        });
        // Reads the path at the moment of the click, so a newly chosen sound can be tried before
        // OK.
        connect(kind.play, &QPushButton::clicked, this, [this, k] { m_host.playSound(kinds[k].path); });
    }
    // This slider has 500 positions, too many to hit exactly with the mouse; an arrow key moves it
    // by the single step of 1.
    kinds[3].slider->setToolTip(QStringLiteral("Verwenden Sie die NACH-LINKS- und NACH-RECHTS-Taste zum genauen Einstellen"));
    chkHinweisfensterAusblenden = check(p, "chkHinweisfensterAusblenden");
    sldAusblendenSek = slider(p, "sldAusblendenSek", 50);
    sldAusblendenSek->setAccessibleName(QStringLiteral("Sekunden bis zum Ausblenden"));
    sldAusblendenSek->setEnabled(false);
    v->addWidget(chkHinweisfensterAusblenden);
    v->addWidget(sldAusblendenSek);
    // The slider starts disabled and follows its box directly, with no slot of the dialog in
    // between; the stored state takes effect when the constructor ticks the box.
    connect(chkHinweisfensterAusblenden, &QCheckBox::toggled, sldAusblendenSek, &QWidget::setEnabled);
    connect(sldAusblendenSek, &QSlider::valueChanged, this, &frmOptionenWarnungen::refreshTexts);
}

// Builds the page for disconnect suggestions. Three of its boxes get no caption here, because
// theirs contains the slider value and comes from refreshTexts.
void frmOptionenWarnungen::buildSuggestions()
{
    picTrennratschlaege = new QWidget(this);
    picTrennratschlaege->setObjectName(QStringLiteral("picTrennratschläge"));
    QWidget* p = picTrennratschlaege;
    auto* v = new QVBoxLayout(p);
    auto* top = new QHBoxLayout;
    auto* img = new QLabel(p);
    img->setObjectName(QStringLiteral("imgTrennratschlag"));
    img->setPixmap(style()->standardIcon(QStyle::SP_BrowserStop).pixmap(32));
    top->addWidget(img, 0, Qt::AlignTop);
    top->addWidget(note(QStringLiteral("Trennratschläge empfehlen Ihnen nach einer bestimmten Verbindungsdauer oder dem "
                                       "Verbrauch einer bestimmten Gebührensumme, die Verbindung zu trennen."),
                        p),
                   1);
    v->addLayout(top);
    v->addWidget(heading(QStringLiteral("Trennratschläge anzeigen"), p));
    chkZeitStopp = check(p, "chkZeitStopp");
    ZeitStoppSlider = slider(p, "ZeitStoppSlider", 180);
    ZeitStoppSlider->setAccessibleName(QStringLiteral("Verbindungsdauer bis zum Trennratschlag"));
    chkZeitStoppImmer = check(p, "chkZeitStoppImmer", QStringLiteral("Auch bei nicht nach Zeit abgerechneten Tarifen anzeigen"));
    chkZeitStoppImmer->setToolTip(
        QStringLiteral("Wenn aktiviert, werden Trennratschläge auch bei Flatrates, DSL-Volumentarifen usw. angezeigt"));
    chkGeldStopp = check(p, "chkGeldStopp");
    GeldStoppSlider = slider(p, "GeldStoppSlider", 50);
    GeldStoppSlider->setAccessibleName(QStringLiteral("Gebühren bis zum Trennratschlag"));
    for (QWidget* w : std::initializer_list<QWidget*>{chkZeitStopp, ZeitStoppSlider, chkZeitStoppImmer, chkGeldStopp, GeldStoppSlider})
        v->addWidget(w);
    v->addWidget(heading(QStringLiteral("Trennratschläge beziehen sich"), p));
    // Radio buttons with the same parent exclude each other, which is why these two need no button
    // group. Another radio button placed directly on this page would join them.
    optTrennenVerb = new QRadioButton(QStringLiteral("Nur auf die aktuelle Verbindung"), p);
    optTrennenVerb->setObjectName(QStringLiteral("optTrennenVerb"));
    optTrennenGanztags = new QRadioButton(QStringLiteral("Auch auf alle vorangegangenen Verbindungen eines Tages"), p);
    optTrennenGanztags->setObjectName(QStringLiteral("optTrennenGanztags"));
    v->addWidget(optTrennenVerb);
    v->addWidget(optTrennenGanztags);
    v->addWidget(heading(QStringLiteral("Beim Nicht-Beachten von Trennratschlägen"), p));
    chkEndgueltigTrennen = check(p, "chkEndgültigTrennen");
    sldEndgueltigTrennen = slider(p, "sldEndgültigTrennen", 90);
    sldEndgueltigTrennen->setAccessibleName(QStringLiteral("Zeit bis zum endgültigen Trennen"));
    v->addWidget(chkEndgueltigTrennen);
    v->addWidget(sldEndgueltigTrennen);
    // This start state matches the unticked boxes. Since an option stored as off emits no toggled,
    // its slider would be left enabled without this step.
    for (QWidget* w : std::initializer_list<QWidget*>{ZeitStoppSlider, chkZeitStoppImmer, GeldStoppSlider, sldEndgueltigTrennen})
        w->setEnabled(false);
    connect(chkZeitStopp, &QCheckBox::toggled, ZeitStoppSlider, &QWidget::setEnabled);
    // The box for rates not billed by time only refines the time suggestion, so it is enabled
    // together with the time slider.
    connect(chkZeitStopp, &QCheckBox::toggled, chkZeitStoppImmer, &QWidget::setEnabled);
    connect(chkGeldStopp, &QCheckBox::toggled, GeldStoppSlider, &QWidget::setEnabled);
    connect(chkEndgueltigTrennen, &QCheckBox::toggled, sldEndgueltigTrennen, &QWidget::setEnabled);
    for (QSlider* s : {ZeitStoppSlider, GeldStoppSlider, sldEndgueltigTrennen})
        connect(s, &QSlider::valueChanged, this, &frmOptionenWarnungen::refreshTexts);
}

// Builds the page for consumption alarms. It has no sliders, so refreshTexts does not touch it and
// its captions are final here.
void frmOptionenWarnungen::buildAlarms()
{
    picVerbrauchsalarme = new QWidget(this);
    picVerbrauchsalarme->setObjectName(QStringLiteral("picVerbrauchsalarme"));
    QWidget* p = picVerbrauchsalarme;
    auto* v = new QVBoxLayout(p);
    auto* top = new QHBoxLayout;
    auto* img = new QLabel(p);
    img->setObjectName(QStringLiteral("imgVerbrauchsalarm"));
    img->setPixmap(style()->standardIcon(QStyle::SP_DialogYesButton).pixmap(32));
    top->addWidget(img, 0, Qt::AlignTop);
    top->addWidget(note(QStringLiteral("Verbrauchsalarme warnen Sie, wenn ein Kontingent, über das Sie verfügen, "
                                       "zunehmend zu Neige geht - z. B. Ihre Freiminuten, Ihr freies Datenvolumen oder "
                                       "Ihr Monatsbudget."),
                        p),
                   1);
    v->addLayout(top);
    v->addWidget(heading(QStringLiteral("Verbrauchsalarme ausgeben für"), p));
    chkVerbrauchsalarmMonatsbudget = check(p, "chkVerbrauchsalarmMonatsbudget", QStringLiteral("Monatsbudgets"));
    chkVerbrauchsalarmWochenbudget = check(p, "chkVerbrauchsalarmWochenbudget", QStringLiteral("Wochenbudgets"));
    chkVerbrauchsalarmFreistunden =
        check(p, "chkVerbrauchsalarmFreistunden", QStringLiteral("Freiminuten von Internet-Tarifen"));
    chkVerbrauchsalarmFreivolumen =
        check(p, "chkVerbrauchsalarmFreivolumen", QStringLiteral("Freies Datenvolumen von Internet-Tarifen"));
    for (QCheckBox* c : {chkVerbrauchsalarmMonatsbudget, chkVerbrauchsalarmWochenbudget, chkVerbrauchsalarmFreistunden,
                         chkVerbrauchsalarmFreivolumen})
        v->addWidget(c);
    v->addWidget(heading(QStringLiteral("Häufigkeit der Alarmierung"), p));
    // These two exclude each other through their common parent, independently of the pair on the
    // suggestions page. Only the state of Step25 is stored; the constructor ticks Step10 when it
    // is off.
    Step10 = new QRadioButton(QStringLiteral("Wenn jeweils 10 % eines Kontingents verbraucht wurden"), p);
    Step10->setObjectName(QStringLiteral("Step10"));
    Step25 = new QRadioButton(QStringLiteral("Wenn jeweils 25 % eines Kontingents verbraucht wurden"), p);
    Step25->setObjectName(QStringLiteral("Step25"));
    v->addWidget(Step10);
    v->addWidget(Step25);
    v->addWidget(heading(QStringLiteral("Verbrauchsalarm beim Programmstart"), p));
    chkVerbrauchsalarmBeimStart = check(p, "chkVerbrauchsalarmBeimStart",
                                        QStringLiteral("Beim Start von Vantrel auf bereits überschrittene Monats- und "
                                                       "Wochenbudgets hinweisen"));
    v->addWidget(chkVerbrauchsalarmBeimStart);
    connect(chkVerbrauchsalarmBeimStart, &QCheckBox::toggled, this, [this](bool on) {
        // Only switching off in the shown dialog needs a confirmation. While the constructor
        // loads, the dialog is not visible yet, so no question appears.
        if (on || !isVisible())
            return;
        const auto answer = m_boxes.questionOkCancel(
            QStringLiteral("Normalerweise zeigt Vantrel beim Programmstart eine Warnung an,\nwenn ein Budget bereits "
                           "überschritten wurde. Diese Warnung soll verhindern,\ndass Sie die Budgetüberschreitung "
                           "übersehen.\nWenn Sie diese Option ausschalten, wird diese Warnung in Zukunft nicht\nmehr "
                           "angezeigt! Sie könnten dadurch übersehen, dass Sie ein Budget\nbereits überschritten "
                           "haben.\n\nKlicken Sie auf OK, um die Warnung dennoch auszuschalten."),
            QString(), sys::MessageBoxService::Icon::Warning, this);
        // Any answer other than OK takes the change back. Ticking the box emits toggled once more,
        // but that call returns at once because on is true.
        if (answer != sys::MessageBoxService::Answer::Ok)
            chkVerbrauchsalarmBeimStart->setChecked(true);
    });
}

// Enables or disables the row of one kind. The ticks themselves stay as they are, so the choice of
// window and sound survives switching the kind off and on again and is also saved for a kind that
// is off.
void frmOptionenWarnungen::kindOnClicked(int k)
{
    Kind& kind = kinds[k];
    const bool on = kind.on->isChecked();
    kind.text->setEnabled(on);
    kind.slider->setEnabled(on);
    kind.window->setEnabled(on);
    kind.sound->setEnabled(on && !m_noSound);
    // The buttons need all three conditions. soundClicked uses the same test, so that the result
    // does not depend on which box changed last.
    const bool buttons = on && !m_noSound && kind.sound->isChecked();
    kind.choose->setEnabled(buttons);
    kind.play->setEnabled(buttons);
}

void frmOptionenWarnungen::soundClicked(int k)
{
    Kind& kind = kinds[k];
    const bool buttons = kind.sound->isChecked() && kind.on->isChecked() && !m_noSound;
    kind.choose->setEnabled(buttons);
    kind.play->setEnabled(buttons);
    // Both ways off: while loading stored settings are left as they are.
    if (!kind.sound->isChecked() && isVisible() && !kind.window->isChecked() && !m_noSound) {
        m_boxes.warning(k == 0 ? kBothOffSymbol : kBothOffWindow, QString(), this);
        // Emits toggled again and so re-enters this slot. The inner call enables the two buttons
        // that were disabled above and shows no message, since the sound is now ticked.
        kind.sound->setChecked(true);
    }
}

void frmOptionenWarnungen::windowClicked(int k)
{
    Kind& kind = kinds[k];
    // Counterpart of soundClicked for the other signal. When no sound is available the sound box
    // is unticked, so the window box cannot be switched off by the user. Setting it back re-enters
    // this slot, where the first condition then fails.
    if (!kind.window->isChecked() && !kind.sound->isChecked() && !m_loading) {
        m_boxes.warning(k == 0 ? kBothOffSymbol : kBothOffWindow, QString(), this);
        kind.window->setChecked(true);
    }
}

// Rewrites every text that contains a slider value, whichever slider moved, so there is no need to
// know the sender. It also covers the hidden pages, whose widgets must therefore exist.
void frmOptionenWarnungen::refreshTexts()
{
    kinds[0].text->setText(QStringLiteral("%1 sek vor Einheitsende").arg(kinds[0].slider->value()));
    kinds[1].text->setText(QStringLiteral("nach jeweils %1 min").arg(kinds[1].slider->value()));
    // The fee slider counts quarters: position 6 stands for 1.50, and position 100 for 25 whole
    // units.
    kinds[2].text->setText(QStringLiteral("bei jeweils %1 Gebühren").arg(amountText(kinds[2].slider->value(), m_currency)));
    kinds[3].text->setText(QStringLiteral("nach jeweils %1 MB").arg(kinds[3].slider->value()));
    chkHinweisfensterAusblenden->setText(QStringLiteral("Hinweisfenster nach %1 sek automatisch wieder ausblenden")
                                             .arg(halfSecondsText(sldAusblendenSek->value())));
    chkZeitStopp->setText(QStringLiteral("Nach jeweils %1 min Verbindungsdauer").arg(ZeitStoppSlider->value()));
    chkGeldStopp->setText(
        QStringLiteral("Nach jeweils %1 an angefallenen Gebühren").arg(amountText(GeldStoppSlider->value(), m_currency)));
    chkEndgueltigTrennen->setText(QStringLiteral("Verbindung automatisch trennen, wenn %1 min lang keine Reaktion")
                                      .arg(sldEndgueltigTrennen->value()));
}

// Writes back only the page that was shown. The widgets of the other two pages were never loaded
// and still hold their start values, so saving them would overwrite real settings. Keys and value
// types must match those used for loading in the constructor.
void frmOptionenWarnungen::cmdOK_Click()
{
    OptionValues& w = m_working;
    // Loading treats any value other than 0 as ticked; saving turns it into exactly 1.
    auto bit = [](QCheckBox* c) { return c->isChecked() ? 1 : 0; };
    if (m_seite == 1) {
        w.setFlag(QStringLiteral("TimeBreak"), bit(chkZeitStopp));
        w.setFlag(QStringLiteral("TimeBreakMin"), ZeitStoppSlider->value());
        w.setFlag(QStringLiteral("MoneyBreak"), bit(chkGeldStopp));
        w.setFlag(QStringLiteral("MoneyBreakDM"), GeldStoppSlider->value());
        w.setBoolean(QStringLiteral("BreakDayAll"), optTrennenGanztags->isChecked());
        w.setFlag(QStringLiteral("DisconnectSuggestionAlsoForNonTimeBasedRates"), bit(chkZeitStoppImmer));
        w.setFlag(QStringLiteral("AutoDisconnectIfSuggestionNotConfirmed"), bit(chkEndgueltigTrennen));
        w.setFlag(QStringLiteral("AutoDisconnectIfSuggestionNotConfirmedMinutes"), sldEndgueltigTrennen->value());
    } else if (m_seite == 2) {
        w.setFlag(QStringLiteral("ShowConsumptionAlarmMonthBudget"), bit(chkVerbrauchsalarmMonatsbudget));
        w.setFlag(QStringLiteral("ShowConsumptionAlarmWeekBudget"), bit(chkVerbrauchsalarmWochenbudget));
        w.setFlag(QStringLiteral("ShowConsumptionAlarmFreeTime"), bit(chkVerbrauchsalarmFreistunden));
        w.setFlag(QStringLiteral("ShowConsumptionAlarmFreeTraffic"), bit(chkVerbrauchsalarmFreivolumen));
        w.setBoolean(QStringLiteral("ShowBudgetSuccessRange"), Step25->isChecked());
        w.setFlag(QStringLiteral("BudgetWarningOnStart"), bit(chkVerbrauchsalarmBeimStart));
    } else {
        for (int k = 0; k < 4; ++k) {
            const KindDesign& d = kKinds[k];
            w.setFlag(QLatin1String(d.keyOn), bit(kinds[k].on));
            // The fee goes through setNumber because loading reads it with number(). The value
            // remains a count of quarters, now a whole one: a stored 7.6 that was shown as 8 is
            // saved as 8.
            if (k == 2)
                w.setNumber(QLatin1String(d.keyValue), kinds[k].slider->value());
            else
                w.setFlag(QLatin1String(d.keyValue), kinds[k].slider->value());
            w.setFlag(QLatin1String(d.keyWindow), bit(kinds[k].window));
            w.setFlag(QLatin1String(d.keySound), bit(kinds[k].sound));
            w.setText(QLatin1String(d.keyAudio), kinds[k].path);
        }
        w.setFlag(QStringLiteral("AutoCloseWarnings"), bit(chkHinweisfensterAusblenden));
        // Saved as the slider position in half seconds, so 5 stands for 2.5 seconds.
        w.setFlag(QStringLiteral("AutoCloseWarningsTime"), sldAusblendenSek->value());
    }
    // Comes after all values are written, so whoever reacts to the closing dialog finds them
    // complete.
    accept();
}

} // namespace vantrel::app::options
