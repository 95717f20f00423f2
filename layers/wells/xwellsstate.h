#pragma once
// What the well collections read of the application state besides what
// every site collection reads (XSiteCollectionState: user, unit table,
// marker pictures, label font, queries, views, period, files) and what they
// share with the station collections (XSiteLookupState: lookup lists,
// counties, station lookups, retriever id): the user's preferred chart
// symbol sizes, the five lookup lists that group wells (with their symbol
// pictures) and the project's well alias sources. The application state
// derives from this and installs itself, which installs it as the shared
// lookup state too; tests install their own. Without one, a default state
// answers: nobody signed in, empty lists, queries through
// XUtility::GetContent.
//
// Library quillmere_wells (a layer kind; over quillmere_charts).
//
// Errors: nothing throws. A step that can fail returns false (or an empty
// value) and, where the caller needs the reason, gives it through a QString*
// why; a fetch through the service reports its retriever's TaskStatus; what
// the user must read goes to XMessageSink, never straight to a message box.

#include "data/zpolygon2d.h"
#include "layers/common/xsitelookupstate.h"
#include "service/xutility_service.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

class DBGWLByTimePeriodData;
class XBitmapFont;
class XFolder;

class XWellsState : public XSiteLookupState
{
public:
    XWellsState();
    ~XWellsState() override;

    // The lists by kind: 0 well status, 1 water-level measurement frequency,
    // 2 well-site use, 3 well-site type, 4 access mode.
    enum { StatusList, FrequencyList, UseList, TypeList, AccessModeList, ListCount };

    // The list of a kind; null for a kind outside 0 to 4.
    const LookupList* Lookup(int kind) const;
    LookupList* Lookup(int kind);
    // The access modes are the wells' list of that kind.
    const LookupList* AccessModes() const override { return Lookup(AccessModeList); }

    // The Wells folder's remembered expanded and checked states, which the
    // document's global data keeps.
    virtual bool& WellsFolderExpanded() { return m_wellsFolderExpanded; }
    virtual bool& WellsFolderChecked() { return m_wellsFolderChecked; }
    // A collection took a new name; the report settings name collections.
    virtual void CollectionRenamed(const QString& /*oldName*/, const QString& /*newName*/) {}

    // The installed state, or the default one; never null.
    static XWellsState& Current();
    // Installs a state (null: the default again), as the shared lookup
    // state too, and returns the previous one (null when the default was in
    // place).
    static XWellsState* Install(XWellsState* state);

    // Preferred symbol size index of the four groundwater charts.
    int waterLevelSymbolSize = 2;
    int waterQualitySymbolSize = 2;
    int wellEfficiencySymbolSize = 2;
    int productionSymbolSize = 2;
    LookupList lookups[ListCount];
    // Code (as text) -> display name of the coordinate methods and
    // management zones (the counties are the shared lookup state's).
    QMap<QString, QString> xyMethodNames;
    QMap<QString, QString> managementZoneNames;
    // Alias sources of the current project: id as text -> name.
    QMap<QString, QString> wellAliasSources;
    // Their ids in the project list's order, the order users pick them in.
    QStringList wellAliasSourceOrder;
    // The alias sources as (id, name) in the project list's order; sources
    // the order does not name follow in the map's order.
    QList<QPair<QString, QString>> OrderedWellAliasSources() const;
    // Groundwater basins, management zones and well owners of the database
    // (id -> name), as the import dialog's filters match them by name.
    LookupList groundwaterBasins;
    LookupList managementZones;
    LookupList wellOwners;
    // The stored water levels of the current time period; null when none.
    // The default asks the charts' context.
    virtual const DBGWLByTimePeriodData* StoredLevels() const;
    // The wells the signed-in user may see (GetAccessibleWellIds), kept from
    // the time the project was opened.
    QList<int> accessibleWellIds;
    // The object tree's wells folder, whose items are the collections; null
    // while there is no tree.
    XFolder* wellsFolder = nullptr;

private:
    bool m_wellsFolderExpanded = false;
    bool m_wellsFolderChecked = false;
};
