#pragma once

namespace vantrel::app {

// The public flags of the connection list (frmVerbindungen) that the main
// window reads and sets when it closes; the list area fills them in.
struct ConnectionListFlags {
    bool fWirdEingelesen = false;
    bool fEinlesenAbgebrochen = false;
    bool fJetztSchliessen = false;
    bool fJetztVNBeenden = false;
    bool fEigenschaftenBearbeitet = false;
    bool fVerbindungHinzufuegen = false;
};

} // namespace vantrel::app
