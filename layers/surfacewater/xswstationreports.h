#pragma once
// The report dialogs of a surface-water station collection, as the
// collection's Export menu offers them: "Stream Flow" (the flow report of
// flow type 1), "Effluent/Water Supply" (flow type 2) and "Water Parameter"
// (the water-quality report). A kind without a registration is not offered.

#include <QString>
#include <Qt>

#include <functional>

class QDialog;
class QWidget;
class ZSWStationData;

namespace XSWStationReports {

enum Report { StreamFlowReport, EffluentReport, WaterParameterReport, ReportCount };

// A report dialog for the collection, its collection and flow type set;
// the runner calls its initialize() and runs it.
using ReportFactory = std::function<QDialog*(QWidget* parent, ZSWStationData* data, Qt::WindowFlags flags)>;

struct Registry
{
    ReportFactory reports[ReportCount];
};

// The one registry; the program fills it at start-up, tests as they need.
Registry& Reports();

// The Export menu's entry text of a report.
QString ReportCommand(Report report);
// The run-time log's entry of a report ("XSWStationItem::FlowReport", ...).
QString ReportLogEntry(Report report);

// Registers the flow and water-quality report dialogs.
void RegisterReports();

// Makes the registered dialog of the kind over parent, initialises and runs
// it modally, deletes it and logs the command; false when the kind has no
// registration or there is no collection.
bool Run(Report report, ZSWStationData* data, QWidget* parent);

} // namespace XSWStationReports
