/*
 * Keeps the shell's tools twice over: one shared state record for each tool name, and one place
 * with its own QAction for each spot where the tool stands. The constructor builds both from the
 * band design; later setters change the record or a place and then push the result into the
 * actions through applyState or applyPlace, which also signal the bars and menus. m_places owns
 * the places and its order gives the order inside a band, while the state records hold plain
 * pointers into it. Adding or removing a place therefore has to update both containers together.
 */
#include "ToolRegistry.h"

#include <QAction>
#include <QFile>
#include <QIcon>
#include <QTimer>
#include <QWidget>

#include <algorithm>

// The pictures live in a resource of this static library; register them before use.
static void initShellIcons()
{
    // The macro declares a function of the global namespace, so this helper has to stand outside
    // vantrel::app.
    Q_INIT_RESOURCE(shell_icons);
}

namespace vantrel::app {

namespace {

// Escapes line breaks, quotes and backslashes so that a dump record stays on one line: A, CR, LF,
// B comes out as "A\r\nB" with the breaks spelled as letters.
QString quoted(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'"' || c == u'\\')
            out += QLatin1Char('\\') + c;
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

const char* bandKindName(BandKind kind)
{
    switch (kind) {
    case BandKind::MenuBar: return "menubar";
    case BandKind::ToolBar: return "toolbar";
    case BandKind::DataBar: return "databar";
    case BandKind::DataBarPage: return "page";
    case BandKind::Popup: return "popup";
    case BandKind::GlobalList: return "global";
    }
    // Reached only by a value outside the listed kinds; without a default case a compiler can warn
    // when a new kind is not handled.
    return "?";
}

const char* toolKindName(ToolKind kind)
{
    switch (kind) {
    case ToolKind::Button: return "button";
    case ToolKind::Separator: return "separator";
    case ToolKind::Spacer: return "spacer";
    case ToolKind::TextBox: return "textbox";
    }
    return "?";
}

// An empty name adds nothing, so two empty names give a null icon. With only the normal picture,
// Qt derives the greyed look itself.
QIcon iconFor(const QString& picture, const QString& disabledPicture)
{
    QIcon icon;
    if (!picture.isEmpty())
        icon.addFile(QStringLiteral(":/vnres/") + picture, QSize(), QIcon::Normal);
    if (!disabledPicture.isEmpty())
        icon.addFile(QStringLiteral(":/vnres/") + disabledPicture, QSize(), QIcon::Disabled);
    return icon;
}

} // namespace

ToolRegistry::ToolRegistry(const std::vector<BandDesign>& design, QObject* parent)
    : QObject(parent), m_design(design)
{
    // A local static runs its initialiser once, so further registries do not register the resource
    // again.
    static const bool iconsRegistered = (initShellIcons(), true);
    Q_UNUSED(iconsRegistered);
    for (const BandDesign& band : m_design) {
        for (const ToolDesign& tool : band.tools) {
            auto place = std::make_unique<ToolPlace>();
            place->band = band.name;
            place->design = tool;
            place->picture = tool.picture;
            place->disabledPicture = tool.disabledPicture;
            // Spacer lines and the address box show their caption only.
            if (tool.kind == ToolKind::Spacer || tool.kind == ToolKind::TextBox)
                place->displayStyle = kStyleCaptionOnly;
            place->action = new QAction(this);
            place->action->setObjectName(band.name + QLatin1Char('.') + tool.name);
            place->action->setSeparator(tool.kind == ToolKind::Separator);
            // The plain pointer stays valid when m_places grows, because the vector moves the
            // unique_ptr and not the place it owns.
            ToolPlace* raw = place.get();
            // Must be asked before the next line, since operator[] creates the missing record. A
            // tool designed enabled in its first band and disabled in a later one is thus enabled
            // in both.
            const bool first = !m_states.count(tool.name);
            State& state = m_states[tool.name];
            if (first) {
                // The first place of a tool in design order gives its initial state.
                state.enabled = !tool.disabled;
                state.checked = tool.checked;
                state.visible = !tool.hidden;
            }
            // Other tools become checkable only when applyState first finds them checked.
            if (tool.checked || tool.name == QLatin1String("tlDatenleiste"))
                raw->action->setCheckable(true);
            state.places.push_back(raw);
            connectPlace(raw);
            m_places.push_back(std::move(place));
            applyPlace(raw);
        }
    }
    // A second pass, because a state can be applied to all places of a tool only after every band
    // has been read.
    for (auto& [name, state] : m_states)
        applyState(name);
}

ToolRegistry::~ToolRegistry() = default;

void ToolRegistry::connectPlace(ToolPlace* raw)
{
    connect(raw->action, &QAction::triggered, this, [this, raw]() {
        // The check mark follows the tool's state only; a click does not toggle it.
        // Names are copied: the click may switch the area, which takes this entry out.
        const QString band = raw->band;
        const QString tool = raw->design.name;
        // Qt has already flipped a checkable action when triggered arrives. With a stored state of
        // unchecked, the click has set the mark and this call clears it again; whoever receives
        // toolClicked decides whether setChecked follows.
        applyState(tool);
        emit toolClicked(band, tool);
    });
}

ToolPlace* ToolRegistry::insertPlace(const QString& band, const QString& tool, int position, const QString& caption)
{
    // A name without a record, or one whose last place was removed, has nothing to copy from and
    // gives null.
    auto it = m_states.find(tool);
    if (it == m_states.end() || it->second.places.empty())
        return nullptr;
    // The new entry copies the tool as the bar's global list (or its first place) has it.
    ToolPlace* source = place(QString::fromLatin1(kGlobalList), tool);
    if (!source)
        source = it->second.places.front();
    // The copy takes the current tooltip, style and pictures, and also the source's action
    // pointer. That pointer has to be replaced below, or two places would drive one action.
    auto place = std::make_unique<ToolPlace>(*source);
    place->band = band;
    place->design.caption = caption;
    place->action = new QAction(this);
    place->action->setObjectName(band + QLatin1Char('.') + tool);
    place->action->setSeparator(place->design.kind == ToolKind::Separator);
    place->action->setCheckable(source->action->isCheckable());
    ToolPlace* raw = place.get();
    const std::vector<ToolPlace*> entries = bandPlaces(band);
    // With three entries, -1 becomes 0 and 9 becomes 3, which means behind the last one. The
    // signal below reports this clamped value.
    position = std::clamp(position, 0, int(entries.size()));
    // All bands share m_places, so the position within the band is translated to one in the whole
    // vector: before the entry now standing there, or right behind the band's last entry. A band
    // without entries gets its first at the very end.
    auto at = m_places.end();
    if (position < int(entries.size()))
        at = std::find_if(m_places.begin(), m_places.end(), [&](const auto& p) { return p.get() == entries[position]; });
    else if (!entries.empty())
        at = std::next(std::find_if(m_places.begin(), m_places.end(), [&](const auto& p) { return p.get() == entries.back(); }));
    m_places.insert(at, std::move(place));
    it->second.places.push_back(raw);
    connectPlace(raw);
    applyPlace(raw);
    applyState(tool);
    // Sent last, so a listener receives an action that already has its text, icon and state.
    emit placeInserted(raw, position);
    return raw;
}

// The position counts the band's current entries, inserted ones included; one out of range changes
// nothing and gives false. The tool's state record stays even when its last place goes, so hasTool
// remains true.
bool ToolRegistry::removePlace(const QString& band, int position)
{
    const std::vector<ToolPlace*> entries = bandPlaces(band);
    if (position < 0 || position >= int(entries.size()))
        return false;
    ToolPlace* victim = entries[position];
    auto& places = m_states[victim->design.name].places;
    // Taken out of the state's list first, so that a later applyState cannot reach the dying
    // place.
    places.erase(std::remove(places.begin(), places.end(), victim), places.end());
    auto owned = std::find_if(m_places.begin(), m_places.end(), [&](const auto& p) { return p.get() == victim; });
    // Ownership moves out before the erase, which would otherwise destroy the place at once while
    // it is still needed below.
    std::unique_ptr<ToolPlace> gone = std::move(*owned);
    m_places.erase(owned);
    // Out of every menu now; the objects go once the event that may be running in
    // them (a click on this very entry) has returned.
    for (QObject* o : victim->action->associatedObjects())
        if (auto* w = qobject_cast<QWidget*>(o))
            w->removeAction(victim->action);
    victim->action->deleteLater();
    QTimer::singleShot(0, this, [p = gone.release()] { delete p; });
    return true;
}

QStringList ToolRegistry::bandNames() const
{
    QStringList names;
    for (const BandDesign& band : m_design)
        names << band.name;
    return names;
}

bool ToolRegistry::hasTool(const QString& tool) const
{
    return m_states.count(tool) > 0;
}

// The result is a snapshot, and its indices are the positions that insertPlace and removePlace
// count. A pointer in it must not be kept beyond the removal of its place.
std::vector<ToolPlace*> ToolRegistry::bandPlaces(const QString& band) const
{
    std::vector<ToolPlace*> out;
    for (const auto& p : m_places)
        if (p->band == band)
            out.push_back(p.get());
    return out;
}

std::vector<ToolPlace*> ToolRegistry::places(const QString& tool) const
{
    auto it = m_states.find(tool);
    return it == m_states.end() ? std::vector<ToolPlace*>{} : it->second.places;
}

// If a tool stands twice in one band, the earlier one in its list is found; inserted places are
// appended there, so a designed place comes before them.
ToolPlace* ToolRegistry::place(const QString& band, const QString& tool) const
{
    for (ToolPlace* p : places(tool))
        if (p->band == band)
            return p;
    return nullptr;
}

QAction* ToolRegistry::action(const QString& band, const QString& tool) const
{
    ToolPlace* p = place(band, tool);
    return p ? p->action : nullptr;
}

// An unknown tool answers false here and in the two queries below.
bool ToolRegistry::isEnabled(const QString& tool) const
{
    auto it = m_states.find(tool);
    return it != m_states.end() && it->second.enabled;
}
bool ToolRegistry::isChecked(const QString& tool) const
{
    auto it = m_states.find(tool);
    return it != m_states.end() && it->second.checked;
}
bool ToolRegistry::isVisible(const QString& tool) const
{
    auto it = m_states.find(tool);
    return it != m_states.end() && it->second.visible;
}

// This and the next two setters reach every place of the tool. An unknown name or an unchanged
// value returns early, so no stateChanged is sent for it.
void ToolRegistry::setEnabled(const QString& tool, bool on)
{
    auto it = m_states.find(tool);
    if (it == m_states.end() || it->second.enabled == on)
        return;
    it->second.enabled = on;
    applyState(tool);
}
void ToolRegistry::setChecked(const QString& tool, bool on)
{
    auto it = m_states.find(tool);
    if (it == m_states.end() || it->second.checked == on)
        return;
    it->second.checked = on;
    applyState(tool);
}
void ToolRegistry::setVisible(const QString& tool, bool on)
{
    auto it = m_states.find(tool);
    if (it == m_states.end() || it->second.visible == on)
        return;
    it->second.visible = on;
    applyState(tool);
}

// This and the following setters alter one place only and do nothing when the band does not hold
// the tool.
void ToolRegistry::setCaption(const QString& band, const QString& tool, const QString& caption)
{
    if (ToolPlace* p = place(band, tool)) {
        p->design.caption = caption;
        applyPlace(p);
    }
}
void ToolRegistry::setToolTip(const QString& band, const QString& tool, const QString& tooltip)
{
    if (ToolPlace* p = place(band, tool)) {
        p->design.tooltip = tooltip;
        applyPlace(p);
    }
}
void ToolRegistry::setDisplayStyle(const QString& band, const QString& tool, int style)
{
    if (ToolPlace* p = place(band, tool)) {
        p->displayStyle = style;
        applyPlace(p);
    }
}
void ToolRegistry::setCaptionPosition(const QString& band, const QString& tool, int position)
{
    if (ToolPlace* p = place(band, tool)) {
        // applyPlace copies no position into the action; the bars learn of it through the
        // placeChanged signal sent there.
        p->captionPosition = position;
        applyPlace(p);
    }
}
void ToolRegistry::setPicture(const QString& band, const QString& tool, const QString& picture)
{
    // A picture the program does not carry leaves the tool its own: the greyed
    // one alone would be drawn for it, enabled or not. Another picture than the
    // designed one is greyed by Qt itself when the tool is disabled.
    if (!picture.isEmpty() && !QFile::exists(QStringLiteral(":/vnres/") + picture))
        return;
    if (ToolPlace* p = place(band, tool)) {
        p->picture = picture;
        // The designed greyed picture fits only the designed normal one. Setting another picture
        // clears it, and setting the designed one again brings it back. An empty name passes the
        // check above and takes the normal picture away.
        p->disabledPicture = picture == p->design.picture ? p->design.disabledPicture : QString();
        applyPlace(p);
    }
}

// An empty band skips the lookup and forwards any name; a named band must hold the tool. The
// enabled state is not consulted.
void ToolRegistry::click(const QString& band, const QString& tool)
{
    if (place(band, tool) || band.isEmpty())
        emit toolClicked(band, tool);
}

QString ToolRegistry::displayText(const QString& caption)
{
    QString t = caption;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

// The name must have a record, since at() throws otherwise. stateChanged is sent even when nothing
// differs, for example after each click.
void ToolRegistry::applyState(const QString& tool)
{
    const State& state = m_states.at(tool);
    for (ToolPlace* p : state.places) {
        p->action->setEnabled(state.enabled);
        p->action->setVisible(state.visible);
        // A tool the program checks is drawn checked from then on, in menus and bars.
        if (state.checked && !p->action->isCheckable())
            p->action->setCheckable(true);
        // QAction ignores setChecked while it is not checkable, so the step above has to come
        // first.
        if (p->action->isCheckable())
            p->action->setChecked(state.checked);
    }
    emit stateChanged(tool);
}

// Carries what belongs to a single place into its action; the shared state is left to applyState.
void ToolRegistry::applyPlace(ToolPlace* p)
{
    p->action->setText(displayText(p->design.caption));
    // QAction falls back to its text for an empty tooltip; the bar widgets show
    // no tip at all for such a place (BarWidgets).
    p->action->setToolTip(p->design.tooltip);
    p->action->setIcon(p->displayStyle == kStyleCaptionOnly ? QIcon() : iconFor(p->picture, p->disabledPicture));
    p->action->setIconVisibleInMenu(p->displayStyle != kStyleCaptionOnly);
    emit placeChanged(p);
}

// Prints the present values, not the designed ones, with bands in design order. A separator shows
// only its name, its kind and whether it is hidden.
QString ToolRegistry::dump() const
{
    QString out;
    for (const BandDesign& band : m_design) {
        out += QStringLiteral("BAND %1 %2 %3\n").arg(band.name, QLatin1String(bandKindName(band.kind)), quoted(band.caption));
        for (ToolPlace* p : bandPlaces(band.name)) {
            const QString& name = p->design.name;
            QString line = QStringLiteral("  %1 %2").arg(name, QLatin1String(toolKindName(p->design.kind)));
            if (p->design.kind != ToolKind::Separator) {
                // Both texts go in with one arg call, so a %2 inside a caption is not taken for a
                // placeholder.
                line += QStringLiteral(" caption=%1 tip=%2").arg(quoted(p->design.caption), quoted(p->design.tooltip));
                line += isEnabled(name) ? QStringLiteral(" enabled") : QStringLiteral(" disabled");
                line += isVisible(name) ? QStringLiteral(" visible") : QStringLiteral(" hidden");
                if (isChecked(name))
                    line += QStringLiteral(" checked");
                if (!p->picture.isEmpty())
                    line += QStringLiteral(" pic=") + p->picture;
                if (!p->disabledPicture.isEmpty())
                    line += QStringLiteral(" dis=") + p->disabledPicture;
                if (!p->design.submenu.isEmpty())
                    line += QStringLiteral(" opens=") + p->design.submenu;
            } else if (!isVisible(name)) {
                line += QStringLiteral(" hidden");
            }
            out += line + QLatin1Char('\n');
        }
    }
    return out;
}

} // namespace vantrel::app
