#pragma once
// A lookup list whose entries carry a symbol picture, fetched with
// GetMappedListwithSymbolGZip: the SQL's third column names the picture's
// file on the server, whose contents come as the entry's third field. Ids and
// names are simplified. A fetched list also answers "-1" with "Unknown" in its
// maps (not in its lists); a list read from the cache ("1.01") does not.

#include "service/dbgetmappedlist.h"

#include <QImage>
#include <QList>

class DBGetMappedListWithSymbol : public DBGetMappedList
{
    Q_OBJECT
public:
    DBGetMappedListWithSymbol();
    ~DBGetMappedListWithSymbol() override;

    // Parallel to the names; a null image where the bytes were no picture.
    QList<QImage> symbols;

public slots:
    void saveToCache() override;
    QDateTime loadFromCache() override;

protected:
    void ClearEntries() override;
    void BeforeFetch() override;
    int FieldsPerEntry() const override { return 3; }
    bool RequestPayload(QByteArray* payload) override;
    void TakeEntry(const QList<QByteArray>& fields) override;
    void FetchKeepingPrevious(const std::function<void()>& fetch) override;
};
