/*
 * Looks up compressed tile images by key in an SQLite file. Of hands out one store per path, whose
 * constructor opens the file and prepares the single query that Read then reuses under the mutex.
 */
#include "layers/basemaps/aerialtilestore.h"

#include <QFileInfo>
#include <QHash>
#include <QMutexLocker>

#include <sqlite3.h>

#include <memory>

AerialTileStore::AerialTileStore(const QString& filePath)
{
    if (!QFileInfo(filePath).isFile())
        return;
    if (sqlite3_open_v2(filePath.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr)
            != SQLITE_OK
        || sqlite3_prepare_v2(m_db, "SELECT Data FROM Objects WHERE GuidKey = ?1", -1, &m_read, nullptr) != SQLITE_OK) {
        // SQLite can leave a handle behind even when opening fails, so it is closed here; both
        // calls accept null.
        sqlite3_finalize(m_read);
        m_read = nullptr;
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

AerialTileStore::~AerialTileStore()
{
    // The statement goes first: a connection with an open statement refuses to close.
    sqlite3_finalize(m_read);
    sqlite3_close(m_db);
}

bool AerialTileStore::Read(const QString& key, QByteArray* bytes)
{
    bytes->clear();
    // Binding, stepping and reading the column share one statement, so they must run as one unit.
    QMutexLocker lock(&m_mutex);
    if (!m_read)
        return false;
    const QByteArray k = key.toUtf8();
    sqlite3_reset(m_read);
    sqlite3_bind_text(m_read, 1, k.constData(), k.size(), SQLITE_TRANSIENT);
    if (sqlite3_step(m_read) == SQLITE_ROW) {
        const auto* blob = static_cast<const uchar*>(sqlite3_column_blob(m_read, 0));
        const int size = sqlite3_column_bytes(m_read, 0);
        // Qt's compressed form: the length, big-endian, then a zlib stream.
        if (blob && size > 4)
            *bytes = qUncompress(blob, size);
    }
    // The blob pointer is valid only until this reset, so the bytes are uncompressed before it.
    sqlite3_reset(m_read);
    return !bytes->isEmpty();
}

AerialTileStore& AerialTileStore::Of(const QString& filePath)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<AerialTileStore>> stores;
    QMutexLocker lock(&mutex);
    // A store that failed to open is kept too, so its file is not tried again.
    std::shared_ptr<AerialTileStore>& store = stores[filePath];
    if (!store)
        store = std::make_shared<AerialTileStore>(filePath);
    return *store;
}

QString AerialTileStore::Key(const QString& baseName, int level, int tile)
{
    return QStringLiteral("%1_%2_%3").arg(baseName).arg(level).arg(tile);
}
