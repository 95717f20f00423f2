#include "data/xutility.h"

#include <cfloat>
#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kDegreesToRadians = kPi / 180.0;
constexpr double kEarthRadius = 6378137.0;

// WGS 84, written out as the ellipsoidal distance has always used them.
constexpr double kSemiMinorAxis = 6356752.3142;
constexpr double kOneMinusFlattening = 0.9966471893352525;
constexpr double kFlattening = 0.0033528106647474805;
constexpr double kFlatteningOver16 = 0.00020955066654671753;
constexpr double kAxesSquaredDifference = 272331606681.9453; // a^2 - b^2
constexpr double kSemiMinorAxisSquared = 40408299984087.055;

constexpr int kVincentyIterations = 19;
constexpr double kVincentyTolerance = 1e-12;

double Square(double v)
{
    return v * v;
}

// Longitudes name meridians modulo a full turn: -180 and 180, or 0 and 360,
// are one meridian. Every geodesy function works on the difference folded into
// [-half turn, half turn] (remainder is exact, so -180/180 folds to exactly 0).
double LongitudeDifferenceDegrees(double longitude1, double longitude2)
{
    // Longitudes within a half turn of 0 whose difference is within a half
    // turn fold to themselves: the plain difference, bit for bit, without
    // the three remainders a distance over many sites would pay for each.
    if (std::fabs(longitude1) <= 180.0 && std::fabs(longitude2) <= 180.0) {
        const double difference = longitude2 - longitude1;
        if (std::fabs(difference) <= 180.0)
            return difference;
    }
    return std::remainder(std::remainder(longitude2, 360.0) - std::remainder(longitude1, 360.0), 360.0);
}

double LongitudeDifferenceRadians(double lambda1, double lambda2)
{
    return std::remainder(std::remainder(lambda2, 2 * kPi) - std::remainder(lambda1, 2 * kPi), 2 * kPi);
}

// A longitude in radians folded into [-pi, pi).
double NormalisedLongitude(double lambda)
{
    const double folded = std::remainder(lambda, 2 * kPi);
    return folded >= kPi ? folded - 2 * kPi : folded;
}

ZPoint2D Point(double x, double y)
{
    ZPoint2D p;
    p.x = x;
    p.y = y;
    return p;
}
} // namespace

double XUtility::HaversineDistance(double latitude1, double longitude1, double latitude2, double longitude2)
{
    const double phi1 = latitude1 * kDegreesToRadians;
    const double phi2 = latitude2 * kDegreesToRadians;
    const double dLambda = LongitudeDifferenceDegrees(longitude1, longitude2) * kDegreesToRadians;
    const double h = std::cos(phi1) * std::cos(phi2) * Square(std::sin(dLambda / 2))
        + Square(std::sin((phi2 - phi1) / 2));
    return 2 * std::atan2(std::sqrt(h), std::sqrt(1 - h)) * kEarthRadius;
}

double XUtility::VincentyDistance(double latitude1, double longitude1, double latitude2, double longitude2)
{
    const double u1 = std::atan(kOneMinusFlattening * std::tan(latitude1 * kDegreesToRadians));
    const double u2 = std::atan(kOneMinusFlattening * std::tan(latitude2 * kDegreesToRadians));
    const double sinU1 = std::sin(u1), cosU1 = std::cos(u1);
    const double sinU2 = std::sin(u2), cosU2 = std::cos(u2);
    // Folded, L never nears a full turn: points 360 degrees apart in
    // longitude lie on one meridian and are measured along it, not as 0.
    const double l = LongitudeDifferenceDegrees(longitude1, longitude2) * kDegreesToRadians;

    double sinSigma = 0, cosSigma = 0, sigma = 0, cosSqAlpha = 0, cos2SigmaM = 0;
    double lambda = l;
    bool converged = false;
    for (int i = 0; i < kVincentyIterations; ++i) {
        const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
        sinSigma = std::sqrt(Square(cosU2 * sinLambda) + Square(cosU1 * sinU2 - sinU1 * cosU2 * cosLambda));
        if (sinSigma == 0)
            return 0; // coincident points
        cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
        sigma = std::atan2(sinSigma, cosSigma);
        const double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
        cosSqAlpha = 1 - sinAlpha * sinAlpha;
        cos2SigmaM = cosSigma - 2 * sinU1 * sinU2 / cosSqAlpha;
        if (std::isnan(cos2SigmaM))
            cos2SigmaM = 0; // a line along the equator
        const double c = kFlatteningOver16 * cosSqAlpha * (4 + kFlattening * (4 - 3 * cosSqAlpha));
        const double previous = lambda;
        lambda = l + (1 - c) * kFlattening * sinAlpha
            * (sigma + c * sinSigma * (cos2SigmaM + c * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
        if (std::fabs(lambda - previous) <= kVincentyTolerance) {
            converged = true;
            break;
        }
    }
    if (!converged)
        return -1;

    const double uSq = cosSqAlpha * kAxesSquaredDifference / kSemiMinorAxisSquared;
    const double a = 1 + uSq / 16384 * (4096 + uSq * (-768 + uSq * (320 - 175 * uSq)));
    const double b = uSq / 1024 * (256 + uSq * (-128 + uSq * (74 - 47 * uSq)));
    const double deltaSigma = b * sinSigma
        * (cos2SigmaM + b / 4 * (cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)
                                 - b / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma)
                                       * (-3 + 4 * cos2SigmaM * cos2SigmaM)));
    return kSemiMinorAxis * a * (sigma - deltaSigma);
}

