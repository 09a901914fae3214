/*
 * Keeps named sets of filter criteria in one section of the settings store and puts them back into
 * a FilterCriteria. One list key holds the names, and seven further keys per name hold its active
 * criteria, its comment and five values. The key names are spelled out separately in save, remove
 * and apply, so a change to one has to be made in all three.
 */
#include "FilterTemplates.h"

#include "FilterCriteria.h"

#include "format/NumberFormat.h"
#include "settings/SettingsStore.h"

#include <QCollator>

#include <algorithm>
#include <cmath>

namespace vantrel::app::tariffs {

namespace {

const QString kSeparator = QStringLiteral("*#+");

QStringList splitList(const QString& text)
{
    // Each item is stored with a separator behind it: "A*#+B*#+" splits into "A", "B" and an empty
    // rest, which is dropped. Empty text splits into one empty piece, so removeLast has something
    // to take and the list ends up empty.
    QStringList items = text.split(kSeparator);
    items.removeLast();   // the rest after the last separator
    return items;
}

QString joinList(const QStringList& items)
{
    QString text;
    for (const QString& item : items)
        text += item + kSeparator;
    return text;
}

double localDouble(const QString& text, double fallback)
{
    return localeNumber(text).value_or(fallback);
}

int templateNumber(const QString& text, int fallback)
{
    // The whole trimmed text must be an int: " 12 " gives 12, while "12 MB", empty text or a
    // number too large for int gives the fallback.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

FilterTemplates::FilterTemplates(settings::SettingsStore& settings, QString section)
    : m_settings(settings), m_section(std::move(section))
{
}

QStringList FilterTemplates::names() const
{
    return splitList(m_settings.get(m_section, QStringLiteral("Filters")));
}

QStringList FilterTemplates::entries(bool handSet) const
{
    QStringList all = names();
    all << kAlleTarife;
    if (handSet)
        all << kKeineVorlage;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names that differ only in case compare equal and stay in stored order. removeDuplicates
    // compares exactly, so both remain, while a template named like a fixed entry appears once.
    std::stable_sort(all.begin(), all.end(), [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    all.removeDuplicates();
    return all;
}

void FilterTemplates::save(const QString& name, const QString& comment, const FilterCriteria& c)
{
    QStringList list = names();
    // An existing name keeps its place in the list and has its keys overwritten. The comparison
    // respects case.
    if (!list.contains(name)) {
        list << name;
        m_settings.save(m_section, QStringLiteral("Filters"), joinList(list));
    }
    QStringList active;
    for (int i = 0; i < FilterCriteria::kCount; ++i)
        if (c.active(i))
            active << c.key(i);
    m_settings.save(m_section, QStringLiteral("Filter_") + name, joinList(active));
    m_settings.save(m_section, QStringLiteral("Comment_") + name, comment.trimmed());
    // apply reads this text back through localeNumber, so it has to stay readable for that
    // function.
    m_settings.save(m_section, name + QStringLiteral("_KostenMehr"), format::formatNumber(double(c.slKostenMehr), QStringLiteral("0.######")));
    m_settings.save(m_section, name + QStringLiteral("_KostenWeniger"), format::formatNumber(double(c.slKostenWeniger), QStringLiteral("0.######")));
    m_settings.save(m_section, name + QStringLiteral("_TrafficMindestfrei"), QString::number(c.lTrafficMindestfrei));
    m_settings.save(m_section, name + QStringLiteral("_MindestvertragHöchstens"), QString::number(c.iMindestvertragHoechstens));
    m_settings.save(m_section, name + QStringLiteral("_MindestvertragMindestens"), QString::number(c.iMindestvertragMindestens));
}

void FilterTemplates::remove(const QString& name)
{
    QStringList list = names();
    list.removeAll(name);
    m_settings.save(m_section, QStringLiteral("Filters"), joinList(list));
    for (const QString& key : {QStringLiteral("Filter_") + name, QStringLiteral("Comment_") + name,
                               name + QStringLiteral("_KostenMehr"), name + QStringLiteral("_KostenWeniger"),
                               name + QStringLiteral("_TrafficMindestfrei"), name + QStringLiteral("_MindestvertragHöchstens"),
                               name + QStringLiteral("_MindestvertragMindestens")})
        if (m_settings.contains(m_section, key))
            m_settings.deleteKey(m_section, key);
}

QString FilterTemplates::apply(const QString& name, FilterCriteria& c) const
{
    // Without this, criteria left over from before would stay active beside those of the template.
    for (int i = 0; i < FilterCriteria::kCount; ++i)
        c.setActive(c.key(i), false);
    // Keys that are no criterion are passed over.
    for (const QString& key : splitList(m_settings.get(m_section, QStringLiteral("Filter_") + name)))
        c.setActive(key, true);
    // Missing or unreadable values keep the current ones.
    c.slKostenMehr = float(localDouble(m_settings.get(m_section, name + QStringLiteral("_KostenMehr")), c.slKostenMehr));
    c.slKostenWeniger = float(localDouble(m_settings.get(m_section, name + QStringLiteral("_KostenWeniger")), c.slKostenWeniger));
    c.lTrafficMindestfrei = templateNumber(m_settings.get(m_section, name + QStringLiteral("_TrafficMindestfrei")), c.lTrafficMindestfrei);
    c.iMindestvertragHoechstens =
        templateNumber(m_settings.get(m_section, name + QStringLiteral("_MindestvertragHöchstens")), c.iMindestvertragHoechstens);
    c.iMindestvertragMindestens =
        templateNumber(m_settings.get(m_section, name + QStringLiteral("_MindestvertragMindestens")), c.iMindestvertragMindestens);
    // Comes after the five values, because the captions are built from them.
    c.captionsFromValues();
    return m_settings.get(m_section, QStringLiteral("Comment_") + name);
}

} // namespace vantrel::app::tariffs
