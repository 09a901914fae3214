#pragma once
#include "LogOnModel.h"

#include <QString>

#include <optional>

namespace vantrel::db { class Database; }

namespace vantrel::logon {

// What the user dialog in log-on mode asks for.
struct NewUserInput {
    QString name;
    QString password;
    QString repeated;
    QString folder;   // empty: the default below the shared data folder
};

struct NewUserResult {
    std::optional<CreatedUser> user;
    QString message;   // why nothing was created
};

// Creates a user from the log-on dialog: the row, his keys, his data folder and his
// connection database. The counter's copy of the user dialogs can only add users.
class NewUserCreation {
public:
    NewUserCreation(db::Database& userDb, QByteArray installationKey, int country);

    NewUserResult create(const NewUserInput& input);

    // The key name (settings prefix, part of file names): the display name with
    // every character other than a letter, digit, blank, "-" or "_" replaced by "_".
    static QString keyNameFor(const QString& name);
    // `<shared data folder><key name>/`.
    static QString defaultFolder(const QString& keyName);

private:
    db::Database& m_db;
    QByteArray m_installationKey;
    int m_country;
};

} // namespace vantrel::logon
