#pragma once
#include <QString>
#include <QStringList>

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::targets {

// The pages of the dial-up target dialog (frmSetRasZoneNeu) and what "OK" stores.
class RasTargetChoice {
public:
    enum class Page { Warning, Question, Tariff, Saved, Refused };

    // name: the entry (sVerbindungsziel); number: its cleaned dialled number;
    // dialInTariffs: tariffs whose dial-in number equals it; countryTariffs: the
    // tariffs of the country.
    RasTargetChoice(settings::SettingsStore& store, QString sectionPhonebook, QString name, QString number,
                    const QStringList& dialInTariffs, const QStringList& countryTariffs, bool dialUpWording = false);

    Page page() const { return m_page; }
    QStringList tariffs() const { return m_tariffs; }
    QString tariff() const { return m_tariff; }       // the list's text
    void setTariff(const QString& t) { m_tariff = t; }
    void setRecord(bool yes) { m_record = yes; }      // optAufzeichnen / Option5
    bool record() const { return m_record; }

    QString header() const { return m_header; }
    QString info1() const { return m_info1; }
    QString info2() const { return m_info2; }
    QString warningText() const;                      // lbl0190Warnung
    bool lastPage() const { return m_page == Page::Saved || m_page == Page::Refused; }

    // "Weiter >" / "OK". Returns true when the dialog is to close (stored).
    bool next();
    // The close box: on the last page as "OK"; otherwise refused (false) and the
    // refusal text is due.
    bool closeRequested();
    QString cannotCancelText() const;

private:
    void store();

    settings::SettingsStore& m_store;
    QString m_section;
    QString m_name;
    QString m_number;
    QStringList m_tariffs;
    QString m_tariff;
    bool m_record = true;
    bool m_windows6;
    Page m_page = Page::Question;
    QString m_header;
    QString m_info1;
    QString m_info2;
};

} // namespace vantrel::targets
