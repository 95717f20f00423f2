/*
 * Fills the shared window registry with factories, so that code holding only a registry key can
 * open a groundwater dialog without knowing its class. ReportOf and ViewerOf turn a dialog class
 * into a captureless factory, and the two Register functions store these under their keys. No
 * dialog is built until a factory is called, and registering again just overwrites the same
 * entries.
 */
#include "layers/groundwater/xgroundwaterwindows.h"

#include "layers/groundwater/xgroundwaterlevelreportdialog.h"
#include "layers/groundwater/xgroundwaterqualityreportdialog.h"
#include "layers/groundwater/xgwproductionreportdialog.h"
#include "layers/groundwater/xwellconstructionreportdialog.h"
#include "layers/groundwater/xwellefficiencyreportdialog.h"
#include "layers/groundwater/xgwproductionviewerdialog.h"
#include "layers/groundwater/xweviewerdialog.h"
#include "layers/groundwater/xwlviewerdialog.h"
#include "layers/groundwater/xwqviewerdialog.h"
#include "layers/wells/xstationwindows.h"

namespace {
// Dialog needs a (parent, flags) constructor and SetStationItem. The item is handed over only
// after construction, so the dialog's constructor cannot rely on it.
template <class Dialog>
XStationWindows::ReportFactory ReportOf()
{
    return [](QWidget* parent, XStationItem* item, Qt::WindowFlags flags) -> QDialog* {
        auto* dialog = new Dialog(parent, flags);
        dialog->SetStationItem(item);
        return dialog;
    };
}

// Unlike a report, a viewer receives its item in the constructor, so Viewer must accept parent,
// item and flags in that order.
template <class Viewer>
XStationWindows::ViewerFactory ViewerOf()
{
    return [](QWidget* parent, XStationItem* item, Qt::WindowFlags flags) -> QWidget* {
        return new Viewer(parent, item, flags);
    };
}
} // namespace

void XGroundwaterWindows::RegisterReports()
{
    XStationWindows::Registry& windows = XStationWindows::Windows();
    windows.reports[XStationWindows::LevelReport] = ReportOf<XGroundwaterLevelReportDialog>();
    windows.reports[XStationWindows::ProductionReport] = ReportOf<XGWProductionReportDialog>();
    windows.reports[XStationWindows::QualityReport] = ReportOf<XGroundwaterQualityReportDialog>();
    windows.reports[XStationWindows::EfficiencyReport] = ReportOf<XWellEfficiencyReportDialog>();
    windows.reports[XStationWindows::ConstructionReport] = ReportOf<XWellConstructionReportDialog>();
}

void XGroundwaterWindows::RegisterViewers()
{
    XStationWindows::Registry& windows = XStationWindows::Windows();
    windows.viewers[XStationWindows::WaterLevelViewer] = ViewerOf<XWLViewerDialog>();
    windows.viewers[XStationWindows::ProductionViewer] = ViewerOf<XGWProductionViewerDialog>();
    windows.viewers[XStationWindows::EfficiencyViewer] = ViewerOf<XWEViewerDialog>();
    windows.viewers[XStationWindows::QualityViewer] = ViewerOf<XWQViewerDialog>();
}
