#pragma once
// The rows a data object keeps in the open document beside its record (the
// raster working copies in "tempRasters" and other keyed blobs). Data objects
// know only this interface; the store implements it over the document file
// and the application installs that implementation. Without one, every call
// finds nothing and writes nothing.

#include "data/xgzipcodec.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class XDocumentRows
{
public:
    virtual ~XDocumentRows();

    // Raster rows are keyed "raster.<guid>_<year>_<month>_<day>_<n>".
    virtual void PruneRasterRows(const QString& guid, const QDate& from, const QDate& to) = 0;
    virtual void DropRasterRows(const QString& guid) = 0;
    virtual bool RasterDateRange(const QString& guid, QDate& first, QDate& last) = 0;
    virtual QStringList RasterKeys(const QString& guid) = 0;
    virtual bool ReadBlob(const QString& key, QByteArray& data, const QString& table) = 0;
    virtual bool WriteBlob(const QString& key, const QByteArray& data, const QString& table) = 0;
    // Keyed blobs written together: all of them or, when one fails, none
    // (here one by one; the store writes them in one transaction), packed as
    // packing says (the fast form for large steps written in numbers).
    virtual bool WriteBlobs(const QList<QPair<QString, QByteArray>>& rows, const QString& table,
                            XGzipCodec::Packing packing = XGzipCodec::Packing::LikeQt);
    // The same for blobs their writer has packed already in qCompress's
    // layout (either packing), so that the packing can be done on the
    // writer's helper threads: stored as given (here unpacked and written
    // one by one; a blob that does not unpack fails the call).
    virtual bool WritePackedBlobs(const QList<QPair<QString, QByteArray>>& rows, const QString& table);
    // The blob writes from BeginBlobs to EndBlobs are one transaction, kept
    // by EndBlobs(true) when every write succeeded, else undone (here each
    // write stands alone).
    virtual void BeginBlobs() {}
    virtual bool EndBlobs(bool keep) { return keep; }

    // The installed rows, or null.
    static XDocumentRows* Installed();
    // Installs rows (null removes them) and returns the previous ones.
    static XDocumentRows* Install(XDocumentRows* rows);
};
