/*
 * Writes a well collection into a workbook: one sheet listing the exported wells, then a sheet per
 * well with a header block and a table. SetStationItem supplies the collection that the other
 * methods read through m_data. WriteSheets picks the wells once and passes the same list through
 * both stages, so the sheets agree on which wells are exported. Derived reports supply the options
 * and the table through virtual methods, while the surrounding layout stays here. Wells whose
 * length unit cannot be converted are collected by id along the way, for the text of
 * UnconvertedNotice.
 */
#include "layers/groundwater/xgwreportdialog.h"

#include "charts/chartoptions.h"
#include "data/book/book.h"
#include "data/book/font.h"
#include "data/book/format.h"
#include "data/book/sheet.h"
#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/groundwater/xgroundwaterstate.h"
#include "layers/wells/wellreportdata.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "service/retrievercontext.h"
#include "service/retrieverprogress.h"
#include "tree/xtreestate.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QFileInfo>
#include <QPushButton>

#include <exception>

using Spreadsheet::Book;
using Spreadsheet::Format;
using Spreadsheet::Sheet;

namespace {
// Marks an elevation without a value. It is compared exactly, so the test must come before the
// unit factor is applied: a factor of 0.5 would turn it into -499999.5, which would pass as a real
// elevation.
constexpr double kMissing = -999999;

// Trims the ends and turns each inner run of white space, line breaks included, into one space: "
// North \n 7 " becomes "North 7", which suits a single cell.
QString Simplified(const QString& text) { return text.simplified(); }

} // namespace

XGWReportDialog::XGWReportDialog(QWidget* parent, Qt::WindowFlags flags, const QString& objectName,
                                 const QSize& size, const Titles& titles)
    : XSiteReportDialog(parent, flags), m_titles(titles)
{
    setObjectName(objectName);
    resize(size);
    CreateControls();
    // m_titles is already set by the initializer list. During construction this call reaches this
    // class's version, not an override in a derived report.
    languageChange();
}

XGWReportDialog::~XGWReportDialog() = default;

void XGWReportDialog::languageChange()
{
    setWindowTitle(m_titles.window);
}

void XGWReportDialog::SetStationItem(XStationItem* item)
{
    // Both pointers change together, and a null item clears both. Neither object is owned here, so
    // the collection must outlive its use by the dialog.
    m_item = item;
    m_data = item ? item->StationData() : nullptr;
}

QString XGWReportDialog::LengthUnitText()
{
    return XWellsState::Current().unitSystem == 2 ? QStringLiteral("[m]") : QStringLiteral("[ft]");
}

bool XGWReportDialog::Organization14()
{
    // Chooses the agency layout in three places that must stay in step: the names of the well
    // sheets, the columns of the "Wells" sheet and the header block of each well sheet.
    return XWellsState::Current().organizationID == 14;
}

void XGWReportDialog::initialize()
{
    ZStationData* data = m_data;
    if (!data)
        return;
    const chartOptions& window = DefaultWindow(*data);
    // The stored period and the fallback both come from the collection, so without one the method
    // has returned and the period is left alone.
    RestorePeriod(ReportOptions(*data), window.x0, window.x1);
}

void XGWReportDialog::StoreOptions()
{
    if (m_data)
        StorePeriod(ReportOptions(*m_data));
}

int XGWReportDialog::ExportCount() const
{
    return m_data ? m_data->GetSelectedCount() : 0;
}

QString XGWReportDialog::UnconvertedNotice(const QStringList& ids) const
{
    return QStringLiteral("The unit table cannot convert the stored units of these wells to your unit system; "
                          "their values are exported as stored: ")
           + ids.join(QStringLiteral(", "));
}

XSiteCollectionState& XGWReportDialog::ReportState() const
{
    return XGroundwaterState::Current();
}

QString XGWReportDialog::AppTitle() const
{
    return XWellsState::Current().appTitle;
}

QList<const WellData*> XGWReportDialog::ExportedWells(const ZStationData& data)
{
    // pickedWell is a callable that may be unset, hence the test before the call. An empty result
    // means no picked well, which the loop checks before comparing keys.
    const QString picked = data.pickedWell ? data.pickedWell() : QString();
    QList<const WellData*> wells;
    for (auto it = data.wellDataMap.constBegin(); it != data.wellDataMap.constEnd(); ++it) {
        // Being hidden outweighs the rest: of a shown selected well, a shown picked well and a
        // hidden selected one, only the first two are exported. The pointers lead into the map and
        // hold only while its entries stay in place.
        if (it->IsShown && (it->IsSelected || (!picked.isEmpty() && it.key() == picked)))
            wells.append(&it.value());
    }
    return wells;
}

const chartOptions& XGWReportDialog::DefaultWindow(const ZStationData& data) const
{
    return data.waterLevelChartOptions;
}

