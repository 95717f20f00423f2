// Picking and selecting wells of a collection, and the collection's setting
// pane.
#include "layers/wells/xstationitem.h"

#include "layers/wells/vstation.h"
#include "layers/wells/zstationdata.h"
#include "map/xmapstate.h"

XPropertyTableWidget* XStationItem::CreateSettingPane(QWidget*)
{
    return nullptr;
}

void XStationItem::FeaturePicked(QString wellID, int CallerID)
{
    m_PickedWellID = wellID;
    if (m_pVStation)
        m_pVStation->ShowFeatureProperties(wellID);
    // The rebuild spreads the wells crowding the pick and draws its highlight.
    Rebuild(true);
    emit WellPickedSignal(wellID.toInt(), CallerID);
    emit PointPickedSignal(wellID);
    XObjectItem::FeaturePicked(wellID, CallerID);
}

void XStationItem::SelectWell() {}
void XStationItem::UnselectWell() {}
void XStationItem::SelectFeature(QString featureID) { m_ContextWellID = featureID; }
void XStationItem::DeselectFeature(QString featureID) { m_ContextWellID = featureID; }
void XStationItem::SelectWellswithinRadius() {}
void XStationItem::SelectAll() {}
void XStationItem::DeselectAll() {}
void XStationItem::ZoomToAllWells() {}
void XStationItem::ZoomToSelectedWells() {}
void XStationItem::SelectGroup(int) {}
void XStationItem::UnselectGroup(int) {}
void XStationItem::ZoomToGroup(int) {}
void XStationItem::SelectInRectangle(double, double, double, double) {}
void XStationItem::DeselectInRectangle(double, double, double, double) {}
void XStationItem::SelectInPolygon(ZPolygon2D) {}
void XStationItem::DeselectInPolygon(ZPolygon2D) {}
