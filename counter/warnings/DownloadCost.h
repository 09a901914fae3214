#pragma once
#include <QPoint>
#include <QString>

#include "format/ProgramValues.h"

namespace vantrel::warnings {

// The leading decimal number of the size box (point as separator); 0 without one.
double downloadSize(const QString& text);
// "Downloadkosten:  2,45 Cent" / "Downloadkosten:  2,45 €" / Swiss 3 decimals.
QString downloadCostText(const QString& sizeText, float pricePerMB, const format::ProgramValues& values);
// "Aktueller Tarif: T  (rate)" or "... (noch Freivolumen übrig)" when no rate shows.
QString downloadTariffText(const QString& tariff, const QString& rate, bool rateVisible);
// Window position in twips: the stored one (or centred, 200 higher), pulled back
// inside the screen (right edge: width + 200, bottom edge: height + 500).
QPoint downloadCalculatorPosition(int storedLeft, int storedTop, bool stored, int width, int height, int screenWidth,
                                  int screenHeight);

} // namespace vantrel::warnings
