/*
 * Exports a table of places as text lines and imports such lines back into it. Export and Import
 * ask for a path, leave the work to Write and Read and report to the user. Read loads the whole
 * file, then passes line after line through ReadPlaceLine, which takes the coordinates given or
 * fetches what is lacking through one Lookups object whose silent flag lasts for the whole import.
 * Accepted rows go to the table inside a reset that is closed and reopened around the longer
 * pauses, so each BeginPlaceReset needs its EndPlaceReset.
 */
#include "layers/places/xplacefile.h"

#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/places/xplacelookups.h"
#include "layers/places/xplacesstate.h"
#include "service/retrieverprogress.h"

#include <QFile>
#include <QTextCodec>
#include <QTextStream>

XPlaceTable::~XPlaceTable() = default;

namespace {
const QString kSeparator = QStringLiteral("|");

// QString::number uses the C locale, so the decimal point is "." on every system and Number can
// read it back; 47.5 becomes 47.500000.
QString Fixed6(double value)
{
    return QString::number(value, 'f', 6);
}

// A number of the file, "." as its decimal point.
bool Number(const QString& text, double* value)
{
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok;
}

bool ToMap(POIRecord& row)
{
    return XPlaceLookups::ToMap(row.latitude, row.longitude, &row.x, &row.y);
}

// Coordinates of a line: both numbers, latitude -85..85, longitude
// -180..180 and a good conversion to the map.
bool TakeCoordinates(const QString& latitude, const QString& longitude, POIRecord& row)
{
    if (!Number(latitude, &row.latitude) || !Number(longitude, &row.longitude))
        return false;
    // The limits themselves pass: latitude 85 is taken, 85.1 is not.
    if (row.latitude < -85 || row.latitude > 85 || row.longitude < -180 || row.longitude > 180)
        return false;
    return ToMap(row);
}

// The import's lookups: once the service leaves one unanswered, the rest
// of the import goes without them rather than waiting out every line.
class Lookups
{
public:
    explicit Lookups(bool geocoding) : m_geocoding(geocoding) {}
    bool Enabled() const { return m_geocoding && !m_silent; }
    bool Silent() const { return m_silent; }

    // The address at the row's position, the position itself kept.
    void Reverse(POIRecord& row)
    {
        if (!Enabled())
            return;
        QString address;
        bool answered = false;
        // Three outcomes: an address is stored, a reply without one leaves the address empty, and
        // no reply ends the lookups of this import. The row is kept in each case.
        if (XPlaceLookups::AddressAt(row.latitude, row.longitude, &address, false, &answered))
            row.address = address;
        else if (!answered)
            m_silent = true;
    }

