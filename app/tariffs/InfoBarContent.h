#pragma once
#include <QDate>
#include <QHash>
#include <QString>
#include <QUrl>

#include <optional>

namespace vantrel::db { class Database; }

namespace vantrel::app::tariffs {

// The info bar reads the selected row as the list wrote it: the name, the cell
// texts by column key ("Minutenpreis", "Grundgebühr", ...) and the base fee tag.
struct InfoRow {
    QString name;
    QHash<QString, QString> cells;
    std::optional<double> baseFee;
    QString cell(const QString& key) const { return cells.value(key); }
};

// How a text is drawn: the fee colour (dark red), black, the window text colour.
enum class Ink { Normal, Black, Fee, Red, Green, Link };

struct InkText {
    QString text;
    Ink ink = Ink::Normal;
    bool operator==(const InkText&) const = default;
};

// Everything of the pages "Überblick" and "Gebührenauflistung" that comes from the row.
struct InfoBarTexts {
    QString header;
    bool runsOut = false;            // the availability box shows the red, bold warning
    QString availability;
    QString features;                // "-" when no rule applies
    InkText minuteFee;               // lblInfoleisteMinutengebühr
    InkText setupFee, baseFee, minTurnover, volumeFee;
    QString rateHeading;             // lblInfoleisteTarifzeitenDesc
    QString minuteFees;              // txtInfoleisteMinutengebühren; empty when the rates come from the database
    bool ratesFromDatabase = false;  // the time rates of the two rate tables fill the box
};

// Unit word of the small currency unit: "Cent", "Rp" in Switzerland.
QString unitWord(int land);

// The price category line ("· Günstiger gegenwärtiger Minutenpreis (1,49 Cent)").
QString priceCategoryLine(const QString& minutenpreis, float average, int land);

// Features text F of the row (without the "-" for an empty text).
QString featureLines(const InfoRow& row, float average, int land);

// The seven base-fee equivalents of a monthly fee, no line break after the last.
QString baseFeeEquivalents(double baseFee, int land);

InfoBarTexts infoBarTexts(const InfoRow& row, float average, int land);

// Features box scroll arrow: shown when the text has more lines than the box shows.
int visibleFeatureLines(bool smallFonts);
bool featuresDownArrowShown(int lineCount, bool smallFonts);

// What the fill reads from the provider database (tariff name always bound).
QString webAddressOf(db::Database& db, const QString& tariff);
QString timeRatesText(db::Database& db, const QString& tariff, int land);

struct RatingTexts {
    bool hasRating = false;
    QString heading;        // Label19
    QString period;         // "09.12. - 15.12.2006"
    QString votes;
    InkText reachability, speed;
    QString explanation;    // shown when there is no rating
};
RatingTexts ratingTexts(db::Database& db, const QString& tariff);
// The grade colour: green up to 2.5, dark red from 4.0, black between.
Ink gradeInk(float grade);

// The comments page of a tariff on the maker's server (`serverBase` is scheme://host).
// The tariff name is one percent-encoded query value, whatever it holds.
QUrl commentsAddress(const QUrl& serverBase, const QString& tariff);

} // namespace vantrel::app::tariffs
