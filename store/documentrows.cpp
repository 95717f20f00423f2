// Raster rows of data objects in the open document. Keys come from the
// document, so they are never spliced into SQL text: rows are listed by a
// fixed pattern, matched here, and deleted through bound keys.
#include "store/documentrows.h"

#include "data/xutility.h"
#include "store/objectstore.h"
#include "store/xdocumentstate.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

#include <sys/stat.h>

namespace {
const QString kTempRasters = QStringLiteral("tempRasters");

QString DocumentPath()
{
    const XDocumentState* state = XDocumentState::Installed();
    return state ? state->documentPath : QString();
}

// The keys of the object's rows: "raster." followed by its GUID. The match is
// case-blind, as SQL's LIKE is for ASCII.
QStringList KeysOf(ObjectStore& store, const QString& guid, QChar separatorWildcard)
{
    const QStringList all =
        store.SelectColumn(QStringLiteral("GuidKey"), kTempRasters, QStringLiteral("GuidKey like 'raster_%'"));
    QStringList keys;
    for (const QString& key : all) {
        if (key.size() < 7 || !key.startsWith(QLatin1String("raster"), Qt::CaseInsensitive))
            continue;
        if (!separatorWildcard.isNull() && key.at(6) != separatorWildcard)
            continue;
        if (key.midRef(7).startsWith(guid, Qt::CaseInsensitive))
            keys.append(key);
    }
    return keys;
}

// The date in a key "raster.<guid>_<year>_<month>_<day>_<n>"; day 0 is the
// first of the month.
QDate KeyDate(const QString& key)
{
    const QStringList parts = key.split(QLatin1Char('_'));
    if (parts.size() < 4)
        return QDate();
    const int day = parts.at(3).toInt();
    return QDate(parts.at(1).toInt(), parts.at(2).toInt(), day > 0 ? day : 1);
}
// The store the writes of one thread go through, made once for the document
// file: making a store checks the document's tables, which a download that
// writes window after window needs once, not before every window. The file
// is known by its device, inode and modification time as the last write
// through the store left it: a file put anew at the path, or written by
// anyone else since, gets a store made again, and a store that could not
// be made, or whose write failed, is not kept.
template <class Write>
bool WriteThroughKeptStore(const QString& path, Write write)
{
    struct Kept
    {
        QString path;
        dev_t device = 0;
        ino_t inode = 0;
        timespec modified{};
        std::unique_ptr<ObjectStore> store;
    };
    thread_local Kept kept;
    const QByteArray name = QFile::encodeName(path);
    struct stat file
    {
    };
    const bool same = kept.store && kept.path == path && ::stat(name.constData(), &file) == 0
                      && kept.device == file.st_dev && kept.inode == file.st_ino
                      && kept.modified.tv_sec == file.st_mtim.tv_sec && kept.modified.tv_nsec == file.st_mtim.tv_nsec;
    if (!same)
        kept.store = std::make_unique<ObjectStore>(path);
    kept.path.clear();
    const bool ok = write(*kept.store);
    if (ok && kept.store->IsValid() && ::stat(name.constData(), &file) == 0) {
        kept.path = path;
        kept.device = file.st_dev;
        kept.inode = file.st_ino;
        kept.modified = file.st_mtim;
    }
    return ok;
}
} // namespace

void DocumentRows::PruneRasterRows(const QString& guid, const QDate& from, const QDate& to)
{
    const QString path = DocumentPath();
    if (!XUtility::IsWritable(path))
        return;
    ObjectStore store(path);
    if (!store.TableExists(kTempRasters))
        return;
    for (const QString& key : KeysOf(store, guid, QLatin1Char('.'))) {
        const QDate date = KeyDate(key);
        if (date.isValid() && (date < from || date > to))
            store.DeleteKey(key, kTempRasters);
    }
}

void DocumentRows::DropRasterRows(const QString& guid)
{
    const QString path = DocumentPath();
    if (!XUtility::IsWritable(path))
        return;
    ObjectStore store(path);
    if (!store.TableExists(kTempRasters))
        return;
    bool deleted = false;
    for (const QString& key : KeysOf(store, guid, QChar()))
        deleted = store.DeleteKey(key, kTempRasters) || deleted;
    if (deleted) {
        double mode = -1;
        if (store.QueryNumber(QStringLiteral("PRAGMA auto_vacuum"), mode) && mode == 0)
            store.Exec(QStringLiteral("PRAGMA auto_vacuum = 1; VACUUM"));
    }
}

bool DocumentRows::RasterDateRange(const QString& guid, QDate& first, QDate& last)
{
    const QString path = DocumentPath();
    if (!QFileInfo::exists(path))
        return false;
    ObjectStore store(path);
    if (!store.TableExists(kTempRasters))
        return false;
    const QStringList keys = KeysOf(store, guid, QLatin1Char('.'));
    bool found = false;
    for (const QString& key : keys) {
        const QDate date = KeyDate(key);
        if (!date.isValid())
            continue;
        if (!found) {
            first = last = date;
            found = true;
        } else {
            first = qMin(first, date);
            last = qMax(last, date);
        }
    }
    return found;
}

QStringList DocumentRows::RasterKeys(const QString& guid)
{
    const QString path = DocumentPath();
    if (!QFileInfo::exists(path))
        return {};
    ObjectStore store(path);
    return KeysOf(store, guid, QLatin1Char('.'));
}

bool DocumentRows::ReadBlob(const QString& key, QByteArray& data, const QString& table)
{
    const QString path = DocumentPath();
    // A store opened on a missing path would create the file.
    if (!QFileInfo::exists(path))
        return false;
    ObjectStore store(path);
    return store.ReadBlob(data, key, table);
}

bool DocumentRows::WriteBlob(const QString& key, const QByteArray& data, const QString& table)
{
    const QString path = DocumentPath();
    if (!XUtility::IsWritable(path))
        return false;
    if (m_store)
        return m_store->WriteBlob(key, data, table);
    return WriteThroughKeptStore(path, [&](ObjectStore& store) { return store.WriteBlob(key, data, table); });
}

void DocumentRows::BeginBlobs()
{
    const QString path = DocumentPath();
    if (m_store || !XUtility::IsWritable(path))
        return;
    m_store = std::make_unique<ObjectStore>(path);
    m_batch = std::make_unique<ObjectStore::Batch>(*m_store);
}

bool DocumentRows::EndBlobs(bool keep)
{
    if (!m_store)
        return keep;
    const bool kept = keep && m_batch->Commit();
    m_batch.reset();
    m_store.reset();
    return kept;
}

template <class Write>
bool DocumentRows::WithStore(Write write)
{
    const QString path = DocumentPath();
    if (!XUtility::IsWritable(path))
        return false;
    // Inside gathered writes the batch joins their transaction.
    if (m_store)
        return write(*m_store);
    return WriteThroughKeptStore(path, write);
}

bool DocumentRows::WriteBlobs(const QList<QPair<QString, QByteArray>>& rows, const QString& table,
                              XGzipCodec::Packing packing)
{
    return WithStore([&](ObjectStore& store) { return store.WriteBlobs(rows, table, packing); });
}

bool DocumentRows::WritePackedBlobs(const QList<QPair<QString, QByteArray>>& rows, const QString& table)
{
    return WithStore([&](ObjectStore& store) { return store.WritePackedBlobs(rows, table); });
}

