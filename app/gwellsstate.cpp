/*
 * Fills the well collections' state with a copy of what GAppData holds, so collections work from
 * plain members between one Refresh and the next. Refresh takes the user first, then lookup lists,
 * units, pictures and font, and finally the stations and wells the user may see. Those last two
 * can need a query, and their results are stored back in GAppData for later calls. The well list
 * is reused only while m_accessKey still names the same user, database and project.
 */
#include "app/gwellsstate.h"

#include "app/gappdata.h"
#include "app/userdata.h"
#include "layers/surfacewater/zswstationdata.h"
#include "layers/views/xviewitem.h"
#include "layers/wells/wellaccessconditions.h"
#include "map/zviewdata.h"
#include "tree/xfolder.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

namespace {
void Copy(const DBGetMappedList& from, XWellsState::LookupList& to)
{
    // Starting from an empty list drops entries of the previous contents, which Add alone would
    // leave in place.
    to = XWellsState::LookupList();
    const auto* withSymbols = dynamic_cast<const DBGetMappedListWithSymbol*>(&from);
    for (int i = 0; i < from.ids.size(); ++i) {
        const QString id = from.ids.at(i);
        // Names go by position, with the id map as a fallback: for 3 ids and 2 names, the third
        // name is looked up by its id. A symbol is handled likewise but has no fallback, so it
        // stays a null image.
        const QString name = i < from.names.size() ? from.names.at(i) : from.idToName.value(id);
        QImage symbol;
        if (withSymbols && i < withSymbols->symbols.size())
            symbol = withSymbols->symbols.at(i);
        to.Add(id, name, symbol);
    }
    // The fetched lists also answer "-1" in their maps.
    for (auto it = from.idToName.cbegin(); it != from.idToName.cend(); ++it)
        if (!to.idToName.contains(it.key()))
            to.idToName.insert(it.key(), it.value());
}
} // namespace

// Nothing is copied yet: every collection is made after a Refresh, which
// may ask the service.
GWellsState::GWellsState(GAppData& app) : GSiteCollectionState(app) {}

GWellsState::~GWellsState() = default;

void GWellsState::Refresh()
{
    if (const UserData* user = m_app.userData) {
        userID = user->userID;
        organizationID = user->organizationID;
        rights = user->roleIDs;
        unitSystem = user->unitSystemID;
    }
    // Without a user this becomes -1, while the four fields above keep their last values.
    retrieverID = m_app.userData ? m_app.userData->databaseID : -1;
    Copy(m_app.m_DBWellStatusList, lookups[StatusList]);
    Copy(m_app.m_DBMeasurementFrequencyList, lookups[FrequencyList]);
    Copy(m_app.m_DBWellSiteUseList, lookups[UseList]);
    Copy(m_app.m_DBWellSiteTypeList, lookups[TypeList]);
    Copy(m_app.m_DBAccessModeListX, lookups[AccessModeList]);
    xyMethodNames = m_app.m_DBXYMethodList.idToName;
    managementZoneNames = m_app.m_DBManagementZoneList.idToName;
    countyNames = m_app.m_DBCountyList.idToName;
    wellAliasSources = m_app.m_DBWellAliasSourceList.idToName;
    // The name map does not keep the order in which the sources were fetched, so the ids are
    // copied beside it.
    wellAliasSourceOrder = m_app.m_DBWellAliasSourceList.ids;
    Copy(m_app.m_DBGWBasinList, groundwaterBasins);
    Copy(m_app.m_DBManagementZoneList, managementZones);
    Copy(m_app.m_DBWellOwnerList, wellOwners);
    // The flow tables and reports read the table itself.
    unitConversion.clear();
    for (auto it = m_app.m_DBUnitConversionTable.factors.cbegin(); it != m_app.m_DBUnitConversionTable.factors.cend();
         ++it)
        unitConversion.insert(qMakePair(int(it.key().first), int(it.key().second)), it.value());
    defaultSymbol = m_app.unknownImage;
    // Pictures are matched by name, so the two enumerations need not list them in the same order.
    markerImages[SelectionSquare] = m_app.selectionImages[GAppData::SelectionSquareImage];
    markerImages[SelectionCross] = m_app.selectionImages[GAppData::SelectionCrossImage];
    markerImages[SelectionDoc] = m_app.selectionImages[GAppData::SelectionDocImage];
    markerImages[SelectionPic] = m_app.selectionImages[GAppData::SelectionPicImage];
    markerImages[LithologyIndicator] = m_app.selectionImages[GAppData::LithologyIndicatorImage];
    markerImages[SelectionX] = m_app.selectionImages[GAppData::SelectionXImage];
    labelFont = m_app.labelFont;
    labelFontImage = m_app.labelFontImage;
    Copy(m_app.m_DBStationTypeList, stationTypes);
    Copy(m_app.m_DBStationGroupList2, stationGroups);
    // The stations the user may see were asked when the project opened; a
    // query that failed then is asked again.
    if (!m_app.accessibleStationIDs && m_app.userData)
        m_app.accessibleStationIDs = ZSWStationData::GetAccessibleStationIDs(
            m_app.userData->roleIDs, m_app.userData->userID, m_app.userData->organizationID);
    // Tells "not known" from "none": a null pointer gives false with an empty list, a fetched but
    // empty list gives true with an empty list.
    stationAccessKnown = m_app.accessibleStationIDs != nullptr;
    accessibleStationIds = stationAccessKnown ? *m_app.accessibleStationIDs : QList<int>();

    // The wells the user may see, asked once per user and project.
    const UserData* user = m_app.userData;
    // User 7, database 31 and project 2 give "7/31/2"; the slashes keep this apart from user 73
    // and database 1, "73/1/2".
    const QString key = user ? QStringLiteral("%1/%2/%3").arg(user->userID).arg(user->databaseID).arg(user->projectID)
                             : QString();
    // The key alone is not enough, since the list it describes must also still exist in GAppData.
    if (m_app.accessibleWellIDs && key == m_accessKey) {
        accessibleWellIds = *m_app.accessibleWellIDs;
        return;
    }
    accessibleWellIds = user ? GetAccessibleWellIds() : QList<int>();
    // An empty answer is not stored, so the earlier list and key stay as they are and the next
    // Refresh repeats the query.
    if (accessibleWellIds.isEmpty())
        return; // asked again next time
    // Key and list are replaced together, so the key always describes the list stored last.
    // GAppData holds its own copy on the heap, and the previous one is freed here; deleting a null
    // pointer is harmless.
    m_accessKey = key;
    delete m_app.accessibleWellIDs;
    m_app.accessibleWellIDs = new QList<int>(accessibleWellIds);
}

bool& GWellsState::WellsFolderExpanded()
{
    return m_app.folderExpanded[GAppData::StationFolder];
}

bool& GWellsState::WellsFolderChecked()
{
    return m_app.folderChecked[GAppData::StationFolder];
}

void GWellsState::CollectionRenamed(const QString& oldName, const QString& newName)
{
    m_app.WellCollectionNameChanged(oldName, newName);
}

