/*
 * Saves and restores the well filter settings as a versioned binary record. Writing uses the
 * current layout; reading also accepts older layouts by skipping fields that a record's version
 * did not yet have. The stream carries no field names, so both methods must keep the same order,
 * and a new field needs a version test in the reader.
 */
#include "layers/wells/wellfiltrationoptions.h"

#include "data/xstreamlists.h"
#include "data/zobjectdata.h"

#include <QDataStream>

WellFiltrationOptions::~WellFiltrationOptions() = default;

void WellFiltrationOptions::write(QDataStream& out)
{
    // Stamped before anything is written, so the version in the record matches the layout that
    // follows.
    version = CurrentVersion();
    out << version << countyOn << managementZoneOn << spareFlag1 << basinOn << statusOn << useOn << ownerOn;
    out << waterLevelDataOn << waterQualityDataOn << productionDataOn << lithologyOn << geophysicalLogOn;
    out << waterLevelPeriodOn << waterQualityPeriodOn << productionPeriodOn << spareFlag2;
    out << matchId << matchAlias << matchName << idPattern << aliasPattern << namePattern;
    out << autoApply << SelectedWellAliasID << version;
    out << countyNames << managementZoneNames << spareNames << basinNames << statusNames << useNames << ownerNames;
    out << areaOn << spareFlag3 << areaKey << accessModeOn << accessModeNames;
}

void WellFiltrationOptions::read(QDataStream& in)
{
    using XStreamLists::AtLeast;
    using XStreamLists::ReadStrings;
    in >> version;
    // Taken from the first version in the record; the second one, read further down, replaces the
    // member but leaves v and its tests unchanged.
    const double v = ZObjectData::VersionNumber(version);
    // Records up to 1.04 kept two owner switches and two owner lists.
    const bool twoOwnerFields = v <= 1.04 + 1e-9;
    in >> countyOn >> managementZoneOn >> spareFlag1 >> basinOn >> statusOn >> useOn;
    // Both old switches must be consumed to keep the stream aligned; either one being set turns
    // the owner filter on.
    if (twoOwnerFields) {
        qint32 first = 0, second = 0;
        in >> first >> second;
        ownerOn = first != 0 ? 1 : 0;
    } else {
        in >> ownerOn;
    }
    in >> waterLevelDataOn >> waterQualityDataOn;
    // When a field is skipped, the member keeps the value it had before the read.
    if (AtLeast(v, 1.01))
        in >> productionDataOn;
    if (AtLeast(v, 1.06))
        in >> lithologyOn >> geophysicalLogOn;
    in >> waterLevelPeriodOn >> waterQualityPeriodOn;
    if (AtLeast(v, 1.01))
        in >> productionPeriodOn;
    if (AtLeast(v, 1.02))
        in >> spareFlag2;
    in >> matchId >> matchAlias >> matchName >> idPattern >> aliasPattern >> namePattern;
    in >> autoApply >> SelectedWellAliasID >> version;
    ReadStrings(in, countyNames);
    ReadStrings(in, managementZoneNames);
    ReadStrings(in, spareNames);
    ReadStrings(in, basinNames);
    ReadStrings(in, statusNames);
    ReadStrings(in, useNames);
    ReadStrings(in, ownerNames);
    // The second owner list directly follows the first. Lists A, B and B, C merge into A, B, C.
    if (twoOwnerFields) {
        QStringList more;
        ReadStrings(in, more);
        ownerNames << more;
        ownerNames.removeDuplicates();
    }
    if (AtLeast(v, 1.03))
        in >> areaOn >> spareFlag3;
    if (AtLeast(v, 1.04))
        in >> areaKey;
    if (AtLeast(v, 1.07)) {
        in >> accessModeOn;
        ReadStrings(in, accessModeNames);
    }
}
