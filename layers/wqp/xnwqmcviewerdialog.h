#pragma once
// The sample-result viewer of one Portal site collection: the chart of one
// characteristic in one unit for the selected sites (a black curve for a
// picked site that is not selected), the control table of the selected
// sites of shown types with their "On" state, colours and symbol, the
// picked site's results in the "Data" table, Options, Zoom To and Pan To,
// and the workbook export of the chosen characteristic and unit.
//
// The results come from the collection's retriever: a run starts and the
// viewer's lists and curves are rebuilt when it ends (AllDataReceived), so
// the lists hold the characteristics of the cached results of the selected
// sites and of the picked site, and the units met with the chosen
// characteristic. A site whose download failed in a run is not asked for
// again by the rebuild that ends that run; a pick or a new opening asks
// again. A burst of row changes ends after 300 ms in the item's
// FeaturePicked(id, -1), which comes back as a pick. The style edits go into
// the site records (saved with the document), the chosen characteristic
// and unit into the collection's chart options, the window's geometry into
// the settings group "XNWQMCViewerDialogGeometry".
//
// Library quillmere_wqp. Errors: warnings through XMessageSink; nothing
// throws.

#include "layers/wqp/xnwqmcviewer.h"

#include <QSet>
#include <QString>
#include <QStringList>

class NWQMCSite;
class NWQMC_Model;
class NWQMC_ProxyModel;
class QCloseEvent;
class QEvent;
class QTimer;
class XNWQMC_Plot;
class XSiteViewerTable;

namespace Spreadsheet {
class Book;
struct ReportFormats;
} // namespace Spreadsheet

class XNWQMCViewerDialog : public XNWQMCViewer
{
    Q_OBJECT
public:
    XNWQMCViewerDialog(XNWQMCSiteItem* item, QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XNWQMCViewerDialog() override;

    // The collection items' viewer from now on.
    static void Register();

    bool ready = false;
    bool initialised = false;
    QTimer* updateTimer = nullptr;
    int sortOrders[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    NWQMC_Model* model = nullptr;
    NWQMC_ProxyModel* proxyModel = nullptr;
    QStringList symbolNames;

    XSiteViewerTable* SiteTable() const { return m_table; }
    XNWQMC_Plot* Plot() const;
    // Each row's site id (empty for a row out of range).
    QString GetSiteID(int row) const;
    // The sites whose download failed in the last run, not asked again by
    // its rebuild.
    QSet<QString> FailedSites() const { return m_failed; }

    bool DeleteSite(QString siteId) override;
    void RemoveSites(const QStringList& siteIds, bool dropResults) override;
    void RescaleAxes() override;
    void RemoveCurves(QStringList siteIds) override;
    void RemoveSiteCurves(QString siteId) override;
    void ResetZoomBase() override;
    bool BringCurveToFront(QString siteId) override;
    void AddSites(const QStringList& siteIds) override;
    XPlotCurve* AddSiteCurve(QString siteId) override;
    void RefreshChart() override;
    void FillControlTable() override;
    bool AddSiteRow(QString siteId) override;
    bool RemoveSiteRow(QString siteId) override;
    bool SelectSiteRow(QString siteId) override;
    bool HasSiteRow(QString siteId) override;
    void LoadSelectedSites() override;
    void LoadSite(QString siteId) override;
    void RescaleAndReset() override;
    void RemoveSitesAndResults(QStringList siteIds) override;
    void SetCurrentSite(const QString& id, bool force) override;

    void AddSelectedSiteCurves(bool replot);
    void AddPickedSiteCurve(QString siteId);
    XPlotCurve* FindSiteCurve(QString siteId) const;
    void SaveSettings();

signals:
    void dialogClosed();

public slots:
    void TimePeriodChanged() override;
    virtual void Options_Clicked();
    virtual void OK_Clicked();
    virtual void Goto_Clicked();
    virtual void Panto_Clicked();
    virtual void Export_Clicked();
    virtual void Unit_Clicked(int index);
    void ControlTableClicked(int row, int column);
    void AllDataReceived();
    void PropertyChanged();
    void filterChanged() override;
    void PopulateData(QString SiteID, bool enforce);
    void PopulateData(QString SiteID) { PopulateData(SiteID, false); }
    void ControlTableCurrentChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);
    void ControlTableValueChanged(int row, int column);
    void ControlTableHeaderClicked(int column);
    void FeaturePicked(QString siteId, int CallerID);
    void UpdateDataTable();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Build();
    void SetupControlTable();
    void SetupHeaderLabels();
    bool FillControlTableRow(int row, const NWQMCSite& site);
    NWQMCSite* Site(const QString& id) const;
    bool AtZoomBase() const;
    void ConnectCombos(bool connected);
    void ReplaceCurve(const QString& id);
    void Highlight(const QString& id);
    void FlyTo(bool zoom, const QString& pickFirst);
    bool FillWorkbook(Spreadsheet::Book* book, const Spreadsheet::ReportFormats& formats);

    XSiteViewerTable* m_table = nullptr;
    // Failed in the run that just ended: its rebuild does not ask again.
    QSet<QString> m_failed;
};