double XUtility::SphericalPolygonArea(const QList<ZPoint2D>& points)
{
    const int n = points.size();
    if (n < 3)
        return 0;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const ZPoint2D& pi = points.at(i);
        const ZPoint2D& pj = points.at((i + 1) % n);
        const double phiI = pi.y, phiJ = pj.y;
        // The edge runs the short way round, also across the antimeridian.
        const double dLambda = LongitudeDifferenceRadians(pi.x, pj.x);
        if (dLambda == 0)
            continue;
        // The spherical triangle of the pole and the edge, by l'Huilier.
        const double a = kPi / 2 - phiJ;
        const double b = kPi / 2 - phiI;
        const double d = 2 * std::asin(std::sqrt(Square(std::sin((phiJ - phiI) / 2))
                                                 + std::cos(phiI) * std::cos(phiJ) * Square(std::sin(dLambda / 2))));
        const double s = (a + d + b) / 2;
        const double excess = 4 * std::atan(std::sqrt(std::fabs(std::tan(s / 2) * std::tan((s - a) / 2)
                                                                 * std::tan((s - b) / 2) * std::tan((s - d) / 2))));
        sum += dLambda > 0 ? excess : -excess;
    }
    return std::fabs(sum) * kEarthRadius * kEarthRadius;
}

double XUtility::MetresToRadians(double distance)
{
    return distance / kEarthRadius;
}

ZPoint2D XUtility::DestinationPoint(const ZPoint2D& start, double bearing, double angularDistance)
{
    const double lambda1 = start.x, phi1 = start.y;
    const double phi2 = std::asin(std::sin(phi1) * std::cos(angularDistance)
                                  + std::cos(phi1) * std::sin(angularDistance) * std::cos(bearing));
    // Folded into [-pi, pi) whatever the start's representation (a remainder
    // keeping the dividend's sign left western starts below -pi).
    const double lambda2 = NormalisedLongitude(
        lambda1
        + std::atan2(std::sin(bearing) * std::sin(angularDistance) * std::cos(phi1),
                     std::cos(angularDistance) - std::sin(phi1) * std::sin(phi2)));
    return Point(lambda2, phi2);
}

double XUtility::DirectionAngle(double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    if (dx == 0)
        return dy > 0 ? 90 : 270;
    double angle = std::atan(dy / dx) / 0.017453292519943295;
    if (dx < 0)
        angle += 180;
    return angle;
}

double XUtility::PointSegmentDistanceSquared(double px, double py, double x1, double y1, double x2, double y2)
{
    const double lengthSq = Square(x2 - x1) + Square(y2 - y1);
    if (lengthSq == 0)
        return 1e30;
    const double t = ((px - x1) * (x2 - x1) + (py - y1) * (y2 - y1)) / lengthSq;
    double nx, ny;
    if (t < 0) {
        nx = x1;
        ny = y1;
    } else if (t > 1) {
        nx = x2;
        ny = y2;
    } else {
        nx = x1 + t * (x2 - x1);
        ny = y1 + t * (y2 - y1);
    }
    return Square(px - nx) + Square(py - ny);
}

bool XUtility::IsPointInPolygon(const ZPolygon2D& polygon, const ZPoint2D& point)
{
    const QList<ZPoint2D>& v = polygon.vertices;
    const int count = v.size();
    if (count < 3)
        return false;
    const double px = point.x, py = point.y;
    int crossings = 0;
    const int parts = polygon.partStarts.size();
    for (int part = 0; part < parts; ++part) {
        const int first = polygon.partStarts.at(part);
        const int end = part + 1 < parts ? std::min(polygon.partStarts.at(part + 1), count) : count;
        // A part start outside the vertices (or behind its predecessor) comes
        // from a damaged record: that part is skipped, never read past.
        if (first < 0 || first >= count || end <= first)
            continue;
        const int n = end - first;
        ZPoint2D p1 = v.at(first);
        for (int i = 1; i <= n; ++i) {
            const ZPoint2D& p2 = v.at(first + i % n);
            if (py > std::min(p1.y, p2.y) && py <= std::max(p1.y, p2.y) && px <= std::max(p1.x, p2.x)
                && p1.y != p2.y
                && (p1.x == p2.x || px <= (py - p1.y) * (p2.x - p1.x) / (p2.y - p1.y) + p1.x))
                ++crossings;
            p1 = p2;
        }
    }
    return crossings % 2 == 1;
}

bool XUtility::IsCounterClockwise(const ZPoint2D& a, const ZPoint2D& b, const ZPoint2D& c)
{
    return (c.y - a.y) * (b.x - a.x) - (b.y - a.y) * (c.x - a.x) > 0;
}

ZPoint2D XUtility::LineIntersection(const QList<ZPoint2D>& line1, const QList<ZPoint2D>& line2)
{
    ZPoint2D result = Point(DBL_MAX, DBL_MAX);
    if (line1.size() < 2 || line2.size() < 2)
        return result;
    const double x1 = line1.at(0).x, y1 = line1.at(0).y, x2 = line1.at(1).x, y2 = line1.at(1).y;
    const double x3 = line2.at(0).x, y3 = line2.at(0).y, x4 = line2.at(1).x, y4 = line2.at(1).y;
    const double den = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4);
    if (den != 0) {
        const double p = x1 * y2 - y1 * x2;
        const double q = x3 * y4 - y3 * x4;
        result.x = (p * (x3 - x4) - q * (x1 - x2)) / den;
        result.y = (p * (y3 - y4) - q * (y1 - y2)) / den;
    }
    return result;
}
