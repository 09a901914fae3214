#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

#include "types/Currency.h"
#include "types/OleDate.h"

namespace vantrel::record {

// The crash-recovery record VNRestore.tmp: one record of 1110 bytes, fields packed
// without gaps, little-endian; dates as OLE doubles, amounts and byte counts as
// Currency (value x 10000, signed 64-bit), texts in code page 1252 padded with blanks.
struct RestoreRecord {
    static constexpr int kSize = 1110;

    OleDate Beginn;
    OleDate Ende;
    QString Tarif;                 // 200
    QString Tarifzone;             // 100
    QString Verbindung;            // 255
    QString Provider;              // 100
    QString Carriername;           // 100
    Currency Gebuehren;
    Currency Providergebuehren;
    qint32 Uebrig = 0;             // seconds
    Currency MBudgetCurrent;
    Currency WBudgetCurrent;
    qint32 Einheiten = 0;
    Currency DatenGesendet;        // bytes
    Currency DatenEmpfangen;
    Currency DatenvolumenZeitraumAngefallenBytes;
    QString Kommentar;             // 255
    QString IPAdresse;             // 20

    QByteArray toBytes() const;
    // Texts come back without their trailing blanks. nullopt when shorter than a record.
    static std::optional<RestoreRecord> fromBytes(const QByteArray& bytes);
};

// The file in the state folder ($XDG_STATE_HOME/vantrel), written atomically: a
// failed write leaves the previous record as it was.
class RestoreRecordFile {
public:
    explicit RestoreRecordFile(const QString& folder);
    static constexpr const char* kFileName = "VNRestore.tmp";

    QString path() const { return m_path; }
    bool write(const RestoreRecord& record) const;
    std::optional<RestoreRecord> read() const;
    bool exists() const;
    qint64 size() const;           // -1 when missing
    bool remove() const;           // true when gone afterwards
    // A record that must not be overwritten (a new recording starts while it still
    // waits for its restore) goes aside as "VNRestore-<time>.tmp"; it comes back into
    // place, oldest first, whenever the place is free (takeBackSetAside).
    bool setAside() const;
    bool takeBackSetAside() const;
    int setAsideCount() const;
    // A record whose row waits until the database is free again (StoreRetry) goes to
    // "VNRestore-wartend-<time>.tmp": neither in place nor set aside while this counter
    // runs; the path, empty when it could not be moved. releaseHeld() (at the start)
    // turns those left by an earlier run into set-aside records, offered as they are.
    QString holdForRetry() const;
    int releaseHeld() const;
    // A record that cannot be read goes aside as "VNRestore defekt.tmp", so it is not
    // offered again at every start.
    bool moveDamagedAside() const;
    static constexpr const char* kDamagedFileName = "VNRestore defekt.tmp";

private:
    QString m_path;
};

} // namespace vantrel::record
