/*
 * Stores, restores and relabels the options of the cross-section viewer. write puts out the full
 * current record; read walks the same sequence and asks the stored version before the fields that
 * older records lack, so the two must change together. An option missing from an older record
 * keeps the value it had in memory, except resolutionIndex, which is derived. SetUnitSystem works
 * on the titles alone and is independent of the streaming.
 */
#include "layers/wells/crosssectionoption.h"

#include "data/xstreamlists.h"

#include <QDataStream>

namespace {

// The stored version lies strictly above a gate.
bool Above(double version, double gate)
{
    // The small margin keeps a version equal to the gate from passing through rounding: 1.01
    // passes gate 1.0 but not gate 1.01, so grid lines are read from later records on.
    return version > gate + 1e-9;
}

} // namespace

CrossSectionOption::~CrossSectionOption() = default;

void CrossSectionOption::write(QDataStream& out) const
{
    // currentVersion goes out, not storedVersion, since the version-gated fields are written
    // without condition.
    out << currentVersion << spareSetting1 << captionShown << gridLinesShown << resolutionSwitch;
    out << geophysicalLogShown << lithologyLogShown << wellScreenShown << waterLevelShown << labelsShown
        << legendShown << onlineGroundSurface;
    out << resolutionIndex << orientationIndex << outputSizeIndex << pageWidth << pageHeight;
    out << wellScreenWidthUnit << geophysicalLogWidthUnit << lithologyLogWidthUnit << geophysicalLogTypeId;
    out << gridLineColor << wellScreenColor << geophysicalLogColor;
    out << gridLineWidthIndex << wellScreenWidthIndex << geophysicalLogWidthIndex << lithologyLogWidthIndex
        << spareSetting2 << yRangeMode << spareSetting3 << spareSetting4;
    out << spareRange[0] << spareRange[1] << yRangeFrom << yRangeTo;
    for (float value : spareRange2)
        out << value;
    out << yTitle << elevationTitle << xTitle << spareTitle;
}

void CrossSectionOption::read(QDataStream& in)
{
    using XStreamLists::ReadFlag;
    in >> storedVersion >> spareSetting1;
    const double v = storedVersion;
    if (Above(v, 1.0))
        captionShown = ReadFlag(in);
    if (Above(v, 1.01))
        gridLinesShown = ReadFlag(in);
    if (Above(v, 1.02))
        resolutionSwitch = ReadFlag(in);
    geophysicalLogShown = ReadFlag(in);
    lithologyLogShown = ReadFlag(in);
    wellScreenShown = ReadFlag(in);
    waterLevelShown = ReadFlag(in);
    labelsShown = ReadFlag(in);
    legendShown = ReadFlag(in);
    if (XStreamLists::AtLeast(v, 1.04))
        onlineGroundSurface = ReadFlag(in);
    // Records before 1.05 have no page fields; their resolution follows from the switch, 2 when
    // set and 0 when not. In records up to 1.02, which store no switch, the value already in
    // resolutionSwitch decides.
    if (XStreamLists::AtLeast(v, 1.05))
        in >> resolutionIndex >> orientationIndex >> outputSizeIndex >> pageWidth >> pageHeight;
    else
        resolutionIndex = resolutionSwitch ? 2 : 0;
    in >> wellScreenWidthUnit >> geophysicalLogWidthUnit >> lithologyLogWidthUnit >> geophysicalLogTypeId;
    if (Above(v, 1.01))
        XStreamLists::ReadColor(in, gridLineColor);
    XStreamLists::ReadColor(in, wellScreenColor);
    XStreamLists::ReadColor(in, geophysicalLogColor);
    if (Above(v, 1.01))
        in >> gridLineWidthIndex;
    in >> wellScreenWidthIndex >> geophysicalLogWidthIndex >> lithologyLogWidthIndex >> spareSetting2 >> yRangeMode
        >> spareSetting3 >> spareSetting4;
    in >> spareRange[0] >> spareRange[1] >> yRangeFrom >> yRangeTo;
    for (float& value : spareRange2)
        in >> value;
    in >> yTitle >> elevationTitle >> xTitle >> spareTitle;
    storedVersion = currentVersion;
}

void CrossSectionOption::SetUnitSystem(int unitSystem)
{
    // Titles typed by users carry the tags in any case.
    const auto swap = [](QString* title, const char* from, const char* to) {
        title->replace(QLatin1String(from), QLatin1String(to), Qt::CaseInsensitive);
    };
    if (unitSystem == 2) {
        swap(&xTitle, "[ft]", "[m]");
        swap(&yTitle, "[ft]", "[m]");
        // Older elevation titles name the foot datum as "[ft-ms]".
        swap(&elevationTitle, "[ft-ms]", "[m]");
        // "[ft]" does not occur inside "[ft-ms]", so the elevation title needs both replacements.
        // Going back gives the plain tag: "Elevation [ft-ms]" becomes "Elevation [m]" and then
        // "Elevation [ft]".
        swap(&elevationTitle, "[ft]", "[m]");
    } else {
        for (QString* title : {&xTitle, &elevationTitle, &yTitle})
            swap(title, "[m]", "[ft]");
    }
}
