#pragma once
#include <QString>

namespace vantrel::ratesmith {

// The editor's process-wide state, set once at start-up and only read afterwards.
struct EditorState {
    QString sWaehrung = QStringLiteral("€");   // currency symbol after the Euro replacements
    int bLand = 0;                             // 0 Germany (and any other country), 1 Austria, 2 Switzerland
    QString hWndCaller;                        // the caller's command box; empty = none ("0" or missing)
    bool fNormalDPI = true;                    // fewer than 100 logical pixels per inch
    bool fTahoma = false;                      // a font named Tahoma is installed
    QString providerDatabase;                  // VNProvider.dat in the shared data folder
    // The setting DontEncryptExportFiles read as a number (1 = maintainer mode).
    double dontEncryptExportFiles = 0;
};

} // namespace vantrel::ratesmith
