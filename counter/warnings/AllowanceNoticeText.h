#pragma once
#include <QDate>
#include <QString>

#include "format/ProgramValues.h"

namespace vantrel::warnings {

// The tariff row read for a refill (table Provider).
struct RefilledAllowance {
    QString tariff;
    qint32 Freisekunden = 0;
    qint64 DatenvolumenZeitraumKontingentBytes = 0;
    int DatenvolumenBasis = 1024;
};

// What frmKontingentWarnung is filled with, and what it changes on the meter window.
struct AllowanceNoticeInput {
    QString RefillProvider;             // "" used up, "Alla guud" maximum fee reached
    bool bIsTraffic = false;
    RefilledAllowance refill;           // for a refill
    QString provName;
    qint32 ProvFreiminutenGesamt = 0;
    QDate nextBillingDate;
    bool provEnthaeltTelgebuehren = false;
    qint64 cProvTrafficKontingent = 0;
    int lProvDatenvolumenBasis = 1024;
    qint64 cTrafficEinheitBytes = 0;
    float slTrafficEinheitPreis = 0.0f;
    QString rateText;                   // lblProvTarif
    bool soundFlags = false;            // Zeitwarnton or Gebührenwarnton
};

struct AllowanceNoticeText {
    QString heading;                    // Überschrift
    QString text;                       // lblHinweis
    QString priceText;                  // volume used up with a data unit: shown in the tariff line
    QString lblFreivolumenVoll;         // volume used up
    QString lblFreistundenVoll;         // minutes used up
    bool playSound = false;
    enum class MeterChange { None, ShowVolume, ShowFreeTime, VolumeUsedUp, FreeTimeUsedUp } meterChange = MeterChange::None;

    static AllowanceNoticeText make(const AllowanceNoticeInput& in, const format::ProgramValues& values);
};

// Megabytes with the fraction cut off: basis 1024 bytes / 1048576, else / 1000000.
qint64 allowanceMegabytes(qint64 bytes, int basis);
// " pro MB", " pro 1000 KB", " pro GB", " pro 2 MB", " pro 1,5 MB".
QString dataUnitText(qint64 unitBytes, int bLand);

} // namespace vantrel::warnings
