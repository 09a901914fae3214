/*
 * Reads and changes the category table of the connection database and builds the German texts
 * shown around it. Saving and renaming both end in write(), which upper-cases the first letter,
 * stores the row and, when the name differs, rewrites the comma-joined category texts in
 * Verbindungen within the same transaction. A duplicate key comes back as a result value; other
 * database errors are rolled back and thrown on. Blank names and the limit of 50 are not tested in
 * the store, so those checks belong to its callers.
 */
#include "CategoryList.h"

#include "db/Database.h"

namespace vantrel::app::lists {

// An empty name counts as blank because the loop never runs. Only the space character is skipped:
// "  a" is not blank, and neither is a single tab.
bool categoryNameBlank(const QString& name)
{
    for (const QChar c : name)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

QString capitalised(const QString& name)
{
    if (name.isEmpty())
        return name;
    return name.left(1).toUpper() + name.mid(1);
}

QString categoryStatusText(int count)
{
    if (count == 0)
        return QStringLiteral("Keine Kategorien vorhanden");
    if (count == 1)
        return QStringLiteral("1 Kategorie");
    return QString::number(count) + QStringLiteral(" Kategorien");
}

QString blankCategoryText()
{
    return QStringLiteral("Geben Sie eine Bezeichnung für die Kategorie ein (z. B. \"privat\" oder \"Schlechte Verbindung\").");
}

// The 50 is spelled out in the text, so it has to change together with kMaxCategories.
QString categoryLimitText()
{
    return QStringLiteral("Sie können nicht mehr als 50 Kategorien hinzufügen.");
}

QString duplicateCategoryText(const QString& typed, bool inPlace)
{
    return (inPlace ? QStringLiteral("Eine Kategorie mit der Bezeichnung '") : QStringLiteral("Die Kategorie '")) + typed
        + QStringLiteral("' ist bereits vorhanden!\nWählen Sie eine andere Bezeichnung für die Kategorie.");
}

QString categoryRemovalText(const QStringList& names)
{
    if (names.size() == 1)
        return QStringLiteral("Sie beabsichtigen, die Kategorie '") + names.first()
            + QStringLiteral("' aus der Liste Ihrer Kategorien zu löschen.");
    return QStringLiteral("Sie beabsichtigen, die ") + QString::number(names.size())
        + QStringLiteral(" markierten Kategorien aus der Liste Ihrer Kategorien zu löschen.");
}

// Compares whole entries, not substrings: renaming "privat" to "Familie" turns "Arbeit, Privat"
// into "Arbeit, Familie" but leaves "Privatkunden" alone. Text without a match joins back to
// exactly the input, which is how write() spots rows that need no update.
QString renamedInConnection(const QString& joined, const QString& from, const QString& to)
{
    QStringList parts = joined.split(QStringLiteral(", "));
    for (QString& part : parts)
        if (part.compare(from, Qt::CaseInsensitive) == 0)
            part = to;
    return parts.join(QStringLiteral(", "));
}

std::vector<CategoryRow> CategoryStore::read() const
{
    db::Database db = db::Database::open(m_path, {false, true, false}, m_key);
    std::vector<CategoryRow> rows;
    db::RowReader reader =
        db.readRows(QStringLiteral("SELECT Kategorie, Beschreibung FROM Kategorien ORDER BY Kategorie"));
    while (reader.next())
        rows.push_back({reader.field(0).toString(), reader.field(1).toString()});
    return rows;
}

CategoryStore::Saved CategoryStore::save(const QString& oldName, const QString& name, const QString& description) const
{
    return write(oldName, name, &description);
}

CategoryStore::Saved CategoryStore::rename(const QString& oldName, const QString& name) const
{
    return write(oldName, name, nullptr);
}

// A null description leaves the column Beschreibung as it is on an update; an insert stores an
// empty text instead.
CategoryStore::Saved CategoryStore::write(const QString& oldName, const QString& name, const QString* description) const
{
    // Done before the compare with oldName below: saving "privat" under the same typed name stores
    // "Privat", which differs, so the connections are brought to the new spelling too.
    const QString stored = capitalised(name);
    db::Database db = db::Database::open(m_path, {}, m_key);
    db.beginTrans();
    try {
        if (oldName.isEmpty()) {
            db.execute(QStringLiteral("INSERT INTO Kategorien (Kategorie, Beschreibung) VALUES (?, ?)"),
                       {db::Value(stored), db::Value(description ? *description : QString())});
        } else {
            if (description)
                db.execute(QStringLiteral("UPDATE Kategorien SET Kategorie = ?, Beschreibung = ? WHERE Kategorie = ?"),
                           {db::Value(stored), db::Value(*description), db::Value(oldName)});
            else
                db.execute(QStringLiteral("UPDATE Kategorien SET Kategorie = ? WHERE Kategorie = ?"),
                           {db::Value(stored), db::Value(oldName)});
            // The connections tagged with the old name keep their category under the new one.
            if (oldName != stored) {
                // Rows with the same text get the same new text: one update per distinct text.
                std::vector<std::pair<QString, QString>> changed;
                {
                    // The reader's scope ends before the first update, so the table is not changed
                    // while it is still being read.
                    db::RowReader rows = db.readRows(QStringLiteral(
                        "SELECT DISTINCT Kategorien FROM Verbindungen WHERE Kategorien Is Not Null"));
                    while (rows.next()) {
                        const QString before = rows.field(0).toString();
                        const QString after = renamedInConnection(before, oldName, stored);
                        if (after != before)
                            changed.emplace_back(before, after);
                    }
                }
                for (const auto& [before, after] : changed)
                    db.execute(QStringLiteral("UPDATE Verbindungen SET Kategorien = ? WHERE Kategorien = ?"),
                               {db::Value(after), db::Value(before)});
            }
        }
        db.commitTrans();
    } catch (const db::DbError& e) {
        // The rollback comes before the outcome is chosen, so neither Duplicate nor a rethrown
        // error leaves a half-done rename.
        db.rollback();
        if (e.number() == db::JetError::DuplicateKey)
            return Saved::Duplicate;
        throw;
    }
    return Saved::Ok;
}

// All names go or none: an error on the third of three deletions brings back the first two.
// Verbindungen is not touched, so connections keep a removed name in their text.
void CategoryStore::remove(const QStringList& names) const
{
    db::Database db = db::Database::open(m_path, {}, m_key);
    db.beginTrans();
    try {
        for (const QString& name : names)
            db.execute(QStringLiteral("DELETE FROM Kategorien WHERE Kategorie = ?"), {db::Value(name)});
        db.commitTrans();
    } catch (const db::DbError&) {
        db.rollback();
        throw;
    }
}

} // namespace vantrel::app::lists
