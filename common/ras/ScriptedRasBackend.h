#pragma once
// Remote Access played from a text file that a test or a person edits while the
// counter runs (no modem needed). The file is re-read whenever it changed; hang-up
// and dialling write the new state back into it. Format: docs/ras.md.
#include "ras/RasBackend.h"
#include "ras/RasScriptFile.h"
#include "ras/ScriptFileWatch.h"

#include <QString>

namespace vantrel::ras {

class ScriptedRasBackend : public RasBackend {
public:
    explicit ScriptedRasBackend(QString path);

    const QString& path() const { return m_path; }

    int activeConnections(QList<RasConnection>& out) override;
    int connectStatus(const RasHandle& handle, ConnState& out) override;
    int hangUp(const RasHandle& handle) override;
    int statistics(const RasHandle& handle, RasStatistics& out) override;
    int ipAddress(const RasHandle& handle, QString& out) override;
    int phonebookEntries(QStringList& out) override;
    int entryProperties(const QString& entryName, RasEntryProperties& out) override;
    int dialEntry(const QString& entryName) override;
    int dialUnattended(const QString& entryName) override;
    int dialDefault() override;
    int deleteEntry(const QString& entryName) override;
    int entryEditor(const QString& entryName, QString& program, QStringList& arguments) override;
    // The folder's watch wakes the caller when the file changed (true while there is one).
    bool notifyChanges(std::function<void()> changed) override;

    // How many times the file was actually read (tests check that an unchanged
    // file is not read again).
    int readCount() const { return m_readCount; }

    static RasHandle handleFor(const QString& entryName);
    // A commented starting file with two entries and no connection (docs/ras.md).
    static QString exampleScript();
    // A state as written in the file: a number, or one of the words in docs/ras.md.
    static std::optional<int> parseState(const QString& text);

private:
    struct Stamp {
        bool exists = false;
        quint64 device = 0, inode = 0, size = 0;
        qint64 mtimeSec = 0, mtimeNsec = 0, ctimeSec = 0, ctimeNsec = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const QString& path);

    bool refresh();                               // false: the file cannot be read
    int findActive(const RasHandle& handle) const; // section index or -1
    int findEntry(const QString& name) const;      // section index or -1
    bool isListed(int activeSection) const;
    int dial(const QString& entryName, const QString& via);
    bool writeBack(bool announce = false);

    QString m_path;
    ScriptFileWatch m_watch;
    RasScriptFile m_file;
    Stamp m_stamp;
    bool m_loaded = false;
    int m_readCount = 0;
};

} // namespace vantrel::ras
