/*
 * Creates, fills and closes the warning, suggestion, budget, hour and allowance windows, taking
 * texts from the text builders and switches from the settings store. The windows delete themselves
 * on close, so the host keeps QPointers, which become null on their own and are tested before use.
 * User actions return through callbacks: hanging up is forwarded to the host's hangUp, and
 * switching a warning off clears a flag in the checker's state. Windows with a restoreForeground
 * hook get the foreground window recorded before they are shown. Checker, sound, messages and
 * foreign windows may each be null.
 */
#include "WarningPopupHost.h"

#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"
#include "sys/SoundPlayer.h"
#include "warnings/BudgetWarningText.h"
#include "warnings/PopupTexts.h"
#include "warnings/WarningOptions.h"
#include "warnings/frmBudgetWarnung.h"
#include "warnings/frmGeldPopUp.h"
#include "warnings/frmKontingentWarnung.h"
#include "meter/MeterText.h"
#include "warnings/AllowanceNoticeText.h"
#include "warnings/frmSuggestBreak.h"
#include "warnings/frmZeitwechsel.h"

namespace vantrel::warnings {

// The counter values are held as a copy, while the clock, the settings and the pointers are
// borrowed and must outlive the host.
WarningPopupHost::WarningPopupHost(sys::Clock& clock, settings::SettingsStore& settings,
                                   const meter::CounterValues& counter, sys::SoundPlayer* sound,
                                   window::ForeignWindows* foreign, const QString& appPath)
    : m_clock(clock), m_settings(settings), m_counter(counter), m_sound(sound), m_foreign(foreign), m_appPath(appPath)
{
}

WarningPopupHost::~WarningPopupHost()
{
    // The window callbacks capture this, so the windows are closed while the host's members still
    // exist.
    closeAll();
}

QString WarningPopupHost::option(const char* key, const char* def) const
{
    return m_settings.get(m_counter.sectionOptions(), QString::fromLatin1(key), QString::fromLatin1(def));
}

// Records the foreground handle at the time of the call and returns a closure that gives the
// foreground back later. Call it before show(), because afterwards the new window may itself be in
// front. Handle 0 means there is nothing to restore. The activate callback, if set, takes
// precedence over the foreign-window layer.
std::function<void()> WarningPopupHost::restorer()
{
    const window::ForeignWindows::Handle fg = m_foreign ? m_foreign->foreground() : 0;
    return [this, fg] {
        if (!fg)
            return;
        if (activate)
            activate(fg);
        else if (m_foreign)
            m_foreign->activate(fg);
    };
}

void WarningPopupHost::warningPopup(const meter::MeterState& s, const WarningState& w)
{
    const format::ProgramValues pv = m_counter.programValues();
    QString message;
    switch (w.MoneyWarnCallType) {
    case 1: message = text::dataWarning(w.lDatenwarnungMBSumme, pv.bLand); break;
    case 2: message = text::timeWarning(w.Viertelstundensek); break;
    default: message = text::moneyWarning(s.warngeldbetrag, pv); break;
    }
    // With the switch off, or with a text that toInt() cannot read, the pop-up gets 0 as its
    // closing time.
    const int autoClose = settings::switchOn(option("AutoCloseWarnings", "1")) ? option("AutoCloseWarningsTime", "8").toInt() : 0;
    auto* popup = new frmGeldPopUp(m_clock, w.MoneyWarnCallType, message, autoClose);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->restoreForeground = restorer();
    popup->Tag = QString::number(m_foreign ? m_foreign->foreground() : 0);
    // Clears the flag in the checker's running state, not in the stored settings. The kind matches
    // MoneyWarnCallType: 0 is charge, 1 is data, anything else is time. The checker is looked up
    // when the callback runs, so one that has since been replaced or unset is respected.
    popup->switchOff = [this](int kind) {
        if (!m_checker)
            return;
        WarningState& st = m_checker->state();
        (kind == 0 ? st.Gebuehrenwarner : kind == 1 ? st.bDatenwarner : st.Viertelstundengong) = false;
    };
    // Several of these pop-ups can be open at once. Those already closed stay in the list as null
    // entries until closeNoticePopups() empties it.
    warningPopups.append(popup);
    popup->show();
}

void WarningPopupHost::closeNoticePopups()
{
    // With WA_DeleteOnClose, Qt defers the deletion until control is back in the event loop, so
    // closing does not destroy a window in the middle of this loop.
    for (const QPointer<frmGeldPopUp>& p : std::as_const(warningPopups))
        if (p)
            p->close();
    warningPopups.clear();
    if (hourNotice)
        hourNotice->close();
}

void WarningPopupHost::suggestBreak(const meter::MeterState&, const WarningState& w)
{
    // One suggestion at a time: the old window is closed before the pointer is overwritten, as the
    // host would otherwise lose track of it.
    if (suggestion)
        suggestion->close();
    const int minutes = settings::switchOn(option("AutoDisconnectIfSuggestionNotConfirmed", "1"))
        ? option("AutoDisconnectIfSuggestionNotConfirmedMinutes", "45").toInt()
        : 0;
    // The symbol passed here is what text::suggestBreak searches for in SuggestBreakAnz to tell
    // charges from minutes.
    auto* win = new frmSuggestBreak(m_clock, text::suggestBreak(w.SuggestBreakAnz, w.TrennenGanztags, m_counter.sWaehrung),
                                    minutes);
    win->setAttribute(Qt::WA_DeleteOnClose);
    win->restoreForeground = restorer();
    win->hangUp = [this] {
        if (hangUp)
            hangUp();
    };
    // Narrower than closeNoticePopups(): the hour notice stays open and the list keeps its
    // entries.
    win->closeWarningPopup = [this] {
        for (const QPointer<frmGeldPopUp>& p : std::as_const(warningPopups))
            if (p)
                p->close();
    };
    suggestion = win;
    win->show();
}

void WarningPopupHost::budgetWarning(const meter::MeterState& s, const WarningState& w)
{
    const int kind = w.iVerbrauchsalarmTyp;
    const bool alarmsOn = settings::switchOn(option("ShowConsumptionAlarm", "1"));
    const bool budgetOn = kind == 0 ? settings::switchOn(option("ShowConsumptionAlarmWeekBudget", "1"))
                                    : settings::switchOn(option("ShowConsumptionAlarmMonthBudget", "1"));
    // One branch is a temporary, so the whole expression yields a temporary copy, which the const
    // reference keeps alive until the function ends. Without a checker the defaults apply, and
    // both sound flags are false.
    const WarningOptions& o = m_checker ? m_checker->options() : WarningOptions{};
    const BudgetWarningText content =
        BudgetWarningText::make(kind, s, m_counter.programValues(), alarmsOn, budgetOn, o.Zeitwarnton || o.Gebuehrenwarnton);
    // Returning here leaves budget windows that are already open untouched.
    if (!content.show)
        return;
    if (kind == 1) {   // the month warning has one window (the default instance)
        // The "kind" property set on each window below identifies the month warnings. This has to
        // run before the new window joins the list, or it would be closed as well.
        for (const QPointer<frmBudgetWarnung>& b : std::as_const(budgetWarnings))
            if (b && b->property("kind").toInt() == 1)
                b->close();
    }
    auto* win = new frmBudgetWarnung(content);
    win->setAttribute(Qt::WA_DeleteOnClose);
    win->setProperty("kind", kind);
    win->restoreForeground = restorer();
    win->hangUp = [this] {
        if (hangUp)
            hangUp();
    };
    budgetWarnings.append(win);
    if (content.playSound && m_sound)
        m_sound->play(m_appPath + QStringLiteral("Budgetwarnung.wav"));
    win->show();
    win->raise();
}

void WarningPopupHost::unitWarningIcon(bool red, bool muted)
{
    if (setPhoneIcon)
        setPhoneIcon(red, muted);
}

void WarningPopupHost::timeChangeNotice(const QString& hinweis, bool newDay)
{
    // Replaces the previous notice, so no two hour or day notices are tracked at once.
    if (hourNotice)
        hourNotice->close();
    const int autoClose =
        settings::switchOn(option("AutoCloseNotifications", "1")) ? option("AutoCloseNotificationsTime", "16").toInt() : 0;
    auto* win = new frmZeitwechsel(m_clock, hinweis, newDay, autoClose);
    win->setAttribute(Qt::WA_DeleteOnClose);
    win->restoreForeground = restorer();
    win->Tag = QString::number(m_foreign ? m_foreign->foreground() : 0);
    hourNotice = win;
    win->show();
}

// Copies the needed meter values into a plain input, lets AllowanceNoticeText::make decide on
// texts, sound and meter change, then applies that change to the labels in s. The caller's meter
// state is therefore modified, not just read.
void WarningPopupHost::allowanceNotice(const QString& refillProvider, bool isTraffic, meter::MeterState& s,
                                       const RefilledAllowance& refill)
{
    AllowanceNoticeInput in;
    in.RefillProvider = refillProvider;
    in.bIsTraffic = isTraffic;
    in.refill = refill;
    in.provName = s.provName;
    in.ProvFreiminutenGesamt = s.ProvFreiminutenGesamt;
    in.nextBillingDate = s.provNaechsterAbrechnungstermin;
    in.provEnthaeltTelgebuehren = s.provEnthaeltTelgebuehren;
    in.cProvTrafficKontingent = s.cProvTrafficKontingent;
    in.lProvDatenvolumenBasis = s.lProvDatenvolumenBasis;
    in.cTrafficEinheitBytes = s.cTrafficEinheitBytes;
    in.slTrafficEinheitPreis = s.slTrafficEinheitPreis;
    in.rateText = s.labels.lblProvTarif;
    const WarningOptions& o = m_checker ? m_checker->options() : WarningOptions{};
    in.soundFlags = o.Zeitwarnton || o.Gebuehrenwarnton;
    const AllowanceNoticeText t = AllowanceNoticeText::make(in, m_counter.programValues());
    switch (t.meterChange) {
    case AllowanceNoticeText::MeterChange::VolumeUsedUp:
        s.labels.lblFreivolumenVoll = t.lblFreivolumenVoll;
        // An empty price text means the rate label keeps its present content.
        if (!t.priceText.isEmpty())
            s.labels.lblProvTarif = t.priceText;
        break;
    case AllowanceNoticeText::MeterChange::FreeTimeUsedUp:
        s.labels.lblFreistundenVerbraucht = meter::text::freeTime(s.ProvFreiminutenGesamt, s.freeTimeBySecond);
        s.labels.lblFreistundenRest = QStringLiteral("0 min");
        s.labels.lblFreistundenVoll = t.lblFreistundenVoll;
        break;
    // A refill of the recorded tariff brings its bars back; another tariff's refill
    // leaves this connection's display as it is.
    case AllowanceNoticeText::MeterChange::ShowVolume:
        if (refillProvider == s.provName)
            s.labels.lblFreivolumenVoll.clear();
        break;
    case AllowanceNoticeText::MeterChange::ShowFreeTime:
        if (refillProvider == s.provName)
            s.labels.lblFreistundenVoll.clear();
        break;
    default:
        break;
    }
    if (t.playSound && m_sound)
        m_sound->play(m_appPath + QStringLiteral("Budgetwarnung.wav"));
    if (!allowanceWindow) {   // one window; a second notice while it is open keeps its first text
        allowanceWindow = new frmKontingentWarnung(m_clock);
        allowanceWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    allowanceWindow->fill(t);
    allowanceWindow->show();
}

void WarningPopupHost::information(const QString& text)
{
    // Without a message service the text is dropped silently.
    if (m_messages)
        m_messages->information(text, QStringLiteral("Vantrel"));
}

void WarningPopupHost::warning(const QString& text)
{
    if (m_messages)
        m_messages->warning(text, QStringLiteral("Vantrel"));
}

void WarningPopupHost::closeBudgetWarnings()
{
    for (const QPointer<frmBudgetWarnung>& b : std::as_const(budgetWarnings))
        if (b)
            b->close();
    budgetWarnings.clear();
}

// Covers the warning pop-ups, the hour notice, the suggestion and the budget windows; the
// allowance notice is not among them.
void WarningPopupHost::closeAll()
{
    closeNoticePopups();
    if (suggestion)
        suggestion->close();
    closeBudgetWarnings();
}

} // namespace vantrel::warnings
