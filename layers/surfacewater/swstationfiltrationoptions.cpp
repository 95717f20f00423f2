/*
 * Streams the dialog's filter settings as one flat, untagged record, so Read must take the fields
 * in exactly the order Write puts them out. New fields go at the end behind a version test.
 */
#include "layers/surfacewater/swstationfiltrationoptions.h"

#include "data/xstreamlists.h"
#include "data/zobjectdata.h"

#include <QDataStream>

SWStationFiltrationOptions::~SWStationFiltrationOptions() = default;

void SWStationFiltrationOptions::Write(QDataStream& out)
{
    // The version goes first, because Read decides by it which of the later fields the stream
    // holds.
    version = CurrentVersion();
    out << version << stationTypeOn << stationGroupOn << countyOn << spareFlag1 << spareFlag2 << flowDataOn
        << waterParameterDataOn << flowPeriodOn << waterParameterPeriodOn << matchStationId << matchStationName;
    out << stationIdPattern << stationNamePattern << autoApply;
    out << stationTypeNames << stationGroupNames << countyNames << spareNames1 << spareNames2;
    out << areaOn << spareFlag3 << areaKey << spareFlag4 << accessModeOn << accessModeNames;
}

void SWStationFiltrationOptions::Read(QDataStream& in)
{
    using XStreamLists::AtLeast;
    using XStreamLists::ReadStrings;
    in >> version;
    // The tests below compare this number with the version that added each field. A 1.02 record,
    // for example, yields areaOn, spareFlag3 and areaKey, and leaves spareFlag4 and the
    // access-mode fields as they were.
    const double v = ZObjectData::VersionNumber(version);
    in >> stationTypeOn >> stationGroupOn >> countyOn >> spareFlag1 >> spareFlag2 >> flowDataOn
        >> waterParameterDataOn >> flowPeriodOn >> waterParameterPeriodOn >> matchStationId >> matchStationName;
    in >> stationIdPattern >> stationNamePattern >> autoApply;
    ReadStrings(in, stationTypeNames);
    ReadStrings(in, stationGroupNames);
    ReadStrings(in, countyNames);
    ReadStrings(in, spareNames1);
    ReadStrings(in, spareNames2);
    if (AtLeast(v, 1.01))
        in >> areaOn >> spareFlag3;
    if (AtLeast(v, 1.02))
        in >> areaKey;
    if (AtLeast(v, 1.03))
        in >> spareFlag4;
    if (AtLeast(v, 1.07)) {
        in >> accessModeOn;
        ReadStrings(in, accessModeNames);
    }
}
