#pragma once
#include <QDateTime>
#include <QString>

#include <functional>

#include "meter/MeterServices.h"
#include "record/RestoreRecord.h"

namespace vantrel::record {

// Step 12 of the meter tick: rewrites VNRestore.tmp when the charge or the free
// time changed or a new clock minute began (with billing by the second only
// every 11th such pass). A failed write is skipped; the old record stays.
class RestoreRecordWriter : public meter::RecoveryRecordWriter {
public:
    // `startWindow` gives Tarifzone and Carrier (may be null).
    RestoreRecordWriter(const QString& stateFolder, const meter::StartWindowValues* startWindow = nullptr);

    // The meter window's comment box txtKommentar.
    void setCommentSource(std::function<QString()> source) { m_comment = std::move(source); }

    void afterTick(const meter::MeterState& s, const QDateTime& now) override;
    // Forgets the last pass (a new connection); also done by itself when the
    // connection's start differs from the last one seen.
    void reset();

    // The record as this tick would write it.
    RestoreRecord recordOf(const meter::MeterState& s, const QDateTime& now) const;

    const RestoreRecordFile& file() const { return m_file; }
    int writes() const { return m_writes; }
    int failedWrites() const { return m_failed; }

private:
    RestoreRecordFile m_file;
    const meter::StartWindowValues* m_start;
    std::function<QString()> m_comment;
    QString m_lastComment;
    const meter::MeterState* m_connection = nullptr;
    QDateTime m_connectionStart;
    bool m_fresh = true;
    float m_lastTotal = 0.0f;
    qint32 m_lastRest = 0;
    int m_lastMinute = -1;
    int m_perSecondPasses = 10;   // the first qualifying pass writes
    int m_writes = 0;
    int m_failed = 0;
};

} // namespace vantrel::record
