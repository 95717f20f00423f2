#pragma once
// Static helpers that the whole program calls. One header; the implementation
// lives in one source file per concern (xutility_*.cpp).
//
// Library quillmere_data, the bottom layer (values, geometry, formats,
// codecs, settings). Errors: functions return false, an empty value or a
// status code and never throw; what the user must read goes to XMessageSink,
// what only the log needs to XRunTimeLogSink. Nothing here shows a widget.
// The service helpers declared below are defined by quillmere_service.

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QImage>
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
class QComboBox;
class QPixmap;
class QwtSymbol;
class VObject;
class vtkImageData;
class vtkOpenGLTexture;
class vtkPropCollection;
class vtkRenderer;

class XUtility
{
public:
    XUtility() = delete;

    // --- Dates, numbers and units -------------------------------------------
    // 1900-01-01 00:00 local time: the origin of "seconds since 1900".
    static QDateTime ReferenceDateTime();
    // Reads the service's "M/d/yyyy h:mm:ss AM|PM" text.
    static QDateTime ParseDateTime(const QString& text, bool* ok);
    static double DateTimeToSeconds(const QDateTime& dateTime);
    static double DateAndTimeToSeconds(const QDate& date, const QTime& time);
    static QDateTime SecondsToDateTime(double seconds);
    // Serial day number of the 1900 date system of spreadsheet files.
    static int ToExcelSerialDate(int day, int month, int year);
    static double SecondsToExcelDate(double seconds);
    static double Round(double value, int decimals);
    static bool FuzzyEqual(double a, double b, double tolerance);
    // Length unit codes: 0 metres, 1 kilometres, 2 feet, 3 miles.
    static bool ConvertLength(int fromCode, int toCode, double* value);
    static bool IsValidDouble(const QString& text, double minimum, double maximum);

    // --- Folders and files --------------------------------------------------
    static bool MakeDirectory(const QString& folderPath);
    static bool EmptyFolder(const QString& folderPath);
    static bool CopyFile(const QString& sourcePath, const QString& targetPath);
    static bool IsWritable(const QString& path);

    // --- Payload compression ------------------------------------------------
    // Appends the bytes unpacked from a gzip payload (one or more members) to
    // *output. False, with an entry in the run-time log, for a payload that is
    // corrupt, not gzip, cut short or unpacks past a sane size.
    static bool inflater(const unsigned char* data, int size, QByteArray* output);
    static bool inflater(const QByteArray& input, QByteArray* output);
    // A received base64Binary (anything with the __ptr and __size members).
    template <typename Payload>
    static auto inflater(const Payload& input, QByteArray* output)
        -> decltype(input.__ptr, input.__size, bool())
    {
        return inflater(reinterpret_cast<const unsigned char*>(input.__ptr), int(input.__size), output);
    }
    // Replaces *output with the gzip stream of input; the caller gives output
    // a non-zero size, which is doubled while the stream does not fit.
    static bool deflater(QByteArray input, QByteArray* output);
    // Undoes qCompress for stored values (document records, the cache, blobs
    // inside records): every reader of such values goes through here. The
    // 4-byte length header is checked against what deflate can reach (about
    // 1032:1) before anything is allocated, so a damaged header reads as empty
    // instead of asking for gigabytes; so does anything that does not uncompress.
    static QByteArray BoundedUncompress(const unsigned char* data, int length);
    static QByteArray BoundedUncompress(const QByteArray& data);

    // --- Service SQL and text scrambling ------------------------------------
    // Scrambles text with a pass phrase; scrambling an ASCII text twice gives
    // it back. Other characters travel as their UTF-8 bytes (XScrambleCodec).
    static QString Scramble(const QString& text, const QString& passPhrase);
    // The same with the pass phrase shared with the data service (setting
    // "Security/PassPhrase").
    static QString Scramble(const QString& text);
    // "content" bytes of the service operations, with the shared pass phrase:
    // getContent and the credential content (one byte per scrambled character),
    static QByteArray ScrambledContent(const QString& text);
    // ExecuteNonQuery3UTF (the scrambled text in UTF-8),
    static QByteArray ScrambledUtf8Content(const QString& text);
    // getContentClearCode (the text itself in UTF-8).
    static QByteArray ClearCodeContent(const QString& text);

