#pragma once
// The base dialog of the Portal's sample-result viewer: the form, what the
// viewer keeps (the current site, the owning collection item and its data,
// the chart with one curve per listed site and the picked site's curve), the
// viewer's virtual interface with its base answers (nothing, except the data
// extent of what is drawn, the removal of the picked and of every curve,
// printing and saving the chart, and Escape stopping the download), and
// what the collection asks of any site viewer (XSiteViewer) handed to those
// operations.
//
// Library quillmere_wqp. Errors: nothing throws.

#include "charts/xviewercurves.h"
#include "layers/common/xsiteviewer.h"
#include "layers/wqp/xnwqmcviewer_ui.h"

#include <QDialog>
#include <QRectF>
#include <QString>
#include <QStringList>

class QKeyEvent;
class XNWQMCSiteItem;
class XPlotCurve;
class ZNWQMCData;

class XNWQMCViewer : public QDialog, public Ui_XNWQMCViewer, public XViewerCurves, public XSiteViewer
{
    Q_OBJECT
    Q_INTERFACES(XSiteViewer)
public:
    XNWQMCViewer(XNWQMCSiteItem* item, QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XNWQMCViewer() override;

    QString currentSiteId;
    XNWQMCSiteItem* siteItem = nullptr;
    ZNWQMCData* siteData = nullptr;
    // The curve of a picked site that is not listed (black, not pickable).
    XPlotCurve*& pickedCurve;

    virtual bool DeleteSite(QString siteId);
    // With dropResults the sites' cached results go too.
    void RemoveSites(const QStringList& siteIds, bool dropResults) override;
    virtual void RescaleAxes();
    virtual void RemoveCurves(QStringList siteIds);
    virtual void RemoveSiteCurves(QString siteId);
    virtual void ResetZoomBase();
    virtual bool BringCurveToFront(QString siteId);
    void AddSites(const QStringList& siteIds) override;
    virtual XPlotCurve* AddSiteCurve(QString siteId);
    virtual void RefreshChart();
    virtual void FillControlTable();
    virtual bool AddSiteRow(QString siteId);
    virtual bool RemoveSiteRow(QString siteId);
    virtual bool SelectSiteRow(QString siteId);
    virtual bool HasSiteRow(QString siteId);
    virtual void LoadSelectedSites();
    virtual void LoadSite(QString siteId);
    virtual void RescaleAndReset();
    virtual void RemoveSitesAndResults(QStringList siteIds);
    // Modes 0 and 2: the current time period as x range and the smallest
    // and largest value inside it; mode 1: the bounds of every sample.
    // Left/right the x bounds, top the largest and bottom the smallest
    // value; a bound no sample set is 0.
    virtual QRectF DataExtent(int mode);
    virtual void RemovePickedCurve();
    virtual void RemoveAllCurves();

    // XSiteViewer: a pick passed on by the collection, the current site
    // forgotten, the list made the collection's selection again (and
    // loaded), the chart redrawn, the time period changed.
    void SetCurrentSite(const QString& id, bool force) override;
    void ClearCurrentSite() override;
    void SyncWithCollection() override;
    void Refresh() override { RefreshChart(); }
    void TimePeriodChanged() override {}

public slots:
    virtual void setPlotSize();
    virtual void Print_Clicked();
    virtual void Save_Clicked();
    virtual void filterChanged();

protected:
    // Escape stops the collection's download and keeps the dialog open.
    void keyPressEvent(QKeyEvent* event) override;
};
