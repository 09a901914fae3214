/*
 * Puts the Euro conversion to the user and hands the outcome back to the caller. One form opens
 * frmEuroKonvertierung and passes it a callback for its confirmation questions. The other walks
 * through introduction, confirmation and conversion as message boxes and calls the converter
 * itself. makeEuroWizard picks between them; both keep only a reference to the message service,
 * which must outlive the wizard.
 */
#include "EuroWizard.h"

#include <QFileInfo>

#include <algorithm>

#include "EuroConverter.h"
#include "EuroRates.h"
#include "EuroTexts.h"
#include "frmEuroKonvertierung.h"
#include "sys/MessageBoxLog.h"
#include "sys/MessageBoxService.h"

namespace vantrel::legacy {

conndb::EuroConversionOutcome WindowEuroWizard::run(EuroConverter& converter, int country)
{
    auto confirm = [this](const QString& text) {
        return sys::askOkCancel(m_boxes, text, QStringLiteral("Vantrel"), m_owner);
    };
    return frmEuroKonvertierung::run(converter, m_boxes, country, confirm, m_owner);
}

conndb::EuroConversionOutcome MessageEuroWizard::run(EuroConverter& converter, int country)
{
    using Answer = sys::MessageBoxService::Answer;
    using Icon = sys::MessageBoxService::Icon;
    const bool tariffs = converter.target().mode == EuroMode::Tariffs;
    const QString title = QStringLiteral("Vantrel");
    // "Abbrechen" on a page, then the wizard's own question; "Ja" leaves it.
    auto leaves = [&](Answer pageAnswer) {
        if (pageAnswer == Answer::Ok)
            return false;
        return m_boxes.questionYesNo(tariffs ? eurotexts::cancelTariffs() : eurotexts::cancelConnections(), title,
                                     Icon::Question)
            == Answer::Yes;
    };

    const QString intro = eurotexts::intro() + QStringLiteral("\r\r")
        + (tariffs ? eurotexts::introTariffs() : eurotexts::introConnections());
    if (leaves(m_boxes.questionOkCancel(intro, title, Icon::Information)))
        return conndb::EuroConversionOutcome::Cancelled;

    // Keeps the lookup in EuroRates within its table: a country of -1 becomes 0, and one past the
    // end becomes the last entry.
    const int index = std::clamp(country, 0, EuroRates::count - 1);
    // With noConversion there is no currency to confirm, so the page is skipped; convert() still
    // runs and the outcome is Completed.
    if (index != EuroRates::noConversion
        && leaves(m_boxes.questionOkCancel(eurotexts::confirm(EuroRates::at(index)->text), title, Icon::Question)))
        return conndb::EuroConversionOutcome::Cancelled;

    const EuroConversionResult result = converter.convert(index, true);
    // With a divisor of exactly 1.0 the wizard ends without a closing message.
    if (result.divisor != 1.0) {
        QString done = tariffs ? eurotexts::doneTariffs() : eurotexts::doneConnections();
        if (tariffs ? result.providerBackup : result.connectionBackup) {
            // In tariff mode the folder comes from the provider database's own path, with the
            // slash added that absolutePath() leaves off.
            const QString folder = tariffs ? QFileInfo(converter.target().providerDatabase).absolutePath() + u'/'
                                           : converter.target().dataFolder;
            done += QStringLiteral("\r\r")
                + (tariffs ? eurotexts::backupWhereTariffs(folder) : eurotexts::backupWhereConnections(folder));
        }
        m_boxes.information(done, title);
    }
    return conndb::EuroConversionOutcome::Completed;
}

std::unique_ptr<EuroWizard> makeEuroWizard(sys::MessageBoxService& boxes, bool unattended, QWidget* owner)
{
    if (unattended)
        return std::make_unique<MessageEuroWizard>(boxes);
    return std::make_unique<WindowEuroWizard>(boxes, owner);
}

} // namespace vantrel::legacy