    // Queries and statements through the data service, with the account,
    // user and database of XServiceContext::Current() and its retry rule.
    // Rows come back as texts whose columns are TAB-separated; nValues is the
    // number of columns of the SELECT. Blank SQL sends nothing. With
    // clearCodeForLongText set, SQL of more than 100 characters goes as
    // plain text through GetContentClearCode.
    static QStringList GetContent(const QString& sql, int nValues, bool clearCodeForLongText);
    static QStringList GetContentClearCode(const QString& sql, int nValues);
    // The first row of GetContent(sql, 1, true), or empty text.
    static QString GetStringValue(const QString& sql);
    // -1 for blank SQL or no value; 0 for a value that is not an integer.
    static int GetIntValue(const QString& sql);
    // Rows affected; 0 for blank SQL; -1 when the statement failed. A
    // statement is tried again only when the service cannot have run it
    // (no connection, or the service said it did not succeed): after a lost
    // reply it may have, and running it twice could apply it twice.
    static int ExecuteNonQuery(const QString& sql);
    // "update <table> set <column> = <value><condition>": the value quoted
    // (exactly "NULL" stands for NULL), the condition " where ..." built by
    // the caller from numeric keys. True when at least one row changed;
    // otherwise false, with a message to the user when showError is set.
    static bool UpdateRecord(const QString& table, const QString& column, const QString& value,
                             const QString& condition, bool showError);
    // Upper-limit threshold of an analyte in a water-quality standard;
    // -999999 unless exactly one row matches.
    static double GetWQStandardThreshold(int analyteId, int standardId);
    // Deletes a file on the server; true when the call went through.
    static bool RemoveServerFile(const QString& filePath);
    // Host and access key of the web geocoder, from the service (one try) or
    // the fallback settings "Geocoding/FallbackHost" and "Geocoding/FallbackKey".
    static QStringList GetGeocodingAccountData(const QString& userName, const QString& password);

    // The only ways a value enters SQL text. A text value: every single quote
    // doubled, the whole in single quotes (O'Brien -> 'O''Brien').
    static QString QuotedLiteral(const QString& value);
    // A number: its decimal text.
    static QString IntegerLiteral(qint64 value);
    // An id read from a document, a file or a reply: its decimal text when the
    // text (blanks aside) is a decimal integer, otherwise empty with *ok false;
    // such text must never be placed in SQL.
    static QString IntegerLiteral(const QString& text, bool* ok);

