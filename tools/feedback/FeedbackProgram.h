#pragma once
#include "frmFeedback.h"

#include <QStringList>

#include <memory>

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::feedback {

// Deletes the counter's autostart shortcuts of every edition from the startup
// folder; what cannot be deleted is left (errors ignored).
void deleteAutostartLinks();

// VNFeedback: runs only from the uninstaller with /UNINSTALLMODE; the form asks,
// sends and thanks; every exit clears the autostart shortcuts.
class FeedbackProgram : public FeedbackHost {
public:
    FeedbackProgram(settings::SettingsStore& settings, sys::MessageBoxService& boxes);
    ~FeedbackProgram() override;
    // False when the switch is missing: the refusal was shown and the program ends.
    bool start(const QStringList& arguments);
    frmFeedback* form() const { return m_form.get(); }

    void unloaded() override;

    // The version code the request reports: Linux runs as the XP profile.
    static constexpr int kOsCode = 6;

private:
    settings::SettingsStore& m_settings;
    sys::MessageBoxService& m_boxes;
    std::unique_ptr<frmFeedback> m_form;
};

} // namespace vantrel::feedback
