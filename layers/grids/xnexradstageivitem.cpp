/*
 * Adapts the gridded-map item to precipitation data, with its own visual, restore rule and zoom.
 */
#include "layers/grids/xnexradstageivitem.h"

#include "data/xutility.h"
#include "layers/grids/vnexradstageiv.h"
#include "layers/grids/znexradstageiv.h"

XNEXRADStageIVItem::XNEXRADStageIVItem(XRMFolder* folder, std::unique_ptr<ZNEXRADStageIV> data)
    : XRMItem(folder, std::move(data))
{
}

XNEXRADStageIVItem::~XNEXRADStageIVItem() = default;

std::unique_ptr<VRM> XNEXRADStageIVItem::MakeVisual()
{
    // The cast holds because the constructor accepts no other data type.
    return std::make_unique<VNEXRADStageIV>(static_cast<ZNEXRADStageIV*>(m_grid));
}

// One empty list of the two is enough to aggregate again.
bool XNEXRADStageIVItem::AggregatesOnRestore() const
{
    return m_grid && (m_grid->periodMeans.isEmpty() || m_grid->periodSums.isEmpty());
}

void XNEXRADStageIVItem::ZoomTo()
{
    if (!m_grid)
        return;
    const QString wge = QStringLiteral("WGE");
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Both corners must convert to map coordinates; if either fails, the view stays as it is.
    if (XUtility::GeodeticToMap(m_grid->areaBounds[2], m_grid->areaBounds[0], wge, x0, y0, wge)
            != XUtility::CoordinateOk
        || XUtility::GeodeticToMap(m_grid->areaBounds[3], m_grid->areaBounds[1], wge, x1, y1, wge)
               != XUtility::CoordinateOk)
        return;
    ZoomToExtent(x0, y0, x1, y1);
}
