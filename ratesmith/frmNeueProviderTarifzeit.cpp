/*
 * Builds the modal form for one tariff period and carries its values between a TariffPeriod and
 * the controls. The caller sets the public properties, then calls prepare() for the captions and,
 * when editing, fill() for the stored values. On "OK", entry() collects the raw texts and choices,
 * checkPeriodEntry() turns them into a period or an error, and a good period is kept in m_accepted
 * before the dialog closes. The fee box follows the selected currency unit, with m_lastUnitText
 * remembering which unit the shown amount belongs to.
 */
#include "frmNeueProviderTarifzeit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "EditorServices.h"
#include "EditorState.h"
#include "EntryNumbers.h"
#include "FreeTimeRules.h"
#include "format/LocaleTable.h"
#include "ui/TahomaFont.h"

namespace vantrel::ratesmith {

namespace {

// The length limit holds for setText() as well as for typing, so texts written by fill() are bound
// by it too. The parent widget owns the box.
QLineEdit* box(QWidget* parent, const char* name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    e->setMaximumWidth(70);
    return e;
}

QRadioButton* option(QWidget* parent, const char* name, const QString& text)
{
    auto* o = new QRadioButton(text, parent);
    o->setObjectName(QString::fromLatin1(name));
    return o;
}

} // namespace

// The state and the services are kept as references and must outlive the dialog. The list of hours
// is taken by value and moved in, so later changes to the caller's list do not reach the overlap
// test.
frmNeueProviderTarifzeit::frmNeueProviderTarifzeit(const EditorState& state, EditorServices& services,
                                                   std::vector<std::pair<int, int>> listed, QWidget* parent)
    : QDialog(parent), m_state(state), m_services(services), m_listed(std::move(listed))
{
    setObjectName(QStringLiteral("frmNeueProviderTarifzeit"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    lblDescr = new QLabel(this);
    lblDescr->setObjectName(QStringLiteral("lblDescr"));
    lblDescr->setWordWrap(true);
    layout->addWidget(lblDescr);

    auto* zeit = new QGroupBox(this);
    lblTarifzeit = new QLabel(zeit);
    lblTarifzeit->setObjectName(QStringLiteral("lblTarifzeit"));
    auto* zeitLayout = new QGridLayout(zeit);
    zeitLayout->addWidget(lblTarifzeit, 0, 0, 1, 4);
    txtBeginn = box(zeit, "txtBeginn", 5);
    txtEnde = box(zeit, "txtEnde", 5);
    zeitLayout->addWidget(new QLabel(QStringLiteral("Beginn:"), zeit), 1, 0);
    zeitLayout->addWidget(txtBeginn, 1, 1);
    zeitLayout->addWidget(new QLabel(QStringLiteral("Uhr"), zeit), 1, 2);
    zeitLayout->addWidget(new QLabel(QStringLiteral("Ende:"), zeit), 2, 0);
    zeitLayout->addWidget(txtEnde, 2, 1);
    zeitLayout->addWidget(new QLabel(QStringLiteral("Uhr"), zeit), 2, 2);
    chkGanztags = new QCheckBox(QStringLiteral("Ganztags"), zeit);
    chkGanztags->setObjectName(QStringLiteral("chkGanztags"));
    zeitLayout->addWidget(chkGanztags, 1, 3);
    zeitLayout->setColumnStretch(4, 1);
    layout->addWidget(zeit);

    auto* geb = new QGroupBox(QStringLiteral("Gebühren"), this);
    auto* gebLayout = new QGridLayout(geb);
    txtBetrag = box(geb, "txtBetrag", 7);
    cmbWaehrung = new QComboBox(geb);
    cmbWaehrung->setObjectName(QStringLiteral("cmbWährung"));
    // The order matters: index 0 is the main unit and index 1 the small one, and entry() and
    // cmbWaehrung_Click() test for index 1. With bLand 2 the small unit reads "Rp", otherwise
    // "Cent".
    cmbWaehrung->addItems({state.sWaehrung, state.bLand == 2 ? QStringLiteral("Rp") : QStringLiteral("Cent")});
    gebLayout->addWidget(new QLabel(QStringLiteral("Gebühren:"), geb), 0, 0);
    gebLayout->addWidget(txtBetrag, 0, 1);
    gebLayout->addWidget(cmbWaehrung, 0, 2);
    optMinute = option(geb, "optMinute", QStringLiteral("pro Minute"));
    optStunde = option(geb, "optStunde", QStringLiteral("pro Stunde"));
    optMehrereMinuten = option(geb, "optMehrereMinuten", QStringLiteral("pro"));
    txtIntervall = box(geb, "txtIntervall", 4);
    // A button group is exclusive by default, so checking one unit clears the others. entry()
    // relies on this when it takes "neither minute nor hour" to mean the option with the interval
    // box.
    auto* unitGroup = new QButtonGroup(this);
    for (QRadioButton* o : {optMinute, optStunde, optMehrereMinuten})
        unitGroup->addButton(o);
    gebLayout->addWidget(optMinute, 1, 1, 1, 3);
    gebLayout->addWidget(optStunde, 2, 1, 1, 3);
    auto* mehrere = new QHBoxLayout;
    mehrere->addWidget(optMehrereMinuten);
    mehrere->addWidget(txtIntervall);
    mehrere->addWidget(new QLabel(QStringLiteral("Minuten"), geb));
    mehrere->addStretch();
    gebLayout->addLayout(mehrere, 3, 1, 1, 3);
    layout->addWidget(geb);

    auto* takt = new QGroupBox(QStringLiteral("Abrechnungstakt"), this);
    auto* taktLayout = new QVBoxLayout(takt);
    taktLayout->addWidget(new QLabel(QStringLiteral("In dieser Tarifzeit wird folgendermaßen abgerechnet:"), takt));
    optTaktStunde = option(takt, "optTaktStunde", QStringLiteral("Stundenweise"));
    optTaktMinute = option(takt, "optTaktMinute", QStringLiteral("Im Minutentakt"));
    optTaktSekunden = option(takt, "optTaktSekunden", QStringLiteral("Im"));
    txtTaktIntervall = box(takt, "txtTaktIntervall", 4);
    optTaktSekunde = option(takt, "optTaktSekunde", QStringLiteral("Sekundengenau"));
    auto* taktGroup = new QButtonGroup(this);
    for (QRadioButton* o : {optTaktStunde, optTaktMinute, optTaktSekunden, optTaktSekunde})
        taktGroup->addButton(o);
    taktLayout->addWidget(optTaktStunde);
    taktLayout->addWidget(optTaktMinute);
    auto* sek = new QHBoxLayout;
    sek->addWidget(optTaktSekunden);
    sek->addWidget(txtTaktIntervall);
    sek->addWidget(new QLabel(QStringLiteral("-Sekundentakt"), takt));
    sek->addStretch();
    taktLayout->addLayout(sek);
    taktLayout->addWidget(optTaktSekunde);
    layout->addWidget(takt);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Command2"));
    layout->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, &frmNeueProviderTarifzeit::Command1_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Design state: "pro Minute", "Im Minutentakt", the small currency unit.
    optMinute->setChecked(true);
    optTaktMinute->setChecked(true);
    cmbWaehrung->setCurrentIndex(1);
    // Remembered before the signal is connected, so the first real change of unit has something to
    // be compared with.
    m_lastUnitText = cmbWaehrung->currentText();
    // Connected after the start index is set; otherwise building the dialog would already run the
    // handler.
    connect(cmbWaehrung, &QComboBox::currentIndexChanged, this, [this] { cmbWaehrung_Click(); });
    for (QRadioButton* o : {optMinute, optStunde, optMehrereMinuten, optTaktStunde, optTaktMinute, optTaktSekunden,
                            optTaktSekunde})
        connect(o, &QRadioButton::toggled, this, [this] { updateBoxes(); });
    // clicked() comes from the user and not from setChecked(), so fill() can select this option
    // without pulling the focus into the box.
    connect(optMehrereMinuten, &QRadioButton::clicked, this, [this] { txtIntervall->setFocus(); });
    connect(optTaktSekunden, &QRadioButton::clicked, this, [this] { txtTaktIntervall->setFocus(); });
    // The hour boxes must be switched first, because a disabled box cannot take the focus: turning
    // "Ganztags" off has to enable txtBeginn before it is focused. Turning it on moves to the fee,
    // as the hours are then disabled.
    connect(chkGanztags, &QCheckBox::toggled, this, [this](bool on) {
        updateBoxes();
        (on ? txtBetrag : txtBeginn)->setFocus();
    });
    // Entering a box selects its text; entering the unit boxes selects their option.
    for (QLineEdit* e : {txtBeginn, txtEnde, txtBetrag, txtIntervall, txtTaktIntervall})
        e->installEventFilter(this);
    // The options were checked before their signals were connected, so the first shading has to be
    // set by hand.
    updateBoxes();
}

void frmNeueProviderTarifzeit::prepare()
{
    // Begin hours of real periods lie far below 99, the default of Ursprung, which leaves that
    // value free to mark a new period.
    const bool neu = Ursprung > 98;
    const QString name = NAktProvider;
    setWindowTitle(neu ? QStringLiteral("Neue Tarifzeit für ") + name + QStringLiteral("-Tarife")
                       : QStringLiteral("Tarifzeit für ") + name + QStringLiteral("-Tarife bearbeiten"));
    lblDescr->setText((neu ? QStringLiteral("Geben Sie Beginn und Ende der neuen Tarifzeit an, in der ein bestimmter ")
                           : QStringLiteral("Geben Sie Beginn und Ende der Tarifzeit an, in der ein bestimmter "))
                      + name
                      + QStringLiteral("-Tarif gilt. Geben Sie dann die Gebühren pro Zeittakt (z. B. pro Minute) an, "
                                       "die in dieser Tarifzeit für die Nutzung von ")
                      + name + QStringLiteral(" berechnet werden."));
    lblTarifzeit->setText(dayType == DayType::Werktage ? QStringLiteral("Zeitraum an Werktagen")
                                                       : QStringLiteral("Zeitraum an Wochenenden"));
    if (m_state.fTahoma)
        ui::useTahomaWhereAvailable(this);
}

// Expects the state the constructor leaves, with the small unit selected: the stored fee is in the
// main unit and is multiplied by 100 for display, so 0.015 becomes 1.5, written with the locale's
// number format.
void frmNeueProviderTarifzeit::fill(const TariffPeriod& p)
{
    const format::LocaleTable& table = format::localeTable(m_state.bLand);
    // A full day is stored as 0 to 24. The hour boxes are left untouched in that case, since the
    // check box alone describes the period.
    if (p.beginn == 0 && p.ende == 24) {
        chkGanztags->setChecked(true);
    } else {
        txtBeginn->setText(QString::number(p.beginn));
        txtEnde->setText(QString::number(p.ende));
    }
    // The dialog starts in the small unit.
    txtBetrag->setText(localeNumberText(p.gebuehren.toDouble() * 100, table));
    // The unit is counted in minutes: 1 and 60 have options of their own, and another value such
    // as 10 goes into the interval box as "pro 10 Minuten".
    if (p.zeiteinheit == 1) {
        optMinute->setChecked(true);
    } else if (p.zeiteinheit == 60) {
        optStunde->setChecked(true);
    } else {
        optMehrereMinuten->setChecked(true);
        txtIntervall->setText(QString::number(p.zeiteinheit));
    }
    // The billing step is in seconds, and a missing one counts as 60, the minute step. 3600, 60
    // and 1 are exact as doubles, so comparing with == is reliable here; a value such as 10 falls
    // through to the box for seconds.
    const double takt = p.abrechnungstakt.value_or(60.0);
    if (takt == 3600.0)
        optTaktStunde->setChecked(true);
    else if (takt == 60.0)
        optTaktMinute->setChecked(true);
    else if (takt == 1.0)
        optTaktSekunde->setChecked(true);
    else {
        optTaktSekunden->setChecked(true);
        txtTaktIntervall->setText(localeNumberText(takt, table));
    }
}

// Nothing is parsed or checked here. Texts of boxes whose option is not selected are passed on as
// well, next to the choice that tells which of them count.
PeriodEntry frmNeueProviderTarifzeit::entry() const
{
    PeriodEntry e;
    e.ganztags = chkGanztags->isChecked();
    e.beginnText = txtBeginn->text();
    e.endeText = txtEnde->text();
    e.unit = optMinute->isChecked() ? PeriodEntry::Unit::Minute
        : optStunde->isChecked()    ? PeriodEntry::Unit::Stunde
                                    : PeriodEntry::Unit::Mehrere;
    e.intervallText = txtIntervall->text();
    e.takt = optTaktStunde->isChecked()   ? PeriodEntry::Takt::Stundenweise
        : optTaktMinute->isChecked()      ? PeriodEntry::Takt::Minutentakt
        : optTaktSekunde->isChecked()     ? PeriodEntry::Takt::Sekundengenau
                                          : PeriodEntry::Takt::Sekunden;
    e.taktText = txtTaktIntervall->text();
    e.betragText = txtBetrag->text();
    e.inSmallUnit = cmbWaehrung->currentIndex() == 1;
    return e;
}

void frmNeueProviderTarifzeit::Command1_Click()
{
    const PeriodCheck check = checkPeriodEntry(entry(), NAktProvider, m_state.bLand,
                                               format::localeTable(m_state.bLand), m_listed, UrsprungIndex);
    if (!check.ok) {
        m_services.message(check.message, EditorServices::Icon::Exclamation);
        // A starting value for the case that check.focus matches none of the listed fields.
        QLineEdit* focus = txtBeginn;
        switch (check.focus) {
        case PeriodField::Beginn: focus = txtBeginn; break;
        case PeriodField::Ende: focus = txtEnde; break;
        case PeriodField::Intervall: focus = txtIntervall; break;
        case PeriodField::TaktIntervall: focus = txtTaktIntervall; break;
        case PeriodField::Betrag: focus = txtBetrag; break;
        }
        // With "Ganztags" checked the hour boxes are disabled, and the focus then stays where it
        // is.
        if (focus->isEnabled())
            focus->setFocus();
        return;
    }
    // Stored before accept(), because that ends the modal dialog and the caller may read
    // accepted() right afterwards.
    m_accepted = check.period;
    accept();
}

void frmNeueProviderTarifzeit::cmbWaehrung_Click()
{
    const QString now = cmbWaehrung->currentText();
    // Changes made while the dialog is not showing just update the remembered unit, and choosing
    // the same unit again must not rescale the amount a second time.
    if (!isVisible() || now == m_lastUnitText) {
        m_lastUnitText = now;
        return;
    }
    // Without a result the text stays as typed, while the new unit is still remembered below.
    if (auto t = rescaledFee(txtBetrag->text(), cmbWaehrung->currentIndex() == 1, format::localeTable(m_state.bLand)))
        txtBetrag->setText(*t);
    m_lastUnitText = now;
}

void frmNeueProviderTarifzeit::updateBoxes()
{
    const bool hours = !chkGanztags->isChecked();
    txtBeginn->setEnabled(hours);
    txtEnde->setEnabled(hours);
    // The unit boxes stay reachable; entering one selects its option.
    const QPalette base = palette();
    // Changes the background colour alone and leaves the box enabled. Starting from the box's own
    // palette keeps its other colours.
    const auto shade = [&](QLineEdit* e, bool active) {
        QPalette p = e->palette();
        p.setColor(QPalette::Base, base.color(active ? QPalette::Base : QPalette::Button));
        e->setPalette(p);
    };
    shade(txtIntervall, optMehrereMinuten->isChecked());
    shade(txtTaktIntervall, optTaktSekunden->isChecked());
}

bool frmNeueProviderTarifzeit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // Checking the option fires toggled(), which runs updateBoxes() and gives the entered box
        // its active colour.
        if (watched == txtIntervall)
            optMehrereMinuten->setChecked(true);
        else if (watched == txtTaktIntervall)
            optTaktSekunden->setChecked(true);
        // Selection waits until the current event is done, since the mouse press that brought the
        // focus would clear it again. Naming the box as context drops the call if the box is
        // destroyed first.
        if (auto* e = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, e, [e] { e->selectAll(); });
    }
    // FocusIn is passed on after the extra work, so the box still gets its cursor and normal focus
    // handling.
    return QDialog::eventFilter(watched, event);
}

} // namespace vantrel::ratesmith
