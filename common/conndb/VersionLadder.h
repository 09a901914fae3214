#pragma once
#include <functional>
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace vantrel::db { class Database; }

namespace vantrel::conndb {

enum class EuroConversionOutcome { Completed, Cancelled };

// What the start-up gives the version check.
struct UpgradeEnvironment {
    int country = 0;              // 0 Germany, 1 Austria, 2 Switzerland
    QDate today;
    // Shows the Euro conversion modally (connection mode). A completed conversion has set
    // VNVersion to "6.00.02" itself. Only asked in Germany and Austria. Unset = Cancelled.
    std::function<EuroConversionOutcome()> euroConversion;
    // Shows (true) or closes (false) the please-wait window while the data fields are re-typed.
    std::function<void(bool)> pleaseWait;
};

struct UpgradeResult {
    QString versionBefore;
    QString versionAfter;          // as the file says when the check ends
    QDate nextProviderVote;        // for dNaechsteProviderBewertung
    bool nextProviderVoteCreated = false;
    QStringList messages;          // failure texts of the steps (error icon), in order
    bool endProgram = false;       // the Euro conversion was cancelled
    QString endMessage;            // then this error text is shown and the program ends
};

// The VNVersion ladder of the connection database: one step per start.
class VersionLadder {
public:
    // The start-up's upgrade check on the user's database. A missing VNVersion, a missing
    // file or a wrong key throw DbError for the start-up's handler; a failing version step
    // only adds its message and leaves the version where it got to.
    static UpgradeResult UpgradeConnectionDatabase(const QString& path, const QByteArray& key,
                                                   const UpgradeEnvironment& env);

    // Re-types `column` of `table` to the Jet SQL type (e.g. "Currency"), keeping its values;
    // the column moves to the end of the table. Runs as one transaction, so it is either
    // done or not at all. A leftover AlterTempField of an interrupted older run is resolved
    // first. Errors (DbError) reach the caller.
    static void RetypeColumn(db::Database& db, const QString& table, const QString& column, const QString& sqlType);
};

} // namespace vantrel::conndb
