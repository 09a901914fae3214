#pragma once
#include "meter/MeterServices.h"
#include "warnings/AllowanceNoticeText.h"

namespace vantrel::warnings {

// The refilled tariff's row (Freisekunden, DatenvolumenZeitraumKontingentBytes,
// DatenvolumenBasis); only the name when the row cannot be read.
RefilledAllowance readRefilledAllowance(const meter::MeterDatabases& databases, const QString& tariff);

} // namespace vantrel::warnings
