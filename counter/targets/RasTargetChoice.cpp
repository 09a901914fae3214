/*
 * Leads the user through settling how a newly seen dial-up connection is treated, as a page
 * sequence without any widgets. The constructor picks a suggested tariff and the first page;
 * next() then moves on and prepares the header or text that goes with the step. A premium number
 * starts at Warning and goes on to Question; from there the way leads to Tariff and Saved, or to
 * Refused when recording is declined. Settings are written only on leaving one of the last two
 * pages, so setRecord() and setTariff() must be called before the next() that uses their values.
 */
#include "targets/RasTargetChoice.h"

#include "settings/SettingsStore.h"
#include "shell/QuickSort.h"
#include "targets/NumberRules.h"

namespace vantrel::targets {

RasTargetChoice::RasTargetChoice(settings::SettingsStore& store, QString sectionPhonebook, QString name,
                                 QString number, const QStringList& dialInTariffs,
                                 const QStringList& countryTariffs, bool dialUpWording)
    : m_store(store), m_section(std::move(sectionPhonebook)), m_name(std::move(name)), m_number(std::move(number)),
      m_windows6(dialUpWording)
{
    m_tariffs = dialInTariffs + countryTariffs;
    // The suggestion is the first dial-in tariff, else the first tariff of the country, else empty
    // text, for which next() has a wording of its own.
    if (!dialInTariffs.isEmpty())
        m_tariff = dialInTariffs.first();
    else if (!m_tariffs.isEmpty())
        m_tariff = m_tariffs.first();
    // A tariff bearing the entry's name, in whatever case, beats the suggestion above and is taken
    // in the list's spelling. The member is compared because the parameter has already been moved
    // from.
    for (const QString& t : m_tariffs) {
        if (t.compare(m_name, Qt::CaseInsensitive) == 0) {
            m_tariff = t;
            break;
        }
    }
    m_header = m_windows6 ? QStringLiteral("Neue Wählverbindung erkannt") : QStringLiteral("Neue DFÜ-Verbindung erkannt");
    // This comes after the normal header is set, because it replaces it. Other numbers keep the
    // Question page that m_page starts with.
    if (isPremiumNumber(m_number)) {
        m_page = Page::Warning;
        m_header = QStringLiteral("Vorsicht! Teuere Verbindung erkannt!");
    }
}

QString RasTargetChoice::warningText() const
{
    const QString kind = m_windows6 ? QStringLiteral("Wählverbindung") : QStringLiteral("DFÜ-Verbindung");
    return QStringLiteral("Es wurde eben eine ") + kind
        + QStringLiteral(" hergestellt, die mit der Rufnummer 0900 beginnt. Verbindungen über 0900-Nummern deuten oft "
                         "auf unseriöse Anbieter hin, da bei 0900-Verbindungen sehr hohe Minutengebühren anfallen "
                         "(bis zu 1,85 Euro/min).\n\nDie vollständige eben gewählte Rufnummer lautet:\n")
        + m_number
        + QStringLiteral("\n\nWenn Sie diese teuere 0900-Verbindung bewusst angewählt haben, klicken Sie auf "
                         "\"Weiter\". Klicken Sie ansonsten auf \"Trennen\", um die Verbindung jetzt sofort zu "
                         "trennen. Möglicherweise hat dann ein anderes Programm im Hintergrund (ohne Ihre Zustimmung "
                         "und Ihr Wissen) die teuere Verbindung angewählt.");
}

QString RasTargetChoice::cannotCancelText() const
{
    return QStringLiteral("Sie können jetzt nicht abbrechen!\n\nLegen Sie erst die Vantrel-Einstellungen für die "
                          "laufende Verbindung fest,\ndamit Vantrel Verbindungen mit ")
        + m_name + QStringLiteral(" in Zukunft richtig behandeln kann.");
}

bool RasTargetChoice::next()
{
    switch (m_page) {
    case Page::Warning:
        m_page = Page::Question;
        m_header = QStringLiteral("Neue 0900-Verbindung erkannt!");
        return false;
    case Page::Tariff:
        // Mended: without a tariff to choose it said "… dabei den -Tarif berechnen.".
        m_info2 = QStringLiteral("Vantrel wird Verbindungen mit ") + m_name
            + (m_tariff.isEmpty() ? QStringLiteral(" in Zukunft automatisch aufzeichnen, aber noch ohne Tarif keine "
                                                   "Gebühren berechnen.")
                                  : QStringLiteral(" in Zukunft automatisch aufzeichnen und dabei den ") + m_tariff
                                        + QStringLiteral("-Tarif berechnen."))
            + QStringLiteral("\n\n\nSie können diese Einstellungen jederzeit ändern, indem Sie zu "
                             "Ihren Verbindungszielen wechseln und dort die Einstellungen für ")
            + m_name + QStringLiteral(" bearbeiten.");
        m_header = QStringLiteral("Einstellungen wurden gespeichert");
        m_page = Page::Saved;
        return false;
    case Page::Question:
        // The record choice is read at this moment; changing it on a later page alters what
        // store() writes but not the page already chosen.
        if (m_record) {
            m_info2 = QStringLiteral("Geben Sie nun den Tarif an, der bei Verbindungen mit ") + m_name
                + QStringLiteral(" berechnet werden soll.");
            m_page = Page::Tariff;
        } else {
            // The tariff page is skipped here, so m_tariff keeps its current value, and store()
            // writes it even though nothing is to be recorded.
            m_info1 = QStringLiteral("Sie haben festgelegt, dass Vantrel Verbindungen mit ") + m_name
                + QStringLiteral(" in Zukunft nicht aufzeichnen soll.\n\n\nSie können diese Einstellung später "
                                 "jederzeit ändern, indem Sie zu Ihren Verbindungszielen wechseln und dort für ")
                + m_name + QStringLiteral(" die Option \"Verbindung aufzeichnen\" aktivieren.");
            m_page = Page::Refused;
        }
        return false;
    // Returning true tells the caller to close the dialog, and by then the settings have been
    // written.
    case Page::Saved:
    case Page::Refused:
        store();
        return true;
    }
    return false;
}

bool RasTargetChoice::closeRequested()
{
    // On earlier pages nothing is stored and the dialog has to stay open, as the connection would
    // otherwise be left without settings.
    if (!lastPage())
        return false;
    store();
    return true;
}

void RasTargetChoice::store()
{
    // Empty text means that the connection is recorded. This entry and the tariff below are keyed
    // by the entry's name, while the third save keeps the list of such names. Calling this again
    // with unchanged choices leaves the same contents.
    m_store.save(m_section, QStringLiteral("RASConnection_") + m_name,
                 m_record ? QString() : QStringLiteral("Don't record"));
    m_store.save(m_section, QStringLiteral("RASProvider_") + m_name, m_tariff);
    const QString key = QStringLiteral("RASConnections");
    QStringList names = settings::splitList(m_store.get(m_section, key));
    // An entry asked about again (it had no tariff yet) is listed once.
    if (!names.contains(m_name))
        names.append(m_name);
    // The list holds at least this name by now, so the last index is 0 or more. A new name was put
    // at the end, so sorting has to follow the append.
    shell::QuickSort(names, 0, names.size() - 1);
    m_store.save(m_section, key, settings::joinList(names));
}

} // namespace vantrel::targets
