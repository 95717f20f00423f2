#pragma once
// The groundwater-level viewer of one NWIS well collection, and the frame of
// the stream-flow viewer (XNWISWFViewerDialog), which is this viewer with
// the Kind of its own: the chart of the selected sites' series (black curves
// for a current site that is not selected), the control table of the
// selected sites of shown classes with their style of the viewer's kind, the
// current site's values in the data table, the parameter list, the
// manual-values switch, Options, Zoom To and Pan To, and the workbook
// export of what is drawn.
//
// The series come from the collection's retriever: a burst of row changes
// ends after 300 ms in the item's FeaturePicked(id, -1), which comes back as
// a pick; a site without stored series is requested, and dataReceived draws
// it once its series are stored. A new parameter or manual-values choice
// stops the download and drops every stored series, so only the new
// choice's series are ever shown. The style edits go into the site records
// (saved with the document), the window state into the settings group of
// the kind.
//
// Library quillmere_nwis. Errors: warnings through XMessageSink; nothing
// throws.

#include "layers/nwis/nwisdisplayunits.h"
#include "layers/nwis/xnwisseriescurves.h"
#include "layers/nwis/xnwisviewer.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class NWISSeriesModel;
class NWISSite;
class QCloseEvent;
class QEvent;
class QSortFilterProxyModel;
class QTimer;
class XNWISPlot;
class XSiteViewerTable;

namespace Spreadsheet {
class Book;
struct ReportFormats;
} // namespace Spreadsheet

class XNWISGWLViewerDialog : public XNWISViewer
{
    Q_OBJECT
public:
    // What the level and the flow viewer do differently.
    struct Kind
    {
        NWISDisplayUnits::Quantity quantity;
        // The title before the item gives its own.
        QString constructionTitle;
        // "Groundwater Level Time Series [" and the like.
        QString collectionTitle;
        QString settingsGroup;
        QString panToWarning;
        // (text, parameter codes) of the parameter list.
        QList<QPair<QString, QString>> parameters;
        bool showsManualSwitch;
        // "&Close" stops a running download.
        bool closeStopsDownload;
        // AddSites downloads the listed sites before their rows appear.
        bool downloadsBeforeListing;
        // The symbol header's choice brings the current site's curves to
        // the front.
        bool symbolChoiceToFront;
        XNWISPlot* (*makePlot)(QWidget* parent, XObjectItem* item);
        NWISSeriesModel* (*makeModel)(QObject* parent);
        QSortFilterProxyModel* (*makeProxy)(QObject* parent);
    };
    static const Kind& LevelKind();

    XNWISGWLViewerDialog(XObjectItem* owningItem, QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XNWISGWLViewerDialog() override;

    // The well items' viewer from now on.
    static void Register();

    const Kind& ViewerKind() const { return m_kind; }
    XSiteViewerTable* SiteTable() const { return m_table; }
    NWISSeriesModel* DataModel() const { return m_model; }
    QSortFilterProxyModel* ProxyModel() const { return m_proxy; }
    bool IsReady() const { return m_ready; }
    bool IsBuilt() const { return m_built; }
    QTimer* RowTimer() const;
    // The symbol names, index = symbol index.
    QStringList SymbolNames() const { return m_symbolNames; }
    // The display units of the signed-in user for the kind.
    NWISDisplayUnits Units() const;
    // Each row's site id.
    QString GetSiteID(int row) const;
    // Added to the data caption for a site whose series hold no value.
    static QString NoValuesText() { return QStringLiteral("(NWIS holds no values of this parameter for this site)"); }

    bool RemoveSite(QString siteId) override;
    bool RemoveSites(QStringList siteIds) override;
    void Rescale() override { m_curves.Rescale(); }
    void RemoveCurvesOfSites(QStringList siteIds) override { m_curves.RemoveCurvesOfSites(siteIds); }
    void RemoveCurves(QString siteId) override { m_curves.RemoveCurves(siteId); }
    void Replot() override { m_curves.Replot(); }
    bool BringCurvesToFront(QString siteId) override { return m_curves.BringCurvesToFront(siteId); }
    void AddSites(QStringList siteIds) override;
    XPlotCurve* AddCurves(QString siteId) override { return m_curves.AddCurves(siteId); }
    void RescaleAndReplot() override { m_curves.RescaleAndReplot(); }
    void PopulateControlTable() override;
    bool AddSiteRow(QString siteId) override;
    bool RemoveSiteRow(QString siteId) override;
    bool SelectSiteRow(QString siteId) override;
    bool HasSiteRow(QString siteId) override;
    void RequestAll() override;
    void RequestSiteData(QString siteId) override;
    void RescaleAndRefresh() override { m_curves.RescaleAndRefresh(); }
    void RemoveSitesFromView(QStringList siteIds) override;

    void BuildViewer();
    void SetupControlTable();
    void SetupHeaderLabels();
    bool PopulateControlRow(int row, const NWISSite& site);
    void SaveGeometry();

signals:
    void dialogClosed();

public slots:
    virtual void TimePeriodChanged();
    void ControlTableClicked(int row, int column);
    void UpdateVObject(int row, int col);
    void SetSelection(int row, bool checked);
    void dataReceived(QString location);
    void PropertyChanged();
    void filterChanged() override;
    virtual void Options_Clicked();
    virtual void OK_Clicked();
    virtual void Goto_Clicked();
    virtual void Panto_Clicked();
    virtual void Export_Clicked();
    void PopulateData(QString SiteID, bool enforce);
    void PopulateData(QString SiteID) { PopulateData(SiteID, false); }
    void ControlTableCurrentChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);
    void ControlTableValueChanged(int row, int column);
    void ControlTableHeaderClicked(int column);
    void FeaturePicked(QString siteId, int CallerID);
    void UpdateDataTable();
    void WellCollectionNameChanged(QString oldName, QString newName);

protected:
    XNWISGWLViewerDialog(const Kind& kind, XObjectItem* owningItem, QWidget* parent, Qt::WindowFlags flags);

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Construct();
    NWISSite* Site(const QString& id) const;
    // The On flag and the three style fields of the kind's group.
    qint32& OnFlag(NWISSite& site) const;
    QColor& LineColor(NWISSite& site) const;
    QColor& SymbolColor(NWISSite& site) const;
    qint32& SymbolIndex(NWISSite& site) const;
    bool ZoomedIn() const;
    void RescaleToZoomBase();
    void ReplaceCurve(const QString& id);
    void FlyTo(bool zoom, const QString& pickFirst);
    // The workbook of the drawn sites.
    bool FillWorkbook(Spreadsheet::Book* book, const Spreadsheet::ReportFormats& formats);

    const Kind& m_kind;
    XNWISSeriesCurves m_curves;
    XSiteViewerTable* m_table = nullptr;
    NWISSeriesModel* m_model = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    QStringList m_symbolNames;
    bool m_ready = false;
    bool m_built = false;
};
