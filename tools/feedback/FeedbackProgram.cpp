/*
 * Starts the survey form when the command line is accepted and otherwise shows a refusal; both
 * paths end in unloaded(), called directly or through the form's host callback, which removes the
 * autostart shortcuts.
 */
#include "FeedbackProgram.h"

#include "FeedbackTexts.h"

#include "shell/ShellLink.h"
#include "shell/SpecialFolders.h"
#include "sys/MessageBoxService.h"

#include <QDir>
#include <QFile>

namespace vantrel::feedback {

void deleteAutostartLinks()
{
    const QString folder = shell::GetSpecialFolder(shell::CSIDL_STARTUP);
    // QDir treats an empty path as the working directory, so without this return the removals
    // would look for the names there.
    if (folder.isEmpty())
        return;
    for (const QString& name : shell::autostartLinkNames())
        QFile::remove(shell::desktopFilePathFor(QDir(folder).filePath(name)));
}

FeedbackProgram::FeedbackProgram(settings::SettingsStore& settings, sys::MessageBoxService& boxes)
    : m_settings(settings), m_boxes(boxes)
{
}

FeedbackProgram::~FeedbackProgram() = default;

bool FeedbackProgram::start(const QStringList& arguments)
{
    if (!frmFeedback::commandLineAccepted(arguments)) {
        m_boxes.critical(texts::t1720(), QStringLiteral("Vantrel"));
        // No form exists on this path to report its unloading, so the call is made here.
        unloaded();
        return false;
    }
    // Executables carry no version resource here, so the counter's revision is 0.
    m_form = std::make_unique<frmFeedback>(*this, webServerHost(m_settings), 0, kOsCode);
    m_form->load();
    return true;
}

void FeedbackProgram::unloaded()
{
    deleteAutostartLinks();
}

} // namespace vantrel::feedback
