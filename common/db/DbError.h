#pragma once
#include <stdexcept>
#include <QString>

namespace vantrel::db {

// Jet's error numbers, which callers react to.
namespace JetError {
constexpr int ObjectsUnavailable = 424;    // the engine cannot be created at all
constexpr int DuplicateKey = 3022;
constexpr int FileNotFound = 3024;
constexpr int InvalidPath = 3044;
constexpr int FileInUse = 3045;            // could not use: file already in use (exclusive)
constexpr int MalformedQuery = 3075;
constexpr int FieldTooSmall = 3163;        // text longer than the field
constexpr int FieldExists = 3191;
constexpr int ItemNotFound = 3265;         // no such field / table / index in this collection
constexpr int PropertyNotFound = 3270;
constexpr int ZeroLengthNotAllowed = 3315;
constexpr int UnrecognisedFormat = 3343;   // damaged or not a database
constexpr int NumericOverflow = 3349;
constexpr int NoCurrentRecord = 3021;
constexpr int NotAValidPassword = 3031;    // wrong key: never the repair path
constexpr int DatabaseExists = 3204;
constexpr int ReadOnly = 3027;
constexpr int Locked = 3218;               // another connection holds the write lock now

// Held by another connection or program for now (locked, or opened exclusively): a later
// try may succeed.
inline bool isBusy(int number) { return number == FileInUse || number == Locked; }
}

// An error of the database layer: Jet's number and a German description.
class DbError : public std::runtime_error {
public:
    DbError(int number, const QString& description);
    int number() const { return m_number; }
    QString description() const { return m_description; }

private:
    int m_number;
    QString m_description;
};

} // namespace vantrel::db
