#pragma once
// Looks at a file that is about to be opened as a map document without
// changing it: whether it is a SQLite database, whether it holds a document's
// tables, and what its global data record says about its version, database
// and project. Opening a store would add missing tables to any SQLite file,
// so every check before a document is accepted goes through here instead.

#include <QString>

class DocumentProbe
{
public:
    enum Outcome {
        Missing,       // no file at the path
        NotADatabase,  // not a SQLite database
        MissingTables, // a SQLite database without "Objects" or "VersionControl"
        NewerVersion,  // written by a newer program
        Damaged,       // the global data record is cut short or unreadable
        Truncated,     // a database file that ends before its last page
        Corrupt,       // a database whose pages do not hold together
        Document
    };

    explicit DocumentProbe(const QString& path);

    Outcome Result() const { return m_result; }
    // A message for the user when the file cannot be opened as a document.
    QString Message() const;
    // Whether all four permanent tables are there.
    bool HasAllTables() const { return m_allTables; }
    // The data-stream version of the "Objects" rows.
    int StreamVersion() const { return m_streamVersion; }
    QString GlobalDataVersion() const { return m_version; }
    int DatabaseID() const { return m_databaseID; }
    int ProjectID() const { return m_projectID; }

    // Whether a file that begins as a SQLite database ends before the pages
    // its header counts (or before the header itself).
    static bool IsCutShort(const QString& path);

    // The data-stream version that a "Magic Number" text selects.
    static int StreamVersionFor(const QString& magicNumber);

private:
    QString m_path;
    Outcome m_result = Missing;
    bool m_allTables = false;
    int m_streamVersion = 12;
    QString m_version;
    int m_databaseID = 1;
    int m_projectID = 2;
};
