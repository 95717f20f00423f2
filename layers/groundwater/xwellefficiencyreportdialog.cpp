/*
 * Fills in the parts of a period report that are specific to pump tests, a well's elevation rows
 * and its table of tests. WriteElevationRows converts to feet and moves the caller's row on, while
 * WriteTable puts its header at the row it is given and the tests directly below. The period
 * limits and the collection come from the base class. WriteTable's result tells whether at least
 * one test was written.
 */
#include "layers/groundwater/xwellefficiencyreportdialog.h"

#include "data/book/sheet.h"
#include "data/xutility.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "service/dbwellefficiencydata.h"

namespace {
// The unit id handed to UnitFactor as the target, matching the "(ft)" in the elevation labels.
constexpr int kFeet = 85;
}

XWellEfficiencyReportDialog::XWellEfficiencyReportDialog(QWidget* parent, Qt::WindowFlags flags)
    : XGWPeriodReportDialog(parent, flags, QStringLiteral("XWellEfficiencyReportDialog"), QSize(380, 190),
                            {QStringLiteral("Export Well Efficiency Data"), QStringLiteral("Well Efficiency")},
                            QStringLiteral("gridLayout_2"))
{
}

XWellEfficiencyReportDialog::~XWellEfficiencyReportDialog() = default;

void XWellEfficiencyReportDialog::WriteElevationRows(Spreadsheet::Sheet* sheet, int* row, const WellData& well,
                                                     const Formats& formats, QStringList* unconverted)
{
    const XWellsState& state = XWellsState::Current();
    double factor = 1.0;
    // A unit that cannot be converted does not stop the rows: the well's id is noted and both
    // elevations are still written with the factor as it stands.
    if (!state.UnitFactor(well.LengthUnitID, kFeet, &factor))
        unconverted->append(QString::number(well.WellID));
    WriteElevation(sheet, (*row)++, QStringLiteral("Ground Surface Elevation (ft):"), well.GroundSurfaceElevation,
                   factor, formats);
    WriteElevation(sheet, (*row)++, QStringLiteral("Reference Point Elevation (ft):"), well.ReferencePointElevation,
                   factor, formats);
}

bool XWellEfficiencyReportDialog::WriteTable(Spreadsheet::Sheet* sheet, int row, const WellData& well,
                                             const Formats& formats, QStringList*)
{
    WriteHeaderRow(sheet, row,
                   {QStringLiteral("Test Date"), QStringLiteral("Discharge Pressure [PSI]"),
                    QStringLiteral("Discharge Head [ft]"), QStringLiteral("Static Level [ft]"),
                    QStringLiteral("Pumping Level [ft]"), QStringLiteral("Friction Loss [ft]"),
                    QStringLiteral("Pumping Rate [GPM]"), QStringLiteral("Power Input [KW]"),
                    QStringLiteral("Power Input [HP]"), QStringLiteral("Motor Efficiency [%]"),
                    QStringLiteral("Motor HP"), QStringLiteral("Motor Load [%]"), QStringLiteral("Total head [ft]"),
                    QStringLiteral("Pump Efficiency [%]"), QStringLiteral("Overall Efficiency [%]"),
                    QStringLiteral("Comments")},
                   formats);
    const QSharedPointer<DBWellEfficiencyData> tests =
        StationData()->GetWellEfficiencyData(QString::number(well.WellID));
    // The header is already on the sheet at this point, so a well without tests keeps an empty
    // table.
    if (!tests)
        return false;
    const double start = PeriodStart();
    const double end = PeriodEnd();
    int written = 0;
    for (const WellEfficiencyRecord& r : tests->records) {
        // TestDate is in milliseconds and the period limits are in seconds: 1600000000000 becomes
        // 1600000000. Tests exactly on either limit are kept.
        const double t = r.TestDate / 1000.0;
        if (r.IsDubious || t < start || t > end)
            continue;
        // Counts written tests, not records read, so skipped ones leave no gap: with the header in
        // row 6, the third kept test goes to row 9.
        const int at = row + 1 + written++;
        const QDate day = XUtility::SecondsToDateTime(t).date();
        sheet->WriteNum(at, 0, XUtility::ToExcelSerialDate(day.day(), day.month(), day.year()), formats.date);
        // Same order as header columns 1 to 14. Two values are derived: pressure times 2.31 gives
        // feet of water, so 100 PSI is 231 ft, and kilowatts times 1.341 give horsepower, so 10 KW
        // is 13.41 HP.
        const double values[14] = {r.DischargePressure, r.DischargePressure * 2.31, r.StaticLevel, r.PumpingLevel,
                                   r.FrictionLoss,      r.PumpingRate,             r.KWInput,     r.KWInput * 1.341,
                                   r.MotorEfficiency,   r.MotorHP,                 r.MotorLoad,   r.TotalHead,
                                   r.PumpEfficiency,    r.OverallEfficiency};
        for (int c = 0; c < 14; ++c)
            sheet->WriteNum(at, c + 1, XUtility::Round(values[c], 2));
        sheet->WriteStr(at, 15, r.Comments);
    }
    return written > 0;
}
