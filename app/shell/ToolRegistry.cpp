#include "ToolRegistry.h"

#include <QAction>
#include <QIcon>

// The pictures live in a resource of this static library; register them before use.
static void initShellIcons()
{
    Q_INIT_RESOURCE(shell_icons);
}

namespace vantrel::app {

namespace {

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
            ToolPlace* raw = place.get();
            const bool first = !m_states.count(tool.name);
            State& state = m_states[tool.name];
            if (first) {
                // The first place of a tool in design order gives its initial state.
                state.enabled = !tool.disabled;
                state.checked = tool.checked;
                state.visible = !tool.hidden;
            }
            if (tool.checked || tool.name == QLatin1String("tlDatenleiste"))
                raw->action->setCheckable(true);
            state.places.push_back(raw);
            connect(raw->action, &QAction::triggered, this, [this, raw]() {
                // The check mark follows the tool's state only; a click does not toggle it.
                applyState(raw->design.name);
                emit toolClicked(raw->band, raw->design.name);
            });
            m_places.push_back(std::move(place));
            applyPlace(raw);
        }
    }
    for (auto& [name, state] : m_states)
        applyState(name);
}

ToolRegistry::~ToolRegistry() = default;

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
        p->captionPosition = position;
        applyPlace(p);
    }
}
void ToolRegistry::setPicture(const QString& band, const QString& tool, const QString& picture)
{
    if (ToolPlace* p = place(band, tool)) {
        p->picture = picture;
        applyPlace(p);
    }
}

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

void ToolRegistry::applyState(const QString& tool)
{
    const State& state = m_states.at(tool);
    for (ToolPlace* p : state.places) {
        p->action->setEnabled(state.enabled);
        p->action->setVisible(state.visible);
        if (p->action->isCheckable())
            p->action->setChecked(state.checked);
    }
    emit stateChanged(tool);
}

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

QString ToolRegistry::dump() const
{
    QString out;
    for (const BandDesign& band : m_design) {
        out += QStringLiteral("BAND %1 %2 %3\n").arg(band.name, QLatin1String(bandKindName(band.kind)), quoted(band.caption));
        for (ToolPlace* p : bandPlaces(band.name)) {
            const QString& name = p->design.name;
            QString line = QStringLiteral("  %1 %2").arg(name, QLatin1String(toolKindName(p->design.kind)));
            if (p->design.kind != ToolKind::Separator) {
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
