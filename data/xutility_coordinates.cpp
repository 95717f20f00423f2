/*
 * Converts points between geodetic, UTM, equidistant cylindrical and Mercator map coordinates on
 * the datums of the GEOTRANS tables, and between latitude/longitude and a polar grid. The datum
 * conversions wrap their input in an engine tuple and pass through ToGeodetic, ToPlane or ToUtm to
 * Convert, which fetches a cached Engine for the pair of sides and tries its direct steps before
 * the general service. Geodetic to map and back with WGE on both sides uses a closed form that
 * needs no tables. Engines are shared between threads, each behind its own mutex.
 * SetCoordinateSystemLookup has to run before project coordinates can be converted.
 */
#include "data/xutility.h"
#include "data/xutility_systems.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include <cmath>
#include <map>
#include <memory>
#include <mutex>

// GEOTRANS headers include their neighbours by bare name; the include folders
// come from cmake/extras/geotrans.cmake.
#include "Accuracy.h"
#include "CoordinateConversionException.h"
#include "CoordinateConversionService.h"
#include "DatumLibraryImplementation.h"
#include "DatumType.h"
#include "EllipsoidLibraryImplementation.h"
#include "EquidistantCylindricalParameters.h"
#include "GeodeticCoordinates.h"
#include "GeodeticParameters.h"
#include "MapProjectionCoordinates.h"
#include "Mercator.h"
#include "MercatorScaleFactorParameters.h"
#include "UTMCoordinates.h"
#include "UTMParameters.h"

namespace {
namespace ccs = MSP::CCS;

constexpr double kPi = 3.141592653589793;
constexpr double kDegreesToRadians = kPi / 180.0;
constexpr double kRadiansToDegrees = 180.0 / kPi;

// ---------------------------------------------------------------------------
// Where GEOTRANS finds its tables. It reads MSPCCS_DATA when it first loads
// them; we set the variable once, before that, unless the user already has.

QString g_tablesFolder;
// This flag and the folder above are written once, inside the call_once of EnsureTables, and read
// after it, so they need no lock of their own.
bool g_tablesFound = false;

// An empty name is refused separately because QDir takes it as the current directory, which could
// hold such files by chance.
bool HasTables(const QString& folder)
{
    const QDir dir(folder);
    return !folder.isEmpty() && dir.exists(QStringLiteral("3_param.dat")) && dir.exists(QStringLiteral("7_param.dat"))
        && dir.exists(QStringLiteral("ellips.dat"));
}

// The folder is taken from MSPCCS_DATA, then from "geotranz" beside the program, then from the
// path set at build time. The search runs once per process, so tables installed later, or a
// variable changed later, count only after a restart.
bool EnsureTables()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QByteArray folder = qgetenv("MSPCCS_DATA");
        if (folder.isEmpty()) {
            QString candidate;
            // applicationDirPath needs an application object; without one the search goes straight
            // to the built-in path.
            if (QCoreApplication::instance()) {
                const QString besideProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/geotranz");
                // Existence of the folder alone decides here. The tables inside are checked at the
                // end, and a folder without them does not bring the search back to the built-in
                // path.
                if (QFileInfo(besideProgram).isDir())
                    candidate = besideProgram;
            }
            if (candidate.isEmpty())
                candidate = QStringLiteral(QMX_GEOTRANS_DATA_DIR);
            folder = QFile::encodeName(candidate);
            qputenv("MSPCCS_DATA", folder);
        }
        g_tablesFolder = QFile::decodeName(folder);
        g_tablesFound = HasTables(g_tablesFolder);
        // Being inside the call_once, the warning appears once, however many conversions fail
        // afterwards.
        if (!g_tablesFound)
            qWarning("Coordinate conversions are unavailable: the GEOTRANS datum tables were not found in \"%s\" "
                     "(MSPCCS_DATA; install the Debian package 'geotranz').",
                     folder.constData());
    });
    return g_tablesFound;
}

// ---------------------------------------------------------------------------
// One side (input or output) of a conversion.

enum class Kind { Geodetic, Utm, EquidistantCylindrical, Mercator };

// Also serves as the identity of an engine: operator== finds it in a thread's recent list and
// SideKey in the shared cache. A new field that changes the engine's parameters has to go into
// both, or two different setups would share one engine. The datum's letter case counts, so "WGE"
// and "wge" get separate engines.
struct Side
{
    Kind kind;
    QString datum; // handed to the engine as ISO-8859-1 bytes
    // Zone 0 with override 0 leaves the choice of zone to the engine. A forced zone comes with
    // override 1, as ToUtm and UTMToMap pass it.
    long utmZone = 0;
    long utmOverride = 0;

    bool operator==(const Side& other) const
    {
        // The numbers come first, so a difference in them ends the test before the strings are
        // compared.
        return kind == other.kind && utmZone == other.utmZone && utmOverride == other.utmOverride
            && datum == other.datum;
    }
};

Side Geodetic(const QString& datum)
{
    return Side{Kind::Geodetic, datum};
}
Side Utm(const QString& datum, long zone = 0, long override = 0)
{
    return Side{Kind::Utm, datum, zone, override};
}
Side Projected(const QString& datum)
{
    return Side{Kind::EquidistantCylindrical, datum};
}
Side Mercator(const QString& datum)
{
    return Side{Kind::Mercator, datum};
}

// The caller owns the result. GetEngine stores it in the Engine that also holds the service built
// from it.
std::unique_ptr<ccs::CoordinateSystemParameters> MakeParameters(const Side& side)
{
    switch (side.kind) {
    case Kind::Geodetic:
        return std::make_unique<ccs::GeodeticParameters>(ccs::CoordinateType::geodetic, ccs::HeightType::noHeight);
    case Kind::Utm:
        return std::make_unique<ccs::UTMParameters>(ccs::CoordinateType::universalTransverseMercator, side.utmZone,
                                                    side.utmOverride);
    case Kind::EquidistantCylindrical:
        return std::make_unique<ccs::EquidistantCylindricalParameters>(ccs::CoordinateType::equidistantCylindrical,
                                                                       0.0, 0.0, 0.0, 0.0);
    // Central meridian 0, scale factor 1 and no false origin. The ccs::Mercator in SetUpDirect,
    // EngineSteps and Wgs84Mercator assume the same values; changing them here alone would make
    // the result depend on which path a point takes.
    case Kind::Mercator:
        return std::make_unique<ccs::MercatorScaleFactorParameters>(ccs::CoordinateType::mercatorScaleFactor, 0.0,
                                                                    1.0, 0.0, 0.0);
    }
    return nullptr;
}

