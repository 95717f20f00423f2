/*
 * Fills the workbook of a station collection's report. WriteSheets takes the stations that
 * ReportedStations selects from m_data, writes the common list sheet, then makes one sheet per
 * station and hands it to WriteStationSheet, which the concrete report supplies. County, group and
 * type names come from the shared lookup state through LookupName, for the list sheet and the
 * station header rows alike. The collection has to be set before WriteSheets runs, and the station
 * map must stay unchanged while it does, because the stations are passed around as pointers into
 * it.
 */
#include "layers/surfacewater/xswreportdialog.h"

#include "data/book/book.h"
#include "data/book/sheet.h"
#include "layers/common/xsitelookupstate.h"
#include "layers/surfacewater/xsurfacewaterstate.h"
#include "layers/surfacewater/zswstationdata.h"


using Spreadsheet::Book;
using Spreadsheet::Format;
using Spreadsheet::Sheet;

XSWReportDialog::XSWReportDialog(QWidget* parent, Qt::WindowFlags flags) : XSiteReportDialog(parent, flags) {}

XSWReportDialog::~XSWReportDialog() = default;

QList<const SWStationData*> XSWReportDialog::ReportedStations(const ZSWStationData& data)
{
    // The pick counts only when it is this collection's (the item keeps it).
    const QString picked = data.pickedStation ? data.pickedStation() : QString();
    // Holds pointers into data.stations, not copies, so the list is good only as long as that map
    // is neither changed nor deleted.
    QList<const SWStationData*> stations;
    for (auto it = data.stations.constBegin(); it != data.stations.constEnd(); ++it) {
        // A hidden station is left out even when it is selected or picked. With 5 shown and
        // selected, 7 shown and picked, and 9 selected but hidden, the result is 5 and 7.
        if (it->IsShown && (it->IsSelected || (!picked.isEmpty() && QString::number(it->SWStationID) == picked)))
            stations.append(&it.value());
    }
    return stations;
}

QString XSWReportDialog::LookupName(int kind, int id)
{
    if (id < 1)
        return QString();
    const XSiteLookupState& state = XSiteLookupState::Current();
    // The lookup lists are keyed by the id as text, so id 12 is looked up as "12".
    const QString code = QString::number(id);
    switch (kind) {
    case 0: return state.countyNames.value(code);
    case 1: return state.stationGroups.idToName.value(code);
    case 2: return state.stationTypes.idToName.value(code);
    default: return QString();
    }
}

int XSWReportDialog::ExportCount() const
{
    // Without a collection the count is 0, so the caller needs no test of its own.
    return m_data ? m_data->GetSelectedCount() : 0;
}

QString XSWReportDialog::UnconvertedNotice(const QStringList& ids) const
{
    return QStringLiteral("The unit table cannot convert the stored flow units of these stations to your unit "
                          "system; their values are exported as stored: ")
           + ids.join(QStringLiteral(", "));
}

XSiteCollectionState& XSWReportDialog::ReportState() const
{
    return XSurfaceWaterState::Current();
}

QString XSWReportDialog::AppTitle() const
{
    return XSiteLookupState::Current().appTitle;
}

void XSWReportDialog::WriteSheets(Book* book, const Formats& formats, QStringList* unconverted,
                                  const std::function<void(int)>& advance)
{
    const QList<const SWStationData*> stations = ReportedStations(*m_data);
    WriteStationsSheet(book, stations, formats);
    advance(0);
    for (const SWStationData* station : stations) {
        // A name the book refuses or holds already becomes a valid unique
        // one; no cell goes to a sheet the book did not make.
        if (Sheet* sheet = AddSiteSheet(book, QString::number(station->SWStationID)))
            WriteStationSheet(sheet, *station, formats, unconverted);
        // Counts the station even when its sheet could not be made, so progress still reaches its
        // end: three stations give four calls, one for the list sheet and three here.
        advance(0);
    }
}

void XSWReportDialog::WriteStationsSheet(Book* book, const QList<const SWStationData*>& stations,
                                         const Formats& formats)
{
    Sheet* sheet = AddSiteSheet(book, QStringLiteral("Stations"));
    if (!sheet)
        return;
    sheet->SetCol(0, 10, 20);
    WriteHeaderRow(sheet, 0,
                   {QStringLiteral("Station ID"), QStringLiteral("Station Name"), QStringLiteral("County"),
                    QStringLiteral("Station Group"), QStringLiteral("Station Type"), QStringLiteral("Latitude"),
                    QStringLiteral("Longitude")},
                   formats);
    const XSiteLookupState& state = XSiteLookupState::Current();
    // Row 0 holds the headings, so the first station goes to row 1.
    int row = 1;
    for (const SWStationData* station : stations) {
        // The id is written as text, while the coordinates below are written as numbers.
        sheet->WriteStr(row, 0, QString::number(station->SWStationID));
        sheet->WriteStr(row, 1, station->Name);
        sheet->WriteStr(row, 2, LookupName(0, station->CountyID));
        sheet->WriteStr(row, 3, LookupName(1, station->StationGroupID));
        sheet->WriteStr(row, 4, LookupName(2, station->StationTypeID));
        double latitude = 0, longitude = 0;
        // The station stores map coordinates; the sheet shows them converted to latitude and
        // longitude.
        state.MapToGeodetic(station->MapX, station->MapY, &latitude, &longitude);
        sheet->WriteNum(row, 5, latitude);
        sheet->WriteNum(row, 6, longitude);
        ++row;
    }
}

void XSWReportDialog::WriteHeaderRow(Sheet* sheet, int row, const QString& label, const QString& value,
                                     const Format* format, int mergeTo)
{
    sheet->WriteStr(row, 0, label);
    // The label sits in column 0 and the value starts in column 1, so a mergeTo of 4 joins columns
    // 1 to 4 of this row, while 0 or 1 leaves a single cell.
    if (mergeTo > 1)
        sheet->SetMerge(row, row, 1, mergeTo);
    sheet->WriteStr(row, 1, value, format);
}

// Each row written moves *row on by one, so the caller can continue at *row. Starting at 0, it
// ends at 5, or at 6 when an extra label is given.
void XSWReportDialog::WriteStationRows(Sheet* sheet, int* row, const SWStationData& station, const Formats& formats,
                                       int mergeTo, const QString& extraLabel, const QString& extraValue)
{
    // Missing names read "N/A" here, whereas the list sheet leaves their cells empty. The extra
    // value is written as given.
    auto orNA = [](const QString& text) { return text.isEmpty() ? QStringLiteral("N/A") : text; };
    WriteHeaderRow(sheet, (*row)++, QStringLiteral("Station ID:"), QString::number(station.SWStationID), formats.left,
                   mergeTo);
    WriteHeaderRow(sheet, (*row)++, QStringLiteral("Station Name:"), orNA(station.Name), nullptr, mergeTo);
    if (!extraLabel.isEmpty())
        WriteHeaderRow(sheet, (*row)++, extraLabel, extraValue, formats.left, mergeTo);
    WriteHeaderRow(sheet, (*row)++, QStringLiteral("County:"), orNA(LookupName(0, station.CountyID)), formats.left,
                   mergeTo);
    WriteHeaderRow(sheet, (*row)++, QStringLiteral("Station Group:"), orNA(LookupName(1, station.StationGroupID)),
                   formats.left, mergeTo);
    WriteHeaderRow(sheet, (*row)++, QStringLiteral("Station Type:"), orNA(LookupName(2, station.StationTypeID)),
                   formats.left, mergeTo);
}
