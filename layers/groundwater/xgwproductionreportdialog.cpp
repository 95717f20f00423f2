/*
 * Writes one well's production records as a table of volume, average daily rate, start and end
 * day, method and provider. WriteTable converts the volumes with a single factor per well, filters
 * the records by the reporting period, and turns codes into names through the installed
 * groundwater state. Its result tells whether at least one record was written, whereas the header
 * row is written in either case.
 */
#include "layers/groundwater/xgwproductionreportdialog.h"

#include "data/book/sheet.h"
#include "data/xutility.h"
#include "layers/groundwater/xgroundwaterstate.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "service/dbgwproductiondata.h"

XGWProductionReportDialog::XGWProductionReportDialog(QWidget* parent, Qt::WindowFlags flags)
    : XGWPeriodReportDialog(parent, flags, QStringLiteral("XGWProductionReportDialog"), QSize(378, 186),
                            {QStringLiteral("Export Groundwater Production Data"), QStringLiteral("Groundwater Production")})
{
}

XGWProductionReportDialog::~XGWProductionReportDialog() = default;

bool XGWProductionReportDialog::WriteTable(Spreadsheet::Sheet* sheet, int row, const WellData& well,
                                           const Formats& formats, QStringList* unconverted)
{
    const bool metric = XWellsState::Current().unitSystem == 2;
    const QString volumeUnit = metric ? QStringLiteral("[m^3]") : QStringLiteral("[acre-ft]");
    const QString rateUnit = metric ? QStringLiteral("[m^3/day]") : QStringLiteral("[acre-ft/day]");
    const QStringList headers{QStringLiteral("Production Volume %1").arg(volumeUnit),
                              QStringLiteral("Production Rate %1").arg(rateUnit), QStringLiteral("Start Date"),
                              QStringLiteral("End Date"), QStringLiteral("Measurement Method"),
                              QStringLiteral("Data Provider")};
    WriteHeaderRow(sheet, row, headers, formats);
    const QSharedPointer<DBGWProductionData> periods =
        StationData()->GetGWProductionData(QString::number(well.WellID), false);
    if (!periods)
        return false;
    bool converted = true;
    const double factor = ZStationData::VolumeUnitFactor(periods->unitId, &converted);
    // A failed unit conversion does not stop the table: the well's id is noted for the caller and
    // the rows are still written with the factor returned.
    if (!converted)
        unconverted->append(QString::number(well.WellID));
    const double start = PeriodStart();
    const double end = PeriodEnd();
    const XGroundwaterState& state = XGroundwaterState::Current();
    // Drops the time of day, so two moments on the same date give the same serial number.
    auto serialDay = [](double seconds) {
        const QDate day = XUtility::SecondsToDateTime(seconds).date();
        return double(XUtility::ToExcelSerialDate(day.day(), day.month(), day.year()));
    };
    int written = 0;
    for (const GWProductionRecord& r : qAsConst(periods->records)) {
        // Record times are in milliseconds, while the period bounds and serialDay work in seconds.
        const double s = r.StartDateTime / 1000.0;
        const double e = r.EndDateTime / 1000.0;
        // A record that is not dubious is kept when its start or its end lies within the period,
        // both bounds included.
        if (r.IsDubious != 0 || !((s >= start && s <= end) || (e >= start && e <= end)))
            continue;
        // The header occupies row, so the first kept record goes to row + 1. Counting only kept
        // records leaves no gaps for skipped ones.
        const int at = row + 1 + written++;
        const double volume = r.Volume * factor;
        sheet->WriteNum(at, 0, volume);
        const double duration = e - s;
        // The rate is volume per day: 30 units over 864000 seconds is 30 / (864000 / 86400) = 3. A
        // zero or negative duration has no meaningful rate and would otherwise divide by zero or
        // change the sign.
        if (duration > 0)
            sheet->WriteNum(at, 1, volume / (duration / 86400.0));
        else
            sheet->WriteStr(at, 1, QStringLiteral("N/A"));
        sheet->WriteNum(at, 2, serialDay(s), formats.date);
        sheet->WriteNum(at, 3, serialDay(e), formats.date);
        sheet->WriteStr(at, 4, state.Name(XGroundwaterState::ProductionMethods, QString::number(r.MethodId)));
        sheet->WriteStr(at, 5, state.Name(XGroundwaterState::Organizations, QString::number(r.DataProviderId)));
    }
    return written > 0;
}