// Joins the fields with colons, the datum last: UTM on WGE with zone 33 forced becomes
// "1:33:1:WGE". The leading number is the position in Kind, so reordering that enum changes the
// keys but not their uniqueness.
QByteArray SideKey(const Side& side)
{
    return QByteArray::number(int(side.kind)) + ':' + QByteArray::number(qlonglong(side.utmZone)) + ':'
        + QByteArray::number(qlonglong(side.utmOverride)) + ':' + side.datum.toLatin1();
}

// A GEOTRANS conversion set up for one pair of sides. Setting one up loads
// and searches the tables, so each pair is built once and kept; a conversion
// itself is serialised per engine because the library does not promise that
// its projection objects are safe to share between threads.
//
// Geodetic coordinates on another datum to map coordinates on WGS 84 and back
// (import and drawing of NAD 27 projects) take the engine's own steps without
// its general service around them: the datum library's shift to or from
// WGS 84 and the engine's Mercator, the same calls the service makes, at
// about half the cost; for a three-parameter datum (NAD 27) those two steps
// are written out here (EngineSteps), several times cheaper again. Whatever
// those steps refuse goes to the service, so failures keep the service's
// codes.
enum class Direct { None, GeodeticToMap, MapToGeodetic };

// The engine's own arithmetic for a three-parameter datum and the map
// coordinates, written out in the same order (so the same bits come out):
// its Molodensky shift and its Mercator (scale factor 1, central meridian 0,
// no false origin). Each step takes only points well inside the ranges the
// engine checks and where it uses Molodensky's method at all; it declines
// everything else, which then takes the engine's own steps.
struct EngineSteps
{
    // Rounds to the same double as the kPi outside the struct, so limits worked out with either
    // agree exactly.
    static constexpr double kPi = 3.14159265358979323e0;
    static constexpr double kTwoPi = 2.0 * kPi;
    double a = 0, f = 0;           // the datum's ellipsoid
    double dx = 0, dy = 0, dz = 0; // its shift to WGS 84
    double wgsA = 0, wgsF = 0;     // WGS 84 as the tables give it
    // The map's Mercator.
    double mercA = 6378137.0, mercE = 0;
    // Factors of the sines of 2, 4, 6 and 8 times the conformal latitude, with which
    // MercatorInverse reaches the geodetic latitude without iterating.
    double ab = 0, bb = 0, cb = 0, db = 0;
    double maxLatitude = 0, maxEasting = 0, maxNorthing = 0; // inside the engine's limits

    // Has to run before ToMap or FromMap, which test against the limits set here. mercE must be in
    // place before the call to MercatorForward at the end, as that formula reads it.
    void SetUpMercator(double semiMajorAxis, double flattening)
    {
        mercA = semiMajorAxis;
        // Square of the first eccentricity from the flattening: 1/298.257223563 gives about
        // 0.00669438.
        const double es = 2 * flattening - flattening * flattening;
        mercE = std::sqrt(es);
        const double es2 = es * es, es3 = es2 * es, es4 = es3 * es;
        ab = es / 2.e0 + 5.e0 * es2 / 24.e0 + es3 / 12.e0 + 13.e0 * es4 / 360.e0;
        bb = 7.e0 * es2 / 48.e0 + 29.e0 * es3 / 240.e0 + 811.e0 * es4 / 11520.e0;
        cb = 7.e0 * es3 / 120.e0 + 81.e0 * es4 / 1120.e0;
        db = 4279.e0 * es4 / 161280.e0;
        // The engine stops at 89.5 degrees and 1 % beyond the map's edge.
        maxLatitude = 89.4 * kPi / 180.0;
        // Runs the forward formula at the latitude limit to get the matching northing, about 33.46
        // million metres. The easting is only a by-product.
        double e = 0, n = 0;
        MercatorForward(maxLatitude, kPi, &e, &n);
        // Leaves out the engine's 1 % margin: the limit is pi times 6378137, about 20037508
        // metres, and a point between there and the margin is declined and left to the engine.
        maxEasting = mercA * kPi;
        maxNorthing = n;
    }

    // Shifts a point from the ellipsoid a, f to another one; da and df are target minus source,
    // and dx, dy, dz lead from source to target in metres. Angles are radians. The change in
    // height is not worked out, since both callers work at height 0.
    static void Molodensky(double a, double da, double f, double df, double dx, double dy, double dz,
                           double sourceLongitude, double sourceLatitude, double sourceHeight, double* longitude,
                           double* latitude)
    {
        // The folded value feeds only the sine and cosine; the shift is added to the longitude as
        // it came in. So 350 degrees is evaluated as -10 but gives a result near 350.
        const double tLon = sourceLongitude > kPi ? sourceLongitude - kTwoPi : sourceLongitude;
        const double e2 = 2 * f - f * f;
        const double ep2 = e2 / (1 - e2);
        const double sinLat = std::sin(sourceLatitude);
        const double cosLat = std::cos(sourceLatitude);
        const double sinLon = std::sin(tLon);
        const double cosLon = std::cos(tLon);
        const double sin2Lat = sinLat * sinLat;
        const double w2 = 1.0 - e2 * sin2Lat;
        const double w = std::sqrt(w2);
        const double w3 = w * w2;
        // Radii of curvature along the meridian (m) and across it (n). At the equator of WGS 84
        // they are about 6335439 and 6378137 metres.
        const double m = (a * (1.0 - e2)) / w3;
        const double n = a / w;
        // The northward displacement in metres has three parts: the shift of the ellipsoid's
        // centre, the difference in axis and the difference in flattening. Dividing their sum by
        // the meridian radius turns it into radians.
        const double dp1 = cosLat * dz - sinLat * cosLon * dx - sinLat * sinLon * dy;
        const double dp2 = ((e2 * sinLat * cosLat) / w) * da;
        const double dp3 = sinLat * cosLat * (2.0 * n + ep2 * m * sin2Lat) * (1.0 - f) * df;
        const double dp = (dp1 + dp2 + dp3) / (m + sourceHeight);
        // Divides by the cosine of the latitude, which goes to 0 at the poles. ToMap and FromMap
        // stop at 89.4 degrees before they call, where the cosine is still about 0.0105.
        const double dl = (-sinLon * dx + cosLon * dy) / ((n + sourceHeight) * cosLat);
        *latitude = sourceLatitude + dp;
        double lon = sourceLongitude + dl;
        // Keeps the result between -180 and 360 degrees, not between -180 and 180: -180.001
        // becomes 179.999, while 180.001 stays. MercatorForward folds the upper half itself.
        if (lon > kTwoPi)
            lon -= kTwoPi;
        if (lon < (-kPi))
            lon += kTwoPi;
        *longitude = lon;
    }

