/*
 * Supplies VCleanupSites with GeoTracker cleanup sites, grouped by type and by open or closed
 * state. GroupOf and Groups must number the groups alike: open types take 0 to TypeCount - 1,
 * closed ones the next TypeCount ids, so a closed site of type 2 is in group TypeCount + 2.
 */
#include "layers/geotracker/vgtsite.h"

#include "layers/geotracker/zgtsite.h"

#include <algorithm>

VGTSite::VGTSite(XMapItem* item, ZGTSite* data) : VCleanupSites(item, data), m_sites(data) {}

VGTSite::~VGTSite() = default;

QString VGTSite::LabelText(int site) const
{
    if (!m_sites || m_sites->labelField != 1 || site < 0 || site >= m_sites->sites.size())
        return QString();
    return m_sites->sites[site].businessName.simplified();
}

int VGTSite::SiteCount() const
{
    return m_sites ? m_sites->sites.size() : 0;
}

void VGTSite::Position(int site, double* x, double* y) const
{
    *x = m_sites->sites[site].mapX;
    *y = m_sites->sites[site].mapY;
}

int VGTSite::GroupOf(int site) const
{
    const GTSiteRecord& record = m_sites->sites[site];
    // Any closed flag but 0 is a closed case, as in the exports.
    return record.typeIndex + (record.IsClosed() ? GTParameters::TypeCount : 0);
}

QList<VCleanupSites::Group> VGTSite::Groups() const
{
    QList<Group> groups;
    const int display = m_sites->siteDisplay;
    for (bool closed : {true, false}) {
        // Closed groups drop out only under OpenSitesOnly and open ones only under
        // ClosedSitesOnly; other display values keep both. Sites of a dropped state find no group
        // and are not drawn.
        if (closed ? display == ZGTSite::OpenSitesOnly : display == ZGTSite::ClosedSitesOnly)
            continue;
        for (int t = 0; t < GTParameters::TypeCount; ++t) {
            if (!m_sites->parameters.IsVisible(t))
                continue;
            Group group;
            group.id = t + (closed ? GTParameters::TypeCount : 0);
            group.texture = m_sites->parameters.Texture(t, closed);
            groups << group;
        }
    }
    return groups;
}

void VGTSite::SetScratch(int site, bool outOfView, bool drawn)
{
    m_sites->sites[site].outOfView = outOfView;
    m_sites->sites[site].drawn = drawn;
}

double VGTSite::SizeFactor() const
{
    const int index = std::clamp(int(m_sites->parameters.symbolSizeIndex), 0, GTParameters::SizeFactorCount - 1);
    return m_sites->parameters.sizeFactors[index];
}

double VGTSite::HoverOffset(double unitsPerPixel, double /*scale*/) const
{
    // Uses the unfloored map units a pixel, but gives at least 3: a size factor of 6 gives 3 at
    // 0.2 units a pixel, and 12 at 2.
    return std::max(3.0, SizeFactor() * unitsPerPixel);
}
