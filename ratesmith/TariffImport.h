#pragma once
#include <optional>
#include <QDate>
#include <QString>

#include "EditorState.h"
#include "ProviderStore.h"
#include "db/DbError.h"
#include "tariffile/TariffFile.h"

namespace vantrel::ratesmith {

// The import road of the add-tariff wizard: what the billing-day page says
// for a file, the Euro question, the copy into VNProvider.dat and the messages
// of its failures.
class TariffImport {
public:
    struct BillingTexts {
        QString explanation;   // lblFreistunden
        QString sentence;      // after the day box
    };
    // The texts chosen by the first of Freiminuten, Grundgebühr, Maximalgebühr,
    // DatenvolumenZeitraumKontingentBytes that is not Null; nullopt when all are.
    static std::optional<BillingTexts> billingTexts(const tariffile::TariffFileContent& file,
                                                    const EditorState& state);
    // The question whether old DM or Schilling amounts become Euro; empty when
    // none is asked (Switzerland, or a file stamped as Euro).
    static QString euroQuestion(const tariffile::TariffFileContent& file, const QString& name, int bLand);
    // 1.95583 (Germany) or 13.7603 (Austria), held in single precision as the old program did.
    static double euroDivisor(int bLand);

    // Copies the tariff, its dial-in numbers and its periods into the provider
    // database in one transaction: a failure leaves nothing behind. Amounts
    // (not the data-unit price) are divided by `divisor`. `billingDay` > 0 sets
    // Abschlusstag and NächsterAbschlusstermin. Throws db::DbError.
    static void run(const ProviderStore& store, const tariffile::TariffFileContent& file, double divisor,
                    int bLand, int billingDay, const std::optional<QDate>& nextBilling);

    // The wizard's message for a failed step.
    static QString errorText(const db::DbError& e);
    static QString invalidFileText();
};

} // namespace vantrel::ratesmith
