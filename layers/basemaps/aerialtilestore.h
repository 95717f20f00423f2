#pragma once
// The local store of aerial-photo tiles, "data.db" beside the program: table
// "Objects", key "<base name>_<level>_<tile>", blob an image file in Qt's
// compressed form. It is only read: opened read-only at the first read,
// once per file, and kept open; a missing file means no store and is never
// created.
//
// Library quillmere_basemaps. Errors: nothing throws; a row that cannot be
// read is missing.

#include <QByteArray>
#include <QMutex>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

class AerialTileStore
{
public:
    explicit AerialTileStore(const QString& filePath);
    ~AerialTileStore();
    AerialTileStore(const AerialTileStore&) = delete;
    AerialTileStore& operator=(const AerialTileStore&) = delete;

    bool IsOpen() const { return m_db != nullptr; }
    // The uncompressed bytes of the key's row; false for none.
    bool Read(const QString& key, QByteArray* bytes);

    // The store of this file, opened at the first call for it and kept.
    static AerialTileStore& Of(const QString& filePath);
    static QString Key(const QString& baseName, int level, int tile);

private:
    QMutex m_mutex;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_read = nullptr;
};
