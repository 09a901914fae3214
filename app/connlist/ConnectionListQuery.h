#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "db/Value.h"

#include <optional>
#include <vector>

namespace vantrel::app::connlist {

inline constexpr const char* kAllPeriod = "Alle meine Verbindungen";
inline constexpr const char* kOtherPeriod = "Anderer Zeitraum";
inline constexpr const char* kBaseQuery = "SELECT * From Verbindungen WHERE Verbindungen.Beginn Is Not Null";

// The query parts the list keeps (period, filters, sort) and how a read joins them.
struct ListQuery {
    QString zeitraumSQL = QString::fromLatin1(kBaseQuery);
    QString gekennzeichnetFilterSQL, zielFilterSQL, kategorienFilterSQL, suchbegriffFilterSQL;
    QString sortierungSQL;
    QString sortierSpalte;
    bool sortierungAbsteigend = false;
    // What the user chose or typed never becomes SQL text: each filter part holds a
    // "?" and its value is bound (a target, a Like pattern).
    QString zielWert, kategorienMuster, suchbegriffMuster;

    QString text() const
    {
        return zeitraumSQL + gekennzeichnetFilterSQL + zielFilterSQL + kategorienFilterSQL + suchbegriffFilterSQL
               + sortierungSQL;
    }
    // The values for the "?" of text(), in its order.
    std::vector<db::Value> parameters() const
    {
        std::vector<db::Value> p;
        if (!zielFilterSQL.isEmpty())
            p.emplace_back(zielWert);
        if (!kategorienFilterSQL.isEmpty())
            p.emplace_back(kategorienMuster);
        if (!suchbegriffFilterSQL.isEmpty())
            p.emplace_back(suchbegriffMuster);
        return p;
    }
};

// The custom period: first and last day, when one is defined.
struct CustomPeriod {
    QDate beginn, ende;
    bool defined() const { return beginn.isValid() && ende.isValid(); }
};

// poss(U): "Klaus'" for a name ending in a lower-case s, else "Peters".
QString possessive(const QString& user);

// "d. mmm." (3. Feb.).
QString periodDayText(const QDate& day, int bLand);
// "Meine Verbindungen vom 1. Feb. bis 3. Feb." (also the name the dialog hands over).
QString customPeriodCaption(const CustomPeriod& custom, int bLand);

// The query head of a period name on `today`. "Anderer Zeitraum" has none (the
// dialog); any other name that is not in the table is the custom period.
std::optional<QString> periodQueryHead(const QString& name, const QDate& today, const CustomPeriod& custom);

// One position of the period menu (1 to 18 or 19); a separator has neither.
struct PeriodEntry {
    QString name;      // tooltip text of the entry, handed to WechsleVerbindungszeitraum
    QString caption;
    bool separator = false;
};
// The entries for the view: `viewedUser` empty = own view; set only while the
// Administrator views another user's database.
std::vector<PeriodEntry> periodEntries(const QString& viewedUser, const CustomPeriod& custom, int bLand);

// The header text of a period (step 5 of the period switch).
QString periodHeader(const QString& name, const QString& viewedUser, const QString& customCaption);

// Filters: the first entries of the two lists, which filter nothing.
inline constexpr const char* kNoCategory = "(Nach keiner)";
inline constexpr const char* kNoTarget = "(Nach keinem)";

// A Like pattern that finds `text` anywhere, its own * ? # [ taken literally.
QString likeContaining(const QString& text);
// The filter parts from what the panel shows; the value goes into the query as a parameter.
void setMarkedFilter(ListQuery& query, bool on);
void setTargetFilter(ListQuery& query, const QString& shown);
void setCategoryFilter(ListQuery& query, const QString& shown);
// The search text is trimmed; an empty one clears the part.
void setSearchFilter(ListQuery& query, const QString& text);

// Sorting: the sort group of a code and its ORDER BY clause.
struct SortClick {
    QString sortierungSQL;
    QString sortierSpalte;
    bool sortierungAbsteigend = false;
    bool listViewSort = false;   // COM: the list sorts its rows by text, no database
    bool inGroup = true;
};
// Index of the group of a code (-1: none; COM has its own).
int sortGroup(const QString& code);
QString sortClause(int group, bool descending);
// The direction rule and the clause for a click on `code`, from the current state.
SortClick sortClick(const QString& code, const ListQuery& current);

} // namespace vantrel::app::connlist
