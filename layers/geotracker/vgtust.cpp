/*
 * Supplies VCleanupSites with permitted tanks, all in the single group 0 under one symbol. Turning
 * the legend entry off empties Groups; GroupOf still answers 0, but the base then finds no such
 * group, draws nothing and marks each tank as not drawn.
 */
#include "layers/geotracker/vgtust.h"

#include "layers/geotracker/zgtust.h"

#include <algorithm>

namespace {
const double kLabelColour[3] = {207.0 / 255.0, 229.0 / 255.0, 1.0};
const char* const kSymbol = ":/images/GeoTracker/ust.png";
} // namespace

VGTUST::VGTUST(XMapItem* item, ZGTUST* data)
    : VCleanupSites(item, data), m_tanks(data), m_symbol(QString::fromLatin1(kSymbol))
{
}

VGTUST::~VGTUST() = default;

QString VGTUST::LabelText(int site) const
{
    if (!m_tanks || m_tanks->labelField != 1 || site < 0 || site >= m_tanks->USTs.size())
        return QString();
    return m_tanks->USTs[site].BusinessName.simplified();
}

int VGTUST::SiteCount() const
{
    return m_tanks ? m_tanks->USTs.size() : 0;
}

void VGTUST::Position(int site, double* x, double* y) const
{
    *x = m_tanks->USTs[site].X;
    *y = m_tanks->USTs[site].Y;
}

int VGTUST::GroupOf(int) const
{
    return 0;
}

QList<VCleanupSites::Group> VGTUST::Groups() const
{
    // The one legend entry switches the layer's symbols.
    if (!m_tanks->Parameters.IsVisible(0))
        return {};
    Group group;
    group.id = 0;
    // The group's colour stays at its default white, so no tint is asked for.
    group.texture = Texture(m_symbol);
    return {group};
}

void VGTUST::SetScratch(int site, bool outOfView, bool drawn)
{
    m_tanks->USTs[site].OutOfView = outOfView;
    m_tanks->USTs[site].Shown = drawn;
}

double VGTUST::SizeFactor() const
{
    const int index = std::clamp(int(m_tanks->Parameters.symbolSizeIndex), 0, GTParameters::SizeFactorCount - 1);
    return m_tanks->Parameters.sizeFactors[index];
}

double VGTUST::HoverOffset(double, double scale) const
{
    return SizeFactor() * scale;
}

const double* VGTUST::LabelColour() const
{
    return kLabelColour;
}

double VGTUST::PickHalfSide(double scale) const
{
    // The floor of 16 counts for size factors below 7: a factor of 6 would give 14 times the
    // scale, while 10 gives 22.
    return std::max((SizeFactor() + 1) * 2 * scale, 16 * scale);
}