    void MercatorForward(double latitude, double longitude, double* easting, double* northing) const
    {
        // A longitude of 190 degrees becomes -170, so its easting is about -18924313 metres and
        // not a value beyond the map's right edge.
        if (longitude > kPi)
            longitude -= kTwoPi;
        const double eSinLat = mercE * std::sin(latitude);
        const double tanTemp = std::tan(kPi / 4.e0 + latitude / 2.e0);
        // The correction for the ellipsoid; with an eccentricity of 0 it would be 1 and leave the
        // plain spherical formula.
        const double powTemp = std::pow(((1.e0 - eSinLat) / (1.e0 + eSinLat)), (mercE / 2.e0));
        const double ctanz2 = tanTemp * powTemp;
        *northing = 1.0 * mercA * std::log(ctanz2) + 0.0;
        double deltaLong = longitude - 0.0;
        if (deltaLong > kPi)
            deltaLong -= kTwoPi;
        if (deltaLong < -kPi)
            deltaLong += kTwoPi;
        *easting = 1.0 * mercA * deltaLong + 0.0;
    }

    void MercatorInverse(double easting, double northing, double* latitude, double* longitude) const
    {
        const double dyn = northing - 0.0;
        const double dxe = easting - 0.0;
        double lon = 0.0 + dxe / (1.0 * mercA);
        // The conformal latitude. Northing 0 gives exp(0) = 1, whose arctangent is pi/4, so xphi
        // is pi/2 - pi/2 = 0, the equator; the sine terms below are then 0 too.
        const double xphi = kPi / 2.0 - 2.e0 * std::atan(1.e0 / std::exp(dyn / (1.0 * mercA)));
        *latitude = xphi + ab * std::sin(2.e0 * xphi) + bb * std::sin(4.e0 * xphi) + cb * std::sin(6.e0 * xphi)
            + db * std::sin(8.e0 * xphi);
        if (lon > kPi)
            lon -= kTwoPi;
        if (lon < -kPi)
            lon += kTwoPi;
        *longitude = lon;
    }

    // Geodetic on the datum (radians, height 0) to map coordinates.
    bool ToMap(double longitude, double latitude, double* easting, double* northing) const
    {
        // Written as a negated "inside" test so that NaN, for which each comparison is false, is
        // declined as well. Longitudes above 180 degrees are also declined here and end up with
        // the service.
        if (!(std::fabs(latitude) <= maxLatitude && std::fabs(longitude) <= kPi))
            return false;
        double wLon = 0, wLat = 0;
        Molodensky(a, wgsA - a, f, wgsF - f, dx, dy, dz, longitude, latitude, 0.0, &wLon, &wLat);
        // Tested a second time because the datum shift can move a point near the limit across it.
        // The outputs are still untouched at this point.
        if (!(std::fabs(wLat) <= maxLatitude && wLon >= -kPi && wLon <= kTwoPi))
            return false;
        MercatorForward(wLat, wLon, easting, northing);
        return true;
    }

    // Map coordinates to geodetic on the datum (radians).
    bool FromMap(double easting, double northing, double* longitude, double* latitude) const
    {
        if (!(std::fabs(easting) <= maxEasting && std::fabs(northing) <= maxNorthing))
            return false;
        // The reverse order of ToMap: first off the map to WGS 84, then the datum shift.
        double wLat = 0, wLon = 0;
        MercatorInverse(easting, northing, &wLat, &wLon);
        if (!(std::fabs(wLat) <= maxLatitude && wLon >= -kPi && wLon <= kTwoPi))
            return false;
        // The stored shift leads to WGS 84, so the way back swaps the ellipsoids and negates dx,
        // dy and dz. Molodensky's formula is an approximation, so a round trip comes back close to
        // the start, not to the same bits.
        Molodensky(wgsA, a - wgsA, wgsF, f - wgsF, -dx, -dy, -dz, wLon, wLat, 0.0, longitude, latitude);
        return true;
    }
};

// All that one pair of sides needs, held by shared_ptr in the cache and in the threads' recent
// lists. Members are destroyed in reverse order, so the service goes before the parameter objects
// it was given pointers to.
struct Engine
{
    std::mutex mutex;
    std::unique_ptr<ccs::CoordinateSystemParameters> sourceParameters;
    std::unique_ptr<ccs::CoordinateSystemParameters> targetParameters;
    std::unique_ptr<ccs::CoordinateConversionService> service;
    Direct direct = Direct::None;
    // Stays set even if SetUpDirect gives up after getInstance, because the destructor uses it to
    // decide whether an instance has to be given back.
    ccs::DatumLibraryImplementation* datums = nullptr;
    long datumIndex = 0; // of the geodetic side
    std::unique_ptr<ccs::Mercator> mercator;
    // A three-parameter datum: the steps in closed form.
    std::unique_ptr<EngineSteps> steps;

    Engine() = default;
    // A copy would make two destructors give back the one library instance taken in SetUpDirect.
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine()
    {
        mercator.reset();
        if (datums)
            ccs::DatumLibraryImplementation::removeInstance();
    }
};

// Only the code WGE counts, in upper or lower case; a datum under another code goes through the
// shift even if it is much the same as WGS 84.
bool IsWgs84Code(const QString& datum)
{
    return datum.compare(QLatin1String("WGE"), Qt::CaseInsensitive) == 0;
}

