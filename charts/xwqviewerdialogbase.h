#pragma once
// Base of the viewers that chart one chosen parameter for several entities
// (groundwater and surface-water quality, climate data, GeoTracker quality):
// the parameter, method, unit and log-scale row on top, the button row at
// the bottom (row 1 belongs to the viewer), the curve list and its clean-up.

#include "charts/xviewercurves.h"
#include "map/xdialog.h"
#include "ui_XWQViewerDialogBase.h"

#include <QRectF>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QTableWidget;

class XWQViewerDialogBase : public XDialog, public Ui::XWQViewerDialogBase, public XViewerCurves
{
    Q_OBJECT
public:
    explicit XWQViewerDialogBase(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XWQViewerDialogBase() override;

    // The viewer's table of entities, made by the viewer.
    QTableWidget* controlTable = nullptr;

    QAction* exportAction = nullptr;
    QAction* saveAction = nullptr;
    QAction* printAction = nullptr;
    QMenu* actionMenu = nullptr;

    // Brings the curve with that title to the front and makes it the
    // zoomer's selected curve; false (and no selection) when there is none.
    virtual bool HighlightCurve(QString title);
    // Every listed curve counts, secondary or not.
    virtual QRectF GetDataRect(int mode);
    virtual void RemoveExtraItems();
    virtual void RemoveFocusCurves();
    virtual void RemoveAllCurves();
    // Replot and make the current scales the zoom base.
    void RefreshPlot();

    // The first listed curve with the title (exact text); with primaryOnly
    // the first one without the secondary (right-axis) mark.
    XPlotCurve* FindCurve(const QString& title, bool primaryOnly) const;
    // The first listed curve with the title that carries the secondary mark.
    XPlotCurve* FindFlaggedCurve(const QString& title) const;
    // Every listed curve with the title (or with a title in the list) goes:
    // out of the zoomer's two selections, its markers removed, detached and
    // deleted; one replot at the end. The document counts as modified.
    virtual void RemoveCurve(QString title);
    virtual void RemoveCurves(QStringList titles);

protected slots:
    virtual void languageChange();
    virtual void Print_Clicked();
    virtual void Save_Clicked();
    virtual void Export_Clicked();
    virtual void ShowDubiousDataClicked();
    virtual void Goto_Clicked();
    virtual void Panto_Clicked();
    virtual void Options_Clicked();
    virtual void OK_Clicked();
};
