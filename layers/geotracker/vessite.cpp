/*
 * Supplies VCleanupSites with EnviroStor sites: the group id is the site's type index, and Groups
 * lists the visible types with their colours. The base takes Groups once per refresh and looks up
 * the GroupOf of each site in view there, so hiding a type needs no test in GroupOf.
 */
#include "layers/geotracker/vessite.h"

#include "layers/geotracker/zessite.h"

#include <vtkTexture.h>

#include <algorithm>

VESSite::VESSite(XMapItem* item, ZESSite* data) : VCleanupSites(item, data), m_sites(data) {}

VESSite::~VESSite() = default;

QString VESSite::LabelText(int site) const
{
    // Checks the index itself because it is public; the protected hooks below rely on the base to
    // pass an index under SiteCount.
    if (!m_sites || m_sites->labelField != 1 || site < 0 || site >= m_sites->sites.size())
        return QString();
    return m_sites->sites[site].text(ESSiteRecord::SiteName).simplified();
}

int VESSite::SiteCount() const
{
    return m_sites ? m_sites->sites.size() : 0;
}

void VESSite::Position(int site, double* x, double* y) const
{
    *x = m_sites->sites[site].mapX;
    *y = m_sites->sites[site].mapY;
}

int VESSite::GroupOf(int site) const
{
    return m_sites->sites[site].typeIndex;
}

QList<VCleanupSites::Group> VESSite::Groups() const
{
    QList<Group> groups;
    for (int t = 0; t < ESParameters::TypeCount; ++t) {
        if (!m_sites->parameters.IsVisible(t))
            continue;
        Group group;
        group.id = t;
        group.texture = m_sites->parameters.texture;
        const QColor colour = ESParameters::TypeColor(t);
        group.colour[0] = colour.redF();
        group.colour[1] = colour.greenF();
        group.colour[2] = colour.blueF();
        groups << group;
    }
    return groups;
}

void VESSite::SetScratch(int site, bool outOfView, bool drawn)
{
    m_sites->sites[site].outOfView = outOfView;
    m_sites->sites[site].drawn = drawn;
}

double VESSite::SizeFactor() const
{
    // A size index outside the table takes the nearest end.
    const int index = std::clamp(int(m_sites->parameters.symbolSizeIndex), 0, ESParameters::SizeFactorCount - 1);
    return m_sites->parameters.sizeFactors[index];
}

double VESSite::HoverOffset(double /*unitsPerPixel*/, double scale) const
{
    // The same product as HalfSide, so the hover label starts at the square's right edge.
    return SizeFactor() * scale;
}
