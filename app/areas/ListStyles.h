#pragma once
#include <QList>
#include <QString>

class QAbstractItemView;
class QWidget;

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::app {

class ToolRegistry;
struct LogOnValues;

// The stored column widths: one field of 11 characters per column, a number
// left-aligned in it; "x" stores nothing. Three ways of writing the number.
enum class WidthForm {
    A,   // twips, whole, halves to even ("1440")
    B,   // twips with a blank in the sign place and its fraction (" 1440", " 1440.5")
    C,   // pixels, whole, at least 10
};
QString widthField(double width, WidthForm form);
// The number of field `i` (from 1); 0 when the field is missing or holds no number.
double widthOfField(const QString& list, int i);

// The list commands of the areas that show lists: stored column widths, full-row
// selection, grid lines and fitted columns of the current area's list(s).
class ListStyles {
public:
    ListStyles(ToolRegistry& tools, settings::SettingsStore& settings, const LogOnValues& values);

    // The lists of an area in its container ("Liste", "ListeISDN", "ListeManuell"),
    // in the order the widths are kept; missing lists are left out.
    static QList<QAbstractItemView*> listsOf(const QString& area, QWidget* container);

    void SpaltenbreitenEinlesen(const QString& area, QWidget* container);
    void SpaltenbreitenSpeichern(const QString& area, QWidget* container);
    void ToolSubGanzeZeileMarkieren(const QString& area, QWidget* container, bool on, bool store);
    void ToolSubRasterlinien(const QString& area, QWidget* container, bool on, bool store);
    // Fits the shown list; in the target area the one `aktiveListe` names.
    void ToolSubSpaltenbreitenAnpassen(const QString& area, QWidget* container, const QString& aktiveListe);

    // The stored switch of an area for a list window's loading ("FullRowSelect", "ShowGrid").
    bool storedSwitch(const QString& area, const QString& kind) const;

private:
    QString switchKey(const QString& area, const QString& kind) const;

    ToolRegistry& m_tools;
    settings::SettingsStore& m_settings;
    const LogOnValues& m_values;
};

// Full-row selection and grid lines of one list view, read back.
bool fullRowSelect(const QAbstractItemView* list);
bool showsGrid(const QAbstractItemView* list);

} // namespace vantrel::app
