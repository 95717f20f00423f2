#pragma once
// Well id to alias (and alias to well id) of one alias source, from the
// (id, alias) query its owner composes. A failed fetch leaves what the list
// held before.

#include <QMap>
#include <QString>
#include <QStringList>

class WellAliasList
{
public:
    QString sql;
    QMap<QString, QString> idToName;
    QMap<QString, QString> nameToId;
    QStringList names;
    QStringList ids;

    // Runs sql through the application state (XSiteLookupState::FetchMappedList);
    // useCache allows a cached copy. False when the query failed.
    bool run(bool useCache);
};