bool XGWReportDialog::WriteTable(Sheet*, int, const WellData&, const Formats&, QStringList*)
{
    // The default writes no records, so WriteWellSheet puts "no data" on the sheet.
    return false;
}

void XGWReportDialog::WriteSheets(Book* book, const Formats& formats, QStringList* unconverted,
                                  const std::function<void(int)>& advance)
{
    // m_data is used without a test, so a collection must be set before this runs; HasCollection
    // reports that.
    const QList<const WellData*> wells = ExportedWells(*m_data);
    WriteWellsSheet(book, wells, formats, unconverted);
    // Progress is reported once for this sheet and once per well, so three wells give four calls.
    advance(0);
    const XGroundwaterState& state = XGroundwaterState::Current();
    // Counts only the wells that lack an AGCY XREF ID: the first asks for the sheet name NA_0, the
    // next for NA_1, however many named wells lie between them.
    int withoutXref = 0;
    for (const WellData* well : wells) {
        QString wanted = QString::number(well->WellID);
        if (Organization14()) {
            wanted = state.Name(XGroundwaterState::AgcyXrefIds, wanted);
            if (wanted.isEmpty())
                wanted = QStringLiteral("NA_%1").arg(withoutXref++);
        }
        WriteWellSheet(book, *well, wanted, formats, unconverted);
        advance(0);
    }
}

void XGWReportDialog::WriteWellsSheet(Book* book, const QList<const WellData*>& wells, const Formats& formats,
                                      QStringList* unconverted)
{
    Sheet* sheet = AddSiteSheet(book, QStringLiteral("Wells"));
    if (!sheet)
        return;
    const bool agency = Organization14();
    const XWellsState& wellsState = XWellsState::Current();
    const XGroundwaterState& state = XGroundwaterState::Current();
    sheet->SetCol(0, agency ? 12 : 11, 20);
    const QString unit = LengthUnitText();
    const ZStationData* data = m_data;
    const QString aliasSource =
        wellsState.wellAliasSources.value(QString::number(data->wellFiltrationOptionsData.SelectedWellAliasID));
    // Headers and cells match by position alone: 12 columns in the agency layout, 11 in the other.
    // A header added here needs its cell at the same place in the loop below.
    QStringList headers{QStringLiteral("Well ID")};
    if (agency)
        headers << QStringLiteral("AGCY ID") << QStringLiteral("AGCY XREF ID");
    else
        headers << aliasSource;
    headers << QStringLiteral("Name") << QStringLiteral("Owner") << QStringLiteral("Status")
            << QStringLiteral("Management Zone") << QStringLiteral("WL Measurement Frequency")
            << QStringLiteral("Latitude") << QStringLiteral("Longitude") << QStringLiteral("GS Elevation %1").arg(unit)
            << QStringLiteral("RP Elevation %1").arg(unit);
    WriteHeaderRow(sheet, 0, headers, formats);
    int row = 1;
    for (const WellData* well : wells) {
        const QString id = QString::number(well->WellID);
        // Running column number: each cell written advances it, so both layouts share the code
        // after the id columns.
        int c = 0;
        sheet->WriteStr(row, c++, id);
        if (agency) {
            const QString agcy = state.Name(XGroundwaterState::AgcyIds, id);
            const QString xref = state.Name(XGroundwaterState::AgcyXrefIds, id);
            sheet->WriteStr(row, c++, agcy.isEmpty() ? QStringLiteral("NA") : agcy);
            sheet->WriteStr(row, c++, xref.isEmpty() ? QStringLiteral("NA_%1").arg(row - 1) : xref);
        } else {
            const QString alias = data->wellAliasList.idToName.value(id);
            sheet->WriteStr(row, c++, alias.isEmpty() ? QStringLiteral("N/A") : alias);
        }
        sheet->WriteStr(row, c++, Simplified(well->Name));
        sheet->WriteStr(row, c++, Simplified(well->Owner));
        sheet->WriteStr(row, c++, ZStationData::GetWellLookupName(well->StatusID, 0));
        sheet->WriteStr(row, c++, wellsState.managementZoneNames.value(QString::number(well->ManagementZoneID)));
        sheet->WriteStr(row, c++, ZStationData::GetWellLookupName(well->MeasurementFrequencyID, 1));
        double latitude = 0, longitude = 0;
        XUtility::MapToGeodetic(well->MapX, well->MapY, QStringLiteral("WGE"), latitude, longitude,
                                QStringLiteral("WGE"));
        sheet->WriteNum(row, c++, latitude);
        sheet->WriteNum(row, c++, longitude);
        // The elevations are written whether or not the unit converts; a failure only adds the id
        // for the notice.
        bool converted = true;
        const double factor = ZStationData::LengthUnitFactor(well->LengthUnitID, &converted);
        if (!converted)
            unconverted->append(id);
        if (well->GroundSurfaceElevation != kMissing)
            sheet->WriteNum(row, c, well->GroundSurfaceElevation * factor);
        // Advances even when the elevation is missing, so the next value keeps its column. In the
        // 11-column layout a missing ground surface leaves column 9 empty and the reference point
        // still goes to column 10.
        ++c;
        if (well->ReferencePointElevation != kMissing)
            sheet->WriteNum(row, c, well->ReferencePointElevation * factor);
        ++row;
    }
}

