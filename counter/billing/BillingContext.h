#pragma once
#include <QByteArray>
#include <QString>

#include "format/ProgramValues.h"

namespace vantrel::sys { class Clock; class MessageBoxService; }
namespace vantrel::settings { class SettingsStore; }
namespace vantrel::ras { class RasBackend; }

namespace vantrel::billing {

// What the billing-date routine, the budget sums, the budget wizard and the
// date routine take from outside. Clock, settings and the database paths must
// be set; a null message service shows nothing, a null Remote Access backend
// knows no phonebook entries.
struct BillingContext {
    sys::Clock* clock = nullptr;
    settings::SettingsStore* settings = nullptr;
    sys::MessageBoxService* messages = nullptr;
    ras::RasBackend* ras = nullptr;

    int bLand = 0;                          // 0 Germany, 1 Austria, 2 Switzerland
    QString sWaehrung = QStringLiteral("€");
    int iCurrencyDecimals = 2;

    QString VNUserKey;                      // settings prefix ("" for the Administrator)
    bool isAdministrator = true;
    bool fRechtBudgetAendern = true;        // the user may decline or change a renewed budget

    QString connectionDatabase;             // the user's Vantrel530.mdb
    QByteArray databaseKey;                 // its key (empty: unencrypted)
    QString providerDatabase;               // VNProvider.dat (no key)

    QString sectionBudget() const { return VNUserKey + QStringLiteral("Budget"); }
    QString sectionPhonebook() const { return VNUserKey + QStringLiteral("Phonebook"); }
    QString sectionDontShow() const { return VNUserKey + QStringLiteral("DontShow"); }
    format::ProgramValues programValues() const
    {
        format::ProgramValues v;
        v.bLand = bLand;
        v.sWaehrung = sWaehrung;
        v.iCurrencyDecimals = iCurrencyDecimals;
        return v;
    }
};

} // namespace vantrel::billing
