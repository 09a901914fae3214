#pragma once

namespace vantrel::sys {

// Loads Qt's own German texts (standard buttons, file, print and colour dialogs)
// into the running application, whatever the desktop's language: every text of
// the system is German. Call once after the application object exists. Returns
// how many catalogues were found; 0 when the translations package is missing,
// and Qt's dialogs then stay English.
int installQtTranslations();

} // namespace vantrel::sys
