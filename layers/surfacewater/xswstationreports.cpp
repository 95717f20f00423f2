/*
 * Opens report dialogs through a table of factories indexed by report kind. RegisterReports has to
 * fill the table before Run can open anything; it also gives the collection's window registry
 * wrappers that look into the same table. Run makes the dialog, initialises it, shows it modally
 * and then logs it.
 */
#include "layers/surfacewater/xswstationreports.h"

#include "layers/common/xsitewindows.h"
#include "layers/surfacewater/xflowreportdialog.h"
#include "layers/surfacewater/xswqreportdialog.h"
#include "layers/surfacewater/xswstationitem.h"
#include "layers/surfacewater/xswstationwindows.h"
#include "tree/xtreestate.h"

#include <memory>

XSWStationReports::Registry& XSWStationReports::Reports()
{
    static Registry registry;
    return registry;
}

QString XSWStationReports::ReportCommand(Report report)
{
    // ReportCount breaks out of the switch, so it and a value outside the enumeration both end at
    // the empty string.
    switch (report) {
    case StreamFlowReport: return QStringLiteral("Stream Flow");
    case EffluentReport: return QStringLiteral("Effluent/Water Supply");
    case WaterParameterReport: return QStringLiteral("Water Parameter");
    case ReportCount: break;
    }
    return QString();
}

QString XSWStationReports::ReportLogEntry(Report report)
{
    switch (report) {
    case StreamFlowReport: return QStringLiteral("XSWStationItem::FlowReport");
    case EffluentReport: return QStringLiteral("XSWStationItem::EffluentReport");
    case WaterParameterReport: return QStringLiteral("XSWStationItem::WaterQualityReport");
    case ReportCount: break;
    }
    return QString();
}

void XSWStationReports::RegisterReports()
{
    Registry& registry = Reports();
    // Makes a factory for one flow type. The number is captured by value because the factory
    // outlives this call; 1 and 2 below give two factories that differ only in what they pass to
    // SetFlowType.
    auto flow = [](int flowType) -> ReportFactory {
        return [flowType](QWidget* parent, ZSWStationData* data, Qt::WindowFlags flags) -> QDialog* {
            auto* dialog = new XFlowReportDialog(parent, flags);
            dialog->SetStationData(data);
            // initialize() opens the dialog with this flow type.
            dialog->SetFlowType(flowType);
            return dialog;
        };
    };
    registry.reports[StreamFlowReport] = flow(1);
    registry.reports[EffluentReport] = flow(2);
    registry.reports[WaterParameterReport] = [](QWidget* parent, ZSWStationData* data,
                                                Qt::WindowFlags flags) -> QDialog* {
        auto* dialog = new XSWQReportDialog(parent, flags);
        dialog->SetStationData(data);
        return dialog;
    };
    // The collection's Export menu opens the same dialogs over its stations.
    static_assert(int(XSWStationWindows::FlowReport) == int(StreamFlowReport)
                      && int(XSWStationWindows::EffluentReport) == int(EffluentReport)
                      && int(XSWStationWindows::WaterQualityReport) == int(WaterParameterReport),
                  "the two report numberings");
    XSWStationWindows::WindowRegistry& windows = XSWStationWindows::Windows();
    for (int kind = 0; kind < ReportCount; ++kind) {
        // The factory is looked up when the dialog is asked for, not now, so a later change in
        // Reports() is followed. A null item gives a null dialog.
        windows.reports[kind] = [kind](QWidget* parent, XSWStationItem* item, Qt::WindowFlags flags) -> QDialog* {
            return item ? Reports().reports[kind](parent, item->StationData(), flags) : nullptr;
        };
    }
}

bool XSWStationReports::Run(Report report, ZSWStationData* data, QWidget* parent)
{
    // The range test comes first because the last test indexes the table by report. An empty
    // factory counts as not registered.
    if (report < 0 || report >= ReportCount || !data || !Reports().reports[report])
        return false;
    // Owned here although it has a parent: the dialog is deleted on return, and Qt then takes it
    // off the parent's children.
    std::unique_ptr<QDialog> dialog(Reports().reports[report](
        parent, data, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint));
    if (!dialog)
        return false;
    dialog->setModal(true);
    XSiteWindows::Call(dialog.get(), "initialize");
    dialog->exec();
    // Logged once the dialog has closed, whatever its result.
    XTreeState::Current().WriteRunTimeLog(ReportLogEntry(report));
    return true;
}
