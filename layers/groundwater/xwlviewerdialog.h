#pragma once
// The water-level viewer of one well collection: the level curves of the
// collection's selected, shown wells, a control table in which each well's
// curve is switched on or off and styled, and the records of the current
// well in a data table where users holding the rights flag them. It follows
// the collection's selection and picks, keeps its display choices in the
// collection (saved with the document) and its geometry in the settings.
//
// The collection calls it by slot name (XStationWindows::Call); a pick
// travels through XStationItem::FeaturePicked(id, -1) and comes back as
// WellPickedSignal, of which caller id 0 is ignored.

#include "charts/xdataviewerdialog.h"
#include "service/welldata.h"

#include <QHash>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector>

class DBGWLElevationData;
class GWLevelModel;
class QLabel;
class QSplitter;
class QTimer;
class XGWLevelProxyModel;
class XPlotCurve;
class XStationItem;
class XTabWidget;
class XTableView;
class XTableWidget;
class XSiteViewerTable;
class XWLPlot;
class ZStationData;
class chartOptions;

class XWLViewerDialog : public XDataViewerDialog
{
    Q_OBJECT
    Q_PROPERTY(QString currentWellID READ CurrentWellID)
public:
    XWLViewerDialog(QWidget* parent, XStationItem* item, Qt::WindowFlags flags);
    ~XWLViewerDialog() override;

    enum { ColumnCount = 16 };

    QString CurrentWellID() const { return m_currentWellID; }
    XWLPlot* Chart() const { return m_chart; }
    XTableWidget* ControlTable() const { return m_controlTable; }
    XTableView* DataTable() const { return m_dataTable; }
    GWLevelModel* DataModel() const { return m_dataModel; }
    QLabel* DataHeaderLabel() const { return m_headerLabel; }
    QSplitter* Splitter() const { return m_splitter; }
    bool IsReady() const { return m_ready; }

    // The viewer's own names of the base's hooks.
    XPlotCurve* PlotWellCurve(QString id) { return AddCurve(id); }
    void FillControlTable() { PopulateControlTable(); }
    bool SelectWellRow(QString id) { return SelectControlTableRow(id); }
    QRectF DataBoundingRect(int kind) { return GetDataRect(kind); }
    void RemoveCurrentWellCurve() { RemoveFocusCurves(); }

    void BuildViewer(XStationItem* item);
    QString ControlTableWellId(int row) const;
    bool IsWellListed(const QString& id) const;
    bool FillControlTableRow(int row, const WellData& well);
    void SetControlTableHeaders();
    void SaveSettings();
    void PlotCheckedWells(bool replot);
    void PlotCurrentWellCurve(QString id, QSharedPointer<DBGWLElevationData> data);
    void DrawWellProfile(QString id);
    void RedrawWellProfile(QString id);
    bool SelectCurve(QString id);

    XPlotCurve* AddCurve(QString id) override;
    void PopulateControlTable() override;
    bool SelectControlTableRow(QString id) override;
    QRectF GetDataRect(int mode) override;
    void CreateControlTable(QWidget* page) override;
    void RemoveFocusCurves() override;
    void RemoveAllCurves() override;

signals:
    void dialogClosed();

public slots:
    // Called by the collection by name.
    bool AddWell(QString id);
    void AddWells(QStringList ids);
    void RemoveWells(QStringList ids);
    bool InsertControlTableRow(const WellData& well);
    bool RemoveControlTableRow(QString id);
    bool RemoveWell(QString id, bool drop);
    bool RemoveWellList(QStringList ids, bool drop);
    void UpdateAliasColumn();
    void SyncWithCollection();
    void UpdateAxisScales() override;
    void RemoveCurves(QStringList ids) override;
    void RemoveCurve(QString id) override;
    void RefreshPlot() override;
    void UpdatePlot() override;
    void RescalePlot() override;
    void RescaleAndReplot();
    void RescaleAndRefresh();

    void UpdateDataTable();
    void WellCollectionNameChanged(QString oldName, QString newName);
    void setPlotSize() override;
    void ReplotCurve(int WellID);
    virtual void TimePeriodChanged();
    void UpdateVObject(int row, int col);
    void SetSelection(int row, bool checked);
    void ControlTableClicked(int row, int column);
    void ControlTableCurrentChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);
    void ControlTableValueChanged(int row, int column);
    void ControlTableHeaderClicked(int column);
    void PopulateData(QString WellID, bool enforce);
    void PopulateData(QString WellID) { PopulateData(WellID, false); }
    void Export_Clicked() override;
    void Options_Clicked() override;
    void OK_Clicked() override;
    void Goto_Clicked() override;
    void Panto_Clicked() override;
    void ShowDubiousDataClicked() override;
    void ShowEDDMarksClicked() override;
    void ShowDynamicWLClicked() override;

private slots:
    void WellPickedSlot(int wellId, int CallerID);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ZStationData* Data() const;
    chartOptions* Options() const;
    WellData* Well(const QString& id) const;
    XPlotCurve* FindCurve(const QString& id) const;
    // Detaches and deletes one curve with its markers (the stored picked
    // level stays), clearing the zoomer's references to it.
    void DeleteCurve(XPlotCurve* curve);
    // The rows of the wells out in one pass (SyncWithCollection's removals).
    void RemoveControlTableRows(const QStringList& ids);
    // The curve of the records that pass the data flags; null when none do.
    XPlotCurve* BuildLevelCurve(const QString& id, const DBGWLElevationData& levels, bool currentWell);
    void ReplaceCurveSymbol(XPlotCurve* curve, const int* style, const QColor* brush, const int* size);
    void FlyToCurrentWell(bool zoom);
    // The curves again after a data box changed.
    void ReplotForDataFlags();
    bool ZoomedIn() const;
    void ResetZoomBase();

    XStationItem* m_item = nullptr;
    XWLPlot* m_chart = nullptr;
    XTableWidget* m_controlTable = nullptr;
    GWLevelModel* m_dataModel = nullptr;
    XGWLevelProxyModel* m_proxyModel = nullptr;
    XTableView* m_dataTable = nullptr;
    QSplitter* m_splitter = nullptr;
    XTabWidget* m_upperTabs = nullptr;
    XTabWidget* m_lowerTabs = nullptr;
    QWidget* m_chartPage = nullptr;
    QWidget* m_dataPage = nullptr;
    QLabel* m_headerLabel = nullptr;
    QString m_currentWellID;
    // The control table's rows by well id, its held signals, sorting and
    // the pick timer.
    XSiteViewerTable* m_table = nullptr;
    QStringList m_symbolNames;
    bool m_ready = false;
    bool m_drawsWellProfile = true;
};
