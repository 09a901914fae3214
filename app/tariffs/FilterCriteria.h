#pragma once
#include <QString>
#include <QStringList>

#include <vector>

#include "db/Database.h"

namespace vantrel::app::tariffs {

// FilterBedingung: conditions on Provider, each piece beginning with " AND ",
// with the values bound as parameters in the order of the "?".
struct FilterCondition {
    QString sql;
    db::Params params;
    bool isEmpty() const { return sql.isEmpty(); }
};

// The thirty filter criteria of the tariff list: their catalogue, switching with
// exclusive partners, the value criteria's numbers and captions, and the condition.
class FilterCriteria {
public:
    // `land`: the user's country; `trafficMB`: ProviderlistMBFilterLastUsed.
    FilterCriteria(int land, int trafficMB);

    static constexpr int kCount = 30;
    QString key(int i) const;
    QString caption(int i) const { return m_items[std::size_t(i)].caption; }
    bool active(int i) const { return m_items[std::size_t(i)].active; }
    int indexOf(const QString& key) const;
    bool anyActive() const;

    // One click on the criterion: on (its partners off) or off. Returns the key of
    // the value criterion whose input row is to be shown, or empty: hide it.
    QString toggle(const QString& key);
    // Switches a criterion on or off without the partner rule (templates).
    void setActive(const QString& key, bool on);
    // The input row for a value criterion: its label and the number it shows.
    QString inputLabel(const QString& key) const;
    QString inputText(const QString& key) const;
    // A typed number for a value criterion; false (nothing changed) when the text
    // is no number of the user's locale.
    bool takeValue(const QString& key, const QString& text);

    // FilterBedingungBilden: the condition of the active criteria in catalogue
    // order; an active average criterion shows the average in its caption.
    FilterCondition build(const QString& mark, float minutendurchschnitt);

    // The values (slKostenMehr, ...), read and set by the templates too.
    float slKostenMehr, slKostenWeniger;
    int lTrafficMindestfrei;
    int iMindestvertragHoechstens = 6, iMindestvertragMindestens = 1;

    // Captions of the value criteria after a template set their values.
    void captionsFromValues();

private:
    struct Item {
        QString caption;
        bool active = false;
    };
    QString loadCaption(int i) const;
    QString amountCaption(bool more, float threshold) const;
    QString monthsCaption(bool shorter, int months) const;
    int m_land;
    std::vector<Item> m_items;
};

} // namespace vantrel::app::tariffs
