#pragma once
class QWidget;

namespace vantrel::warnings {

// Centres a window of widthTwips x heightTwips on the screen, raised by raiseTwips
// (15 twips a pixel), as the old pop-ups were placed.
void placePopup(QWidget* w, int widthTwips, int heightTwips, int raiseTwips);

} // namespace vantrel::warnings
