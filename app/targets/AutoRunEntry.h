#pragma once
#include <functional>

#include <QString>

#include "targets/DialUpTargetProperties.h"

namespace vantrel::app::targets {

// The logic of the auto-run program dialog (frmAutoAusfuehren): the notice under
// the path field and the row that OK composes.

QString autoBeendenStandardText();
QString delayText(int seconds);

// What a change of the path text does to the AutoBeenden box and its label.
struct PathNotice {
    bool boxEnabled = true;
    QString label;   // Label5
};
// `current`: the box and label before the change. `visible`: the dialog is shown
// (while a row is being loaded for editing, the shortcut notice names `shownName`).
PathNotice pathNotice(const QString& text, const PathNotice& current, bool visible, const QString& shownName);

// The values of the dialog at OK.
struct AutoRunDraft {
    QString path;          // txtPfad as typed
    QString parameters;    // txtStartschalter as typed
    bool autoBeenden = false;   // ticked and enabled
    int delaySeconds = 0;  // sldVerzoegern
    int mode = 0;          // cmbAnzeigenIn
};

// How a path is found on the file system.
enum class FileLookup { File, Missing, InvalidName };
FileLookup lookUpFile(const QString& path);

struct AutoRunOutcome {
    enum class Kind { Row, EmptyPath, NotFound, InvalidName } kind = Kind::Row;
    AutoRunListRow row;
    QString message;   // the refusal's text
};
// OK: an Internet address becomes a row without delay; a file must exist.
AutoRunOutcome composeAutoRunRow(const AutoRunDraft& draft,
                                 const std::function<FileLookup(const QString&)>& lookup = lookUpFile);

// Editing a row: what the dialog shows for its switches.
struct AutoRunEditValues {
    bool autoBeenden = false;
    int delaySeconds = 0;
    QString parameters;
};
AutoRunEditValues editValuesFrom(const AutoRunListRow& row);

} // namespace vantrel::app::targets
