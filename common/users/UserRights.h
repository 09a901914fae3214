#pragma once
#include <QString>

#include <array>

namespace vantrel::db { class Database; }

namespace vantrel::users {

inline constexpr int kRightCount = 11;

// One of the eleven rights: its `Rechtname`, its caption in the rights lists, the
// state the template shows without a row, and the state a user's list shows
// without a row.
struct RightDef {
    const char* name;
    const char* caption;
    bool templateDefault;
    bool userDefault;
};

// The eleven rights in their fixed order.
const std::array<RightDef, kRightCount>& rightsTable();
// Index of a right by its `Rechtname`; -1 when unknown.
int rightIndex(const QString& rechtname);

using RightStates = std::array<bool, kRightCount>;

// Template defaults (for the Administrator's rows) or a user's defaults.
RightStates defaultRights(bool forTemplate);

// Reads the rights rows stored under `benutzername`; rights without a row get
// their default. Throws db::DbError.
RightStates readRights(db::Database& userDb, const QString& benutzername, bool forTemplate);

// Adds or edits the eleven rows of `benutzername` (Rechtwert "1" / "0"). The caller
// holds the transaction. Throws db::DbError.
void writeRights(db::Database& userDb, const QString& benutzername, const RightStates& states);

// A right of one user as the programs check it: the row's value when there is one
// (a number other than 0 grants), else `withoutRow`. Throws db::DbError.
bool userHasRight(db::Database& userDb, const QString& benutzername, const QString& rechtname, bool withoutRow);

} // namespace vantrel::users