// Sets up the direct steps where the pair is one of those two; where anything
// fails the engine simply keeps using its service.
void SetUpDirect(const Side& from, const Side& to, Engine* engine)
{
    Direct direct = Direct::None;
    const Side* geodetic = nullptr;
    if (from.kind == Kind::Geodetic && to.kind == Kind::Mercator && IsWgs84Code(to.datum)) {
        direct = Direct::GeodeticToMap;
        geodetic = &from;
    } else if (from.kind == Kind::Mercator && IsWgs84Code(from.datum) && to.kind == Kind::Geodetic) {
        direct = Direct::MapToGeodetic;
        geodetic = &to;
    }
    // With WGE on both sides there is nothing to shift, and GeodeticToMap and MapToGeodetic answer
    // that pair with Wgs84Mercator before an engine is asked for. The order of the test matters:
    // geodetic is null while direct is None.
    if (direct == Direct::None || IsWgs84Code(geodetic->datum))
        return;
    try {
        engine->datums = ccs::DatumLibraryImplementation::getInstance();
        const QByteArray code = geodetic->datum.toLatin1();
        engine->datums->datumIndex(code.constData(), &engine->datumIndex);
        // The parameters of the map coordinates (MakeParameters) on WGS 84.
        engine->mercator = std::make_unique<ccs::Mercator>(6378137.0, 1.0 / 298.257223563, 0.0, 0.0, 0.0, 1.0);
        engine->direct = direct;
    } catch (...) {
        engine->mercator.reset();
        engine->direct = Direct::None;
        return;
    }
    // A separate try, because a failure here costs only speed: direct stays set, and ConvertDirect
    // goes on with the library's own shift and Mercator. A failure in the first try drops the
    // direct way altogether.
    try {
        ccs::DatumType::Enum type;
        engine->datums->retrieveDatumType(engine->datumIndex, &type);
        // Datums of another type keep the library's shift, since EngineSteps knows only a shift by
        // dx, dy and dz.
        if (type != ccs::DatumType::threeParamDatum)
            return;
        auto steps = std::make_unique<EngineSteps>();
        engine->datums->datumTranslationValues(engine->datumIndex, &steps->dx, &steps->dy, &steps->dz);
        char ellipsoid[8] = {};
        engine->datums->datumEllipsoidCode(engine->datumIndex, ellipsoid);
        ccs::EllipsoidLibraryImplementation* ellipsoids = ccs::EllipsoidLibraryImplementation::getInstance();
        long index = 0;
        ellipsoids->ellipsoidIndex(ellipsoid, &index);
        ellipsoids->ellipsoidParameters(index, &steps->a, &steps->f);
        ellipsoids->ellipsoidIndex("WE", &index);
        ellipsoids->ellipsoidParameters(index, &steps->wgsA, &steps->wgsF);
        ccs::EllipsoidLibraryImplementation::removeInstance();
        steps->SetUpMercator(6378137.0, 1.0 / 298.257223563);
        // Handed over only when filled completely; an exception before this line destroys the
        // local object, and the engine never holds half of the values.
        engine->steps = std::move(steps);
    } catch (...) {
        engine->steps.reset();
    }
}

// In radians, about 1.5621, because the engine's geodetic tuples carry radians.
constexpr double kDirectMaxLatitude = 89.5 * 3.141592653589793 / 180.0;

// The direct steps; false, with target untouched, for anything they do not
// convert cleanly.
bool ConvertDirect(Engine& engine, ccs::CoordinateTuple* source, ccs::CoordinateTuple& target)
{
    // The caller holds the engine's mutex and has checked that direct is not None; the else
    // branches take anything but GeodeticToMap as MapToGeodetic. The casts rely on the tuples
    // matching the kinds of the two sides, as the public methods create them.
    if (engine.steps) {
        if (engine.direct == Direct::GeodeticToMap) {
            auto* in = static_cast<ccs::GeodeticCoordinates*>(source);
            double easting = 0, northing = 0;
            // ToMap works at height 0, so a point with a height goes on to the library's shift.
            if (in->height() == 0.0 && engine.steps->ToMap(in->longitude(), in->latitude(), &easting, &northing)) {
                static_cast<ccs::MapProjectionCoordinates&>(target).set(easting, northing);
                return true;
            }
        } else {
            auto* in = static_cast<ccs::MapProjectionCoordinates*>(source);
            double longitude = 0, latitude = 0;
            if (engine.steps->FromMap(in->easting(), in->northing(), &longitude, &latitude)) {
                static_cast<ccs::GeodeticCoordinates&>(target).set(longitude, latitude, 0.0);
                return true;
            }
        }
    }
    try {
        if (engine.direct == Direct::GeodeticToMap) {
            auto* in = static_cast<ccs::GeodeticCoordinates*>(source);
            // Inside the ranges the service checks its input against.
            if (!(std::fabs(in->latitude()) <= kDirectMaxLatitude && std::fabs(in->longitude()) <= 3.141592653589793))
                return false;
            // The library hands over objects the caller has to delete; the unique_ptr frees them
            // also when a later step throws.
            const std::unique_ptr<ccs::GeodeticCoordinates> wgs84(
                engine.datums->geodeticShiftToWGS84(engine.datumIndex, in));
            const std::unique_ptr<ccs::MapProjectionCoordinates> map(engine.mercator->convertFromGeodetic(wgs84.get()));
            static_cast<ccs::MapProjectionCoordinates&>(target).set(map->easting(), map->northing());
            return true;
        }
        auto* in = static_cast<ccs::MapProjectionCoordinates*>(source);
        const std::unique_ptr<ccs::GeodeticCoordinates> wgs84(engine.mercator->convertToGeodetic(in));
        // Carries over only the angles, so the shift back to the datum starts at height 0.
        const ccs::GeodeticCoordinates onSurface(ccs::CoordinateType::geodetic, wgs84->longitude(), wgs84->latitude(),
                                                 0.0);
        const std::unique_ptr<ccs::GeodeticCoordinates> local(
            engine.datums->geodeticShiftFromWGS84(&onSurface, engine.datumIndex));
        static_cast<ccs::GeodeticCoordinates&>(target).set(local->longitude(), local->latitude(), 0.0);
        return true;
    } catch (...) {
        // The exception is dropped on purpose: Convert then runs the service on the same source,
        // and that decides the error code.
        return false;
    }
}

// Enough for every datum, kind and zone a project uses; a flood of distinct
// pairs (a corrupt table) just starts the cache again.
constexpr std::size_t kMaxEngines = 512;

