#pragma once
#include <QString>

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::app::tariffs {

// The marks field with `mark` added (appended) or taken away (every occurrence,
// case-sensitive); other users' marks stay in their order.
QString withMark(const QString& marks, const QString& mark, bool on);

// Kennzeichnen: puts the user's mark on the tariff of `land` or takes it away
// (`marked`: the tariff carries it now). The provider database is opened shared.
// Throws db::DbError.
void setTariffMark(const QString& providerDb, int land, const QString& tariff, const QString& mark, bool marked);

// ProviderEntfernen's database part: the tariff's row, its rate rows, ratings and
// dial-in numbers go in one transaction (all or nothing), then the file is
// compacted in place (a copy renamed over it, so it is never missing).
// Throws db::DbError; on an error the database is as it was.
void removeTariff(const QString& providerDb, const QString& tariff);

// The current user's targets that used the removed tariff get an empty tariff
// (the keys stay). `phonebookSection`: the user's prefix & "Phonebook".
void clearTariffAssignments(settings::SettingsStore& settings, const QString& phonebookSection, const QString& tariff);

} // namespace vantrel::app::tariffs
