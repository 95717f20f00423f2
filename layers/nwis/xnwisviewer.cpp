/*
 * Provides the base dialog of the NWIS viewers: it finds the collection behind the tree item,
 * cleans up curves and answers what a download asks. Many operations do nothing here and are left
 * to the concrete viewers. Removing curves follows a fixed path: they leave the plot, their series
 * are marked as not plotted, and the zoomer forgets them.
 */
#include "layers/nwis/xnwisviewer.h"

#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtableview.h"
#include "charts/xtimeseriesplot.h"
#include "layers/nwis/nwistimeseries.h"
#include "layers/nwis/xnwiscurve.h"
#include "layers/nwis/nwistimeseriesretriever.h"
#include "layers/nwis/znwisdata.h"
#include "tree/xobjectitem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>

XNWISViewer::XNWISViewer(XObjectItem* owningItem, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), pickedManualCurve(secondaryFocusCurve), pickedDailyCurve(focusCurve)
{
    setupUi(this);
    setSizeGripEnabled(true);
    item = owningItem;
    // Null when there is no item or its data is of another kind, so users of collection have to
    // test it.
    collection = owningItem ? dynamic_cast<ZNWISData*>(owningItem->Data()) : nullptr;
}

XNWISViewer::~XNWISViewer()
{
    closing = true;
}

// The operations without a body answer false or null; RemoveSites alone answers true.
bool XNWISViewer::RemoveSite(QString) { return false; }
bool XNWISViewer::RemoveSites(QStringList) { return true; }
void XNWISViewer::Rescale() {}
void XNWISViewer::RemoveCurvesOfSites(QStringList) {}
void XNWISViewer::RemoveCurves(QString) {}
void XNWISViewer::Replot() {}
bool XNWISViewer::BringCurvesToFront(QString) { return false; }
void XNWISViewer::AddSites(QStringList) {}
XPlotCurve* XNWISViewer::AddCurves(QString) { return nullptr; }
void XNWISViewer::RescaleAndReplot() {}
void XNWISViewer::PopulateControlTable() {}
bool XNWISViewer::AddSiteRow(QString) { return false; }
bool XNWISViewer::RemoveSiteRow(QString) { return false; }
bool XNWISViewer::SelectSiteRow(QString) { return false; }
bool XNWISViewer::HasSiteRow(QString) { return false; }
void XNWISViewer::RequestAll() {}
void XNWISViewer::RequestSiteData(QString) {}
void XNWISViewer::RescaleAndRefresh() {}
void XNWISViewer::RemoveSitesFromView(QStringList) {}

void XNWISViewer::ClearDataTable()
{
    // The table view does not own its model, so this only detaches it and deletes nothing.
    if (pDataTable)
        pDataTable->setModel(nullptr);
    if (DataLabel)
        DataLabel->clear();
    currentSiteId.clear();
}
void XNWISViewer::setPlotSize() {}
void XNWISViewer::filterChanged() {}

QRectF XNWISViewer::GetDataExtent(int mode)
{
    return DataRect(mode, true, true);
}

// Empties both slots, which XNWISSeriesCurves needs before it can draw another picked curve. The
// Plotted flags stay untouched because picked curves do not set them.
void XNWISViewer::RemovePickedCurves()
{
    XScrollZoomer* zoomer = plot ? plot->zoomer : nullptr;
    if (pickedDailyCurve) {
        if (zoomer && zoomer->selectedCurve == pickedDailyCurve)
            zoomer->selectedCurve = nullptr;
        pickedDailyCurve->RemoveHighlightMarker(false);
        pickedDailyCurve->RemoveAllMarkers();
        pickedDailyCurve->detach();
        delete pickedDailyCurve;
        pickedDailyCurve = nullptr;
    }
    if (pickedManualCurve) {
        if (zoomer && zoomer->selectedSecondaryCurve == pickedManualCurve)
            zoomer->selectedSecondaryCurve = nullptr;
        pickedManualCurve->RemoveHighlightMarker(false);
        pickedManualCurve->detach();
        delete pickedManualCurve;
        pickedManualCurve = nullptr;
    }
}

// Removes the listed curves only; the picked ones remain. The zoomer's selections are cleared all
// the same, even if a picked curve held one.
void XNWISViewer::RemoveAllCurves()
{
    for (XPlotCurve* curve : qAsConst(curves)) {
        if (!curve)
            continue;
        curve->RemoveHighlightMarker(false);
        curve->RemoveAllMarkers();
        curve->detach();
    }
    for (XPlotCurve* curve : qAsConst(curves)) {
        // Without this, AddCurves would take the series as still drawn and skip it.
        if (NWISTimeSeries* series = XNWISCurve::SeriesOf(curve))
            series->Plotted = false;
        delete curve;
    }
    curves.clear();
    if (plot && plot->zoomer) {
        // The curves are gone: their pens need no restoring.
        plot->zoomer->selectedCurve = nullptr;
        plot->zoomer->selectedSecondaryCurve = nullptr;
    }
}

void XNWISViewer::Print_Clicked()
{
    PrintChart(this, QStringLiteral("NWISViewer"));
}

void XNWISViewer::Save_Clicked()
{
    SaveChart();
}

QString XNWISViewer::NWISParameterCode() const
{
    return cbProperty ? cbProperty->currentData().toString() : QString();
}

bool XNWISViewer::NWISShowManualValues() const
{
    return cbShowManualValues && cbShowManualValues->isChecked();
}

// Escape aborts a running download and goes no further. Passed on to QDialog it would close the
// window, so it is swallowed even when nothing is being loaded.
void XNWISViewer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (collection && collection->Retriever)
            collection->Retriever->Abort();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