// Looks in the thread's recent list, then in the shared cache, and builds a new engine only if
// both miss. Failed setups are not kept, so an unknown datum is tried again at each call.
quint32 GetEngine(const Side& from, const Side& to, std::shared_ptr<Engine>* engine)
{
    // Comes before any engine object is created, because it is also what sets MSPCCS_DATA.
    if (!EnsureTables())
        return XUtility::CoordinateTablesMissing;
    // Import and drawing convert long runs of points between the same two
    // systems: each thread remembers its last few engines, which spares the
    // shared table's lock and key on every point.
    struct Recent
    {
        Side from, to;
        std::shared_ptr<Engine> engine;
    };
    constexpr int kRecent = 4;
    // These entries share ownership: an engine found here outlives a clearing of the cache, until
    // its slot is reused or the thread ends.
    thread_local Recent recent[kRecent];
    thread_local int nextRecent = 0;
    for (const Recent& r : recent) {
        if (r.engine && r.from == from && r.to == to) {
            *engine = r.engine;
            return XUtility::CoordinateOk;
        }
    }
    const auto remember = [&](const std::shared_ptr<Engine>& e) {
        // Fills the slots in turn, 0, 1, 2, 3 and 0 again, so the fifth pair replaces the first
        // one, no matter which was used last.
        recent[nextRecent] = Recent{from, to, e};
        nextRecent = (nextRecent + 1) % kRecent;
        *engine = e;
    };

    static std::mutex cacheMutex;
    static std::map<QByteArray, std::shared_ptr<Engine>> cache;
    // For equidistant cylindrical to map coordinates, both on WGE, the key is
    // "2:0:0:WGE>3:0:0:WGE".
    const QByteArray key = SideKey(from) + '>' + SideKey(to);
    {
        std::lock_guard<std::mutex> lock(cacheMutex);
        const auto it = cache.find(key);
        if (it != cache.end()) {
            remember(it->second);
            return XUtility::CoordinateOk;
        }
    }
    // Built without holding cacheMutex, so a slow setup does not hold up threads whose engines are
    // ready. Two threads may therefore build the same pair at once; the emplace below settles
    // which one stays.
    auto created = std::make_shared<Engine>();
    created->sourceParameters = MakeParameters(from);
    created->targetParameters = MakeParameters(to);
    const QByteArray fromCode = from.datum.toLatin1();
    const QByteArray toCode = to.datum.toLatin1();
    try {
        created->service = std::make_unique<ccs::CoordinateConversionService>(
            fromCode.constData(), created->sourceParameters.get(), toCode.constData(),
            created->targetParameters.get());
    } catch (ccs::CoordinateConversionException& e) {
        // The kind of failure can be told only from the message text: one that mentions a datum,
        // in any letter case, gives CoordinateInvalidDatum, and the rest count as bad parameters.
        const QByteArray message = QByteArray(e.getMessage()).toLower();
        return message.contains("datum") ? XUtility::CoordinateInvalidDatum : XUtility::CoordinateInvalidParameters;
    } catch (...) {
        return XUtility::CoordinateInvalidParameters;
    }
    // Has to be finished before the engine enters the cache, from where another thread can pick it
    // up at once.
    SetUpDirect(from, to, created.get());
    std::lock_guard<std::mutex> lock(cacheMutex);
    // Drops only the cache's references. A conversion still running in another thread holds its
    // own shared_ptr, so its engine stays alive.
    if (cache.size() >= kMaxEngines)
        cache.clear();
    // If another thread was faster, emplace keeps the entry that is there and inserted.first
    // points to it. Taking that one, not created, lets both threads share one engine and its
    // mutex.
    auto inserted = cache.emplace(key, created);
    remember(inserted.first->second);
    return XUtility::CoordinateOk;
}

// Runs one conversion; on failure the target tuple is left as it was.
quint32 Convert(const Side& from, const Side& to, ccs::CoordinateTuple* source, ccs::CoordinateTuple& target)
{
    // This local reference keeps the engine, and the mutex locked below, alive until the
    // conversion is over.
    std::shared_ptr<Engine> engine;
    const quint32 status = GetEngine(from, to, &engine);
    if (status != XUtility::CoordinateOk)
        return status;
    ccs::Accuracy sourceAccuracy, targetAccuracy;
    try {
        // Covers the direct steps as well as the service, since both use projection objects that
        // belong to the engine.
        std::lock_guard<std::mutex> lock(engine->mutex);
        if (engine->direct != Direct::None && ConvertDirect(*engine, source, target))
            return XUtility::CoordinateOk;
        engine->service->convertSourceToTarget(source, &sourceAccuracy, target, targetAccuracy);
    } catch (ccs::CoordinateConversionException& e) {
        // A message that starts with "Output" means the result fell outside the target system;
        // whatever else the service throws is put down to the input.
        return qstrncmp(e.getMessage(), "Output", 6) == 0 ? XUtility::CoordinateOutputError
                                                          : XUtility::CoordinateInputError;
    } catch (...) {
        return XUtility::CoordinateInputError;
    }
    return XUtility::CoordinateOk;
}

// Screens out NaN and infinity before they reach the engine or the range tests.
bool Finite(double a, double b)
{
    return std::isfinite(a) && std::isfinite(b);
}

// Geodetic input as the engine wants it: radians, longitude first.
ccs::GeodeticCoordinates GeodeticInput(double latitude, double longitude)
{
    return ccs::GeodeticCoordinates(ccs::CoordinateType::geodetic, longitude * kDegreesToRadians,
                                    latitude * kDegreesToRadians, 0.0);
}

// Takes the engine's radians back to degrees. The caller's variables are written only on success,
// so after a failure they still hold their old values; ToPlane and ToUtm keep the same rule.
quint32 ToGeodetic(const Side& from, ccs::CoordinateTuple* source, const QString& to, double& latitude,
                   double& longitude)
{
    ccs::GeodeticCoordinates out(ccs::CoordinateType::geodetic);
    const quint32 status = Convert(from, Geodetic(to), source, out);
    if (status == XUtility::CoordinateOk) {
        latitude = out.latitude() * kRadiansToDegrees;
        longitude = out.longitude() * kRadiansToDegrees;
    }
    return status;
}

quint32 ToPlane(const Side& from, ccs::CoordinateTuple* source, const Side& to, double& easting, double& northing)
{
    // The tuple's type has to match the target side. Whatever is not Mercator is taken as
    // equidistant cylindrical, the only other kind the callers pass.
    const ccs::CoordinateType::Enum type = to.kind == Kind::Mercator ? ccs::CoordinateType::mercatorScaleFactor
                                                                     : ccs::CoordinateType::equidistantCylindrical;
    ccs::MapProjectionCoordinates out(type);
    const quint32 status = Convert(from, to, source, out);
    if (status == XUtility::CoordinateOk) {
        easting = out.easting();
        northing = out.northing();
    }
    return status;
}

// With forcedZone 0 the engine picks the zone. A positive one goes into the Side with override 1,
// so each forced zone gets an engine and a cache entry of its own.
quint32 ToUtm(const Side& from, ccs::CoordinateTuple* source, const QString& to, double& easting, double& northing,
              int& zone, QString& hemisphere, long forcedZone = 0)
{
    ccs::UTMCoordinates out(ccs::CoordinateType::universalTransverseMercator);
    const quint32 status = Convert(from, forcedZone > 0 ? Utm(to, forcedZone, 1) : Utm(to), source, out);
    if (status == XUtility::CoordinateOk) {
        easting = out.easting();
        northing = out.northing();
        zone = int(out.zone());
        hemisphere = QString(QLatin1Char(out.hemisphere()));
    }
    return status;
}

// ---------------------------------------------------------------------------
// Map coordinates on WGS 84 in closed form. Map drawing and well import turn
// every point between geodetic WGS 84 and map coordinates; the formulas are
// those of the engine's Mercator (scale factor 1, central meridian 0), with
// its range checks, so results and failures agree with it, at a fraction of
// the cost of a general conversion per point.

