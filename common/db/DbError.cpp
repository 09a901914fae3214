/*
 * Keeps the German text twice: as UTF-8 for what(), as QString for description().
 */
#include "db/DbError.h"

namespace vantrel::db {

DbError::DbError(int number, const QString& description)
    : std::runtime_error(description.toStdString())
    , m_number(number)
    , m_description(description)
{
}

} // namespace vantrel::db
