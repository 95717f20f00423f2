// Removing and changing a collection's wells, its legend group entries, its
// baselines and its shapefile export.
#include "layers/wells/xstationitem.h"

#include "layers/wells/zstationdata.h"

void XStationItem::MakeLegendChild(int, const QString&, const QPixmap&, bool) {}

void XStationItem::SetLegendChildChecked(QTreeWidgetItem* child, bool checked)
{
    if (child)
        child->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void XStationItem::Modify() {}
void XStationItem::RemoveWell() {}
void XStationItem::RemoveFeature(QString featureID) { m_ContextWellID = featureID; }
void XStationItem::RemoveSelectedStations() {}
void XStationItem::RemoveUnselectedStations() {}
void XStationItem::RemoveGroup(int) {}
void XStationItem::RemoveWells(QStringList, bool, bool) {}
void XStationItem::BaselinePicked(int) {}
void XStationItem::RemoveVertex() {}
void XStationItem::ShowBaselineMenu(int) {}
void XStationItem::ExportBaselines() {}
void XStationItem::ExportWellsToShapefile() {}
