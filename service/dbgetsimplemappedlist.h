#pragma once
// (id, name) pairs of a paged query through GetMappedListGZip: the first SQL
// text gives the rows, the second a single value, the number of rows of the
// page. Ids and names are simplified. Cached ("1.0") when the owner gives a
// store and key; the import dialogs give none, so they always ask.

#include "service/dataretriever.h"

#include <QString>
#include <QStringList>

class DBGetSimpleMappedList : public dataRetriever
{
    Q_OBJECT
public:
    DBGetSimpleMappedList();
    ~DBGetSimpleMappedList() override;

    QString sql1;
    QString sql2;
    QStringList names;
    QStringList ids;

public slots:
    void saveToCache() override;
    QDateTime loadFromCache() override;

private:
    void getAllFields();

protected:
    void Fetch() override;
};
