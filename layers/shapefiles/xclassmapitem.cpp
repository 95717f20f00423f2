/*
 * Turns a set of class bounds, each mapped to a colour, into legend entries with a swatch and a
 * range label, and carries switches, picks and zooms between those entries, the map and its
 * visual. The bounds come from ShownClasses() and the records from MapRecords(); either may be
 * null, and the work is then skipped. A changed class switch ends in ClassSwitched, which rebuilds
 * the visual before the on-map legend is updated. A pick is written to the shared XMapState first
 * and announced by signal last.
 */
#include "layers/shapefiles/xclassmapitem.h"

#include "charts/classificationparameters.h"
#include "layers/common/xsiteselection.h"
#include "layers/shapefiles/datamappingrecord.h"
#include "layers/shapefiles/xdmsymbolchecklistitem.h"
#include "map/vsitevisual.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "tree/xchildentries.h"
#include "tree/xtreestate.h"

#include <QDebug>
#include <QPainter>
#include <QPointF>

XClassMapItem::XClassMapItem(XItem* parent, const QString& text) : XSiteCollectionItem(parent, text, 0)
{
}

XClassMapItem::~XClassMapItem() = default;

QPixmap XClassMapItem::ClassSwatch(const QColor& colour)
{
    QPixmap swatch(15, 15);
    swatch.fill(Qt::white);
    QPainter painter(&swatch);
    painter.setPen(QPen(QBrush(Qt::black, Qt::SolidPattern), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(QBrush(colour, Qt::SolidPattern));
    const QPointF square[4] = {{1, 1}, {14, 1}, {14, 14}, {1, 14}};
    painter.drawPolygon(square, 4);
    return swatch;
}

// Types 0 to 6 count as measured, and a bound at or below zero then reads ND. Type 3 with bounds 0
// and 5 gives " ND to 5", while type 7 gives " 0 to 5". Numbers keep six significant digits, so
// 1234567 becomes 1.23457e+06.
QString XClassMapItem::ClassLabel(int dataType, double lower, double upper)
{
    const bool measured = dataType >= 0 && dataType <= 6;
    const QString from = measured && lower <= 0 ? QStringLiteral(" ND")
                                                : QStringLiteral(" ") + QString::number(lower, 'g', 6);
    const QString to = measured && upper <= 0 ? QStringLiteral(" to ND")
                                              : QStringLiteral(" to ") + QString::number(upper, 'g', 6);
    return from + to;
}

// False also when the item has no visual or one that is not a VSiteVisual.
bool XClassMapItem::BuildSiteVisual()
{
    auto* visual = dynamic_cast<VSiteVisual*>(Visual());
    return visual && visual->Refresh(false);
}

void XClassMapItem::RemovePickHighlight(bool render)
{
    XUtility::RemovePickHighlight(render);
}

// --- Legend entries -------------------------------------------------------------

void XClassMapItem::BuildLegendChildren()
{
    if (!ShownClasses())
        return;
    RemakeChildEntries(this, [this] {
        const QMultiMap<double, QColor>& classes = ShownClasses()->Classes;
        int i = 0;
        // Neighbouring keys pair up as one class, so bounds 0, 5 and 10 give entries 0 (0 to 5)
        // and 1 (5 to 10). The last key only closes the final class; its colour gets no swatch.
        for (auto lower = classes.cbegin(), upper = std::next(lower); lower != classes.cend() && upper != classes.cend();
             ++lower, ++upper, ++i) {
            XDMSymbolCheckListItem* child = MakeClassEntry(i, ClassLabel(ClassLabelType(), lower.key(), upper.key()));
            child->setData(0, Qt::DecorationRole, ClassSwatch(lower.value()));
            child->SyncFromClass();
            child->SetArmed(true);
        }
    });
}

XDMSymbolCheckListItem* XClassMapItem::MakeClassEntry(int i, const QString& label)
{
    return new XDMSymbolCheckListItem(i, this, label);
}

void XClassMapItem::SetLegendChildChecked(QTreeWidgetItem* child, bool checked)
{
    // Show and hide all: the classes' switches change, the map follows once
    // in the caller's rebuild.
    auto* entry = dynamic_cast<XDMSymbolCheckListItem*>(child);
    if (!entry) {
        XSiteCollectionItem::SetLegendChildChecked(child, checked);
        return;
    }
    // Disarmed around the change so that switching many entries does not redraw the map for each
    // one.
    entry->SetArmed(false);
    entry->SetChecked(checked, true);
    entry->SetArmed(true);
}

void XClassMapItem::ClassSwitched()
{
    Rebuild(true);
    UpdateOnMapLegend();
}

void XClassMapItem::hideAllItems()
{
    XTreeState::Current().ClearPickedFeatureOf(Visual(), true);
    XSiteCollectionItem::hideAllItems();
}

void XClassMapItem::ShowContextMenu()
{
    RunMenu(BuildItemMenu());
}

// --- Picks and the zoom -----------------------------------------------------------

void XClassMapItem::FeaturePicked(QString recordNumber, int)
{
    XObjectItem::FeaturePicked(QString(), -1);
    qDebug().noquote() << LogPrefix() + QStringLiteral("FeaturePicked") << recordNumber;
    XMapState* map = XMapState::Get();
    map->pickedFeatureID = recordNumber;
    ShowPickedRecord(recordNumber.toInt());
    map->pickedOwner = Visual();
    XUtility::RemovePickHighlight(true);
    m_lastPicked = recordNumber;
    // Emitted last, so that receivers find the picked id and its owner already set.
    emit PointPickedSignal(map->pickedFeatureID);
}

void XClassMapItem::ZoomToAllDMs()
{
    QList<DataMappingRecord>* records = MapRecords();
    if (!records)
        return;
    // An empty record list still marks the document modified, though no zoom follows; a null list
    // does neither.
    XTreeState::Current().SetDocumentModified();
    if (records->isEmpty())
        return;
    // Every record, its class shown or not.
    ZoomToSites(
        [records](double scaleX, double scaleY, double* x, double* y, double* scale) {
            XSiteSelection::ZoomExtent extent;
            for (const DataMappingRecord& r : qAsConst(*records))
                extent.Add(r.mapX, r.mapY);
            return extent.Zoom(scaleX, scaleY, x, y, scale);
        },
        QString());
}
