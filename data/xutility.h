#pragma once
// Helpers that the whole program calls, in the namespace XUtility. This header
// declares those of the data library, one source file per concern
// (xutility_*.cpp); the libraries above add their own to the namespace in
// headers of their own: service/xutility_service.h (service SQL and the
// run-time log), map/xutility_map.h (file dialogs, geocoding, canvas and
// image helpers), charts/xutility_charts.h (plot symbols) and
// layers/wells/xutility_wells.h (well collections).
//
// Library quillmere_data, the bottom layer (values, geometry, formats,
// codecs, settings). Errors: functions return false, an empty value or a
// status code and never throw; what the user must read goes to XMessageSink,
// what only the log needs to XRunTimeLogSink. Nothing here shows a widget.

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>

#include "data/zpoint2d.h"
#include "data/zpolygon2d.h"

namespace Spreadsheet {
class Book;
}
class QPixmap;

namespace XUtility {

// --- Dates, numbers and units -------------------------------------------
// 1900-01-01 00:00 local time: the origin of "seconds since 1900".
QDateTime ReferenceDateTime();
// Reads the service's "M/d/yyyy h:mm:ss AM|PM" text.
QDateTime ParseDateTime(const QString& text, bool* ok);
double DateTimeToSeconds(const QDateTime& dateTime);
double DateAndTimeToSeconds(const QDate& date, const QTime& time);
QDateTime SecondsToDateTime(double seconds);
// Serial day number of the 1900 date system of spreadsheet files.
int ToExcelSerialDate(int day, int month, int year);
double SecondsToExcelDate(double seconds);
double Round(double value, int decimals);
bool FuzzyEqual(double a, double b, double tolerance);
// Length unit codes: 0 metres, 1 kilometres, 2 feet, 3 miles.
bool ConvertLength(int fromCode, int toCode, double* value);
bool IsValidDouble(const QString& text, double minimum, double maximum);

// --- Folders and files --------------------------------------------------
bool MakeDirectory(const QString& folderPath);
bool EmptyFolder(const QString& folderPath);
bool CopyFile(const QString& sourcePath, const QString& targetPath);
bool IsWritable(const QString& path);
// Opens a local file with the desktop's program for its kind (help PDFs,
// licence texts, saved reports). When the file is missing or no program
// takes it, the user is told so with the file's path, so he can open it
// himself; false then.
bool OpenLocalFile(const QString& filePath);

// --- Payload compression ------------------------------------------------
// Appends the bytes unpacked from a gzip payload (one or more members) to
// *output. False, with an entry in the run-time log, for a payload that is
// corrupt, not gzip, cut short or unpacks past a sane size.
bool inflater(const unsigned char* data, int size, QByteArray* output);
bool inflater(const QByteArray& input, QByteArray* output);
// A received base64Binary (anything with the __ptr and __size members).
template <typename Payload>
auto inflater(const Payload& input, QByteArray* output)
    -> decltype(input.__ptr, input.__size, bool())
{
    return inflater(reinterpret_cast<const unsigned char*>(input.__ptr), int(input.__size), output);
}
// Replaces *output with the gzip stream of input; the caller gives output
// a non-zero size, which is doubled while the stream does not fit.
bool deflater(QByteArray input, QByteArray* output);
// Undoes qCompress for stored values (document records, the cache, blobs
// inside records): every reader of such values goes through here. The
// 4-byte length header is checked against what deflate can reach (about
// 1032:1) before anything is allocated, so a damaged header reads as empty
// instead of asking for gigabytes; so does anything that does not uncompress.
QByteArray BoundedUncompress(const unsigned char* data, int length);
QByteArray BoundedUncompress(const QByteArray& data);

// --- Service SQL and text scrambling ------------------------------------
// Scrambles text with a pass phrase; scrambling an ASCII text twice gives
// it back. Other characters travel as their UTF-8 bytes (XScrambleCodec).
QString Scramble(const QString& text, const QString& passPhrase);
// The same with the pass phrase shared with the data service (setting
// "Security/PassPhrase").
QString Scramble(const QString& text);
// "content" bytes of the service operations, with the shared pass phrase:
// getContent and the credential content (one byte per scrambled character),
QByteArray ScrambledContent(const QString& text);
// ExecuteNonQuery3UTF (the scrambled text in UTF-8),
QByteArray ScrambledUtf8Content(const QString& text);
// getContentClearCode (the text itself in UTF-8).
QByteArray ClearCodeContent(const QString& text);

// --- Coordinate conversions ---------------------------------------------
// Map coordinates: Mercator on WGS 84 ("WGE"), origin latitude 0, central
// meridian 0, scale factor 1, no false easting or northing. Datums are
// GEOTRANS datum codes ("WGE", "NAS-C", "NAR-C", ...). Every conversion
// returns 0 on success, otherwise a sum of the CoordinateStatus flags of
// the steps that failed; a failed conversion leaves its outputs unchanged.
enum CoordinateStatus : quint32 {
    CoordinateOk = 0,
    CoordinateTablesMissing = 0x01,     // the engine's datum tables were not found
    CoordinateInvalidDatum = 0x02,      // a datum code the tables do not know
    CoordinateInvalidParameters = 0x04, // the engine refused the projection setup
    CoordinateInputError = 0x08,        // input outside its valid range (or not a number)
    CoordinateOutputError = 0x10        // result outside the output system's range
};
quint32 ConvertDatum(double latitude, double longitude, const QString& from,
                            double& outLatitude, double& outLongitude, const QString& to);
quint32 GeodeticToMap(double latitude, double longitude, const QString& from,
                             double& x, double& y, const QString& to);
quint32 GeodeticToUTM(double latitude, double longitude, const QString& from,
                             double& easting, double& northing, int& zone, QString& hemisphere,
                             const QString& to);
quint32 MapToGeodetic(double x, double y, const QString& from,
                             double& latitude, double& longitude, const QString& to);
quint32 MapToUTM(double x, double y, const QString& from,
                        double& easting, double& northing, int& zone, QString& hemisphere,
                        const QString& to);
// As GeodeticToUTM and MapToUTM, but always in the given zone: positions of
// a grid measured in one zone stay in it across the zone's border.
quint32 GeodeticToUTMInZone(double latitude, double longitude, const QString& from, int zone,
                            double& easting, double& northing, QString& hemisphere, const QString& to);
quint32 MapToUTMInZone(double x, double y, const QString& from, int zone, double& easting,
                       double& northing, QString& hemisphere, const QString& to);
quint32 MapToProjected(double x, double y, const QString& from,
                              double& easting, double& northing, const QString& to);
quint32 ProjectedToMap(double easting, double northing, const QString& from,
                              double& x, double& y, const QString& to);
quint32 UTMToGeodetic(double easting, double northing, char hemisphere, int zone,
                             const QString& from, double& latitude, double& longitude,
                             const QString& to);
// Note the order: zone before hemisphere here, unlike UTMToGeodetic and ConvertUTM.
quint32 UTMToMap(double easting, double northing, int zone, char hemisphere,
                        const QString& from, double& x, double& y, const QString& to);
quint32 ConvertUTM(double easting, double northing, char hemisphere, int zone,
                          const QString& from, double& outEasting, double& outNorthing,
                          int& outZone, QString& outHemisphere, const QString& to);

// One entry of the project's coordinate-system list, with the fields of
// the service's coordinate-system record. ProjectionID: 1 UTM,
// 2 equidistant cylindrical, 3 geographic, 4 map coordinates.
struct CoordinateSystemRecord {
    int CoordinateSystemId = 0;
    int ProjectionID = 0;
    int DatumID = 0;
    int ZoneNumber = 0;
    double FalseEasting = 0;
    double FalseNorthing = 0;
    QString Hemisphere;
};
// The application state installs these once it has loaded the project's
// coordinate-system and horizontal-datum lists: the first finds a system
// by id (false when the project has none with that id), the second gives
// the datum code of a datum id (empty when unknown).
using CoordinateSystemLookup = std::function<bool(int coordinateSystemId, CoordinateSystemRecord* record)>;
using DatumCodeLookup = std::function<QString(int datumId)>;
void SetCoordinateSystemLookup(CoordinateSystemLookup systems, DatumCodeLookup datumCodes);
// Converts a point of one of the project's coordinate systems to map
// coordinates in place: 0 on success, 1 for an unknown system or a map
// point outside the map's range, otherwise the conversion's code.
quint32 ProjectToMapCoordinates(int coordinateSystemId, double* x, double* y, bool applyOffsets);

// Cells of a polar stereographic grid (true at 60 degrees); the origin is
// column 1, row 1. A negative mesh length means a southern grid.
int LatLonToPolarGrid(double latitude, double longitude, int& column, int& row,
                             double originLatitude, double originLongitude, double meshLength,
                             double standardLongitude, double earthRadius);
int PolarGridToLatLon(double& latitude, double& longitude, double column, double row,
                             double originLatitude, double originLongitude, double meshLength,
                             double standardLongitude, double earthRadius);

// --- Geodesy and plane geometry -----------------------------------------
// Spherical formulas use a radius of 6378137 m; angles in degrees unless
// the point lists say radians. Longitudes are taken modulo a full turn
// (-180 and 180, 0 and 360 are one meridian); a destination's longitude
// comes back in [-pi, pi).
double HaversineDistance(double latitude1, double longitude1, double latitude2, double longitude2);
// WGS 84 ellipsoidal distance in metres; -1 when the iteration does not
// converge (nearly antipodal points).
double VincentyDistance(double latitude1, double longitude1, double latitude2, double longitude2);
// Points: x = longitude, y = latitude, in radians; the ring closes itself.
double SphericalPolygonArea(const QList<ZPoint2D>& points);
double MetresToRadians(double distance);
ZPoint2D DestinationPoint(const ZPoint2D& start, double bearing, double angularDistance);
double DirectionAngle(double x1, double y1, double x2, double y2);
double PointSegmentDistanceSquared(double px, double py, double x1, double y1, double x2, double y2);
bool IsPointInPolygon(const ZPolygon2D& polygon, const ZPoint2D& point);
bool IsCounterClockwise(const ZPoint2D& a, const ZPoint2D& b, const ZPoint2D& c);
// Intersection of the infinite lines through the first two points of each
// list; both coordinates are the largest double when there is none.
ZPoint2D LineIntersection(const QList<ZPoint2D>& line1, const QList<ZPoint2D>& line2);

// --- Spreadsheet books --------------------------------------------------
// An empty book for the file the user chose: an Excel 97-2003 book when the
// suffix is "xls" in any case, else an Excel workbook, and then ".xlsx" is
// appended to fileName unless its suffix already is "xlsx". The caller
// releases the book with Spreadsheet::Book::Release().
Spreadsheet::Book* CreateSpreadsheetBook(QString& fileName);

// --- Cursor, waits and canvas helpers -----------------------------------
// Shows the wait cursor; false (and nothing done) when it is already the
// override cursor or there is no GUI. Hand the result to RestoreCursor
// on every way out, so nested operations leave it to the outermost.
bool SetWaitCursor();
// When *shown: restores the cursor, processes pending events other than
// user input and clears *shown.
void RestoreCursor(bool* shown);
// Waits asleep in an event loop that handles events other than user
// input; the elapsed milliseconds. Wait(0) returns at once.
qint64 Wait(qint64 milliseconds);

// --- Colours -------------------------------------------------------------
// Numbers 1-16: black, red, dark red, green, dark green, blue, dark blue,
// cyan, dark cyan, magenta, dark magenta, yellow, dark yellow, gray, dark
// gray, light gray; any other number gives the fallback.
QColor GetStandardColor(int index, const QColor& fallback);

// --- Drawing styles --------------------------------------------------------
// Dash and gap lengths, multiples of the line width, of a Qt pen style
// number (2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot; anything else solid).
QList<double> GetDashPattern(int lineStyle, float width);
// A new white picture (the caller owns it) with a black cosmetic line of
// the style across its middle, from a tenth of the width to a tenth
// before its end.
QPixmap* CreatePenStylePixmap(int lineStyle, int width, int height);

// --- Shapefiles ------------------------------------------------------------
// One line string (or polygon) per polyline (part), with the field "Name"
// ("polyline" or "polygon"), then the projection file of the map
// coordinates beside the .shp. False, after telling the user, when GDAL
// refuses; the features written so far stay.
bool ExportPolylinesToShapefile(const QList<QList<ZPoint2D>>& polylines, const QString& path);
bool ExportPolygonsToShapefile(const ZPolygon2D& polygon, const QString& path);
// Removes the files of the shapefile at path that a new one would collide
// with: its base name with a companion suffix (shp, shx, dbf, prj, sbn, sbx,
// fbn, fbx, ain, aih, ixs, mxs, atx, cpg, qix, shp.xml; any case). Other
// files of the same stem stay. Returns how many went.
int RemoveShapefileFiles(const QString& path);
// The path without its ".shp" suffix (roads.final.shp -> roads.final).
QString ShapefileBasePath(const QString& path);
// "mercator_wgs84.prj" in the program's folder.
QString MercatorProjectionFile();

// --- Web geocoder requests -------------------------------------------------
// The request path of an address look-up (forward) or of a point's
// address (reverse, 6 decimals) for the Google or the Bing Maps host,
// told apart by the host in lower case against the settings
// "Geocoding/GoogleHost" and "Geocoding/FallbackHost". The address and the
// key are percent-encoded, so an "&" or "#" in them stays their own text.
// Empty for any other host.
QString GeocoderForwardPath(const QString& host, const QString& key, const QString& address);
QString GeocoderReversePath(const QString& host, const QString& key, double latitude, double longitude);

} // namespace XUtility
