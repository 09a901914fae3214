#include "record/RestoreRecordWriter.h"

#include <cmath>

namespace vantrel::record {

RestoreRecordWriter::RestoreRecordWriter(const QString& stateFolder, const meter::StartWindowValues* startWindow)
    : m_file(stateFolder), m_start(startWindow)
{
}

void RestoreRecordWriter::reset()
{
    m_fresh = true;
    m_lastTotal = 0.0f;
    m_lastRest = 0;
    m_lastMinute = -1;
    m_perSecondPasses = 10;
}

RestoreRecord RestoreRecordWriter::recordOf(const meter::MeterState& s, const QDateTime& now) const
{
    RestoreRecord r;
    r.Beginn = OleDate::fromDateTime(s.dVerbindungsbeginn);
    r.Ende = OleDate::fromDateTime(now);
    r.Tarif = s.tariff.sProviderAktuell;
    if (m_start) {
        r.Tarifzone = m_start->Tarifzone;
        r.Carriername = m_start->Carrier;
    }
    r.Verbindung = s.sVerbindungsziel;
    r.Provider = s.provName;
    r.Gebuehren = s.cVerbindungsgebuehr;
    r.Providergebuehren = s.tariffCharge;
    // Mended: any rest below 0 means the free time ran out (the meter ends it at the
    // first negative rest), so every negative rest is written as 0, not only -1 and -60.
    r.Uebrig = std::max<qint32>(0, s.ProvFreiminutenRest);
    r.MBudgetCurrent = s.budgets.sngMBudgetCurrent;
    r.WBudgetCurrent = s.budgets.sngWBudgetCurrent;
    r.Einheiten = s.tariff.billedBySecond ? 0 : qint32(std::floor(double(s.stepCount)));
    r.DatenGesendet = Currency::fromUnits(s.traffic.sent);
    r.DatenEmpfangen = Currency::fromUnits(s.traffic.received);
    r.DatenvolumenZeitraumAngefallenBytes = Currency::fromUnits(s.cGesamtTrafficAbrechnungszeitraumBytes);
    if (m_comment)
        r.Kommentar = m_comment().left(255);
    r.IPAdresse = s.traffic.ipAddress;
    return r;
}

void RestoreRecordWriter::afterTick(const meter::MeterState& s, const QDateTime& now)
{
    if (m_connection != &s || m_connectionStart != s.dVerbindungsbeginn) {
        m_connection = &s;
        m_connectionStart = s.dVerbindungsbeginn;
        reset();
    }
    // The total is compared as a single, as it was kept.
    const float total = float(s.total.toDouble());
    const int minute = now.time().minute();
    // A comment typed in the meter window is part of the record as well.
    const QString comment = m_comment ? m_comment() : QString();
    if (m_fresh || total != m_lastTotal || s.ProvFreiminutenRest != m_lastRest || minute != m_lastMinute
        || comment != m_lastComment) {
        m_lastComment = comment;
        m_fresh = false;
        m_lastMinute = minute;
        bool write = true;
        if (s.tariff.billedBySecond) {
            if (m_perSecondPasses < 10) {
                ++m_perSecondPasses;
                write = false;
            } else {
                m_perSecondPasses = 0;
            }
        }
        if (write) {
            if (m_file.write(recordOf(s, now)))
                ++m_writes;
            else
                ++m_failed;
        }
    }
    m_lastTotal = total;
    m_lastRest = s.ProvFreiminutenRest;
}

} // namespace vantrel::record
