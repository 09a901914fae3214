/*
 * Builds one dialog that serves two purposes and lets m_bModus pick which half is visible: 1 gives
 * the notification settings, any other value the title-bar settings. The constructor creates both
 * panels, connects the enabling rules, then hides one panel and fills the other from the
 * OptionValues it was given. Edits stay in the controls until cmdOK_Click copies the visible half
 * back into that same object and accepts. Between load and OK, customClicked and listRule together
 * keep a list usable only while the user-defined choice is active and the box beside it is
 * checked.
 */
#include "frmOptionenAnzeigen.h"

#include "OptionValues.h"
#include "OptionsWidgets.h"

#include "ui/TahomaFont.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace vantrel::app::options {

using widgets::heading;
using widgets::note;

namespace {

} // namespace

// Turns the slider position, counted in half seconds, into the text of the auto-hide check box, so
// the box itself shows the current duration.
QString frmOptionenAnzeigen::autoCloseCaption(int halfSeconds)
{
    // Dividing by 2.0 keeps the half: 5 gives 2.5 and 4 gives 2, because the 'g' format drops
    // trailing zeros. QLocale supplies the decimal sign, so a German locale shows "2,5".
    return QStringLiteral("Benachrichtigungsfenster nach ") + QLocale().toString(halfSeconds / 2.0, 'g', 6)
        + QStringLiteral(" sek automatisch wieder ausblenden");
}

