/*
 * Feeds one data map's records, classification, labels and sizes to the shared class-map drawing,
 * which asks for them through the overrides here. SizesAt turns the classification's two symbol
 * sizes into a linear rule on the squared half-side, and SquaresAt hands that rule on. HoverAt
 * works out its own half-side, linear in the value. Some overrides accept a null map, while the
 * others dereference it, so Records returning null has to be checked first.
 */
#include "layers/shapefiles/vdm.h"

#include "layers/shapefiles/xdatamapsstate.h"
#include "layers/shapefiles/zdm.h"
#include "map/vlogo.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"

#include <algorithm>
#include <cmath>

double VDM::Sizes::HalfSide(double value) const
{
    return std::sqrt(std::max(0.0, (value - lo) * s + a));
}

VDM::VDM(XMapItem* item, ZDM* data) : VClassMapVisual(item, data), m_map(data)
{
    m_highlightShownOnly = true;
}

VDM::~VDM() = default;

QList<DataMappingRecord>* VDM::Records() const
{
    return m_map ? &m_map->records : nullptr;
}

const ClassificationParameters& VDM::Classes() const
{
    return m_map->ActiveClassification();
}

int VDM::Layer() const
{
    return m_map ? m_map->layer : 1000;
}

int VDM::LabelContent() const
{
    return m_map->labelContent;
}

int VDM::LabelMode() const
{
    return m_map->labelMode;
}

double VDM::Value(int record) const
{
    return m_map->RecordValue(record);
}

int VDM::ClassOf(double value) const
{
    return m_map->ClassIndexOf(value);
}

const XSiteCollectionState& VDM::LabelState() const
{
    return XDataMapsState::Current();
}

void VDM::SymbolsBuilt(bool render)
{
    XMapState* map = XMapState::Get();
    if (map->canvas && map->canvas->GetLogo())
        map->canvas->GetLogo()->UpdateDateCaption(render);
}

VClassMapVisual::SquareRule VDM::SquaresAt(double u) const
{
    const Sizes sizes = SizesAt(u);
    SquareRule rule;
    rule.lo = sizes.lo;
    rule.slope = sizes.s;
    rule.base = sizes.a;
    rule.labelScale = sizes.m;
    rule.squared = true;
    return rule;
}

VClassMapVisual::Hover VDM::HoverAt(double value, double u) const
{
    const ClassificationParameters& p = m_map->ActiveClassification();
    const double a1 = p.SymbolSizes[std::clamp(p.MinSymbolSize, 0, 9)] * u;
    const double b1 = p.SymbolSizes[std::clamp(p.MaxSymbolSize, 0, 9)] * u;
    double lo = 0, hi = 0;
    p.GetClassRange(lo, hi);
    const double s1 = hi > lo ? (b1 - a1) / (hi - lo) : 0;
    Hover hover;
    // Here the half-side itself grows linearly: sizes 4 and 10 over a range of 0 to 100 give 7 for
    // value 50 at u = 1.
    hover.halfSide = std::max(2.0, (value - lo) * s1 + a1);
    hover.scale = std::max(0.1, u);
    return hover;
}

VDM::Sizes VDM::SizesAt(double u) const
{
    Sizes sizes;
    if (!m_map)
        return sizes;
    const ClassificationParameters& p = m_map->ActiveClassification();
    const double smallest = p.SymbolSizes[std::clamp(p.MinSymbolSize, 0, 9)];
    const double largest = p.SymbolSizes[std::clamp(p.MaxSymbolSize, 0, 9)];
    sizes.a = (smallest * u) * (smallest * u);
    sizes.b = (largest * u) * (largest * u);
    sizes.m = u;
    // A squared half-side under 2 is raised to 2. If both ends are raised, m comes from the
    // largest size, which is tested last.
    if (sizes.a < 2) {
        sizes.a = 2;
        sizes.m = 2 / smallest;
    }
    if (sizes.b < 2) {
        sizes.b = 2;
        sizes.m = 2 / largest;
    }
    p.GetClassRange(sizes.lo, sizes.hi);
    // Sizes 4 and 10 at u = 1 over 0 to 100 give a = 16, b = 100 and s = 0.84, so value 50 gets
    // sqrt(58), about 7.6. A range without width gives slope 0.
    sizes.s = sizes.hi > sizes.lo ? (sizes.b - sizes.a) / (sizes.hi - sizes.lo) : 0;
    return sizes;
}

QString VDM::LabelText(int record) const
{
    if (!m_map || record < 0 || record >= m_map->records.size())
        return QString();
    const DataMappingRecord& r = m_map->records.at(record);
    // Six decimals first, then six significant digits: 1234.5678 reads 1234.57.
    const auto number = [](double v) { return QString::number(std::round(v * 1e6) / 1e6, 'g', 6); };
    switch (m_map->labelContent) {
    case 1: return QString::number(r.siteID).trimmed();
    case 2: return number(r.average).trimmed();
    case 3: return number(r.minimum).trimmed();
    case 4: return number(r.maximum).trimmed();
    default: return QString();
    }
}
