#include "charts/chartoptions.h"

#include "data/xstreamlists.h"

#include <QDataStream>

#include <cmath>

namespace {

chartOptions::PeriodLookup& Lookup()
{
    static chartOptions::PeriodLookup lookup;
    return lookup;
}

// The stored version as a number; text that is no number is a record from
// before versions were stored.
double StoredVersion(const QString& text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v : 0.0;
}

} // namespace

chartOptions::PeriodLookup chartOptions::SetPeriodLookup(PeriodLookup lookup)
{
    PeriodLookup previous = std::move(Lookup());
    Lookup() = std::move(lookup);
    return previous;
}

chartOptions::chartOptions()
{
    // Without a current project time period (none chosen yet, or a project
    // without periods) the time axis starts as a period of no length at the
    // reference time, instead of reading a period that is not there.
    double startMs = 0, endMs = 0;
    if (!Lookup() || !Lookup()(&startMs, &endMs))
        startMs = endMs = 0;
    const double start = startMs / 1000.0;
    const double end = endMs / 1000.0;
    x0 = periodStart = start;
    x1 = periodEnd = end;
    xStep = std::ceil(std::fabs(end - start) / 10.0 / 86400.0);
}

chartOptions::~chartOptions() = default;

void chartOptions::Serialize(QDataStream& out)
{
    version = CurrentVersion();
    out << showDubious << version << xTitle << yTitle << xRangeMode << yRangeMode << x0 << x1 << y0 << y1
        << majorVertical << minorVertical << majorHorizontal << minorHorizontal << displayWellProfile << xStep
        << yStep << majorLineStyle << minorLineStyle << symbolSize << majorColor << minorColor << backgroundColor
        << title << propertyCode << unit << itemId << auxCurve << yRightTitle1 << yRightTitle2 << yRightRangeMode
        << yRight0 << yRight1 << yRightStep << showEDDMarks << showDynamicWL;
}

void chartOptions::Deserialize(QDataStream& in)
{
    QString second;
    in >> showDubious >> second >> xTitle >> yTitle >> xRangeMode;
    version = second;
    const double v = StoredVersion(second);
    // Before 1.04 the automatic mode was numbered 1 and the defined range 2
    // shared it; such records meant a defined range.
    if (v <= 1.03 && xRangeMode == 1)
        xRangeMode = 2;
    in >> yRangeMode >> x0 >> x1 >> y0 >> y1 >> majorVertical >> minorVertical >> majorHorizontal
        >> minorHorizontal;
    if (v >= 1.02)
        in >> displayWellProfile;
    in >> xStep >> yStep >> majorLineStyle >> minorLineStyle >> symbolSize;
    for (QColor* colour : {&majorColor, &minorColor, &backgroundColor})
        XStreamLists::ReadColor(in, *colour);
    if (v >= 1.01)
        in >> title >> propertyCode;
    else
        title = second; // records before 1.01 carried the title there
    if (v >= 1.03)
        in >> unit;
    if (v >= 1.08)
        in >> itemId;
    if (v >= 1.05)
        in >> auxCurve;
    if (v >= 1.06)
        in >> yRightTitle1 >> yRightTitle2 >> yRightRangeMode >> yRight0 >> yRight1 >> yRightStep;
    if (v >= 1.07)
        in >> showEDDMarks;
    if (v >= 1.09)
        in >> showDynamicWL;
}

void chartOptions::SetUnitSystem(int unitSystem)
{
    const bool metric = unitSystem == 2;
    const QString from = metric ? QStringLiteral("[ft]") : QStringLiteral("[m]");
    const QString to = metric ? QStringLiteral("[m]") : QStringLiteral("[ft]");
    for (QString* text : {&title, &xTitle, &yTitle, &yRightTitle1, &yRightTitle2})
        text->replace(from, to, Qt::CaseInsensitive);
    if (metric)
        yTitle.replace(QStringLiteral("[acre-ft/day]"), QStringLiteral("[m^3/day]"), Qt::CaseInsensitive);
    else
        yTitle.replace(QStringLiteral("[m^3/day]"), QStringLiteral("[acre-ft/day]"), Qt::CaseInsensitive);
}
