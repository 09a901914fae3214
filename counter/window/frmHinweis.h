#pragma once
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "window/DontShowTags.h"

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::window {

// The hint window frmHinweis (pale yellow) and the tip window frmTipp: a text, a
// "nicht mehr anzeigen" box whose key the tag decides, OK. Topmost, not modal;
// they delete themselves when closed.
class frmHinweis : public QDialog {
    Q_OBJECT
public:
    frmHinweis(NoticeWindow kind, settings::SettingsStore& settings, const QString& sectionDontShow,
               QWidget* parent = nullptr);
    void setTag(const QString& tag) { m_tag = tag; }
    QString tag() const { return m_tag; }
    void setText(const QString& text) { Label1->setText(text); }
    // Places the window as the counter does: centred a little above the middle (twips of
    // the screen; 0 = the primary screen).
    void place(int screenWidthTwips, int screenHeightTwips);
    // A picture above the text (the budget lock notice's budget picture).
    void setPicture(const QPixmap& picture);

    QLabel* lblTitle = nullptr;     // tip window only
    QLabel* Label1 = nullptr;
    QLabel* Image1 = nullptr;       // only with setPicture
    QCheckBox* NichtMehr = nullptr;
    QPushButton* cmdOK_XP = nullptr;

protected:
    void done(int r) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    NoticeWindow m_kind;
    settings::SettingsStore& m_settings;
    QString m_section;
    QString m_tag;
    QPoint m_dragOffset;
};

} // namespace vantrel::window