void XGWReportDialog::WriteElevationRows(Sheet* sheet, int* row, const WellData& well, const Formats& formats,
                                         QStringList* unconverted)
{
    const QString unit = LengthUnitText();
    bool converted = true;
    const double factor = ZStationData::LengthUnitFactor(well.LengthUnitID, &converted);
    if (!converted)
        unconverted->append(QString::number(well.WellID));
    // The post-increment passes the current row and then moves on: starting at 6, the two
    // elevations take rows 6 and 7 and the caller continues at 8.
    WriteElevation(sheet, (*row)++, QStringLiteral("Ground Surface Elevation %1:").arg(unit),
                   well.GroundSurfaceElevation, factor, formats);
    WriteElevation(sheet, (*row)++, QStringLiteral("Reference Point Elevation %1:").arg(unit),
                   well.ReferencePointElevation, factor, formats);
}

void XGWReportDialog::WriteElevation(Sheet* sheet, int row, const QString& label, double value, double factor,
                                     const Formats& formats)
{
    // The label is written even for a missing value, so the header block keeps the same rows for
    // every well.
    sheet->WriteStr(row, 0, label);
    if (value != kMissing)
        sheet->WriteNum(row, 1, value * factor, formats.left);
}

void XGWReportDialog::WriteWellSheet(Book* book, const WellData& well, const QString& sheetName,
                                     const Formats& formats, QStringList* unconverted)
{
    // A name the book refuses (characters, length, used already) becomes a
    // valid unique one; no cell goes to a sheet the book did not make.
    Sheet* sheet = AddSiteSheet(book, sheetName);
    if (!sheet)
        return;
    const XGroundwaterState& state = XGroundwaterState::Current();
    const ZStationData* data = m_data;
    const int last = LastTitleColumn();
    // Column 0 is wider because it holds the labels. A report whose LastTitleColumn is 5 gets its
    // title merged across columns 0 to 5.
    sheet->SetCol(0, 0, 30);
    sheet->SetCol(1, LastWideColumn(), 20);
    sheet->SetMerge(0, 0, 0, last);
    sheet->WriteStr(0, 0, ReportTitle(), formats.title);
    sheet->WriteStr(1, 0, TimeRangeLabel());
    sheet->WriteStr(1, 1, PeriodText());
    const QString id = QString::number(well.WellID);
    sheet->WriteStr(2, 0, QStringLiteral("Well ID:"));
    sheet->WriteStr(2, 1, id, formats.left);
    // From here the row number varies, since the agency layout uses two id rows and the other uses
    // one.
    int row = 3;
    auto orNA = [](const QString& text) { return text.isEmpty() ? QStringLiteral("N/A") : text; };
    if (Organization14()) {
        sheet->WriteStr(row, 0, QStringLiteral("AGCY ID:"), formats.left);
        sheet->WriteStr(row++, 1, orNA(state.Name(XGroundwaterState::AgcyIds, id)), formats.left);
        sheet->WriteStr(row, 0, QStringLiteral("AGCY XREF ID:"), formats.left);
        sheet->WriteStr(row++, 1, orNA(state.Name(XGroundwaterState::AgcyXrefIds, id)), formats.left);
    } else {
        const QString aliasSource = XWellsState::Current().wellAliasSources.value(
            QString::number(data->wellFiltrationOptionsData.SelectedWellAliasID));
        sheet->WriteStr(row, 0, aliasSource + QStringLiteral(":"));
        sheet->WriteStr(row++, 1, orNA(data->wellAliasList.idToName.value(id)), formats.left);
    }
    sheet->WriteStr(row, 0, QStringLiteral("Well Name:"));
    // Blanks are removed before the empty test, so a name made only of spaces also shows as N/A.
    sheet->WriteStr(row++, 1, orNA(Simplified(well.Name)), formats.left);
    sheet->WriteStr(row, 0, QStringLiteral("Well Owner:"));
    sheet->WriteStr(row++, 1, orNA(Simplified(well.Owner)), OwnerInLeftFormat() ? formats.left : nullptr);
    WriteElevationRows(sheet, &row, well, formats, unconverted);
    ++row; // one empty row before the table
    // In the one-id layout with the default elevation rows, the id is on row 3, name and owner on
    // 4 and 5, and the elevations on 6 and 7, so the table starts at row 9. A false result puts
    // "no data" on row 10, leaving the table's first row untouched.
    if (!WriteTable(sheet, row, well, formats, unconverted))
        sheet->WriteStr(row + 1, 0, QStringLiteral("no data"));
}
