/*
 * Gives the sample-result dialog its state and the base form of its operations. The constructor
 * takes the site data from the collection item, and either may be null, so the methods test what
 * they use. Many operations answer with nothing until a derived dialog overrides them, yet
 * SyncWithCollection already fixes an order: the table is filled before the selected sites are
 * loaded. Curves are deleted through the plot when there is one and directly otherwise.
 */
#include "layers/wqp/xnwqmcviewer.h"

#include "charts/xplotcurve.h"
#include "charts/xtimeseriesplot.h"
#include "layers/wqp/nwqmc_timeseriesretriever.h"
#include "layers/wqp/nwqmctimeseries.h"
#include "layers/wqp/xnwqmc_plot.h"
#include "layers/wqp/xnwqmcsiteitem.h"
#include "layers/wqp/znwqmcdata.h"

#include <QKeyEvent>

// pickedCurve is a reference bound to focusCurve, so both names share one pointer and setting
// either to null clears both.
XNWQMCViewer::XNWQMCViewer(XNWQMCSiteItem* item, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), pickedCurve(focusCurve)
{
    setupUi(this);
    setSizeGripEnabled(true);
    siteItem = item;
    siteData = item ? item->SiteData() : nullptr;
    // The retriever is reached through the collection's data, so a stop from an earlier dialog
    // could still be set here.
    if (siteData && siteData->resultRetriever)
        siteData->resultRetriever->aborted = false;
}

XNWQMCViewer::~XNWQMCViewer()
{
    closing = true;
}

bool XNWQMCViewer::DeleteSite(QString) { return false; }
void XNWQMCViewer::RemoveSites(const QStringList&, bool) {}
void XNWQMCViewer::RescaleAxes() {}
void XNWQMCViewer::RemoveCurves(QStringList) {}
void XNWQMCViewer::RemoveSiteCurves(QString) {}
void XNWQMCViewer::ResetZoomBase() {}
bool XNWQMCViewer::BringCurveToFront(QString) { return false; }
void XNWQMCViewer::AddSites(const QStringList&) {}
XPlotCurve* XNWQMCViewer::AddSiteCurve(QString) { return nullptr; }
void XNWQMCViewer::RefreshChart() {}
void XNWQMCViewer::FillControlTable() {}
bool XNWQMCViewer::AddSiteRow(QString) { return false; }
bool XNWQMCViewer::RemoveSiteRow(QString) { return false; }
bool XNWQMCViewer::SelectSiteRow(QString) { return false; }
bool XNWQMCViewer::HasSiteRow(QString) { return false; }
void XNWQMCViewer::LoadSelectedSites() {}
void XNWQMCViewer::LoadSite(QString) {}
void XNWQMCViewer::RescaleAndReset() {}
void XNWQMCViewer::RemoveSitesAndResults(QStringList) {}
void XNWQMCViewer::setPlotSize() {}
void XNWQMCViewer::filterChanged() {}
void XNWQMCViewer::SetCurrentSite(const QString&, bool) {}

void XNWQMCViewer::ClearCurrentSite()
{
    currentSiteId.clear();
}

void XNWQMCViewer::SyncWithCollection()
{
    FillControlTable();
    LoadSelectedSites();
}

QRectF XNWQMCViewer::DataExtent(int mode)
{
    return DataRect(mode, true);
}

void XNWQMCViewer::RemovePickedCurve()
{
    if (!pickedCurve)
        return;
    if (plot)
        plot->DeleteCurve(pickedCurve);
    else
        delete pickedCurve;
    pickedCurve = nullptr;
}

void XNWQMCViewer::RemoveAllCurves()
{
    // The series is looked up through its curve, so its drawn mark has to be cleared before the
    // curve is deleted.
    for (XPlotCurve* curve : qAsConst(curves)) {
        if (NWQMCTimeSeries* series = XNWQMCCurve::SeriesOf(curve))
            series->drawn = false;
        if (plot)
            plot->DeleteCurve(curve);
        else
            delete curve;
    }
    curves.clear();
    if (plot)
        plot->replot();
}

void XNWQMCViewer::Print_Clicked()
{
    PrintChart(this, QStringLiteral("NWQMCViewer"));
}

void XNWQMCViewer::Save_Clicked()
{
    SaveChart();
}

void XNWQMCViewer::keyPressEvent(QKeyEvent* event)
{
    // QDialog's own handler rejects the dialog on Escape, so this branch returns before reaching
    // it.
    if (event->key() == Qt::Key_Escape) {
        if (siteData && siteData->resultRetriever)
            siteData->resultRetriever->Abort();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
