#pragma once
// The rows data objects keep in the open document (see XDocumentRows), read
// and written through the blob store on the file the installed document
// state names.

#include "data/xdocumentrows.h"

#include "store/objectstore.h"

#include <memory>

class DocumentRows : public XDocumentRows
{
public:
    void PruneRasterRows(const QString& guid, const QDate& from, const QDate& to) override;
    void DropRasterRows(const QString& guid) override;
    bool RasterDateRange(const QString& guid, QDate& first, QDate& last) override;
    QStringList RasterKeys(const QString& guid) override;
    bool ReadBlob(const QString& key, QByteArray& data, const QString& table) override;
    bool WriteBlob(const QString& key, const QByteArray& data, const QString& table) override;
    bool WriteBlobs(const QList<QPair<QString, QByteArray>>& rows, const QString& table,
                    XGzipCodec::Packing packing = XGzipCodec::Packing::LikeQt) override;
    bool WritePackedBlobs(const QList<QPair<QString, QByteArray>>& rows, const QString& table) override;
    void BeginBlobs() override;
    bool EndBlobs(bool keep) override;

private:
    // Calls write with the gathering store, or with one of its own.
    template <class Write>
    bool WithStore(Write write);

    // The store and its transaction while blob writes are gathered.
    std::unique_ptr<ObjectStore> m_store;
    std::unique_ptr<ObjectStore::Batch> m_batch;
};
