#pragma once
#include <functional>
#include <QString>

namespace vantrel::db {

// Test-only: called at the stages of a compaction ("attached", "exported", "copied",
// "verified", "rename");
// a hook that throws makes the compaction fail at that point. Pass {} to remove it.
void setCompactionHookForTest(std::function<void(const QString& stage)> hook);

} // namespace vantrel::db
