// The weather-station files: the tab-separated export of a collection and
// the files of station ids, all three in UTF-8.
#include "layers/climate/zweatherstation.h"

#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/climate/xclimatestate.h"
#include "layers/common/xsiteidfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

// A record whose ElevationUnitID equals this value is exported with its elevation as "unknown",
// without a look at the conversion table.
constexpr int kNoElevationUnit = -999999;

// Also handed to XSiteIdFile::OpenForReading as its message callback, so its signature has to keep
// fitting that parameter.
void Warn(const QString& text)
{
    XMessageSink::Show(XMessageSink::Warning, text, XClimateState::Current().appTitle);
}

// A field of one line: a tab or line break inside it would shift the
// columns or split the line.
QString Field(QString text)
{
    // The text came in by value, so the station record keeps its own. Replacement is one for one:
    // a CR LF pair becomes two spaces and the length stays the same.
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return text;
}

QString Elevation(const WeatherStationRecord& station)
{
    if (station.ElevationUnitID == kNoElevationUnit)
        return QStringLiteral("unknown");
    const XClimateState& state = XClimateState::Current();
    // The unit system picks both the target unit id and the label written below, so the two have
    // to change together: 86 goes with "m", 85 with "ft".
    const bool metres = state.UnitSystem() == 2;
    const int target = metres ? 86 : 85;
    // An elevation already in the target unit skips the table lookup. A station at 1000 in unit
    // 85, exported in metres with a factor of 0.3048, comes out as "304.8 [m]".
    const double factor =
        station.ElevationUnitID == target ? 1.0 : state.UnitFactor(station.ElevationUnitID, target);
    // A unit the conversion table cannot turn into the target gives no
    // number rather than a wrong one.
    if (factor < 0)
        return QStringLiteral("unknown");
    // The 'G' format with 9 caps the significant digits, so a large value loses decimals that the
    // rounding kept: 1234567.891 is written as 1234567.89.
    return QStringLiteral("%1 [%2]")
        .arg(QString::number(XUtility::Round(station.Elevation * factor, 3), 'G', 9),
             metres ? QStringLiteral("m") : QStringLiteral("ft"));
}

} // namespace

// The thirteen titles stand in the same order as the values in ExportLine. A column added, dropped
// or moved here needs the same change there, or the values land under the wrong titles.
QString ZWeatherStation::ExportHeader()
{
    return QStringList{QStringLiteral("Network"),  QStringLiteral("StationName"), QStringLiteral("NetworkStationID"),
                       QStringLiteral("QuillmereStationID"), QStringLiteral("WMOID"), QStringLiteral("WBANID"),
                       QStringLiteral("NWSID"),    QStringLiteral("Country"),     QStringLiteral("County"),
                       QStringLiteral("Latitude"), QStringLiteral("Longitude"),   QStringLiteral("Elevation"),
                       QStringLiteral("OpertingAgency")}
        .join(QLatin1Char('\t'));
}

QString ZWeatherStation::ExportLine(const WeatherStationRecord& station) const
{
    // Texts pass through Field so that none can break the row. The station id, the coordinates and
    // the elevation are formatted here from numbers and need no such cleaning.
    return QStringList{Field(station.Network),        Field(station.StationName), Field(station.NetworkStationID),
                       QString::number(station.StationID), Field(station.WMOID),  Field(station.WBANID),
                       Field(station.NWSID),          Field(station.Country),     Field(station.County),
                       Fixed6(station.Latitude),      Fixed6(station.Longitude),  Elevation(station),
                       Field(station.OperatingAgency)}
        .join(QLatin1Char('\t'));
}

// Works on any device already open for writing and leaves closing it to the caller. The line ends
// are written out as CR LF, which fits the binary mode ExportData opens its file in.
bool ZWeatherStation::WriteExport(QIODevice* device) const
{
    QTextStream out(device);
    out.setCodec("UTF-8");
    out << ExportHeader() << "\r\n";
    for (const WeatherStationRecord& station : stations)
        out << ExportLine(station) << "\r\n";
    // QTextStream buffers its output, so a failed write may show in the status only after this
    // flush.
    out.flush();
    return out.status() == QTextStream::Ok;
}

