#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

namespace vantrel::app::connlist {

// The one question before anything is deleted. The caller sets the caption and
// the warning text, shows it modally and deletes only when the main window's tag
// then reads "DELETE" (and empties the tag again).
class frmLoeschbestaetigung : public QDialog {
    Q_OBJECT
public:
    // `tag`: the main window's Tag; `mainWindow`: the window it is centred over.
    frmLoeschbestaetigung(QString& tag, QWidget* mainWindow, bool tahoma);

    // The system's warning sign instead of the dialog's own picture.
    void ShowWarningIcon(bool smallFonts);
    void setWarning(const QString& caption, const QString& text);

    QLabel* imgEntfernen;
    QLabel* warningIcon;
    QLabel* lblWarnhinweis;
    QPushButton* Command1;   // "Löschen"
    QPushButton* Command2;   // "Abbrechen"

    static constexpr const char* kConfirmed = "DELETE";

private:
    QString& m_tag;
};

// The question shown modally over `mainWindow`: true when "Löschen" was chosen.
// An empty caption keeps the dialog's own; `button` renames "Löschen".
bool confirmRemoval(QWidget* mainWindow, bool tahoma, bool smallFonts, const QString& caption, const QString& text,
                    bool warningIcon = true, const QString& button = QString());

} // namespace vantrel::app::connlist
