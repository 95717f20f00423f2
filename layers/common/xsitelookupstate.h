#pragma once
// What the well and surface-water station collections both read of the
// application state besides what every site collection reads
// (XSiteCollectionState): the lookup lists as the application keeps them,
// the counties and access modes both filter by, the station types and groups
// with their symbol pictures, the stations the signed-in user may see, the
// value every retriever takes in its id field, the picture of a code without
// one, the geodetic conversion and the (id, name) list fetch. The well
// collections' state (XWellsState) derives from this and installs itself as
// it; tests install their own. Without one, a default state answers: empty
// lists, no station access known, queries through XUtility::GetContent.
//
// Library quillmere_sites. Errors: nothing throws. A step that can fail
// returns false (or an empty value).

#include "layers/common/xsitecollectionstate.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

class XSiteLookupState : public XSiteCollectionState
{
public:
    XSiteLookupState();
    ~XSiteLookupState() override;

    // A lookup list as the application keeps it: names in reply order, maps
    // keyed by the code or name as text, one symbol picture per code (the
    // lists that have them).
    struct LookupList
    {
        QMap<QString, QString> idToName;
        QMap<QString, QString> nameToId;
        QStringList names;
        // The codes in lookup order (parallel to names).
        QStringList codes;
        QMap<QString, QImage> symbols;
        void Add(const QString& id, const QString& name, const QImage& symbol = QImage());
    };

    // The access modes a collection's import dialog filters by.
    virtual const LookupList* AccessModes() const { return &m_accessModes; }
    // Map coordinates to WGS 84 latitude and longitude in degrees
    // (XUtility::MapToGeodetic, "WGE" to "WGE"); 0 on success.
    virtual quint32 MapToGeodetic(double x, double y, double* latitude, double* longitude) const;
    // An (id, name) list through the data service, in reply order, ids and
    // names trimmed; the cache may be used when allowed. False when the
    // query failed. The default asks the service's query operations.
    virtual bool FetchMappedList(const QString& sql, bool useCache, QList<QPair<QString, QString>>* entries) const;
    // Brings the state up to date with the application before a collection
    // is made (the application's lists change with the project).
    virtual void Refresh() {}

    // The installed state, or the default one; never null.
    static XSiteLookupState& Current();
    // Installs a state (null: the default again) and returns the previous
    // one (null when the default was in place).
    static XSiteLookupState* Install(XSiteLookupState* state);

    // What every retriever takes in its id field before it runs.
    int retrieverID = -1;
    // Code (as text) -> display name of the counties.
    QMap<QString, QString> countyNames;
    // The picture of a code whose list has none.
    QImage defaultSymbol;
    // The surface-water station lookups: types and groups (ids as text,
    // names and a symbol picture each, in list order).
    LookupList stationTypes;
    LookupList stationGroups;
    // The stations the signed-in user may see, as asked when the project
    // opened; stationAccessKnown is false while that query has not answered.
    QList<int> accessibleStationIds;
    bool stationAccessKnown = false;

private:
    LookupList m_accessModes;
};
