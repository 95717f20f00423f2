#pragma once
// The base dialog of both NWIS viewers (groundwater levels, stream flow):
// the form, the members both share (the current site, the collection, the
// owning item, the picked site's two curves, the chart and its curves), the
// virtual interface the viewers implement with its base answers, the data
// extent of what is drawn, the removal of curves, printing and saving the
// chart, and Escape to stop a download. The two picked-site curves are the
// chart base's focus curves (pickedDailyCurve the focus, pickedManualCurve
// the secondary focus). The viewer answers the download's questions: the
// parameter code of the current parameter and the manual-values switch.
//
// Library quillmere_nwis. Errors: nothing throws.

#include "charts/xviewercurves.h"
#include "layers/nwis/xnwisretrievecaller.h"
#include "layers/nwis/xnwisviewer_ui.h"

#include <QDialog>
#include <QRectF>
#include <QString>
#include <QStringList>

class QKeyEvent;
class XObjectItem;
class XPlotCurve;
class ZNWISData;

class XNWISViewer : public QDialog, public Ui_XNWISViewer, public XViewerCurves, public XNWISRetrieveCaller
{
    Q_OBJECT
public:
    XNWISViewer(XObjectItem* owningItem, QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XNWISViewer() override;

    QString currentSiteId;
    ZNWISData* collection = nullptr;
    XObjectItem* item = nullptr;
    XPlotCurve*& pickedManualCurve;
    XPlotCurve*& pickedDailyCurve;

    virtual bool RemoveSite(QString siteId);
    virtual bool RemoveSites(QStringList siteIds);
    virtual void Rescale();
    virtual void RemoveCurvesOfSites(QStringList siteIds);
    virtual void RemoveCurves(QString siteId);
    virtual void Replot();
    virtual bool BringCurvesToFront(QString siteId);
    virtual void AddSites(QStringList siteIds);
    virtual XPlotCurve* AddCurves(QString siteId);
    virtual void RescaleAndReplot();
    virtual void PopulateControlTable();
    virtual bool AddSiteRow(QString siteId);
    virtual bool RemoveSiteRow(QString siteId);
    virtual bool SelectSiteRow(QString siteId);
    virtual bool HasSiteRow(QString siteId);
    virtual void RequestAll();
    virtual void RequestSiteData(QString siteId);
    virtual void RescaleAndRefresh();
    virtual void RemoveSitesFromView(QStringList siteIds);
    // The data table emptied and the caption above it blanked: the site it
    // showed has left the collection.
    void ClearDataTable();
    // Modes 0 and 2: the current time period as x range (the whole data's
    // when no period is current) and the smallest and largest value inside
    // it; mode 1: the bounds of every sample; else all 0. Left/right the x
    // bounds, top the largest and bottom the smallest value; a bound no
    // sample set is 0.
    virtual QRectF GetDataExtent(int mode);
    virtual void RemovePickedCurves();
    virtual void RemoveAllCurves();

    // XNWISRetrieveCaller: the current parameter's code(s), the switch.
    QString NWISParameterCode() const override;
    bool NWISShowManualValues() const override;

public slots:
    virtual void setPlotSize();
    virtual void Print_Clicked();
    virtual void Save_Clicked();
    virtual void filterChanged();

protected:
    // Escape stops the collection's download and keeps the dialog open.
    void keyPressEvent(QKeyEvent* event) override;
};
