/*
 * Takes the options for a well export, checks that there is something to export, and writes the
 * two sheets. The check boxes are kept in the collection's WellReportData, read by initialize and
 * written by StoreOptions. PrepareExport has to succeed before WriteSheets, because the second
 * sheet reads the perforations that it has the collection load. ReportedWells reads the check box
 * anew at each call, so the choice has to stay the same between these two steps. Both sheets build
 * their header in AddWellSheet and their leading cells in WriteIdentity, which must agree on the
 * columns.
 */
#include "layers/groundwater/xwellconstructionreportdialog.h"

#include "data/book/book.h"
#include "data/book/format.h"
#include "data/book/sheet.h"
#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/groundwater/xgroundwaterstate.h"
#include "layers/wells/wellreportdata.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "service/dbgwlbytimeperioddata.h"
#include "service/dbwellperforationdata.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>

using Spreadsheet::Sheet;

namespace {
// Stands for a missing length or depth. It is compared exactly, so the test has to come before the
// conversion: -999999 times a factor of 0.3048 would no longer match and would be written as a
// real length.
constexpr double kMissing = -999999;

QString BlankWhenEmpty(const QString& text)
{
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

// A converted length: "no data" for a missing one.
void WriteLength(Sheet* sheet, int row, int col, double value, double factor)
{
    if (value == kMissing)
        sheet->WriteStr(row, col, QStringLiteral("no data"));
    else
        sheet->WriteNum(row, col, XUtility::Round(value * factor, 2));
}
} // namespace

// cbDisplayResult and the two buttons are inherited and only placed here, while
// cbExportSelectedWellsOnly is created here. Qt frees the child widgets and layouts together with
// the dialog.
XWellConstructionReportDialog::XWellConstructionReportDialog(QWidget* parent, Qt::WindowFlags flags)
    : XGWReportDialog(parent, flags, QStringLiteral("XWellConstructionReportDialog"), QSize(436, 228),
                      {QStringLiteral("Export Well Data"), QString()})
{
    QGridLayout* grid = CreateGrid();
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    options->setObjectName(QStringLiteral("groupBox"));
    auto* optionsGrid = new QGridLayout(options);
    optionsGrid->setObjectName(QStringLiteral("gridLayout"));
    optionsGrid->setSpacing(6);
    optionsGrid->setContentsMargins(11, 11, 11, 11);
    optionsGrid->addWidget(cbDisplayResult, 0, 0);
    cbExportSelectedWellsOnly = new QCheckBox(
        QStringLiteral("Export Data of Selected Wells Only \n(Uncheck this box to export data of all displayed wells)"),
        options);
    cbExportSelectedWellsOnly->setObjectName(QStringLiteral("cbExportSelectedWellsOnly"));
    optionsGrid->addWidget(cbExportSelectedWellsOnly, 1, 0);
    grid->addWidget(options, 0, 0);
    grid->addItem(new QSpacerItem(16, 45, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    QHBoxLayout* buttons = CreateButtonRow();
    buttons->addItem(new QSpacerItem(440, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(buttonSaveReport);
    buttons->addWidget(buttonCancel);
    grid->addLayout(buttons, 2, 0);
}

XWellConstructionReportDialog::~XWellConstructionReportDialog() = default;

// Gives a reference into the collection, not a copy, so what StoreOptions writes is what the next
// initialize on the same collection reads.
WellReportData& XWellConstructionReportDialog::ReportOptions(ZStationData& data) const
{
    return data.constructionReportData;
}

void XWellConstructionReportDialog::initialize()
{
    if (!StationData())
        return;
    const WellReportData& options = ReportOptions(*StationData());
    // secondOption tells whether options were ever stored. While it is 0 both boxes start checked,
    // whatever the other two fields hold; once StoreOptions has set it to 1, a firstOption of 0
    // leaves cbDisplayResult unchecked.
    const bool stored = options.secondOption != 0;
    cbDisplayResult->setChecked(!stored || options.firstOption != 0);
    cbExportSelectedWellsOnly->setChecked(!stored || options.thirdOption != 0);
}

void XWellConstructionReportDialog::StoreOptions()
{
    WellReportData& options = ReportOptions(*StationData());
    options.firstOption = cbDisplayResult->isChecked() ? 1 : 0;
    options.secondOption = 1;
    options.thirdOption = cbExportSelectedWellsOnly->isChecked() ? 1 : 0;
}

QList<const WellData*> XWellConstructionReportDialog::ReportedWells() const
{
    // The pointers go into wellDataMap itself, so the list has to be used before wells are removed
    // from the map.
    QList<const WellData*> wells;
    const bool selectedOnly = cbExportSelectedWellsOnly->isChecked();
    for (const WellData& well : StationData()->wellDataMap) {
        // A hidden well is left out even when it is selected. With the box unchecked the selection
        // no longer counts, but the well must still be shown.
        if (well.IsShown && (well.IsSelected || !selectedOnly))
            wells.append(&well);
    }
    return wells;
}

bool XWellConstructionReportDialog::PrepareExport(const QString&)
{
    const QList<const WellData*> wells = ReportedWells();
    if (wells.isEmpty()) {
        // Nothing to fetch is not a connection problem.
        XMessageSink::Show(XMessageSink::Critical,
                           cbExportSelectedWellsOnly->isChecked()
                               ? QStringLiteral("No wells have been selected.")
                               : QStringLiteral("No wells are displayed; there is nothing to export."),
                           QStringLiteral("Error"));
        return false;
    }
    QStringList ids;
    for (const WellData* well : wells)
        ids << QString::number(well->WellID);
    // Asks for the perforations of just the wells chosen above. WritePerforations makes no request
    // itself and reads the collection's perforationRetriever, so the load has to happen here.
    if (!StationData()->LoadPerforationData(ids)) {
        XMessageSink::Show(XMessageSink::Critical,
                           QStringLiteral("Failed to retrieve the well perforation data!\nIt might be caused by "
                                          "temporary Internet connection problems. Please try again at a later time."),
                           QStringLiteral("Error"));
        return false;
    }
    return true;
}

void XWellConstructionReportDialog::WriteSheets(Spreadsheet::Book* book, const Formats& formats,
                                                QStringList* unconverted, const std::function<void(int)>& advance)
{
    // The whole wells sheet counts as one progress call, however many wells it holds; the
    // perforation sheet reports its own progress.
    WriteWells(book, ReportedWells(), formats, unconverted);
    advance(0);
    WritePerforations(book, formats, advance);
}

QStringList XWellConstructionReportDialog::IdentityTitles() const
{
    // Must give as many titles, in the same order, as WriteIdentity writes cells: six for
    // organisation 14 with its two agency columns, otherwise five with one column titled after the
    // selected alias source.
    QStringList titles{QStringLiteral("Well ID")};
    if (Organization14())
        titles << QStringLiteral("AGCY ID") << QStringLiteral("AGCY XREF ID");
    else
        titles << XWellsState::Current().wellAliasSources.value(
            QString::number(StationData()->wellFiltrationOptionsData.SelectedWellAliasID));
    titles << QStringLiteral("Well Name") << QStringLiteral("Owner") << QStringLiteral("Status");
    return titles;
}

int XWellConstructionReportDialog::WriteIdentity(Sheet* sheet, int row, const WellData& well,
                                                 const QString& missingAgency, bool statusBlank)
{
    const QString id = QString::number(well.WellID);
    int c = 0;
    sheet->WriteStr(row, c++, id);
    if (Organization14()) {
        const XGroundwaterState& state = XGroundwaterState::Current();
        // The order of the lists matches the two agency titles. An empty name is replaced by
        // missingAgency, which is "NA" on the wells sheet and "N/A" on the perforation sheet.
        for (XGroundwaterState::List list : {XGroundwaterState::AgcyIds, XGroundwaterState::AgcyXrefIds}) {
            const QString value = state.Name(list, id);
            sheet->WriteStr(row, c++, value.isEmpty() ? missingAgency : value);
        }
    } else {
        sheet->WriteStr(row, c++, StationData()->wellAliasList.idToName.value(id).simplified());
    }
    sheet->WriteStr(row, c++, BlankWhenEmpty(well.Name));
    sheet->WriteStr(row, c++, BlankWhenEmpty(well.Owner));
    const QString status = ZStationData::GetWellLookupName(well.StatusID, 0);
    sheet->WriteStr(row, c++, statusBlank ? BlankWhenEmpty(status) : status);
    return c;
}

Sheet* XWellConstructionReportDialog::AddWellSheet(Spreadsheet::Book* book, const QString& name, int lastColumn,
                                                   std::initializer_list<const char*> lengthTitles,
                                                   const QStringList& furtherTitles, const Formats& formats)
{
    Sheet* sheet = book->AddSheet(name);
    // A refused sheet is passed on as null and the caller then skips only that sheet, so the other
    // one can still be written.
    if (!sheet)
        return nullptr;
    sheet->SetCol(0, 3, 18);
    // Organisation 14 has one identity column more, which moves the later columns right by one:
    // with lastColumn 12 the range is 4 to 12, or 4 to 13 for that organisation.
    sheet->SetCol(4, lastColumn + (Organization14() ? 1 : 0), 14);
    const QString unit = LengthUnitText();
    QStringList titles = IdentityTitles();
    titles << QStringLiteral("Latitude") << QStringLiteral("Longitude");
    for (const char* title : lengthTitles)
        titles << QString::fromLatin1(title).arg(unit);
    WriteHeaderRow(sheet, 0, titles + furtherTitles, formats);
    return sheet;
}

void XWellConstructionReportDialog::WriteWells(Spreadsheet::Book* book, const QList<const WellData*>& wells,
                                               const Formats& formats, QStringList* unconverted)
{
    Sheet* sheet = AddWellSheet(book, QStringLiteral("Wells"), 14,
                                {"GS Elevation %1", "RP Elevation %1", "Well Depth %1", "Min Perforated Depth %1",
                                 "Max Perforated Depth %1", "Sustainability Metric (Depth from RP) %1",
                                 "Pumping Threshold (Depth from RP) %1"},
                                {QStringLiteral("Completion Date"), QStringLiteral("Selected GWL"),
                                 QStringLiteral("DateTime of Selected GWL")},
                                formats);
    if (!sheet)
        return;
    const DBGWLByTimePeriodData* levels = XWellsState::Current().StoredLevels();
    int row = 1;
    for (const WellData* well : wells) {
        int c = WriteIdentity(sheet, row, *well, QStringLiteral("NA"), true);
        sheet->WriteNum(row, c++, well->Latitude);
        sheet->WriteNum(row, c++, well->Longitude);
        bool converted = true;
        // The factor depends on the unit each well is stored in. When the unit cannot be
        // converted, the well's id is noted in unconverted and the row is still written with the
        // factor returned.
        const double factor = ZStationData::LengthUnitFactor(well->LengthUnitID, &converted);
        if (!converted)
            unconverted->append(QString::number(well->WellID));
        // Same order as the length titles passed to AddWellSheet above. Values and titles are
        // matched by position only, so a change to one list needs the same change in the other.
        for (double value : {well->GroundSurfaceElevation, well->ReferencePointElevation, well->WellDepth,
                             well->MinPerforatedDepth, well->MaxPerforatedDepth, well->MetricLevel,
                             well->ThresholdLevel})
            WriteLength(sheet, row, c++, value, factor);
        // An invalid date and any date in the year 1800 both count as missing. Other dates are
        // written as text, 9 March 2015 as 03/09/2015.
        if (!well->CompletionDate.isValid() || well->CompletionDate.date().year() == 1800)
            sheet->WriteStr(row, c++, QStringLiteral("no data"));
        else
            sheet->WriteStr(row, c++, well->CompletionDate.toString(QStringLiteral("MM/dd/yyyy")), formats.date);
        // Looks up the well's record for the time period held in levels. Without stored levels, or
        // without a record for this well, both level cells get "no data".
        const GWLByTimePeriodRecord* level = levels ? levels->FindRecord(levels->timePeriodId, well->WellID) : nullptr;
        if (level) {
            sheet->WriteNum(row, c++, XUtility::Round(level->GWLElevation, 2));
            sheet->WriteNum(row, c++, XUtility::SecondsToExcelDate(level->GWLDateTime), formats.date);
        } else {
            sheet->WriteStr(row, c++, QStringLiteral("no data"));
            sheet->WriteStr(row, c++, QStringLiteral("no data"));
        }
        ++row;
    }
}

void XWellConstructionReportDialog::WritePerforations(Spreadsheet::Book* book, const Formats& formats,
                                                      const std::function<void(int)>& advance)
{
    const QString unit = LengthUnitText();
    Sheet* sheet = AddWellSheet(book, QStringLiteral("Perforation_Details"), 12,
                                {"GS Elevation %1", "RP Elevation %1", "Well Depth %1"},
                                {QStringLiteral("Perforation Interval"),
                                 QStringLiteral("Perforation Depth (Top) %1").arg(unit),
                                 QStringLiteral("Perforation Depth (Bottom) %1").arg(unit)},
                                formats);
    if (!sheet)
        return;
    const QSharedPointer<DBWellPerforationData> retriever = StationData()->perforationRetriever;
    if (!retriever) {
        sheet->WriteStr(1, 0, QStringLiteral("no data"));
        return;
    }
    const std::vector<WellPerforationData>& intervals = retriever->perforations;
    // Progress is reported only for two or more intervals: first their number, then a call with 0
    // after each written row.
    if (intervals.size() > 1)
        advance(int(intervals.size()));
    int row = 1;
    for (const WellPerforationData& interval : intervals) {
        // The map is keyed by the well id as text. An interval whose well is not in the collection
        // is skipped before row is raised, so it leaves no empty row.
        const auto it = StationData()->wellDataMap.constFind(QString::number(interval.WellID));
        if (it == StationData()->wellDataMap.constEnd())
            continue;
        const WellData& well = it.value();
        int c = WriteIdentity(sheet, row, well, QStringLiteral("N/A"), false);
        double latitude = 0, longitude = 0;
        XUtility::MapToGeodetic(well.MapX, well.MapY, QStringLiteral("WGE"), latitude, longitude,
                                QStringLiteral("WGE"));
        sheet->WriteNum(row, c++, latitude);
        sheet->WriteNum(row, c++, longitude);
        // No conversion flag is asked for here; the ids of unconverted wells are collected while
        // the wells sheet is written.
        const double factor = ZStationData::LengthUnitFactor(well);
        for (double value : {well.GroundSurfaceElevation, well.ReferencePointElevation, well.WellDepth})
            WriteLength(sheet, row, c++, value, factor);
        sheet->WriteNum(row, c++, interval.IntervalNumber);
        for (float depth : {interval.DepthTop, interval.DepthBottom}) {
            // A float holds -999999 exactly, so this comparison works. A missing depth leaves its
            // cell empty but c still moves on: with five identity columns, a missing top leaves
            // column 11 empty and the bottom still lands in column 12.
            if (depth != float(kMissing))
                sheet->WriteNum(row, c, XUtility::Round(depth * factor, 2));
            ++c;
        }
        ++row;
        if (intervals.size() > 1)
            advance(0);
    }
}
