#pragma once
#include <QString>
#include <QStringList>

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::app::tariffs {

class FilterCriteria;

inline const QString kAlleTarife = QStringLiteral("(Alle Tarife)");
inline const QString kKeineVorlage = QStringLiteral("(Keine Vorlage aktiv)");

// The filter templates of a user, in the section `<user prefix>Filter`: the list
// `Filters` and per name its criteria, comment and the five values.
class FilterTemplates {
public:
    FilterTemplates(settings::SettingsStore& settings, QString section);

    // The names of `Filters` in stored order (a rest after the last separator is no name).
    QStringList names() const;
    // The entries of the template list: "(Alle Tarife)", "(Keine Vorlage aktiv)" when
    // `handSet`, the names; sorted without regard to case, as the list shows them.
    QStringList entries(bool handSet) const;

    // Saves (or overwrites) `name` with the active criteria and the five values.
    void save(const QString& name, const QString& comment, const FilterCriteria& criteria);
    // Deletes the name from `Filters` and its seven keys.
    void remove(const QString& name);
    // Applies `name` to the criteria: its keys active (partners not looked at), the
    // values and the captions of the value criteria. Returns the comment.
    QString apply(const QString& name, FilterCriteria& criteria) const;

private:
    settings::SettingsStore& m_settings;
    QString m_section;
};

} // namespace vantrel::app::tariffs
