/*
 * Passes what the shared area dialog collects into a cleanup layer's data object: the box as four
 * limits, the outline by reference. While siteData is null, the box is dropped and the outline
 * goes to a spare member.
 */
#include "layers/geotracker/xcleanupsitedialog.h"

#include "layers/geotracker/xgeotrackerstate.h"
#include "layers/geotracker/zcleanupsitedata.h"

XCleanupSiteDialog::XCleanupSiteDialog(QWidget* parent, const Form& form) : XSiteAreaDialog(parent, form) {}

XCleanupSiteDialog::~XCleanupSiteDialog() = default;

const XSiteCollectionState& XCleanupSiteDialog::AreaState() const
{
    return XGeoTrackerState::Current();
}

ZPolygon2D& XCleanupSiteDialog::AreaOutline()
{
    return siteData ? siteData->queryPolygon : m_withoutData;
}

void XCleanupSiteDialog::TakeBox(const Box& box)
{
    if (!siteData)
        return;
    siteData->minLongitude = box.minLongitude;
    siteData->maxLongitude = box.maxLongitude;
    siteData->minLatitude = box.minLatitude;
    siteData->maxLatitude = box.maxLatitude;
}
