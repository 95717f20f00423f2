/*
 * Builds the dialog for exporting water levels and writes one well's table into a sheet. The
 * period group, the buttons and the header writing come from the base class, which gets this
 * report's own options through ReportOptions. WriteTable fetches the well's levels, filters them
 * by period and dubious mark, converts lengths and reports whether it wrote a row.
 */
#include "layers/groundwater/xgroundwaterlevelreportdialog.h"

#include "data/book/book.h"
#include "data/book/format.h"
#include "data/book/sheet.h"
#include "data/xutility.h"
#include "layers/groundwater/xgroundwaterstate.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/zstationdata.h"
#include "service/dbgwlelevationdata.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

XGroundwaterLevelReportDialog::XGroundwaterLevelReportDialog(QWidget* parent, Qt::WindowFlags flags)
    : XGWReportDialog(parent, flags, QStringLiteral("XGroundwaterLevelReportDialog"), QSize(394, 241),
                      {QStringLiteral("Export Groundwater Level Data"), QStringLiteral("Groundwater Level Elevation")})
{
    QGridLayout* grid = CreateGrid();
    grid->addWidget(CreatePeriodGroup(), 0, 0);
    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    options->setObjectName(QStringLiteral("groupBox_2"));
    auto* optionsLayout = new QHBoxLayout(options);
    optionsLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    optionsLayout->addWidget(cbDisplayResult);
    grid->addWidget(options, 1, 0);
    // The expanding spacer takes up spare height, so the groups above keep their size when the
    // dialog grows.
    grid->addItem(new QSpacerItem(16, 35, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
    auto* note = new QLabel(QStringLiteral("Note: Only data of the selected well(s) will be exported. "), this);
    note->setObjectName(QStringLiteral("label"));
    grid->addWidget(note, 3, 0);
    QHBoxLayout* buttons = CreateButtonRow();
    buttons->addItem(new QSpacerItem(440, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(buttonSaveReport);
    buttons->addWidget(buttonCancel);
    grid->addLayout(buttons, 4, 0);
}

XGroundwaterLevelReportDialog::~XGroundwaterLevelReportDialog() = default;

WellReportData& XGroundwaterLevelReportDialog::ReportOptions(ZStationData& data) const
{
    return data.levelReportData;
}

bool XGroundwaterLevelReportDialog::WriteTable(Spreadsheet::Sheet* sheet, int row, const WellData& well,
                                               const Formats& formats, QStringList* unconverted)
{
    const QString unit = LengthUnitText();
    // These five titles belong to columns 0 to 4 written below, and LastTitleColumn returns 4; a
    // new column changes all three.
    const QStringList headers{QStringLiteral("Date/Time"), QStringLiteral("GWL Elevation %1").arg(unit),
                              QStringLiteral("Depth from RP to GWL Elevation %1").arg(unit),
                              QStringLiteral("Vertical Datum"), QStringLiteral("Well Activity")};
    WriteHeaderRow(sheet, row, headers, formats);
    const QSharedPointer<DBGWLElevationData> levels =
        StationData()->GetGWLElevationData(QString::number(well.WellID), false);
    // The header row is already in the sheet at this point; false tells the caller that no data
    // row followed.
    if (!levels)
        return false;
    bool converted = true;
    const double factor = ZStationData::LengthUnitFactor(levels->unitId, &converted);
    // The well is noted for the caller, and its rows are still written with the factor that was
    // returned.
    if (!converted)
        unconverted->append(QString::number(well.WellID));
    const double start = PeriodStart();
    const double end = PeriodEnd();
    const XGroundwaterState& state = XGroundwaterState::Current();
    int written = 0;
    for (const GWLElevationRecord& r : qAsConst(levels->records)) {
        // Records hold milliseconds, the period seconds. Both ends of the period are included.
        const double t = r.MeasurementDateTime / 1000.0;
        if (r.IsDubious != 0 || t < start || t > end)
            continue;
        const QDateTime when = XUtility::SecondsToDateTime(t);
        const QDate day = when.date();
        // A serial date counts whole days, with the time of day as a fraction: 18:00 is 64800 /
        // 86400 = 0.75. Milliseconds are divided by 1000 first.
        const double serial = XUtility::ToExcelSerialDate(day.day(), day.month(), day.year())
                              + when.time().msecsSinceStartOfDay() / 1000.0 / 86400.0;
        // The counter grows only for records that passed the filter, so skipped ones leave no
        // blank lines. The first lands at row + 1, just below the header.
        const int at = row + 1 + written++;
        sheet->WriteNum(at, 0, serial, formats.date);
        sheet->WriteNum(at, 1, r.GWLElevation * factor);
        sheet->WriteNum(at, 2, r.Depth * factor);
        // The lookup lists are keyed by text, hence the conversion of the ids.
        sheet->WriteStr(at, 3, state.Name(XGroundwaterState::VerticalDatums, QString::number(r.VerticalDatumId)));
        sheet->WriteStr(at, 4, state.Name(XGroundwaterState::WellActivities, QString::number(r.WellActivityId)));
    }
    // Also false when the well has levels but all are dubious or outside the period.
    return written > 0;
}