// Keeps a reference to the working values, not a copy, so they must outlive the dialog. The
// constructor only reads them; closing without cmdOK_Click leaves them as they were. The order is
// build, connect, load, because loading relies on some of the connected signals to update captions
// and enabled states.
frmOptionenAnzeigen::frmOptionenAnzeigen(OptionValues& working, int bModus, QWidget* parent)
    : QDialog(parent), m_working(working), m_bModus(bModus)
{
    setObjectName(QStringLiteral("frmOptionenAnzeigen"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    // The object name goes through fromUtf8 because some names contain umlauts. They can differ
    // from the C++ member: chkZeigeGebuehren has the object name "chkZeigeGebühren", and a lookup
    // by name has to use that spelling.
    auto check = [](QWidget* p, const char* name, const char* text) {
        auto* c = new QCheckBox(QString::fromUtf8(text), p);
        c->setObjectName(QString::fromUtf8(name));
        return c;
    };
    auto combo = [](QWidget* p, const char* name, QStringList items) {
        auto* c = new QComboBox(p);
        c->setObjectName(QString::fromUtf8(name));
        c->addItems(items);
        return c;
    };

    // Title-bar displays.
    picTitelleistenanzeigen = new QWidget(this);
    picTitelleistenanzeigen->setObjectName(QStringLiteral("picTitelleistenanzeigen"));
    auto* t = new QGridLayout(picTitelleistenanzeigen);
    t->addWidget(heading(QStringLiteral("Informationen-Anzeigen in Titelleisten"), picTitelleistenanzeigen), 0, 0, 1, 3);
    optAutoAnzeigen = new QRadioButton(
        QStringLiteral("Vantrel soll automatisch je nach Tarif sinnvolle Informationen in den Titelleisten anzeigen"),
        picTitelleistenanzeigen);
    optAutoAnzeigen->setObjectName(QStringLiteral("optAutoAnzeigen"));
    optAngepassteAnzeigen = new QRadioButton(
        QStringLiteral("Ich möchte selbst bestimmen, welche Informationen ich in Titelleisten sehen will:"),
        picTitelleistenanzeigen);
    optAngepassteAnzeigen->setObjectName(QStringLiteral("optAngepassteAnzeigen"));
    // Automatic is the starting state. The load step relies on it and only switches to the other
    // radio button when the stored value is 0. Both buttons share a parent, so Qt keeps them
    // mutually exclusive.
    optAutoAnzeigen->setChecked(true);
    t->addWidget(optAutoAnzeigen, 1, 0, 1, 3);
    t->addWidget(optAngepassteAnzeigen, 2, 0, 1, 3);
    QWidget* p = picTitelleistenanzeigen;
    chkZeigeVerbindungsdauer = check(p, "chkZeigeVerbindungsdauer", "Dauer der laufenden Verbindung");
    chkZeigeGebuehren = check(p, "chkZeigeGebühren", "Gebühren der laufenden Verbindung:");
    // The order of the entries matters: loading selects by index (1 is "Immer"), while cmdOK_Click
    // compares the text with "Immer". Rewording or reordering the entries means changing both
    // places.
    cmbZeigeGebuehren = combo(p, "cmbZeigeGebühren",
                              {QStringLiteral("Nur dann, wenn auch Gebühren bisher angefallen sind"), QStringLiteral("Immer")});
    chkZeigeGebuehrensumme = check(p, "chkZeigeGebührensumme", "Gebührensumme für:");
    // The position in this list is the stored period minus one, so inserting or reordering entries
    // would change the meaning of values already saved.
    cmbZeigeGebuehrensumme = combo(p, "cmbZeigeGebührensumme",
                                   {QStringLiteral("Aktuellen Tag"), QStringLiteral("Aktuelle Woche"),
                                    QStringLiteral("Aktuellen Monat"),
                                    QStringLiteral("Tag/Woche/Monat; alle 10 sek automatisch wechseln")});
    chkZeigeRestzeit = check(p, "chkZeigeRestzeit", "Restzeit von Tarifeinheiten:");
    cmbZeigeRestzeit = combo(p, "cmbZeigeRestzeit",
                             {QStringLiteral("Nur in den letzten 15 sek einer Tarifeinheit"), QStringLiteral("Immer")});
    chkZeigeDatenaufkommen = check(p, "chkZeigeDatenaufkommen", "Bisheriges Datenvolumen der laufenden Verbindung");
    chkZeigeFreistunden = check(p, "chkZeigeFreistunden", "Übrige Internet-Freiminuten (sofern vorhanden)");
    chkZeigeFreivolumen = check(p, "chkZeigeFreivolumen", "Übriges freies Datenvolumen (sofern vorhanden)");
    // Rows 0 to 2 hold the heading and the two radio buttons. A box with a list beside it uses row
    // without the increment and its list then advances it, which puts both on one line: the
    // charges box and its list both land in row 4.
    int row = 3;
    // The empty first column indents the detail boxes under the radio button they depend on.
    t->setColumnMinimumWidth(0, 20);
    t->addWidget(chkZeigeVerbindungsdauer, row++, 1, 1, 2);
    t->addWidget(chkZeigeGebuehren, row, 1);
    t->addWidget(cmbZeigeGebuehren, row++, 2);
    t->addWidget(chkZeigeGebuehrensumme, row, 1);
    t->addWidget(cmbZeigeGebuehrensumme, row++, 2);
    t->addWidget(chkZeigeRestzeit, row, 1);
    t->addWidget(cmbZeigeRestzeit, row++, 2);
    t->addWidget(chkZeigeDatenaufkommen, row++, 1, 1, 2);
    t->addWidget(chkZeigeFreistunden, row++, 1, 1, 2);
    t->addWidget(chkZeigeFreivolumen, row++, 1, 1, 2);
    t->addWidget(heading(QStringLiteral("Anzeigebereich"), p), row++, 0, 1, 3);
    chkAuchDialogfelder = check(p, "chkAuchDialogfelder", "Auch in Titelleisten von Dialogfeldern anzeigen");
    chkOhneBrowsernamen = check(p, "chkOhneBrowsernamen",
                                "Namen von Internet-Browsern aus Titelleisten entfernen, um Platz zu gewinnen");
    chkKurzeBeschriftungen = check(p, "chkKurzeBeschriftungen", "Kurze Bezeichnungen für die Anzeigenbereiche verwenden");
    t->addWidget(chkAuchDialogfelder, row++, 0, 1, 3);
    t->addWidget(chkOhneBrowsernamen, row++, 0, 1, 3);
    t->addWidget(chkKurzeBeschriftungen, row++, 0, 1, 3);
    v->addWidget(picTitelleistenanzeigen);

    // Notifications.
    picBenachrichtigungen = new QWidget(this);
    picBenachrichtigungen->setObjectName(QStringLiteral("picBenachrichtigungen"));
    auto* n = new QVBoxLayout(picBenachrichtigungen);
    QWidget* q = picBenachrichtigungen;
    n->addWidget(heading(QStringLiteral("Ereignisse für Benachrichtigungen"), q));
    n->addWidget(new QLabel(
        QStringLiteral("Sie können festlegen, bei welchen Ereignissen Vantrel ein Benachrichtigungsfenster einblenden soll:"), q));
    chkBenachrichtigungRAS = check(q, "chkBenachrichtigungRAS", "Nachdem eine DFÜ-Verbindung erkannt wurde");
    chkBenachrichtigungStundenwechsel = check(q, "chkBenachrichtigungStundenwechsel", "Beim Stundenwechsel");
    chkBenachrichtigungTageswechsel = check(q, "chkBenachrichtigungTageswechsel", "Beim Tageswechsel");
    chkBenachrichtigungTarifzeitwechsel = check(q, "chkBenachrichtigungTarifzeitwechsel", "Sobald eine neue Tarifzeit gilt");
    chkBenachrichtigungUhrzeit =
        check(q, "chkBenachrichtigungUhrzeit", "Wenn die Systemuhr vor dem Stellen um mehr als 10 sek falsch ging");
    chkBenachrichtigungFeiertage = check(q, "chkBenachrichtigungFeiertage", "An Feiertagen beim Start von Vantrel");
    for (QCheckBox* c : {chkBenachrichtigungRAS, chkBenachrichtigungStundenwechsel, chkBenachrichtigungTageswechsel,
                         chkBenachrichtigungTarifzeitwechsel, chkBenachrichtigungUhrzeit, chkBenachrichtigungFeiertage})
        n->addWidget(c);
    n->addWidget(heading(QStringLiteral("Anzeigedauer"), q));
    // Created without text because its caption contains the duration, which is set once the slider
    // has its value.
    chkAusblenden = check(q, "chkAusblenden", "");
    n->addWidget(chkAusblenden);
    sldAusblendenSek = new QSlider(Qt::Horizontal, q);
    sldAusblendenSek->setAccessibleName(QStringLiteral("Sekunden bis zum Ausblenden"));
    sldAusblendenSek->setObjectName(QStringLiteral("sldAusblendenSek"));
    // The unit is half a second, so the range covers 0.5 to 25 seconds and a page step of 5 moves
    // by 2.5 seconds. The same limits appear in the clamp used when loading.
    sldAusblendenSek->setRange(1, 50);
    sldAusblendenSek->setSingleStep(1);
    sldAusblendenSek->setPageStep(5);
    n->addWidget(sldAusblendenSek);
    v->addWidget(picBenachrichtigungen);

    std::tie(cmdOK, cmdAbbrechen) = widgets::okCancelRow(this, v);
    connect(cmdOK, &QPushButton::clicked, this, &frmOptionenAnzeigen::cmdOK_Click);
    ui::useTahomaWhereAvailable(this);

    // As designed: the details and their lists disabled until "selbst bestimmen".
    for (QWidget* w : std::initializer_list<QWidget*>{chkZeigeVerbindungsdauer, chkZeigeGebuehren, chkZeigeGebuehrensumme,
                                                      chkZeigeRestzeit, chkZeigeDatenaufkommen, chkZeigeFreistunden,
                                                      chkZeigeFreivolumen, cmbZeigeGebuehren, cmbZeigeGebuehrensumme,
                                                      cmbZeigeRestzeit})
        w->setEnabled(false);
    connect(optAutoAnzeigen, &QRadioButton::clicked, this, &frmOptionenAnzeigen::customClicked);
    // Uses toggled rather than clicked so that it also fires when the load step checks the button
    // in code, and when the automatic button takes the selection away.
    connect(optAngepassteAnzeigen, &QRadioButton::toggled, this, &frmOptionenAnzeigen::customClicked);
    connect(chkZeigeGebuehren, &QCheckBox::toggled, this, [this] { listRule(chkZeigeGebuehren, cmbZeigeGebuehren); });
    connect(chkZeigeGebuehrensumme, &QCheckBox::toggled, this,
            [this] { listRule(chkZeigeGebuehrensumme, cmbZeigeGebuehrensumme); });
    connect(chkZeigeRestzeit, &QCheckBox::toggled, this, [this] { listRule(chkZeigeRestzeit, cmbZeigeRestzeit); });
    // Fires only when the value really changes, so the load step cannot rely on it for the first
    // caption.
    connect(sldAusblendenSek, &QSlider::valueChanged, this, [this](int value) { chkAusblenden->setText(autoCloseCaption(value)); });
    connect(chkAusblenden, &QCheckBox::toggled, sldAusblendenSek, &QWidget::setEnabled);

    const OptionValues& w = m_working;
    if (m_bModus == 1) {
        setWindowTitle(QStringLiteral("Benachrichtigungen anpassen"));
        picTitelleistenanzeigen->hide();
        // Pairs each box with its key for loading. cmdOK_Click writes the same keys one by one, so
        // a new notification has to be added in both places.
        const std::pair<QCheckBox*, const char*> boxes[] = {
            {chkBenachrichtigungRAS, "RASConfirmConn"}, {chkBenachrichtigungStundenwechsel, "Hourchange"},
            {chkBenachrichtigungTageswechsel, "Daychange"}, {chkBenachrichtigungTarifzeitwechsel, "Tarifchange"},
            {chkBenachrichtigungUhrzeit, "ShowTimeCorrectionNotification"},
            {chkBenachrichtigungFeiertage, "ShowHolidayNotification"}, {chkAusblenden, "AutoCloseNotifications"}};
        for (const auto& [box, key] : boxes)
            box->setChecked(w.flag(QLatin1String(key)) != 0);
        // A value the slider cannot show goes to its nearest end.
        sldAusblendenSek->setValue(std::clamp(w.flag(QStringLiteral("AutoCloseNotificationsTime")), 1, 50));
        // Set explicitly because a stored value of 1 equals the slider's position after setRange;
        // setValue then emits nothing and the caption would stay empty.
        chkAusblenden->setText(autoCloseCaption(sldAusblendenSek->value()));
        // Needed for the same reason: if the box stays unchecked, toggled is not emitted and the
        // slider would remain enabled.
        sldAusblendenSek->setEnabled(chkAusblenden->isChecked());
    } else {
        setWindowTitle(QStringLiteral("Titelleisten-Anzeigen anpassen"));
        picBenachrichtigungen->hide();
        // While these boxes are being filled, the automatic radio button is still selected, so the
        // listRule calls they trigger change nothing. The enabled states are settled afterwards by
        // customClicked.
        chkZeigeVerbindungsdauer->setChecked(w.flag(QStringLiteral("ConnTimeShow")) != 0);
        chkZeigeGebuehren->setChecked(w.flag(QStringLiteral("TitleShow")) != 0);
        // Any nonzero value selects "Immer", so both the -1 written by cmdOK_Click and a plain 1
        // are understood.
        cmbZeigeGebuehren->setCurrentIndex(w.flag(QStringLiteral("TitleShowAlways2")) != 0 ? 1 : 0);
        chkZeigeGebuehrensumme->setChecked(w.flag(QStringLiteral("ShowSum")) != 0);
        // Periods are stored from 1 to 4 and the list counts from 0. A stored 3 selects index 2,
        // "Aktuellen Monat"; a 0 is raised to 1 and gives the first entry, and a 9 is lowered to 4
        // and gives the last.
        cmbZeigeGebuehrensumme->setCurrentIndex(std::clamp(w.flag(QStringLiteral("ShowSumPeriod")), 1, 4) - 1);
        chkZeigeRestzeit->setChecked(w.flag(QStringLiteral("ShowRestOfUnit")) != 0);
        cmbZeigeRestzeit->setCurrentIndex(w.boolean(QStringLiteral("ShowRestOfUnitAlways")) ? 1 : 0);
        chkZeigeDatenaufkommen->setChecked(w.flag(QStringLiteral("ShowData")) != 0);
        chkZeigeFreistunden->setChecked(w.flag(QStringLiteral("ShowFreeTimeRest")) != 0);
        chkZeigeFreivolumen->setChecked(w.flag(QStringLiteral("ShowFreeTrafficRest")) != 0);
        chkAuchDialogfelder->setChecked(w.flag(QStringLiteral("TitleShowDialog")) != 0);
        chkOhneBrowsernamen->setChecked(w.flag(QStringLiteral("TitleShowRemoveBrowserName")) != 0);
        chkKurzeBeschriftungen->setChecked(w.flag(QStringLiteral("TitleShowUseShortLabels")) != 0);
        if (w.flag(QStringLiteral("TitleShowAutomatic")) == 0)
            optAngepassteAnzeigen->setChecked(true);
        // May run a second time after the toggled signal above; that is harmless, since it derives
        // the states from the current checks.
        customClicked();
    }
    // Offsets the dialog slightly from the parent's outer frame, title bar included. Without a
    // parent no position is set here.
    if (parent)
        move(parent->frameGeometry().topLeft() + QPoint(7, 7));   // 110 twips
}

// Applies the choice between automatic and user-defined display to the detail controls. It changes
// only whether they are enabled; their checks and selections survive switching back and forth.
void frmOptionenAnzeigen::customClicked()
{
    const bool custom = optAngepassteAnzeigen->isChecked();
    for (QCheckBox* c : {chkZeigeVerbindungsdauer, chkZeigeGebuehren, chkZeigeGebuehrensumme, chkZeigeRestzeit,
                         chkZeigeDatenaufkommen, chkZeigeFreistunden, chkZeigeFreivolumen})
        c->setEnabled(custom);
    // A list follows the choice only if its box is checked. With an unchecked box the list is
    // already disabled, by the constructor or by listRule, and has to stay so when the
    // user-defined choice becomes active.
    for (auto [box, list] : {std::pair{chkZeigeGebuehren, cmbZeigeGebuehren},
                             std::pair{chkZeigeGebuehrensumme, cmbZeigeGebuehrensumme},
                             std::pair{chkZeigeRestzeit, cmbZeigeRestzeit}}) {
        if (box->isChecked())
            list->setEnabled(custom);
    }
}

// Runs when one of the three boxes with a list is toggled. Under the automatic choice it does
// nothing, so a check set while loading cannot enable a list too early.
void frmOptionenAnzeigen::listRule(QCheckBox* box, QComboBox* list)
{
    if (optAngepassteAnzeigen->isChecked())
        list->setEnabled(box->isChecked());
}

// Copies the controls into the working values, then closes the dialog as accepted. Only the keys
// of the visible half are written: the hidden panel was never loaded, so saving its controls would
// replace the user's settings with defaults.
void frmOptionenAnzeigen::cmdOK_Click()
{
    OptionValues& w = m_working;
    // Normalises to 0 or 1. Loading accepts any nonzero value, so a stored -1 shows as checked and
    // becomes 1 after OK.
    auto bit = [](QCheckBox* c) { return c->isChecked() ? 1 : 0; };
    if (m_bModus == 1) {
        w.setFlag(QStringLiteral("RASConfirmConn"), bit(chkBenachrichtigungRAS));
        w.setFlag(QStringLiteral("Hourchange"), bit(chkBenachrichtigungStundenwechsel));
        w.setFlag(QStringLiteral("Daychange"), bit(chkBenachrichtigungTageswechsel));
        w.setFlag(QStringLiteral("Tarifchange"), bit(chkBenachrichtigungTarifzeitwechsel));
        w.setFlag(QStringLiteral("ShowTimeCorrectionNotification"), bit(chkBenachrichtigungUhrzeit));
        w.setFlag(QStringLiteral("ShowHolidayNotification"), bit(chkBenachrichtigungFeiertage));
        w.setFlag(QStringLiteral("AutoCloseNotifications"), bit(chkAusblenden));
        // Written even when auto-hide is off, so the chosen duration is kept for later. A stored
        // value outside 1 to 50 is replaced by the clamped one: 80 is shown as 50 and saved as 50.
        w.setFlag(QStringLiteral("AutoCloseNotificationsTime"), sldAusblendenSek->value());
    } else {
        // The details below are saved under the automatic choice too, since disabled controls keep
        // their state. Switching to the user-defined choice later brings the earlier selection
        // back.
        w.setFlag(QStringLiteral("TitleShowAutomatic"), optAutoAnzeigen->isChecked() ? 1 : 0);
        w.setFlag(QStringLiteral("ConnTimeShow"), bit(chkZeigeVerbindungsdauer));
        w.setFlag(QStringLiteral("TitleShow"), bit(chkZeigeGebuehren));
        // Stored as the old Boolean -1 when "Immer".
        w.setFlag(QStringLiteral("TitleShowAlways2"), cmbZeigeGebuehren->currentText() == QLatin1String("Immer") ? -1 : 0);
        w.setFlag(QStringLiteral("ShowSum"), bit(chkZeigeGebuehrensumme));
        // Reverses the shift made when loading: "Aktuelle Woche" at index 1 is stored as 2.
        w.setFlag(QStringLiteral("ShowSumPeriod"), cmbZeigeGebuehrensumme->currentIndex() + 1);
        w.setFlag(QStringLiteral("ShowRestOfUnit"), bit(chkZeigeRestzeit));
        w.setBoolean(QStringLiteral("ShowRestOfUnitAlways"), cmbZeigeRestzeit->currentText() == QLatin1String("Immer"));
        w.setFlag(QStringLiteral("ShowData"), bit(chkZeigeDatenaufkommen));
        w.setFlag(QStringLiteral("ShowFreeTimeRest"), bit(chkZeigeFreistunden));
        w.setFlag(QStringLiteral("ShowFreeTrafficRest"), bit(chkZeigeFreivolumen));
        w.setFlag(QStringLiteral("TitleShowDialog"), bit(chkAuchDialogfelder));
        w.setFlag(QStringLiteral("TitleShowRemoveBrowserName"), bit(chkOhneBrowsernamen));
        w.setFlag(QStringLiteral("TitleShowUseShortLabels"), bit(chkKurzeBeschriftungen));
    }
    accept();
}

} // namespace vantrel::app::options
