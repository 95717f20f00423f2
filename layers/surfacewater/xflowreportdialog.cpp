/*
 * Lays out the export dialog for one flow type and writes one station's sheet at a time: heading
 * rows, column headers, then a row for each record of that type that lies in the period and isn't
 * dubious. initialize() fixes the flow type, which then decides the window title, the default
 * period, the unit text and the conversion factor. CanExport() empties the list of unreadable
 * stations, WriteStationSheet() fills it and ExportNotice() reports it, so they belong in that
 * order.
 */
#include "layers/surfacewater/xflowreportdialog.h"

#include "data/book/sheet.h"
#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/common/xsitelookupstate.h"
#include "layers/surfacewater/xsurfacewaterstate.h"
#include "layers/surfacewater/zswstationdata.h"
#include "service/dbswflowdata.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>

using Spreadsheet::Sheet;

XFlowReportDialog::XFlowReportDialog(QWidget* parent, Qt::WindowFlags flags) : XSWReportDialog(parent, flags)
{
    setObjectName(QStringLiteral("XFlowReportDialog"));
    resize(400, 188);
    CreateControls();
    QGridLayout* grid = CreateGrid();
    QWidget* period = CreatePeriodGroup();
    period->layout()->setObjectName(QStringLiteral("hboxLayout"));
    grid->addWidget(period, 0, 0);
    grid->addItem(new QSpacerItem(16, 35, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    QHBoxLayout* buttons = CreateButtonRow();
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addWidget(cbDisplayResult);
    buttons->addItem(new QSpacerItem(90, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(buttonSaveReport);
    buttons->addWidget(buttonCancel);
    grid->addLayout(buttons, 2, 0);
    // Sets a title that names no flow type; it stands until initialize() knows the type and
    // replaces it.
    languageChange();
}

XFlowReportDialog::~XFlowReportDialog() = default;

void XFlowReportDialog::languageChange()
{
    setWindowTitle(QStringLiteral("Export Surface Water Flow Data"));
}

QString XFlowReportDialog::UnitText(int flowType)
{
    if (XSiteLookupState::Current().unitSystem == 1)
        return flowType == 1 ? QStringLiteral("[cfs]") : QStringLiteral("[MGD]");
    return QStringLiteral("[m^3/sec]");
}

void XFlowReportDialog::initialize(int flowtypeid)
{
    m_flowType = flowtypeid;
    if (flowtypeid == 1)
        setWindowTitle(QStringLiteral("Export Stream Flow Data"));
    else if (flowtypeid == 2)
        setWindowTitle(QStringLiteral("Export Effluent/Water Supply Data"));
    else
        XMessageSink::Show(XMessageSink::Critical, QStringLiteral("FlowType %1 is not supported!").arg(flowtypeid),
                           QStringLiteral("Error"));
    ZSWStationData* data = StationData();
    if (!data)
        return;
    const chartOptions& window = flowtypeid == 1 ? data->streamFlowChartOptions : data->effluentChartOptions;
    // The chart window of this flow type goes in along with the stored settings. Slot 0 is shared,
    // so a period stored from a stream flow export is also what an effluent export restores from.
    RestorePeriod(data->reportSettings[0], window.x0, window.x1);
}

void XFlowReportDialog::StoreOptions()
{
    if (StationData())
        StorePeriod(StationData()->reportSettings[0]);
}

bool XFlowReportDialog::CanExport()
{
    // Without this, stations that failed in an earlier export from the same dialog would be named
    // again in the next notice.
    m_failedStations.clear();
    return true;
}

QString XFlowReportDialog::ExportNotice() const
{
    if (m_failedStations.isEmpty())
        return QString();
    return QStringLiteral("The flow data of these stations could not be read; their sheets say so: ")
           + m_failedStations.join(QStringLiteral(", "));
}

void XFlowReportDialog::WriteStationSheet(Sheet* sheet, const SWStationData& station, const Formats& formats,
                                          QStringList* unconverted)
{
    sheet->SetCol(0, 0, 30);
    sheet->SetCol(1, 1, 20);
    sheet->SetCol(2, 2, 60);
    sheet->SetMerge(0, 0, 0, 2);
    sheet->WriteStr(0, 0, QStringLiteral("Surface Water Flow"), formats.title);
    WriteHeaderRow(sheet, 1, QStringLiteral("Time Range"), PeriodText(), nullptr, 2);
    // The row goes in by pointer so that the station rows can move it; all that follows is placed
    // relative to where they end.
    int row = 2;
    WriteStationRows(sheet, &row, station, formats, 2);
    sheet->SetMerge(row, row, 0, 2);
    ++row;
    sheet->WriteStr(row, 0, QStringLiteral("Date/Time"), formats.header);
    if (m_flowType == 1 || m_flowType == 2)
        sheet->WriteStr(row, 1, QStringLiteral("Flow %1").arg(UnitText(m_flowType)), formats.header);
    sheet->WriteStr(row, 2, QStringLiteral("Measurement Type"), formats.header);
    ++row;
    // Compared with the row counter at the end to tell whether a record was written.
    const int first = row;

    const XSiteLookupState& state = XSiteLookupState::Current();
    // The factor holds for the whole station, so it is fetched once, ahead of the records. For a
    // flow type other than 1 or 2 it stays 1.0 and values go out as stored.
    double factor = 1.0;
    bool converted = true;
    if (m_flowType == 1)
        factor = station.GetStreamFlowUnitFactor(state.unitSystem, state.unitConversion, &converted);
    else if (m_flowType == 2)
        factor = station.GetEffluentFlowUnitFactor(state.unitSystem, state.unitConversion, &converted);
    const QString id = QString::number(station.SWStationID);
    const QSharedPointer<DBSWFlowData> flows = StationData()->GetFlowData(id);
    if (flows && flows->status == dataRetriever::Failed) {
        // Not "no data": the user learns which stations could not be read.
        sheet->WriteStr(row, 0, QStringLiteral("The flow data of this station could not be read."));
        m_failedStations << id;
        return;
    }
    const double start = PeriodStart();
    const double end = PeriodEnd();
    const XSurfaceWaterState& lists = XSurfaceWaterState::Current();
    bool anyUnconverted = false;
    if (flows) {
        for (const FlowRecord& record : flows->Records) {
            // Dubious records stay out of the export even when the viewer is set to show them.
            if (record.IsDubious != 0 || record.FlowTypeID != m_flowType)
                continue;
            // Records carry milliseconds, the period seconds. A record exactly on the start or the
            // end of the period is kept.
            const double seconds = record.MeasurementDateTime / 1000.0;
            if (seconds < start || seconds > end)
                continue;
            const QDateTime when = XUtility::SecondsToDateTime(seconds);
            const QDate day = when.date();
            // The date's serial number plus the time as a fraction of a day: 06:00 is 21600
            // seconds, and 21600 / 86400 adds 0.25. The integer division by 1000 drops the
            // milliseconds.
            sheet->WriteNum(row, 0,
                            XUtility::ToExcelSerialDate(day.day(), day.month(), day.year())
                                + (when.time().msecsSinceStartOfDay() / 1000) / 86400.0,
                            formats.date);
            sheet->WriteNum(row, 1, record.FlowValue * factor);
            const QString type =
                lists.Name(XSurfaceWaterState::FlowMeasurementTypes, QString::number(record.MeasurementTypeID));
            sheet->WriteStr(row, 2, type.isEmpty() ? QStringLiteral("N/A") : type);
            // Noted only when a row is written, so a station without records in the period isn't
            // listed as unconverted.
            anyUnconverted = anyUnconverted || !converted;
            ++row;
        }
    }
    if (anyUnconverted)
        unconverted->append(id);
    // Reached with a null result as well as with records that were all filtered out.
    if (row == first)
        sheet->WriteStr(first, 0, QStringLiteral("no data"));
}