struct Wgs84Mercator
{
    double a = 6378137.0;
    double e = 0;            // first eccentricity
    double maxLatitude = 0;  // the engine's limit, 89.5 degrees
    // 1.01 * pi * 6378137, about 20237883 metres.
    double maxEasting = 0;   // 1 % beyond the map's extent, as the engine allows
    double maxNorthing = 0;
    double series[4] = {};   // conformal to geodetic latitude

    Wgs84Mercator()
    {
        const double f = 1.0 / 298.257223563;
        const double e2 = 2 * f - f * f;
        e = std::sqrt(e2);
        maxLatitude = 89.5 * kPi / 180.0;
        maxEasting = 1.01 * a * kPi;
        // Northing reads e, so e has to be set before this line; with e still 0 the limit would be
        // that of a sphere.
        maxNorthing = 1.01 * Northing(maxLatitude);
        const double e4 = e2 * e2, e6 = e4 * e2, e8 = e6 * e2;
        series[0] = e2 / 2 + 5 * e4 / 24 + e6 / 12 + 13 * e8 / 360;
        series[1] = 7 * e4 / 48 + 29 * e6 / 240 + 811 * e8 / 11520;
        series[2] = 7 * e6 / 120 + 81 * e8 / 1120;
        series[3] = 4279 * e8 / 161280;
    }

    // asinh(tan(latitude)) is the northing on a sphere of radius 1, and the atanh term corrects it
    // for the ellipsoid. The function is odd, so southern latitudes give the same values with a
    // minus sign and one limit serves both ends.
    double Northing(double latitude) const
    {
        const double s = std::sin(latitude);
        return a * (std::asinh(std::tan(latitude)) - e * std::atanh(e * s));
    }

    // Takes degrees and gives metres. The first range test reports what is no valid position at
    // all, the second what is valid but too near a pole: latitude 91 is an input error, 89.7 an
    // output error. Longitudes from -180 to 360 are accepted.
    quint32 Forward(double latitude, double longitude, double& x, double& y) const
    {
        if (!Finite(latitude, longitude))
            return XUtility::CoordinateInputError;
        const double phi = latitude * kDegreesToRadians;
        const double lambda = longitude * kDegreesToRadians;
        if (phi < -kPi / 2 || phi > kPi / 2 || lambda < -kPi || lambda > 2 * kPi)
            return XUtility::CoordinateInputError;
        if (phi < -maxLatitude || phi > maxLatitude)
            return XUtility::CoordinateOutputError;
        double dLambda = lambda;
        if (dLambda > kPi)
            dLambda -= 2 * kPi;
        else if (dLambda < -kPi)
            dLambda += 2 * kPi;
        x = a * dLambda;
        y = Northing(phi);
        return XUtility::CoordinateOk;
    }

    // Takes metres and gives degrees. The outputs are set at the very end, so a refused point
    // leaves them alone.
    quint32 Inverse(double x, double y, double& latitude, double& longitude) const
    {
        if (!Finite(x, y) || x < -maxEasting || x > maxEasting || y < -maxNorthing || y > maxNorthing)
            return XUtility::CoordinateInputError;
        // Undoes the spherical part of Northing and gives the conformal latitude; the series then
        // adds the difference to the geodetic one. At y = 0 both are 0.
        const double chi = std::atan(std::sinh(y / a));
        const double s2 = std::sin(2 * chi), c2 = std::cos(2 * chi);
        // sin 4chi, sin 6chi, sin 8chi from sin 2chi and cos 2chi
        const double s4 = 2 * s2 * c2;
        const double c4 = c2 * c2 - s2 * s2;
        const double s6 = s4 * c2 + c4 * s2;
        const double s8 = 2 * s4 * c4;
        const double phi = chi + series[0] * s2 + series[1] * s4 + series[2] * s6 + series[3] * s8;
        double lambda = x / a;
        // Needed because x may lie up to 1 % beyond the edge: 20100000 metres is about 180.56
        // degrees and comes out as -179.44.
        if (lambda > kPi)
            lambda -= 2 * kPi;
        else if (lambda < -kPi)
            lambda += 2 * kPi;
        latitude = phi * kRadiansToDegrees;
        longitude = lambda * kRadiansToDegrees;
        return XUtility::CoordinateOk;
    }
};

// The constants are worked out on first use; C++ guarantees that this happens once even if several
// threads arrive together, and afterwards the object is only read.
const Wgs84Mercator& MapProjection()
{
    static const Wgs84Mercator projection;
    return projection;
}

bool IsWgs84(const QString& datum)
{
    return datum.compare(QLatin1String("WGE"), Qt::CaseInsensitive) == 0;
}

// ---------------------------------------------------------------------------
// The project's coordinate systems, as the application state hands them in.

std::mutex g_lookupMutex;
// Both lookups are guarded by g_lookupMutex. Readers copy them under the lock and call the copies
// after releasing it, so a slow lookup blocks nobody.
XUtility::CoordinateSystemLookup g_systems;
XUtility::DatumCodeLookup g_datumCodes;

// The map's extent in map coordinates; beyond it a point of a system that is
// already in map coordinates cannot be shown.
constexpr double kMapLimitX = 20237883;
constexpr double kMapLimitY = 23421740;

// The polar grid's scale constant: true at 60 degrees (1 + sin 60).
constexpr double kPolarScale = 1.8660254;

struct PolarGrid
{
    // s is 1 for a northern and -1 for a southern grid, a the reference longitude in degrees, k
    // the earth's radius in mesh lengths, r0 the distance from pole to origin in cells, and
    // lambda0 the origin's angle in radians.
    double s, a, k, r0, lambda0;
};

// A negative meshLength selects the southern grid; its size is then used without the sign. It is a
// divisor, so it must not be 0, and it has to be in the same unit as earthRadius. For a standard
// longitude of 255, a is -15 in the north and 165 in the south.
PolarGrid MakePolarGrid(double originLatitude, double originLongitude, double meshLength, double standardLongitude,
                        double earthRadius)
{
    PolarGrid g;
    g.s = 1;
    g.a = standardLongitude - 270;
    if (meshLength < 0) {
        g.s = -1;
        meshLength = -meshLength;
        g.a = standardLongitude - 90;
    }
    g.k = earthRadius / meshLength;
    const double phi0 = originLatitude * kDegreesToRadians;
    // Distance from the pole in cells. With a radius of 6371.2 and a mesh of 381, k is about
    // 16.72, and a point on the equator lies 16.72 * 1.8660254, about 31.2 cells, from the pole.
    g.r0 = std::cos(phi0) * g.k * kPolarScale / (std::sin(phi0) * g.s + 1);
    g.lambda0 = (originLongitude - g.a) * kDegreesToRadians;
    return g;
}
} // namespace

