#pragma once
#include <QString>

namespace vantrel::conndb {

// Outcome of one creation or version step. On failure `message` holds the complete
// German text for the error box (step line, CR, engine description, CR, closing line).
struct StepResult {
    bool ok = true;
    int errorNumber = 0;
    QString errorDescription;
    QString message;

    explicit operator bool() const { return ok; }
    static StepResult success() { return {}; }
    static StepResult failure(const QString& firstLine, int number, const QString& description);
};

} // namespace vantrel::conndb
