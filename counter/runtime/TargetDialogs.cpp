/*
 * Fills and shows the counter's target dialogs, the dialer warning and the found-connection
 * notice. The modal questions build their form on the stack, give it tariff names read through
 * providerNames() and block in exec(); their result comes back through a callback or an out
 * parameter. The two notices are modeless heap windows held in QPointers, which turn null when the
 * window is deleted, so later calls test them first. The found-connection notice also stores the
 * window that had the foreground, so that a click can give it back.
 */
#include "TargetDialogs.h"

#include "CounterState.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "targets/NumberRules.h"
#include "targets/frmFoundRNAConn.h"
#include "targets/frmSetISDNZone.h"
#include "targets/frmSetRasZoneNeu.h"
#include "targets/frmVerbNeu.h"
#include "userdb/ProviderDatabase.h"
#include "window/ForeignWindows.h"

#include <QApplication>
#include <QWidget>

#ifndef VANTREL_DIALER_DOWNLOAD_URL
#define VANTREL_DIALER_DOWNLOAD_URL "https://www.vantrel.de/dialer/download"
#endif
#ifndef VANTREL_DIALER_INFO_URL
#define VANTREL_DIALER_INFO_URL "https://www.vantrel.de/dialer/info"
#endif

namespace vantrel::counter {

namespace {

// The provider software's own entry has no phonebook entry to read: it dials this.
const QString kProviderSoftwareTarget = QStringLiteral("T-Online über die T-Online-Software");
const QString kProviderSoftwareNumber = QStringLiteral("0191011");

// The database is opened anew for each call, and the value is bound to the single ? of the
// statement. An error while reading rows ends the loop but keeps the names collected up to then.
QStringList providerNames(const QString& sql, const db::Value& value)
{
    QStringList names;
    try {
        db::Database p = db::Database::open(userdb::ProviderDatabase::defaultPath(), {false, true});
        db::Recordset rs = p.openRecordset(sql, {value});
        for (; !rs.eof(); rs.moveNext())
            names << rs.field(0).toString();
    } catch (const db::DbError&) {
        // a database that cannot be read leaves the list empty
    }
    return names;
}

} // namespace

TargetDialogs::TargetDialogs(CounterState& state, settings::SettingsStore& settings, sys::MessageBoxService& messages,
                             ras::RasBackend& ras, sys::Clock& clock)
    : m_state(state), m_settings(settings), m_messages(messages), m_ras(ras), m_clock(clock)
{
}

TargetDialogs::~TargetDialogs()
{
    // Whoever listens to the warning's end is going too.
    if (m_dialer) {
        m_dialer->setOnClosed(nullptr);
        delete m_dialer;
    }
    // A notice that was closed and has deleted itself left m_found null, and deleting null does
    // nothing.
    delete m_found;
}

QStringList TargetDialogs::countryTariffs() const
{
    return providerNames(QStringLiteral("SELECT Providername FROM Provider WHERE Land=?"),
                         db::Value(std::int64_t(m_state.bLand)));
}

QStringList TargetDialogs::dialInTariffs(const QString& number) const
{
    // Without a number there is nothing to match, so the database is not even opened.
    if (number.isEmpty())
        return {};
    return providerNames(QStringLiteral("SELECT Providername FROM [Providereinwähldaten] WHERE [Einwählnummer]=?"),
                         db::Value(number));
}

QString TargetDialogs::entryNumber(const QString& target) const
{
    if (target == kProviderSoftwareTarget)
        return kProviderSoftwareNumber;
    return targets::rasEntryNumber(m_ras, target);
}

void TargetDialogs::askRasTarget(const QString& name, const QString& info, std::function<void()> hangUp)
{
    // One lookup serves both the form and the dial-in tariff query, so the two work with the same
    // number.
    const QString number = entryNumber(name);
    targets::frmSetRasZoneNeu form(m_settings, m_state.sSectionPhonebook, name, number, dialInTariffs(number),
                                   countryTariffs(), m_messages, std::move(hangUp));
    form.setInfoText(info);
    form.exec();
}

targets::IsdnTargetAnswer TargetDialogs::askIsdnTarget(const QString& number, const QString& helpText, QString& target)
{
    targets::frmSetISDNZone form(m_settings, m_state.sSectionPhonebook, number, countryTariffs(), m_messages);
    form.setHelpText(helpText);
    form.exec();
    // For the other answers the caller's target keeps the text it had before the call.
    if (form.answer() == targets::IsdnTargetAnswer::Record)
        target = form.target();
    return form.answer();
}

void TargetDialogs::askManualTarget(std::function<void(const targets::ManualTargetChoice&)> startNewConn)
{
    targets::frmVerbNeu form(m_settings, m_state.sSectionPhonebook, countryTariffs(), m_messages,
                             std::move(startNewConn));
    form.exec();
}

targets::frmDialerWarnfenster::Addresses TargetDialogs::dialerAddresses()
{
    return {QStringLiteral(VANTREL_DIALER_DOWNLOAD_URL), QStringLiteral(VANTREL_DIALER_INFO_URL)};
}

void TargetDialogs::showDialerWarning(const QString& number, std::function<void()> onClosed)
{
    // While a warning is visible, the new number and the new onClosed are both dropped; the
    // callback of the first call stays in force.
    if (m_dialer && m_dialer->isVisible()) {
        // One window at a time; the open one keeps its number.
        m_dialer->raise();
        return;
    }
    m_dialer = new targets::frmDialerWarnfenster(m_settings, m_state.sSectionOptions, number, dialerAddresses());
    m_dialer->setOnClosed(std::move(onClosed));
    m_dialer->show();
    m_dialer->raise();
    m_dialer->activateWindow();
}

void TargetDialogs::showFoundConnection(const FoundConnectionNotice& notice)
{
    closeFoundConnection();
    m_found = new targets::frmFoundRNAConn(m_clock);
    // Closing deletes the notice and thereby clears m_found, so nobody has to free it after a
    // click or a timeout.
    m_found->setAttribute(Qt::WA_DeleteOnClose);
    m_found->setTexts(notice.txtConn, notice.txtZone, notice.txtLetzteVerbindung);
    // The window the user works in (another program's, where the desktop tells)
    // gets the foreground back when the notice is clicked (ForceForeground).
    if (!m_foreign)
        m_foreign = window::createForeignWindows();
    window::ForeignWindows* foreign = m_foreign.get();
    // The tag carries the window id as decimal text. A foreground handle of 0 counts as unknown,
    // and then this program's own active window is taken; if there is none either, the tag stays
    // unset.
    if (const window::ForeignWindows::Handle fg = foreign->available() ? foreign->foreground() : 0)
        m_found->setTag(QString::number(fg));
    else if (QWidget* active = QApplication::activeWindow())
        m_found->setTag(QString::number(quintptr(active->winId())));
    // The lambda holds a raw pointer into m_foreign. That works because the destructor deletes the
    // notice before the members go.
    m_found->setOnClick([foreign](const QString& tag) {
        bool ok = false;
        const quint64 id = tag.toULongLong(&ok);
        if (!ok || !id)
            return;
        // QWidget::find() knows just the widgets of this process, so null means that the id
        // belongs to another program.
        if (QWidget* w = QWidget::find(WId(id))) {
            w->raise();
            w->activateWindow();
        } else {
            foreign->activate(id);
        }
    });
    m_found->show();
    // Paints at once, even if the caller keeps the event loop busy after this.
    m_found->repaint();
}

void TargetDialogs::closeFoundConnection()
{
    if (m_found)
        m_found->close();
}

void TargetDialogs::closeAll()
{
    // Unlike the destructor, this leaves the warning's onClosed callback in place.
    closeFoundConnection();
    if (m_dialer)
        m_dialer->close();
}

} // namespace vantrel::counter