// Latitudes and longitudes are in degrees, and from and to are datum codes. The outputs change
// only if the conversion succeeds.
quint32 XUtility::ConvertDatum(double latitude, double longitude, const QString& from, double& outLatitude,
                               double& outLongitude, const QString& to)
{
    if (!Finite(latitude, longitude))
        return CoordinateInputError;
    ccs::GeodeticCoordinates in = GeodeticInput(latitude, longitude);
    return ToGeodetic(Geodetic(from), &in, to, outLatitude, outLongitude);
}

quint32 XUtility::GeodeticToMap(double latitude, double longitude, const QString& from, double& x, double& y,
                                const QString& to)
{
    // The closed form makes this pair work even where the GEOTRANS tables are missing. It does its
    // own check for finite input.
    if (IsWgs84(from) && IsWgs84(to))
        return MapProjection().Forward(latitude, longitude, x, y);
    if (!Finite(latitude, longitude))
        return CoordinateInputError;
    ccs::GeodeticCoordinates in = GeodeticInput(latitude, longitude);
    return ToPlane(Geodetic(from), &in, Mercator(to), x, y);
}

// The zone comes out as the engine chooses it; GeodeticToUTMInZone is the call for a fixed one.
quint32 XUtility::GeodeticToUTM(double latitude, double longitude, const QString& from, double& easting,
                                double& northing, int& zone, QString& hemisphere, const QString& to)
{
    if (!Finite(latitude, longitude))
        return CoordinateInputError;
    ccs::GeodeticCoordinates in = GeodeticInput(latitude, longitude);
    return ToUtm(Geodetic(from), &in, to, easting, northing, zone, hemisphere);
}

quint32 XUtility::MapToGeodetic(double x, double y, const QString& from, double& latitude, double& longitude,
                                const QString& to)
{
    // Has to take the same shortcut as GeodeticToMap, so that both directions of a round trip use
    // the same formulas and limits.
    if (IsWgs84(from) && IsWgs84(to))
        return MapProjection().Inverse(x, y, latitude, longitude);
    if (!Finite(x, y))
        return CoordinateInputError;
    ccs::MapProjectionCoordinates in(ccs::CoordinateType::mercatorScaleFactor, x, y);
    return ToGeodetic(Mercator(from), &in, to, latitude, longitude);
}

quint32 XUtility::MapToUTM(double x, double y, const QString& from, double& easting, double& northing, int& zone,
                           QString& hemisphere, const QString& to)
{
    if (!Finite(x, y))
        return CoordinateInputError;
    ccs::MapProjectionCoordinates in(ccs::CoordinateType::mercatorScaleFactor, x, y);
    return ToUtm(Mercator(from), &in, to, easting, northing, zone, hemisphere);
}

quint32 XUtility::GeodeticToUTMInZone(double latitude, double longitude, const QString& from, int zone,
                                      double& easting, double& northing, QString& hemisphere, const QString& to)
{
    // A zone of 0 has to be stopped here, because ToUtm reads it as "not forced" and would quietly
    // return coordinates in a zone of the engine's choice.
    if (!Finite(latitude, longitude) || zone < 1 || zone > 60)
        return CoordinateInputError;
    ccs::GeodeticCoordinates in = GeodeticInput(latitude, longitude);
    // ToUtm wants a place to write the zone; the caller already knows it, so the value is dropped.
    int outZone = zone;
    return ToUtm(Geodetic(from), &in, to, easting, northing, outZone, hemisphere, zone);
}

quint32 XUtility::MapToUTMInZone(double x, double y, const QString& from, int zone, double& easting,
                                 double& northing, QString& hemisphere, const QString& to)
{
    // Same limits as in GeodeticToUTMInZone, and for the same reason.
    if (!Finite(x, y) || zone < 1 || zone > 60)
        return CoordinateInputError;
    ccs::MapProjectionCoordinates in(ccs::CoordinateType::mercatorScaleFactor, x, y);
    int outZone = zone;
    return ToUtm(Mercator(from), &in, to, easting, northing, outZone, hemisphere, zone);
}

quint32 XUtility::MapToProjected(double x, double y, const QString& from, double& easting, double& northing,
                                 const QString& to)
{
    if (!Finite(x, y))
        return CoordinateInputError;
    ccs::MapProjectionCoordinates in(ccs::CoordinateType::mercatorScaleFactor, x, y);
    return ToPlane(Mercator(from), &in, Projected(to), easting, northing);
}

// Counterpart of MapToProjected: the engine handles both the projection and the change of datum,
// with no direct steps for this pair.
quint32 XUtility::ProjectedToMap(double easting, double northing, const QString& from, double& x, double& y,
                                 const QString& to)
{
    if (!Finite(easting, northing))
        return CoordinateInputError;
    ccs::MapProjectionCoordinates in(ccs::CoordinateType::equidistantCylindrical, easting, northing);
    return ToPlane(Projected(from), &in, Mercator(to), x, y);
}

quint32 XUtility::UTMToGeodetic(double easting, double northing, char hemisphere, int zone, const QString& from,
                                double& latitude, double& longitude, const QString& to)
{
    // Only the two numbers are checked here; zone and hemisphere go to the engine as given.
    if (!Finite(easting, northing))
        return CoordinateInputError;
    ccs::UTMCoordinates in(ccs::CoordinateType::universalTransverseMercator, zone, hemisphere, easting, northing);
    return ToGeodetic(Utm(from), &in, to, latitude, longitude);
}

// Takes the zone before the hemisphere, while UTMToGeodetic and ConvertUTM take them the other way
// round. Since char and int convert into each other, a swapped call still compiles.
quint32 XUtility::UTMToMap(double easting, double northing, int zone, char hemisphere, const QString& from,
                           double& x, double& y, const QString& to)
{
    if (!Finite(easting, northing))
        return CoordinateInputError;
    // The input zone is forced: a point just across a zone border stays in
    // the zone its coordinates were measured in.
    ccs::UTMCoordinates in(ccs::CoordinateType::universalTransverseMercator, zone, hemisphere, easting, northing);
    return ToPlane(Utm(from, zone, 1), &in, Mercator(to), x, y);
}

quint32 XUtility::ConvertUTM(double easting, double northing, char hemisphere, int zone, const QString& from,
                             double& outEasting, double& outNorthing, int& outZone, QString& outHemisphere,
                             const QString& to)
{
    if (!Finite(easting, northing))
        return CoordinateInputError;
    ccs::UTMCoordinates in(ccs::CoordinateType::universalTransverseMercator, zone, hemisphere, easting, northing);
    // No zone is forced on the result, so outZone can differ from zone for a point near a border.
    return ToUtm(Utm(from), &in, to, outEasting, outNorthing, outZone, outHemisphere);
}