void ZWeatherStation::ExportData()
{
    const XClimateState& state = XClimateState::Current();
    const QString fileName = state.SaveFileName(state.MainWindow(), QStringLiteral("Save"),
                                                QStringLiteral("Tab-separated files (*.tsv)"));
    // A cancelled dialog gives an empty name and ends the export without a message.
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Warn(QStringLiteral("Could not open the selected file for writing.\n"));
        return;
    }
    bool cursor = XUtility::SetWaitCursor();
    // WriteExport empties the stream's buffer into the file object, and file.flush() then passes
    // the file's own buffer on to the system. The result is kept in a variable because the close
    // below may reset the file's error.
    const bool written = WriteExport(&file) && file.flush();
    file.close();
    // The cursor goes back to normal before a warning can open, so the user does not answer it
    // under a wait cursor.
    XUtility::RestoreCursor(&cursor);
    if (!written || file.error() != QFileDevice::NoError)
        Warn(QStringLiteral("Could not write the station data to the selected file. Please check whether the disk "
                            "is full or the file is being used by other applications.\n"));
}

// The ids come back as text and unchecked against the database; StationCheckQuery later drops
// those that are not positive integers.
QStringList ZWeatherStation::ParseStationIDs(QIODevice* device)
{
    QTextStream text(device);
    text.setCodec("UTF-8");
    return XSiteIdFile::ReadIdentifiers(text, true);
}

bool ZWeatherStation::WriteStationIDList(const QString& fileName, const QStringList& ids)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Warn(QStringLiteral("Could not open the selected file for writing. Please check whether the file is "
                            "write-protected or being used by other applications.\n\n"));
        return false;
    }
    QByteArray text;
    // Blank ids leave no empty line in the file. An empty list writes an empty file and still
    // counts as success.
    for (const QString& id : ids) {
        const QString trimmed = id.trimmed();
        if (!trimmed.isEmpty())
            text += trimmed.toUtf8() + "\r\n";
    }
    // write() can take fewer bytes than it was given, so the count is compared and not just tested
    // for an error.
    const bool written = file.write(text) == text.size() && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        Warn(QStringLiteral("Could not write the station list to the selected file. Please check whether the disk "
                            "is full or the file is being used by other applications.\n\n"));
        return false;
    }
    return true;
}

// Each id is parsed and printed again from the int, so no text of the file reaches the SQL as it
// stood. "0123" goes in as 123, while "abc", "-5", "0" and 3000000000, which overflows an int, are
// left out.
QString ZWeatherStation::StationCheckQuery(const QStringList& ids)
{
    QStringList numbers;
    for (const QString& id : ids) {
        bool ok = false;
        const int value = id.toInt(&ok);
        if (ok && value > 0)
            numbers << QString::number(value);
    }
    return QStringLiteral("Use Climate; Select StationID from Station where StationID in (") + numbers.join(',')
           + QStringLiteral(")");
}

bool ZWeatherStation::ReadStationIDFile(QStringList& ids, QWidget* parent)
{
    const XClimateState& state = XClimateState::Current();
    const QString fileName = state.OpenFileName(parent, QCoreApplication::translate("ZWeatherStation", "Open File"),
                                                QCoreApplication::translate("ZWeatherStation", "All Files (*.*)"));
    // Cancelling returns false with ids untouched, unlike the overload below, which clears the
    // list before it opens the file.
    if (fileName.isEmpty())
        return false;
    return ReadStationIDFile(fileName, ids);
}

bool ZWeatherStation::ReadStationIDFile(const QString& fileName, QStringList& ids)
{
    ids.clear();
    QFile file(fileName);
    if (!XSiteIdFile::OpenForReading(&file, Warn))
        return false;
    const QStringList parsed = ParseStationIDs(&file);
    if (!parsed.isEmpty()) {
        // The ids returned are those the database answers with, not those of the file. For a file
        // with 7, 7, abc and 12 the query asks for (7,7,12), and station 7 matches once if it
        // exists.
        for (const QString& row : XClimateState::Current().Content(StationCheckQuery(parsed), 1, true)) {
            const QString id = row.trimmed();
            if (!id.isEmpty())
                ids << id;
        }
    }
    // One message covers a file without ids and a file whose ids are all unknown to the database.
    if (ids.isEmpty()) {
        Warn(QStringLiteral("Could not import any stations from the selected file.\nThe selected file does not "
                            "contain any valid IDs.\n\n"));
        return false;
    }
    return true;
}