    // The position of the row's address; false when there is none to take.
    bool Forward(POIRecord& row)
    {
        if (!Enabled())
            return false;
        double latitude = 0, longitude = 0;
        QString result;
        bool answered = false;
        // A reply without a match is shown to the user and costs only this line; no reply switches
        // off the lookups for the later ones too.
        if (!XPlaceLookups::Address(row.address, &latitude, &longitude, &result, false, &answered)) {
            if (!answered)
                m_silent = true;
            else
                XMessageSink::Show(XMessageSink::Information, result, QObject::tr("Address"));
            return false;
        }
        if (latitude == 0 || longitude == 0)
            return false;
        row.latitude = latitude;
        row.longitude = longitude;
        return ToMap(row);
    }

private:
    bool m_geocoding;
    bool m_silent = false;
};

// One place line of the file into row; false when it is to be skipped.
// lookupLine tells whether the line needed or could have needed a lookup.
bool ReadPlaceLine(const QString& line, Lookups& lookups, POIRecord* row, bool* lookupLine)
{
    *lookupLine = false;
    QStringList fields = line.split(kSeparator);
    if (fields.size() < 3)
        return false;
    // Trailing fields may be left out: "1|Cafe|||Main St 1" has five, and the padding supplies the
    // empty comments that are read by index below.
    while (fields.size() < 6)
        fields.append(QString());
    // The line is reduced already: inner runs are single blanks, so a
    // field needs only its ends trimmed (which copies nothing when there
    // are none).
    for (QString& field : fields)
        field = field.trimmed();
    bool ok = false;
    // Any whole number is accepted: 1 and 2 mean on, 0 and -1 off. Other text makes the line a
    // skipped one.
    const int onOff = fields.at(0).toInt(&ok);
    if (!ok)
        return false;
    row->on = onOff > 0;
    row->name = fields.at(1);
    const QString& latitude = fields.at(2);
    const QString& longitude = fields.at(3);
    row->address = fields.at(4);
    row->comments = fields.at(5);
    const bool noAddress = row->address.isEmpty();
    const bool noPosition = latitude.isEmpty() || longitude.isEmpty();
    if (noAddress && noPosition)
        return false;
    // In both lookup branches lookupLine is set before anything can fail and whether or not
    // lookups are enabled, so such lines count towards the pacing in Read either way.
    if (noAddress) {
        *lookupLine = true;
        // Checked before the lookup, so a position out of range never reaches the service.
        if (!TakeCoordinates(latitude, longitude, *row))
            return false;
        lookups.Reverse(*row);
        return true;
    }
    if (noPosition) {
        *lookupLine = true;
        return lookups.Forward(*row);
    }
    return TakeCoordinates(latitude, longitude, *row);
}

void SetUtf8(QTextStream& stream)
{
    // Set before the first read, as the stream would otherwise decode with the locale's codec.
    stream.setCodec(QTextCodec::codecForName("UTF-8"));
    stream.setAutoDetectUnicode(true);
}
} // namespace

QStringList XPlaceFile::HeaderLines()
{
    // Each line starts with "#" or is empty, which is what makes Read pass over it; a new line
    // must do the same.
    return {QStringLiteral("# Place file saved by QMX"),
            QStringLiteral("# Format of each line:"),
            QStringLiteral("# OnOff|PlaceName|[Latitude]|[Longitude]|[Address]|[Comments]"),
            QStringLiteral("# Empty lines and lines start with # are comments."),
            QStringLiteral("# Values within [] are optional. However, either Address or Coordindates (latitude, "
                           "longitude) must be specified."),
            QString()};
}

QString XPlaceFile::PlaceLine(const POIRecord& row)
{
    // simplified turns line breaks inside a text into blanks, so a record stays on one line.
    return QStringList{row.on ? QStringLiteral("1") : QStringLiteral("0"), row.name.simplified(),
                       Fixed6(row.latitude), Fixed6(row.longitude), row.address.simplified(),
                       row.comments.simplified()}
        .join(kSeparator);
}

bool XPlaceFile::Write(const QString& path, const XPlaceTable& table, QString* why)
{
    QFile file(path);
    // Truncate empties an existing file on opening, so a later write error does not leave the old
    // contents.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (why)
            *why = file.errorString();
        return false;
    }
    QTextStream out(&file);
    out.setCodec(QTextCodec::codecForName("UTF-8"));
    const QString end = QStringLiteral("\r\n");
    for (const QString& line : HeaderLines())
        out << line << end;
    const int rows = table.PlaceRowCount();
    for (int row = 0; row < rows; ++row)
        out << PlaceLine(table.PlaceRow(row)) << end;
    // The stream's buffer goes to the file first and the file's to the system next; an error that
    // shows only then, such as a full disk, still gives false.
    out.flush();
    if (out.status() != QTextStream::Ok || !file.flush()) {
        if (why)
            *why = file.errorString();
        return false;
    }
    return true;
}