void XUtility::SetCoordinateSystemLookup(CoordinateSystemLookup systems, DatumCodeLookup datumCodes)
{
    // Both lookups change under one lock, so a reader does not get the systems of one call with
    // the datum codes of another.
    std::lock_guard<std::mutex> lock(g_lookupMutex);
    g_systems = std::move(systems);
    g_datumCodes = std::move(datumCodes);
}

bool XUtility::FindCoordinateSystem(int coordinateSystemId, CoordinateSystemRecord* record, QString* datumCode)
{
    CoordinateSystemLookup systems;
    DatumCodeLookup datumCodes;
    {
        std::lock_guard<std::mutex> lock(g_lookupMutex);
        systems = g_systems;
        datumCodes = g_datumCodes;
    }
    // The record is required, the datum code optional. Without a datum lookup the code comes back
    // empty and the call still succeeds.
    if (!record || !systems || !systems(coordinateSystemId, record))
        return false;
    if (datumCode)
        *datumCode = datumCodes ? datumCodes(record->DatumID) : QString();
    return true;
}

// Converts *x and *y in place to map coordinates on WGE. A null pointer, no lookup or an unknown
// system gives 1; the conversions return their own status and leave the point as it was when they
// fail.
quint32 XUtility::ProjectToMapCoordinates(int coordinateSystemId, double* x, double* y, bool applyOffsets)
{
    if (!x || !y)
        return 1;
    CoordinateSystemLookup systems;
    DatumCodeLookup datumCodes;
    {
        std::lock_guard<std::mutex> lock(g_lookupMutex);
        systems = g_systems;
        datumCodes = g_datumCodes;
    }
    CoordinateSystemRecord system;
    if (!systems || !systems(coordinateSystemId, &system))
        return 1;
    const QString datum = datumCodes ? datumCodes(system.DatumID) : QString();

    switch (system.ProjectionID) {
    case 1: {
        double easting = *x, northing = *y;
        // Used for UTM systems alone. With a FalseEasting of 200000, an easting of 500000 goes
        // into the conversion as 300000.
        if (applyOffsets) {
            easting -= system.FalseEasting;
            northing -= system.FalseNorthing;
        }
        // An empty hemisphere is passed on as a null character, so the access to the first letter
        // never happens on an empty string.
        const char hemisphere = system.Hemisphere.isEmpty() ? '\0' : system.Hemisphere.at(0).toLatin1();
        return UTMToMap(easting, northing, system.ZoneNumber, hemisphere, datum, *x, *y, QStringLiteral("WGE"));
    }
    case 2:
        // The inputs are passed by value, so the same variables can take the results.
        return ProjectedToMap(*x, *y, datum, *x, *y, QStringLiteral("WGE"));
    case 3: // x is the longitude, y the latitude
        return GeodeticToMap(*y, *x, datum, *x, *y, QStringLiteral("WGE"));
    case 4: // already map coordinates: only the range to check
        // The x limit is 1.01 * pi * 6378137 without its fraction, the same as in Wgs84Mercator,
        // while the y limit is far tighter than the northing allowed there.
        return (*x >= -kMapLimitX && *x <= kMapLimitX && *y >= -kMapLimitY && *y <= kMapLimitY) ? 0 : 1;
    // A point of another projection number is left unchanged and reported as converted.
    default:
        return 0;
    }
}

// Places a point relative to the pole and counts cells so that the origin falls on column 1, row
// 1: there the two cosine terms cancel, leaving 1 + 0.5, which is cut to 1. The result is always
// 0.
int XUtility::LatLonToPolarGrid(double latitude, double longitude, int& column, int& row, double originLatitude,
                                double originLongitude, double meshLength, double standardLongitude,
                                double earthRadius)
{
    const PolarGrid g = MakePolarGrid(originLatitude, originLongitude, meshLength, standardLongitude, earthRadius);
    const double phi = latitude * kDegreesToRadians;
    const double lambda = (longitude - g.a) * kDegreesToRadians;
    const double r = std::cos(phi) * g.k * kPolarScale / (std::sin(phi) * g.s + 1);
    // Adding 0.5 before the cut rounds positions from 0 upwards to the nearest cell, so 3.6
    // becomes 4.
    column = int(std::trunc((1 - std::cos(g.lambda0) * g.r0) + std::cos(lambda) * r + 0.5));
    row = int(std::trunc((1 - std::sin(g.lambda0) * (g.r0 * g.s)) + std::sin(lambda) * (r * g.s) + 0.5));
    return 0;
}

// Reverses LatLonToPolarGrid but takes fractional columns and rows, so positions between cells can
// be converted too. It has to be given the same grid values.
int XUtility::PolarGridToLatLon(double& latitude, double& longitude, double column, double row,
                                double originLatitude, double originLongitude, double meshLength,
                                double standardLongitude, double earthRadius)
{
    const PolarGrid g = MakePolarGrid(originLatitude, originLongitude, meshLength, standardLongitude, earthRadius);
    // x and y are the distances from the pole in cells. The factor s undoes the flipped row
    // direction of a southern grid.
    const double x = column - (1 - std::cos(g.lambda0) * g.r0);
    const double y = (row - (1 - std::sin(g.lambda0) * (g.r0 * g.s))) * g.s;
    const double t = y * y + x * x;
    // Within 0.001 cells of the pole (t is a squared distance) the point counts as the pole
    // itself. The longitude has no meaning there, and at the exact pole the division by sqrt(t)
    // below would be 0 by 0.
    if (t <= 1e-6) {
        latitude = 90 * g.s;
        longitude = g.a;
        return 0;
    }
    const double kk = (g.k * kPolarScale) * (g.k * kPolarScale);
    // Solves the radius formula of LatLonToPolarGrid for the sine of the latitude. kk is the
    // squared distance of the equator: t = kk gives 0 degrees, and t near 0 gives almost 90.
    latitude = std::asin((kk - t) / (kk + t)) * g.s * 57.29577951308232;
    const double b = std::acos(x / std::sqrt(t)) * 57.29577951308232;
    // acos yields only 0 to 180 degrees, so the sign of y tells on which side of the reference
    // longitude the point lies. The sum is not folded: a northern grid with standard longitude
    // -105 has a = -375, and its results run from -555 to -195.
    longitude = y > 0 ? g.a + b : g.a - b;
    return 0;
}
