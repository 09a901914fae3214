/*
 * Looks up one tariff row by name and returns its free seconds, volume allowance and volume base.
 * The result starts with the requested name, so a missing row still returns that much.
 */
#include "RefilledAllowanceReader.h"

#include "db/Recordset.h"

namespace vantrel::warnings {

RefilledAllowance readRefilledAllowance(const meter::MeterDatabases& databases, const QString& tariff)
{
    RefilledAllowance r;
    r.tariff = tariff;
    // An exception ends the read quietly; fields assigned before it keep their values.
    try {
        db::Database p = databases.openProvider();
        db::Recordset rs = p.openRecordset(
            QStringLiteral("SELECT Providername, Freisekunden, DatenvolumenZeitraumKontingentBytes, DatenvolumenBasis "
                           "FROM Provider WHERE Providername = ?"),
            {db::Value(tariff)});
        if (rs.eof())
            return r;
        r.tariff = rs.field(QStringLiteral("Providername")).toString(tariff);
        r.Freisekunden = qint32(rs.field(QStringLiteral("Freisekunden")).toLong(0));
        // The raw value counts ten-thousandths: 1048576 bytes are held as 10485760000, and the
        // division restores 1048576.
        r.DatenvolumenZeitraumKontingentBytes =
            rs.field(QStringLiteral("DatenvolumenZeitraumKontingentBytes")).toCurrency().raw() / 10000;   // whole bytes in a currency field
        r.DatenvolumenBasis = int(rs.field(QStringLiteral("DatenvolumenBasis")).toLong(1024));
    } catch (const std::exception&) {
    }
    return r;
}

} // namespace vantrel::warnings
