#pragma once
#include "types/Currency.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace vantrel::app {

// Sums of one period. Fees in single precision as the page always had them;
// the data sum counts bytes in a currency value (Jet's Sum of a Long).
struct PeriodSums {
    float gebuehren = 0.0f;
    qint32 dauer = 0;          // seconds
    Currency daten;            // bytes
};

enum class TargetState { NotConfigured, TariffGone, NotRecorded, TariffData };

// The tariff's figures for the billing period (provider database and connections).
struct TariffFigures {
    Currency geldsumme;
    qint32 freisekunden = 0;
    qint64 uebrig = 0;                 // remaining free seconds
    double kontingentBytes = 0;        // allowance of the period
    double angefallenBytes = 0;        // used in the period
    double dataUnit = 1048576.0;       // bytes per "MB" (DatenvolumenBasis 1024 or 1000)
    std::optional<QDate> naechsterAbschluss;
};

// Everything the page shows, gathered before it is assembled.
struct StartPageFigures {
    enum Period { Heute, Gestern, Woche, Monat };
    std::array<PeriodSums, 4> sums{};
    int targetCount = 0;               // 0: no target block
    QString target;                    // EventParameter
    TargetState state = TargetState::NotConfigured;
    QString tariff;                    // EventTarif (only shown with tariff data)
    TariffFigures tariffData;
    bool recordedNow = false;
    std::optional<float> monthRemainder;   // set when a month budget exists
    std::optional<float> weekRemainder;
    bool updateNotice = false;
    QString versionText;               // LastVersionCheckVersionFound as stored
};

// The page's own settings (read by the builder).
struct StartPageOptions {
    int checkIsdnCapi = 0;             // Options/CheckISDNCAPI
    int dialerWarning = 1;             // Options/DialerWarning
    int whatsNewNotification = 0;      // DontShow/VNTodayWhatsNewNotification
    int showTrafficOnTop = 0;          // CurrentSettings/ShowTrafficOnTop
};

struct StartPageContext {
    QDate today;
    int bLand = 0;
    QString sWaehrung = QStringLiteral("€");
    QString mainLinks;                 // first 4000 bytes of VNMainLinks.htm
    QString news;                      // first 4000 bytes of VNNews.htm
    QString downloadServer;            // the maker's web server, no trailing "/"
};

// "&", "<", ">" and the double quote as character references.
QString htmlText(const QString& text);
// Amount as page text: "12,34 &#8364;" (Switzerland: the Swiss currency form).
QString BetragHtml(Currency amount, int nachkommastellen, int bLand, const QString& sWaehrung);
// Duration in words: "1 Stunde,  1 Minute", "59 Sekunden", "-" for 0.
QString DauerText(qint32 sekunden);
// "(keine Aufzeichnung)", "12,50 MB" or "1.234,00 MB&nbsp;&nbsp;(1,21 GB)".
QString DatenmengeText(Currency bytes, int bLand);

// The whole page text (CRLF where the page has its line breaks).
QString assembleStartPage(const StartPageFigures& figures, const StartPageOptions& options,
                          const StartPageContext& context);

} // namespace vantrel::app
