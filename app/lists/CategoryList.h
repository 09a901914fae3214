#pragma once
#include <vector>
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vantrel::app::lists {

inline constexpr int kMaxCategories = 50;

struct CategoryRow {
    QString name;
    QString description;
};

// Name checks and texts of the category list.
bool categoryNameBlank(const QString& name);            // empty after leading blanks
QString capitalised(const QString& name);               // first character upper-cased, rest as typed
QString categoryStatusText(int count);
QString blankCategoryText();
QString categoryLimitText();
QString duplicateCategoryText(const QString& typed, bool inPlace);
QString categoryRemovalText(const QStringList& names);
// A connection's field Kategorien ("a, b, c") with `from` (any case) replaced by `to`.
QString renamedInConnection(const QString& joined, const QString& from, const QString& to);

// Table Kategorien of the user's connection database. Every call opens and closes it;
// errors come as db::DbError.
class CategoryStore {
public:
    enum class Saved { Ok, Duplicate };

    CategoryStore(QString path, QByteArray key) : m_path(std::move(path)), m_key(std::move(key)) {}
    std::vector<CategoryRow> read() const;    // ascending by name
    // Adds (oldName empty) or changes a category. A new name is carried into the
    // connections tagged with the old one, in the same transaction.
    Saved save(const QString& oldName, const QString& name, const QString& description) const;
    Saved rename(const QString& oldName, const QString& name) const;
    void remove(const QStringList& names) const;

private:
    Saved write(const QString& oldName, const QString& name, const QString* description) const;
    QString m_path;
    QByteArray m_key;
};

} // namespace vantrel::app::lists
