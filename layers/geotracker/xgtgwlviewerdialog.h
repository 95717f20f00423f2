#pragma once
// The groundwater-level viewer of one GeoTracker monitoring-well layer: a
// chart with one curve per selected well that is switched on (and a black
// curve of the current well when it is not selected), the "Wells" control
// table through which each well is switched, styled and made current, and
// the "Data" table of the current well's levels. Styles go straight into
// the wells' records and the chart settings into the layer's level chart
// options, so the document keeps them; the window keeps only its layout in
// the settings ("XGTGWLViewerDialogGeometry").
//
// The layer item makes it once, calls it by slot name and passes picks
// through WellPickedSignal; the site viewer core runs the pick round trip,
// the table helper the debounced row changes and the site index.
//
// Library quillmere_geotracker. Errors: nothing throws; what the user must
// read goes to XMessageSink.

#include "charts/xdataviewerdialog.h"
#include "layers/common/xsiteviewercore.h"
#include "layers/common/xsiteviewerstyles.h"
#include "layers/common/xsiteviewerworkbook.h"

#include <QPoint>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class DBGTGWLElevationData;
class GTGWLModel;
class GTGWLProxyModel;
class GTWellRecord;
class XGTGWLPlot;
class XGTWellItem;
class XTableWidget;
class ZGTWells;
class chartOptions;

class XGTGWLViewerDialog : public XDataViewerDialog, public XSiteViewerCore
{
    Q_OBJECT
    Q_PROPERTY(QString currentWellId READ CurrentWellId)
public:
    enum Column { OnColumn, LineColorColumn, SymbolColumn, SymbolColorColumn, IdColumn, NameColumn,
                  LongitudeColumn, LatitudeColumn, CountyColumn, ColumnCount };

    XGTGWLViewerDialog(QWidget* parent, XGTWellItem* item, Qt::WindowFlags flags);
    ~XGTGWLViewerDialog() override;

    // The layer item's factory for this viewer.
    static void Register();

    QString CurrentWellId() const { return m_currentSite; }
    XGTGWLPlot* Chart() const { return m_chart; }
    GTGWLModel* DataModel() const { return m_model; }
    XTableWidget* ControlTable() const { return m_controlTable; }
    const QStringList& SymbolNames() const { return m_symbolNames; }
    bool IsBuilt() const { return m_ready; }

    void BuildViewer(XGTWellItem* item);
    // The curves of the selected wells that are switched on, in id-text
    // order.
    void PlotShownWells(bool replot);
    // The black curve of a current well that is not selected.
    void PlotPickedWellCurve(const QString& id, QSharedPointer<DBGTGWLElevationData> records);
    // The picked levels of the current time period on the wells' curves.
    void ShowPickedLevelMarkers();
    QSharedPointer<DBGTGWLElevationData> GetLevelData(const QString& id) const;
    void SaveGeometry();
    bool PopulateControlRow(int row, const GTWellRecord& well);
    void SetupHeaderLabels();

    // The base's hooks under their own names.
    void UpdateAxisScales() override;
    void RemoveCurves(QStringList ids) override;
    void RemoveCurve(QString id) override;
    XPlotCurve* AddCurve(QString id) override;
    void CreateControlTable(QWidget* page) override;
    void PopulateControlTable() override;
    bool SelectControlTableRow(QString id) override;

    // The wells a workbook takes: the selected ones and the map's pick when
    // it is this layer's, in id-text order.
    QStringList ExportedWells() const;
    // The workbook of the exported wells into the book.
    bool FillWorkbook(Spreadsheet::Book* book, const Spreadsheet::ReportFormats& formats, QStringList* unconverted);

signals:
    void dialogClosed();

public slots:
    void UpdateDataTable();
    void WellCollectionNameChanged(QString oldName, QString newName);
    void setPlotSize() override;
    void TimePeriodChanged();
    void StationControlTableClicked(int row, int column, int button, QPoint mousePos);
    void UpdateVObject(int row, int col);
    void SetSelection(int row, bool checked);
    void ControlTableCurrentChanged(int row, int column, int previousRow, int previousColumn);
    void ControlTableValueChanged(int row, int column);
    void ControlTableHeaderClicked(int column);
    void PopulateData(QString WellID, bool enforce);
    void PopulateData(QString WellID) { PopulateData(WellID, false); }
    bool isWellIDInControlTable(QString WellID);
    QString getWellID(int row);
    void Options_Clicked() override;
    void OK_Clicked() override;
    void Goto_Clicked() override;
    void Panto_Clicked() override;
    void Export_Clicked() override;
    void WellPickedSlot(int wellId, int CallerID);

    // The layer item's calls.
    bool AddWell(QString id);
    void AddWells(QStringList ids);
    bool AddControlRow(QString id);
    bool RemoveControlRow(QString id);
    bool RemoveWell(QString id, bool deleteData);
    bool RemoveWells(QStringList ids, bool deleteData);
    void RemoveWellsFromView(QStringList ids);
    void RescaleAndReplot();
    void RescaleAndRefresh();
    bool BringCurveToFront(QString id);
    // The caption and data table emptied (their well went).
    void ClearDataTable();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // The site viewer core's hooks.
    const XSiteCollectionState& State() const override;
    bool HoldsSite(const QString& id) const override;
    bool IgnoresPick(int) const override { return false; }
    void PopulateSite(const QString& id) override { PopulateData(id, true); }
    void ScaleAxesForSite() override { UpdateAxisScales(); }
    void SelectSiteCurves(const QString& id) override { BringCurveToFront(id); }
    void SendPick(const QString& id) override;
    bool SitePosition(const QString& id, double* x, double* y) const override;
    QString PickFirstText() const override { return XSiteViewerStyles::PickWellFirstText(); }
    void NotifyClosed() override { emit dialogClosed(); }
    void DropSiteRecords(const QString& id) override;

private:
    ZGTWells* Wells() const;
    GTWellRecord* Well(const QString& id) const;
    chartOptions& Options() const;
    // The well's factor; a well whose unit pair the table lacks stays as
    // stored and is named to the user once.
    double FactorOf(const GTWellRecord& well);
    XPlotCurve* FindCurve(const QString& id) const;
    // A level curve of the records: the well's style, or black, width 2 and
    // unpickable for the picked-well curve; null without records.
    XPlotCurve* BuildCurve(const QString& id, const DBGTGWLElevationData& records, double factor, bool picked);
    XSiteViewerStyles::Columns StyleColumns();
    void TellUnconverted();

    XGTWellItem* m_item = nullptr;
    XGTGWLPlot* m_chart = nullptr;
    XTableWidget* m_controlTable = nullptr;
    GTGWLModel* m_model = nullptr;
    GTGWLProxyModel* m_proxy = nullptr;
    QStringList m_symbolNames;
    // Wells already named to the user as left in their stored unit, and
    // those waiting to be named.
    QStringList m_toldUnconverted;
    QStringList m_unconverted;
};
