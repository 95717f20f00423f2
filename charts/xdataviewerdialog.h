#pragma once
// Base of the time-series viewers (water levels, production, well
// efficiency, flows, GeoTracker levels): the button row with its "More
// Actions" menu, the curve list and its clean-up. Each viewer builds its chart
// and tables in row 0 of gridLayout and supplies the hooks below.

#include "charts/xviewercurves.h"
#include "map/xdialog.h"
#include "ui_XDataViewerDialog.h"

#include <QRectF>
#include <QStringList>

class QAction;
class QMenu;

class XDataViewerDialog : public XDialog, public Ui::XDataViewerDialog, public XViewerCurves
{
    Q_OBJECT
public:
    explicit XDataViewerDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XDataViewerDialog() override;

    QAction* exportAction = nullptr;
    QAction* saveAction = nullptr;
    QAction* printAction = nullptr;
    QMenu* actionMenu = nullptr;

    virtual void UpdateAxisScales();
    virtual void RemoveCurves(QStringList titles);
    virtual void RemoveCurve(QString title);
    virtual void RefreshPlot();
    virtual void UpdatePlot();
    virtual void CreateControlTable(QWidget* parent);
    virtual void PopulateControlTable();
    virtual bool SelectControlTableRow(QString id);
    virtual void RescalePlot();
    virtual void RemoveExtraItems();
    // Curves marked secondary and the secondary focus curve take no part.
    virtual QRectF GetDataRect(int mode);
    virtual void RemoveFocusCurves();
    virtual void RemoveAllCurves();

public slots:
    // A slot, as the collection asks for a newly selected site's curve by
    // name.
    virtual XPlotCurve* AddCurve(QString id);
    virtual void setPlotSize();
    virtual void Print_Clicked();
    virtual void Save_Clicked();
    virtual void Export_Clicked();
    virtual void ShowDubiousDataClicked();
    virtual void ShowEDDMarksClicked();
    virtual void ShowDynamicWLClicked();
    virtual void Goto_Clicked();
    virtual void Panto_Clicked();
    virtual void Options_Clicked();
    virtual void OK_Clicked();

protected slots:
    virtual void languageChange();
};
