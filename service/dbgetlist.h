#pragma once
// A plain list of text values through GetList: the first SQL text gives the
// values, the second their number (a count over the same condition, or
// "Select 1" for a "Select top 1" query). Values are trimmed, in reply order.
// Not cached; run() emits nothing, callers read result and status after it.

#include "service/dataretriever.h"

#include <QString>
#include <QStringList>

class DBGetList : public dataRetriever
{
    Q_OBJECT
public:
    DBGetList();
    ~DBGetList() override;

    QString sql1;
    QString sql2;
    QStringList result;

private:
    void getAllFields();

protected:
    void Fetch() override;
    bool EmitsActionEnds() const override { return false; }
};
