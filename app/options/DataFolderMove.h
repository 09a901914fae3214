#pragma once
#include <QString>

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::app::options {

// The move of a user's connection database into another folder, in an order that
// loses nothing: copy beside the target, verify, put in place, record the folder
// (settings, then the user database), and only then delete the old file. A failed
// step undoes the earlier ones, so the old folder stays in use with all its rows.
class DataFolderMove {
public:
    struct Request {
        QString oldFolder;     // trailing "/"
        QString newFolder;     // trailing "/"
        QString appPath;       // a database there is never deleted
        QString user;          // Ursprungsbenutzername; empty for the Administrator
        QString prefix;        // settings prefix of the user
        QString userDatabase;  // VNBenutzer.dat
    };
    struct Outcome {
        bool moved = false;
        QString error;          // why not
        int errorNumber = 0;
        bool oldFileKept = false;   // moved, but the old file could not be deleted
    };

    explicit DataFolderMove(settings::SettingsStore& store);
    virtual ~DataFolderMove() = default;

    Outcome run(const Request& request);

    static constexpr const char* kFileName = "Vantrel530.mdb";

protected:
    // The steps that touch files and databases; tests make them fail one by one.
    virtual bool copyFile(const QString& from, const QString& to, QString* error);
    virtual bool sameContent(const QString& a, const QString& b);
    virtual bool recordInUserDatabase(const Request& request, QString* error);
    virtual bool removeFile(const QString& path, QString* error);

    settings::SettingsStore& m_store;
};

} // namespace vantrel::app::options
