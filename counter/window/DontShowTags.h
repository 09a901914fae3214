#pragma once
#include <QString>

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::window {

enum class NoticeWindow { Hint, Tip };   // frmHinweis, frmTipp

// The key of section VNUserKey + "DontShow" that "nicht mehr anzeigen" sets for a tag;
// empty when that window sets nothing for it.
QString dontShowKey(const QString& tag, NoticeWindow window);

// The caller's check before showing: tips on (ShowTips) and the key not "1".
bool mayShow(const settings::SettingsStore& settings, const QString& sectionDontShow, const QString& key);

} // namespace vantrel::window
