#pragma once
#include "BarDesign.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

class QAction;

namespace vantrel::app {

// One place of a tool in a band: its own caption, tooltip, display style and
// pictures, and the QAction that menus and tool bars show.
struct ToolPlace {
    QString band;
    ToolDesign design;   // caption and tooltip as they are now
    int displayStyle = kStylePictureAndCaption;
    int captionPosition = kCaptionBelow;
    QString picture;           // current normal picture ("" = none)
    QString disabledPicture;
    QAction* action = nullptr;
};

// The tools by name. A tool name has ONE enabled, checked and visible state,
// shown at every place where the tool stands (tool bar, menu, data bar);
// captions, tooltips, styles and pictures belong to each place.
class ToolRegistry : public QObject {
    Q_OBJECT
public:
    explicit ToolRegistry(const std::vector<BandDesign>& design = barDesign(), QObject* parent = nullptr);
    ~ToolRegistry() override;

    const std::vector<BandDesign>& design() const { return m_design; }
    QStringList bandNames() const;
    bool hasTool(const QString& tool) const;

    // Places of a band in design order; a tool's places across all bands.
    std::vector<ToolPlace*> bandPlaces(const QString& band) const;
    std::vector<ToolPlace*> places(const QString& tool) const;
    ToolPlace* place(const QString& band, const QString& tool) const;
    QAction* action(const QString& band, const QString& tool) const;

    bool isEnabled(const QString& tool) const;
    bool isChecked(const QString& tool) const;
    bool isVisible(const QString& tool) const;
    void setEnabled(const QString& tool, bool on);
    void setChecked(const QString& tool, bool on);
    void setVisible(const QString& tool, bool on);

    void setCaption(const QString& band, const QString& tool, const QString& caption);
    void setToolTip(const QString& band, const QString& tool, const QString& tooltip);
    void setDisplayStyle(const QString& band, const QString& tool, int style);
    void setCaptionPosition(const QString& band, const QString& tool, int position);
    void setPicture(const QString& band, const QString& tool, const QString& picture);

    // Band entries added for one area: a new place of `tool` at `position` of the
    // band's list (from 0), with the tool's shared state and the given caption;
    // and the entry at a position taken out again.
    ToolPlace* insertPlace(const QString& band, const QString& tool, int position, const QString& caption);
    bool removePlace(const QString& band, int position);

    // Runs the tool as a click does (the dispatcher receives toolClicked).
    void click(const QString& band, const QString& tool);

    // One line per band and per place: caption, tooltip, state, style, pictures.
    QString dump() const;

    // Caption as a widget shows it: the line break CR LF as one "\n".
    static QString displayText(const QString& caption);

signals:
    void toolClicked(const QString& band, const QString& tool);
    // Caption, tooltip, style or picture of a place changed (tool bars restyle their button).
    void placeChanged(ToolPlace* place);
    // Enabled, checked or visible state of a tool changed.
    void stateChanged(const QString& tool);
    // A place was inserted into its band at `position` (menus insert its action there).
    void placeInserted(ToolPlace* place, int position);

private:
    struct State {
        bool enabled = true;
        bool checked = false;
        bool visible = true;
        std::vector<ToolPlace*> places;
    };
    void applyState(const QString& tool);
    void applyPlace(ToolPlace* place);
    void connectPlace(ToolPlace* place);

    std::vector<BandDesign> m_design;
    std::vector<std::unique_ptr<ToolPlace>> m_places;
    std::map<QString, State> m_states;
};

} // namespace vantrel::app