    // --- Run-time log and error reports -------------------------------------
    // One entry in the service's run-time log: "QMX: " and the message with
    // its white space simplified, with this computer's name and address. The
    // service account's and the user's passwords and the pass phrase are
    // masked. Never fails the caller: an entry the service does not take is
    // dropped, and the calls use the short time-out "Service/LogTimeout".
    static void WriteRunTimeLog(const QString& message);
    // Shows the error (when showBox is set; bareMessage: the message alone,
    // without the introductory sentence), then logs it like WriteRunTimeLog
    // but through the plain log operation.
    static void ReportError(const QString& message, bool showBox, bool bareMessage);
    // Sends what XRunTimeLogSink receives, on any thread, to WriteRunTimeLog
    // on the application's thread.
    static void ForwardRunTimeLogSink();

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
    static quint32 ConvertDatum(double latitude, double longitude, const QString& from,
                                double& outLatitude, double& outLongitude, const QString& to);
    static quint32 GeodeticToMap(double latitude, double longitude, const QString& from,
                                 double& x, double& y, const QString& to);
    static quint32 GeodeticToUTM(double latitude, double longitude, const QString& from,
                                 double& easting, double& northing, int& zone, QString& hemisphere,
                                 const QString& to);
    static quint32 MapToGeodetic(double x, double y, const QString& from,
                                 double& latitude, double& longitude, const QString& to);
    static quint32 MapToUTM(double x, double y, const QString& from,
                            double& easting, double& northing, int& zone, QString& hemisphere,
                            const QString& to);
    static quint32 MapToProjected(double x, double y, const QString& from,
                                  double& easting, double& northing, const QString& to);
    static quint32 ProjectedToMap(double easting, double northing, const QString& from,
                                  double& x, double& y, const QString& to);
    static quint32 UTMToGeodetic(double easting, double northing, char hemisphere, int zone,
                                 const QString& from, double& latitude, double& longitude,
                                 const QString& to);
    // Note the order: zone before hemisphere here, unlike UTMToGeodetic and ConvertUTM.
    static quint32 UTMToMap(double easting, double northing, int zone, char hemisphere,
                            const QString& from, double& x, double& y, const QString& to);
    static quint32 ConvertUTM(double easting, double northing, char hemisphere, int zone,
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
    static void SetCoordinateSystemLookup(CoordinateSystemLookup systems, DatumCodeLookup datumCodes);
    // Converts a point of one of the project's coordinate systems to map
    // coordinates in place: 0 on success, 1 for an unknown system or a map
    // point outside the map's range, otherwise the conversion's code.
    static quint32 ProjectToMapCoordinates(int coordinateSystemId, double* x, double* y, bool applyOffsets);

    // Cells of a polar stereographic grid (true at 60 degrees); the origin is
    // column 1, row 1. A negative mesh length means a southern grid.
    static int LatLonToPolarGrid(double latitude, double longitude, int& column, int& row,
                                 double originLatitude, double originLongitude, double meshLength,
                                 double standardLongitude, double earthRadius);
    static int PolarGridToLatLon(double& latitude, double& longitude, double column, double row,
                                 double originLatitude, double originLongitude, double meshLength,
                                 double standardLongitude, double earthRadius);

    // --- Geodesy and plane geometry -----------------------------------------
    // Spherical formulas use a radius of 6378137 m; angles in degrees unless
    // the point lists say radians. Longitudes are taken modulo a full turn
    // (-180 and 180, 0 and 360 are one meridian); a destination's longitude
    // comes back in [-pi, pi).
    static double HaversineDistance(double latitude1, double longitude1, double latitude2, double longitude2);
    // WGS 84 ellipsoidal distance in metres; -1 when the iteration does not
    // converge (nearly antipodal points).
    static double VincentyDistance(double latitude1, double longitude1, double latitude2, double longitude2);
    // Points: x = longitude, y = latitude, in radians; the ring closes itself.
    static double SphericalPolygonArea(const QList<ZPoint2D>& points);
    static double MetresToRadians(double distance);
    static ZPoint2D DestinationPoint(const ZPoint2D& start, double bearing, double angularDistance);
    static double DirectionAngle(double x1, double y1, double x2, double y2);
    static double PointSegmentDistanceSquared(double px, double py, double x1, double y1, double x2, double y2);
    static bool IsPointInPolygon(const ZPolygon2D& polygon, const ZPoint2D& point);
    static bool IsCounterClockwise(const ZPoint2D& a, const ZPoint2D& b, const ZPoint2D& c);
    // Intersection of the infinite lines through the first two points of each
    // list; both coordinates are the largest double when there is none.
    static ZPoint2D LineIntersection(const QList<ZPoint2D>& line1, const QList<ZPoint2D>& line2);

    // --- Spreadsheet books --------------------------------------------------
    // An empty book for the file the user chose: an Excel 97-2003 book when the
    // suffix is "xls" in any case, else an Excel workbook, and then ".xlsx" is
    // appended to fileName unless its suffix already is "xlsx". The caller
    // releases the book with Spreadsheet::Book::Release().
    static Spreadsheet::Book* CreateSpreadsheetBook(QString& fileName);

    // --- Cursor, waits and canvas helpers -----------------------------------
    // Shows the wait cursor; false (and nothing done) when it is already the
    // override cursor or there is no GUI. Hand the result to RestoreCursor
    // on every way out, so nested operations leave it to the outermost.
    static bool SetWaitCursor();
    // When *shown: restores the cursor, processes pending events other than
    // user input and clears *shown.
    static void RestoreCursor(bool* shown);
    // Waits asleep in an event loop that handles events other than user
    // input; the elapsed milliseconds. Wait(0) returns at once.
    static qint64 Wait(qint64 milliseconds);

    // --- Colours -------------------------------------------------------------
    // Numbers 1-16: black, red, dark red, green, dark green, blue, dark blue,
    // cyan, dark cyan, magenta, dark magenta, yellow, dark yellow, gray, dark
    // gray, light gray; any other number gives the fallback.
    static QColor GetStandardColor(int index, const QColor& fallback);

    // --- Drawing styles --------------------------------------------------------
    // Dash and gap lengths, multiples of the line width, of a Qt pen style
    // number (2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot; anything else solid).
    static QList<double> GetDashPattern(int lineStyle, float width);
    // A new white picture (the caller owns it) with a black cosmetic line of
    // the style across its middle, from a tenth of the width to a tenth
    // before its end.
    static QPixmap* CreatePenStylePixmap(int lineStyle, int width, int height);

    // --- Shapefiles ------------------------------------------------------------
    // One line string (or polygon) per polyline (part), with the field "Name"
    // ("polyline" or "polygon"), then the projection file of the map
    // coordinates beside the .shp. False, after telling the user, when GDAL
    // refuses; the features written so far stay.
    static bool ExportPolylinesToShapefile(const QList<QList<ZPoint2D>>& polylines, const QString& path);
    static bool ExportPolygonsToShapefile(const ZPolygon2D& polygon, const QString& path);
    // Removes the files of the shapefile at path that a new one would collide
    // with: its base name with a companion suffix (shp, shx, dbf, prj, sbn, sbx,
    // fbn, fbx, ain, aih, ixs, mxs, atx, cpg, qix, shp.xml; any case). Other
    // files of the same stem stay. Returns how many went.
    static int RemoveShapefileFiles(const QString& path);
    // The path without its ".shp" suffix (roads.final.shp -> roads.final).
    static QString ShapefileBasePath(const QString& path);
    // "mercator_wgs84.prj" in the program's folder.
    static QString MercatorProjectionFile();

    // --- Web geocoder requests -------------------------------------------------
    // The request path of an address look-up (forward) or of a point's
    // address (reverse, 6 decimals) for the Google or the Bing Maps host,
    // told apart by the host in lower case against the settings
    // "Geocoding/GoogleHost" and "Geocoding/FallbackHost". The address and the
    // key are percent-encoded, so an "&" or "#" in them stays their own text.
    // Empty for any other host.
    static QString GeocoderForwardPath(const QString& host, const QString& key, const QString& address);
    static QString GeocoderReversePath(const QString& host, const QString& key, double latitude, double longitude);

    // --- Widget helpers (defined by quillmere_map) ----------------------------
    // Shows "Save As Shapefile" and clears the chosen shapefile's files
    // (RemoveShapefileFiles); empty when the user cancels.
    static QString GetShapefileSaveName();
    // Asks for a file ("Save Image"; PNG, JPEG or TIFF) and writes the image
    // there in the format of the chosen filter with quality 95; false when the
    // user cancels or the write fails (then the user is told).
    static bool SaveImage(const QImage& image);
    static bool SavePixmap(const QPixmap& pixmap);
    // The writing half: the format follows the filter, not the name's suffix.
    static bool SaveImageAs(const QImage& image, const QString& fileName, const QString& filter);

    // --- Web geocoding (defined by quillmere_map) ----------------------------
    // One request to the geocoding service on host (the default host of the
    // setting "Geocoding/GoogleHost", or the service of
    // "Geocoding/FallbackHost", which takes the key), waiting at most 10 s
    // while other than user-input events are processed. True on success,
    // with the result text (the service's address, or why it failed); with
    // show, the text is also shown in a box titled "Address". A forward
    // request to another host sends nothing; latitude and longitude are 0
    // unless it succeeded.
    static bool GeocodeAddress(const QString& host, const QString& key, const QString& address, double& latitude,
                               double& longitude, QString& result, bool show);
    // Coordinates (degrees) to an address; on success the service's latitude
    // and longitude replace the given ones.
    static bool ReverseGeocode(const QString& host, const QString& key, double& longitude, double& latitude,
                               QString& result, bool show);
    // The index of the first entry whose text is exactly text; 0 when none is.
    static int FindComboBoxIndex(const QComboBox* combo, const QString& text);
    // --- Canvas helpers (defined by quillmere_map) ------------------------------
    // Both ignore a null collection; with render the clipping range is reset
    // and the window of the map renders.
    static void AddPropsToRenderer(vtkPropCollection* props, vtkRenderer* renderer, bool render);
    // Also empties the collection.
    static void RemovePropsFromRenderer(vtkPropCollection* props, vtkRenderer* renderer, bool render);
    // Takes the highlight actors and the canvas's marker props off the map and
    // tells the picked visual to un-highlight its feature.
    static void RemovePickHighlight(bool render);
    // Clears the pick when visual holds it (nothing otherwise).
    static void ClearPickedFeatureOf(VObject* visual, bool render);
    static void ClearPickedFeature();
    // RGBA image data of the image, rows bottom-up; with useKeyColour a pixel
    // whose red, green and blue each lie within tolerance of the key colour's
    // becomes transparent.
    static void ImageToVtkImageData(const QImage& image, vtkImageData* imageData, bool useKeyColour = false,
                                    const QColor& keyColour = QColor(), int tolerance = 0);
    // The same without a key colour, through one raw copy of the bytes that
    // the image data then owns (base-map tiles come in large numbers).
    static void ImageToVtkImageDataFlipped(const QImage& image, vtkImageData* imageData);
    // A new texture (the caller owns a reference) of the image; not repeated,
    // interpolated. A file that cannot be read gives the texture of an empty
    // image.
    static vtkOpenGLTexture* QImageToTexture(const QImage& image);
    static vtkOpenGLTexture* LoadImageTexture(const QString& path);
    // A rendered picture (unsigned 8-bit scalars of 1 to 4 components) as an
    // ARGB image; null for empty data or other scalar types.
    static QImage VtkImageDataToQImage(vtkImageData* imageData);
    // The status bar's "Lng/Lat (WGS84): (...)" and "UTM z H (WGS84): (...)"
    // texts of a map point; empty when the conversion fails.
    static QString GeodeticCoordinatesText(double x, double y);
    static QString UTMCoordinatesText(double x, double y);
    static void ShowGeodeticCoordinates(double x, double y);
    static void ShowUTMCoordinates(double x, double y);
    // --- Well collections (defined by quillmere_wells) -------------------------
    // The ids of the shown wells (only the selected ones with selectedOnly) of
    // the checked collection shown in the tree as name, in the order of its
    // well map; empty when no checked collection has that name.
    static QStringList GetWellIDsOfCollection(const QString& name, bool selectedOnly);
    // --- Plot symbols (defined by quillmere_charts) ---------------------------
    // A new symbol (the caller owns it) with the same style, pen, brush and
    // size; null for null.
    static QwtSymbol* CopySymbol(const QwtSymbol* symbol);
};
