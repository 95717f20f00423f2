/*
 * Answers the questions VClassMapVisual asks while drawing, from the records, classes and label
 * settings of one scatter map. Sizes come from SizesAt, which turns the map's smallest and largest
 * symbol into a straight line over the class range; both the squares and the hover mark use that
 * line.
 */
#include "layers/wqp/vwqp_dm.h"

#include "layers/wqp/xwqpstate.h"
#include "layers/wqp/zwqp_dm.h"

#include <algorithm>
#include <cmath>

VWQP_DM::VWQP_DM(XMapItem* item, ZWQP_DM* data) : VClassMapVisual(item, data), m_map(data) {}

VWQP_DM::~VWQP_DM() = default;

QList<DataMappingRecord>* VWQP_DM::Records() const
{
    return m_map ? &m_map->records : nullptr;
}

const ClassificationParameters& VWQP_DM::Classes() const
{
    return m_map->classification;
}

int VWQP_DM::Layer() const
{
    return m_map ? m_map->layer : 1000;
}

int VWQP_DM::LabelContent() const
{
    return m_map->labelField;
}

int VWQP_DM::LabelMode() const
{
    return m_map->labelDisplay;
}

int VWQP_DM::ClassOf(double value) const
{
    return m_map->GetClassIndex(value);
}

const XSiteCollectionState& VWQP_DM::LabelState() const
{
    return XWQPState::Current();
}

VClassMapVisual::SquareRule VWQP_DM::SquaresAt(double u) const
{
    const Sizes sizes = SizesAt(u);
    SquareRule rule;
    rule.lo = sizes.first;
    rule.slope = sizes.slope;
    rule.base = sizes.s0;
    rule.labelScale = u;
    return rule;
}

VClassMapVisual::Hover VWQP_DM::HoverAt(double value, double u) const
{
    Hover hover;
    // The floor of 3 is applied to the result here, not to the ends of the line. With end sizes 2
    // and 10 over values 0 to 100, value 50 gives 6, while the bounded line from 3 to 10 gives
    // 6.5.
    hover.halfSide = std::max(3.0, SizesAt(u, false).HalfSize(value));
    hover.scale = std::max(0.5, u);
    return hover;
}

VWQP_DM::Sizes VWQP_DM::SizesAt(double u, bool lowerBound) const
{
    Sizes sizes;
    if (!m_map)
        return sizes;
    const ClassificationParameters& p = m_map->classification;
    // The clamp keeps a stored size index within entries 0 to 9 of the size table.
    sizes.s0 = p.SymbolSizes[std::clamp(p.MinSymbolSize, 0, 9)] * u;
    sizes.s1 = p.SymbolSizes[std::clamp(p.MaxSymbolSize, 0, 9)] * u;
    if (lowerBound) {
        sizes.s0 = std::max(3.0, sizes.s0);
        sizes.s1 = std::max(3.0, sizes.s1);
    }
    double last = 0;
    p.GetClassRange(sizes.first, last);
    // When the class range is empty or a single value the slope is 0, which avoids a division by
    // zero and gives every site the size s0.
    sizes.slope = last > sizes.first ? (sizes.s1 - sizes.s0) / (last - sizes.first) : 0;
    return sizes;
}

double VWQP_DM::GetValue(int record) const
{
    return m_map ? m_map->RecordValue(record) : 0;
}

QString VWQP_DM::GetLabelText(int record) const
{
    if (!m_map || record < 0 || record >= m_map->records.size())
        return QString();
    const DataMappingRecord& r = m_map->records.at(record);
    // Rounds to six decimals, then prints six significant digits: 1234.5678 becomes 1234.57.
    const auto number = [](double v) { return QString::number(std::floor(v * 1e6 + 0.5) / 1e6, 'G', 6); };
    switch (m_map->labelField) {
    // The numeric id is 0 for every Portal site: the site's own id instead.
    case 1: return r.siteIDText.simplified();
    case 2: return number(r.average).simplified();
    case 3: return number(r.minimum).simplified();
    case 4: return number(r.maximum).simplified();
    default: return QString();
    }
}