XPlaceFile::ImportResult XPlaceFile::Read(const QString& path, XPlaceTable& table, bool geocoding)
{
    ImportResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    result.opened = true;
    const XPlacesState& state = XPlacesState::Current();

    // One read: the line count decides on the progress bar before the
    // first place is taken.
    QTextStream in(&file);
    SetUtf8(in);
    // Splitting at LF leaves the CR of a CR LF end on the line; simplified removes it in the loop.
    QStringList lines = in.readAll().split(QLatin1Char('\n'));
    file.close();
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast(); // the end of the last line, not a line of its own
    result.lines = lines.size();

    RetrieverProgress* progress = state.Progress();
    // progressShown is set only with a progress widget at hand, so the later uses need test
    // nothing else.
    if (progress && result.lines > 5) {
        progress->SetRange(0, result.lines);
        progress->SetText(QObject::tr("Importing places..."));
        progress->Show();
        progress->ProcessEvents();
        result.progressShown = true;
    }
    bool cursor = XUtility::SetWaitCursor();
    table.BeginPlaceReset();
    Lookups lookups(geocoding);
    int lookupLines = 0;
    for (const QString& text : qAsConst(lines)) {
        // After five lookup lines the next line, of whatever kind, is preceded by a pause of 500
        // ms instead of 50, and the count starts again.
        if (lookupLines == 5) {
            table.EndPlaceReset();
            state.Wait(500);
            lookupLines = 0;
            table.BeginPlaceReset();
        } else {
            state.Wait(50);
        }
        const QString line = text.simplified();
        // Comments count as steps too, since the range is the number of all lines.
        if (result.progressShown)
            progress->Step(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        POIRecord row;
        bool lookupLine = false;
        if (ReadPlaceLine(line, lookups, &row, &lookupLine)) {
            table.AppendPlaceRow(row);
            ++result.imported;
        } else {
            ++result.skipped;
        }
        if (lookupLine)
            ++lookupLines;
    }
    table.EndPlaceReset();
    XUtility::RestoreCursor(&cursor);
    if (result.progressShown)
        progress->Hide();
    result.geocoderSilent = lookups.Silent();
    return result;
}

bool XPlaceFile::Export(const XPlaceTable& table)
{
    const XPlacesState& state = XPlacesState::Current();
    const QString path = state.SaveFileName(state.MainWindow(), QObject::tr("Save"),
                                            QObject::tr("Place files (*.*)"), QString());
    // An empty path means no file was chosen: false, without a message.
    if (path.isEmpty())
        return false;
    if (!Write(path, table)) {
        XMessageSink::Show(XMessageSink::Warning, QObject::tr("Could not open the selected file for writing.\n"),
                           state.appTitle);
        return false;
    }
    return true;
}

bool XPlaceFile::Import(XPlaceTable& table, bool geocoding)
{
    const XPlacesState& state = XPlacesState::Current();
    const QString path =
        state.OpenFileName(state.MainWindow(), QObject::tr("Open File"), QObject::tr("Place files (*.*)"));
    if (path.isEmpty())
        return false;
    const ImportResult result = Read(path, table, geocoding);
    if (!result.opened) {
        XMessageSink::Show(XMessageSink::Warning,
                           QObject::tr("Could not open the selected file for reading. Please check whether the file "
                                       "is being used by other applications.\n\n"),
                           state.appTitle);
        return false;
    }
    // This comes in addition to the summary below, since rows taken before or after the silence
    // still count.
    if (result.geocoderSilent)
        XMessageSink::Show(XMessageSink::Warning,
                           QObject::tr("The geocoding service did not answer; the remaining addresses and positions "
                                       "of the file were not looked up."),
                           state.appTitle);
    if (result.imported > 0) {
        XMessageSink::Show(XMessageSink::Information,
                           QObject::tr("Number of records imported: %1\nNumber of records skipped: %2")
                               .arg(result.imported)
                               .arg(result.skipped),
                           state.appTitle);
        return true;
    }
    XMessageSink::Show(XMessageSink::Warning,
                       QObject::tr("The selected file does not contain valid records for places.\n\n"),
                       state.appTitle);
    return false;
}
