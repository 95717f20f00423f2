// The selection steps of the site collections that select over their record
// map, NWIS sites and Water Quality Portal sites, on 50,000 sites (5,000 in a
// smoke run): a box, a polygon and a radius each choosing about 400 sites
// (under the cap) and marking them selected, through the collection's own
// choice (the shared selection core) against a plain loop over the same
// record map doing the same tests inline (haversine for the radius, the
// same map-to-geographic conversion); and the shapefile of all sites
// through the collection's export against plain GDAL/OGR writing the same
// features and fields. Both kinds, at 5,000 and (full runs) 50,000 sites, in
// one run; the ratios are printed.
// Goal: at most 2 times the plain loop with cost linear in sites, and at most
// 1.2 times plain OGR.
#include "data/xutility.h"
#include "data/zpoint2d.h"
#include "data/zpolygon2d.h"
#include "layers/common/xshapefilewriter.h"
#include "layers/common/xsiteselection.h"
#include "layers/nwis/nwisshapefileexport.h"
#include "layers/nwis/xnwisitem.h"
#include "layers/nwis/znwiswelldata.h"
#include "layers/wqp/xnwqmcsiteitem.h"
#include "layers/wqp/znwqmcdata.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "qmxbench.h"

namespace {

// Times selecting sites by area and writing them to a shapefile, pairing the program's own steps
// with hand-written loops. Two traits structs, NWISKind and PortalKind, give the templates the
// same accessor names over two record types, so one body of Ours, Plain and the shapefile
// benchmarks serves both. Collections are built once per kind and size, kept in Made and shared by
// both sides, so a selection pass must hand them back unselected. Registration in main ties the
// benchmark names to the pairs being compared, and the collections are cleared before the
// application object goes away.
const long long kSmall = 5000;
const QString kDatum = QStringLiteral("WGE");
// Sites 0.001 degrees apart, 250 to a row.
const int kRow = 250;
const double kStep = 0.001;
const double kWest = -122.0, kSouth = 38.0;

// Integer arithmetic lays the sites out row by row from the south-west corner. Site 2625 is column
// 125 of row 10, so longitude -121.875 and latitude 38.01. The outputs come longitude first, while
// GeodeticToMap takes latitude first; swapping either order would put the grid somewhere else.
void Position(int i, double* longitude, double* latitude, double* x, double* y)
{
    *longitude = kWest + kStep * (i % kRow);
    *latitude = kSouth + kStep * (i / kRow);
    XUtility::GeodeticToMap(*latitude, *longitude, kDatum, *x, *y, kDatum);
}

// Gives a distinct nine-digit number per index, 12 becoming 380000012. Distinct keys matter
// because the shapefile checks expect exactly as many features as sites asked for, and a repeated
// key would replace an earlier record.
QString Number(int i)
{
    return QStringLiteral("%1").arg(380000000 + i, 9, 10, QLatin1Char('0'));
}

std::unique_ptr<ZNWISData> MakeNWIS(int count)
{
    auto data = std::make_unique<ZNWISWellData>();
    for (int i = 0; i < count; ++i) {
        NWISSite site;
        site.SiteID = Number(i);
        site.SiteName = QStringLiteral("WELL %1 NR DRY CREEK CA").arg(i);
        Position(i, &site.Longitude, &site.Latitude, &site.X, &site.Y);
        // The selection tests read X and Y while the plain export writes HomeX and HomeY, so both
        // pairs must be filled.
        site.HomeX = site.X;
        site.HomeY = site.Y;
        // The plain loop passes over sites that are not visible, so without this it would select
        // none.
        site.Visible = true;
        data->Sites.insert(site.SiteID, site);
    }
    return data;
}

// Fills every field the plain Portal export writes, so its text columns carry real content. The
// "USGS-" prefix makes a 14-character identifier, which fits the 20-character SiteID column.
std::unique_ptr<ZNWQMCData> MakePortal(int count)
{
    auto data = std::make_unique<ZNWQMCData>();
    for (int i = 0; i < count; ++i) {
        NWQMCSite site;
        site.siteId = QStringLiteral("USGS-") + Number(i);
        site.siteName = QStringLiteral("Spring %1 near Dry Creek").arg(i);
        site.siteType = QStringLiteral("Spring");
        site.organizationId = QStringLiteral("USGS-CA");
        site.organizationName = QStringLiteral("USGS California Water Science Center");
        site.hucCode = QStringLiteral("18040012");
        Position(i, &site.longitude, &site.latitude, &site.mapX, &site.mapY);
        site.homeX = site.mapX;
        site.homeY = site.mapY;
        site.visible = true;
        data->sites.insert(site.siteId, site);
    }
    return data;
}

// What each kind's records look like to the plain loops, and the kind's own
// steps.
struct NWISKind
{
    using Data = ZNWISData;
    static std::unique_ptr<Data> Make(int count) { return MakeNWIS(count); }
    // Returned by reference, so that marking and clearing change the shared collection and not a
    // copy.
    static auto& Sites(Data& data) { return data.Sites; }
    // A reference as well: the same accessor reads the flag in SelectedOf and writes it in Plain
    // and Unselect.
    static bool& Selected(NWISSite& site) { return site.Selected; }
    static bool Shown(const NWISSite& site) { return site.Visible; }
    static double X(const NWISSite& site) { return site.X; }
    static double Y(const NWISSite& site) { return site.Y; }
    static QStringList In(const Data& data, const XSiteSelection::Area& area) { return XNWISItem::SitesIn(data, area); }
    static bool Within(const Data& data, double x, double y, double metres, QStringList* ids)
    {
        return XNWISItem::SitesWithinRadius(data, x, y, metres, ids);
    }
    // Goes through the collection's own setter, one identifier at a time, so our side is charged
    // for whatever that does. The plain loop writes the flag directly.
    static void Mark(Data& data, const QStringList& ids)
    {
        for (const QString& id : ids)
            data.SetFeatureSelected(id, true);
    }
    static bool Write(const Data& data, const QString& path) { return NWISShapefileExport::Write(data, path, QString(), QString()); }
};

// Must offer the same member names as NWISKind, since the templates look them up at compile time.
struct PortalKind
{
    using Data = ZNWQMCData;
    static std::unique_ptr<Data> Make(int count) { return MakePortal(count); }
    static auto& Sites(Data& data) { return data.sites; }
    static bool& Selected(NWQMCSite& site) { return site.selected; }
    static bool Shown(const NWQMCSite& site) { return site.visible; }
    static double X(const NWQMCSite& site) { return site.mapX; }
    static double Y(const NWQMCSite& site) { return site.mapY; }
    static QStringList In(const Data& data, const XSiteSelection::Area& area)
    {
        return XNWQMCSiteItem::SitesIn(data, area);
    }
    static bool Within(const Data& data, double x, double y, double metres, QStringList* ids)
    {
        return XNWQMCSiteItem::SitesWithinRadius(data, x, y, metres, ids);
    }
    static void Mark(Data& data, const QStringList& ids)
    {
        for (const QString& id : ids)
            data.SetFeatureSelected(id, true);
    }
    static bool Write(const Data& data, const QString& path)
    {
        return XNWQMCSiteItem::WriteShapefile(data, path, QString(), QString());
    }
};

// The three areas, each over about 400 sites in the middle of the grid,
// whatever its size: a 20 x 20 box, a diamond of about the same area and a
// circle of 1,100 m.
struct Areas
{
    explicit Areas(int count)
    {
        // Picks the middle column of the middle row. For 5,000 sites there are 20 rows, giving 10
        // * 250 + 125 = 2625; for 50,000 it is 100 * 250 + 125 = 25125.
        const int middle = (count / kRow / 2) * kRow + kRow / 2;
        double longitude = 0, latitude = 0;
        Position(middle, &longitude, &latitude, &centreX, &centreY);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        XUtility::GeodeticToMap(latitude - 10 * kStep, longitude - 10 * kStep, kDatum, x0, y0, kDatum);
        // Ten steps back and nine and a half forward span 20 sites each way, columns 115 to 134.
        // The half step keeps the upper edges between sites. The lower edges run along a row and a
        // column of sites, where rounding may drop some, which the accepted range of counts allows
        // for.
        XUtility::GeodeticToMap(latitude + 9.5 * kStep, longitude + 9.5 * kStep, kDatum, x1, y1, kDatum);
        xmin = x0, xmax = x1, ymin = y0, ymax = y1;
        // A diamond with half-diagonals rx and ry has area 2 * rx * ry, here 2 * 0.72 * 0.72 =
        // 1.04 times the box. It reaches about 14 steps from the centre, so with only 20 rows its
        // north and south tips fall outside the grid: roughly 380 sites at 5,000 against 420 at
        // 50,000.
        const double rx = (x1 - x0) * 0.72, ry = (y1 - y0) * 0.72;
        // The first vertex is repeated at the end to close the ring. In PlainInPolygon that adds
        // an edge of no length, which never counts as a crossing.
        polygon.vertices = {ZPoint2D(centreX - rx, centreY), ZPoint2D(centreX, centreY + ry),
                            ZPoint2D(centreX + rx, centreY), ZPoint2D(centreX, centreY - ry),
                            ZPoint2D(centreX - rx, centreY)};
        // One part starting at vertex 0. The plain test depends on this, as it reads the vertices
        // as a single ring.
        polygon.partStarts = {0};
        // The plain radius test converts every site back from map coordinates, so the centre is
        // taken through the same conversion and the two ends of the distance agree.
        XUtility::MapToGeodetic(centreX, centreY, kDatum, centreLatitude, centreLongitude, kDatum);
    }
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    double centreX = 0, centreY = 0, centreLatitude = 0, centreLongitude = 0;
    // A step is about 111 m north to south and 88 m east to west here, so the circle reaches 9
    // rows and 12 columns each way, about 390 sites. Nine rows still fit in the 20-row grid.
    double metres = 1100;
    ZPolygon2D polygon;
};

enum class Shape { Box, Polygon, Radius };

// The plain tests, written out.
bool PlainInPolygon(const QList<ZPoint2D>& ring, double x, double y)
{
    // Casts a ray towards larger x and flips the answer at each edge it crosses; an odd number of
    // crossings means inside. An empty ring runs no pass and gives false.
    bool inside = false;
    // j trails i by one and starts at the last vertex, so the edge from last to first is tested
    // too.
    for (int i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const ZPoint2D& a = ring.at(i);
        const ZPoint2D& b = ring.at(j);
        // The strict comparison on both ends counts a vertex level with the point once, and it
        // also rules out horizontal edges, so the division never has a zero divisor. For the
        // diamond (-2,0), (0,2), (2,0), (0,-2) and the point (0,0), only the two upper edges pass
        // the first test; they cross at x = -2 and x = 2, only the second lies to the right, and
        // one flip leaves the point inside.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Takes degrees and returns metres on a sphere of radius 6,378,137 m. Nine rows of the grid come
// to about 1,002 m and ten to about 1,113 m, so the 1,100 m circle ends between them.
double PlainHaversine(double lat1, double lon1, double lat2, double lon2)
{
    const double rad = 3.141592653589793 / 180;
    const double dLat = (lat2 - lat1) * rad, dLon = (lon2 - lon1) * rad;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2)
                     + std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * 6378137.0 * std::atan2(std::sqrt(h), std::sqrt(1 - h));
}

// One collection of each kind and size for ours and plain alike: a walk
// over 50,000 map nodes costs what their place in memory costs, so both
// sides walk the very same nodes.
template <typename Kind>
std::map<int, std::unique_ptr<typename Kind::Data>>& Made()
{
    // Being a static inside a template, there is a separate map for each kind, keyed by the number
    // of sites.
    static std::map<int, std::unique_ptr<typename Kind::Data>> made;
    return made;
}

template <typename Kind>
typename Kind::Data& Shared(int count)
{
    // Indexing adds a null pointer for a size not seen before, which is then filled once. The
    // benchmarks call this ahead of their timed loops, so building the records is not measured.
    std::unique_ptr<typename Kind::Data>& data = Made<Kind>()[count];
    if (!data)
        data = Kind::Make(count);
    return *data;
}

// Counts from the flags in the records, not from the list of identifiers, so it also shows whether
// the marking took effect.
template <typename Kind>
int SelectedOf(typename Kind::Data& data)
{
    int n = 0;
    for (auto& site : Kind::Sites(data))
        n += Kind::Selected(site) ? 1 : 0;
    return n;
}

template <typename Kind>
void Unselect(typename Kind::Data& data)
{
    for (auto& site : Kind::Sites(data))
        Kind::Selected(site) = false;
}

// The selected count a step must reach: 300 to 500 sites, the same for ours
// and plain (checked against each other through this range and the cap).
bool Plausible(int selected)
{
    // Choosing more sites than the cap also fails the lower bound, because then nothing is marked
    // and the count is 0.
    return selected >= 300 && selected <= XNWISItem::kSelectionCap;
}

template <typename Kind>
void Ours(benchmark::State& state, Shape shape)
{
    const int count = int(state.range(0));
    // Fetched, like the areas below, before the timed loop starts.
    typename Kind::Data* data = &Shared<Kind>(count);
    const Areas areas(count);
    int selected = 0;
    for (auto _ : state) {
        QStringList ids;
        switch (shape) {
        case Shape::Box:
            ids = Kind::In(*data, XSiteSelection::InRect(areas.xmin, areas.xmax, areas.ymin, areas.ymax));
            break;
        case Shape::Polygon:
            ids = Kind::In(*data, XSiteSelection::InPolygon(areas.polygon));
            break;
        case Shape::Radius:
            // The returned flag is not read here; a failure can show only through the count
            // checked after the loop.
            Kind::Within(*data, areas.centreX, areas.centreY, areas.metres, &ids);
            break;
        }
        if (ids.size() <= XNWISItem::kSelectionCap)
            Kind::Mark(*data, ids);
        // Counting and clearing walk the whole collection, so they stay out of the timing. The
        // count must come before the clearing, and the clearing before the next pass, or that pass
        // would meet sites already selected.
        state.PauseTiming();
        selected = SelectedOf<Kind>(*data);
        Unselect<Kind>(*data);
        state.ResumeTiming();
    }
    // Looks at the last pass only, since selected is overwritten each time.
    if (!Plausible(selected))
        state.SkipWithError(("selected " + std::to_string(selected)).c_str());
    state.counters["selected"] = selected;
}

template <typename Kind>
void Plain(benchmark::State& state, Shape shape)
{
    const int count = int(state.range(0));
    typename Kind::Data* data = &Shared<Kind>(count);
    const Areas areas(count);
    auto& sites = Kind::Sites(*data);
    int selected = 0;
    for (auto _ : state) {
        QStringList keys;
        for (auto it = sites.begin(); it != sites.end(); ++it) {
            auto& site = it.value();
            // Sites already selected are skipped, which is why the collection must arrive with no
            // selection left from another benchmark.
            if (Kind::Selected(site) || !Kind::Shown(site))
                continue;
            const double x = Kind::X(site), y = Kind::Y(site);
            bool take = false;
            switch (shape) {
            case Shape::Box:
                take = areas.xmin <= x && x <= areas.xmax && areas.ymin <= y && y <= areas.ymax;
                break;
            case Shape::Polygon:
                take = PlainInPolygon(areas.polygon.vertices, x, y);
                break;
            case Shape::Radius: {
                double latitude = 0, longitude = 0;
                // A site whose conversion fails is not taken, and the short circuit keeps its
                // unset coordinates out of the distance.
                take = XUtility::MapToGeodetic(x, y, kDatum, latitude, longitude, kDatum) == XUtility::CoordinateOk
                       && PlainHaversine(areas.centreLatitude, areas.centreLongitude, latitude, longitude)
                              < areas.metres;
                break;
            }
            }
            // Keys are gathered first and marked afterwards, because the cap can be judged only
            // once the whole map has been walked.
            if (take)
                keys << it.key();
        }
        if (keys.size() <= XNWISItem::kSelectionCap)
            for (const QString& key : qAsConst(keys))
                Kind::Selected(sites[key]) = true;
        state.PauseTiming();
        selected = SelectedOf<Kind>(*data);
        Unselect<Kind>(*data);
        state.ResumeTiming();
    }
    if (!Plausible(selected))
        state.SkipWithError(("selected " + std::to_string(selected)).c_str());
    state.counters["selected"] = selected;
}

// A written shapefile's files, gone before the next one: 50,000 sites take
// some 30 MB.
void RemoveShapefile(const QString& path)
{
    for (const QString& file : XShapefileWriter::CompanionFiles(path))
        QFile::remove(file);
}

template <typename Kind>
void OursShapefile(benchmark::State& state)
{
    const int count = int(state.range(0));
    typename Kind::Data* data = &Shared<Kind>(count);
    // The directory and anything left in it are removed when this object is destroyed, including
    // after an early break.
    QTemporaryDir dir;
    int n = 0;
    for (auto _ : state) {
        const QString path = dir.filePath(QStringLiteral("ours%1.shp").arg(n++));
        // The only step timed here; the rest of the pass checks and removes what it wrote.
        const bool ok = Kind::Write(*data, path);
        state.PauseTiming();
        // Reopens the file through GDAL, so the count comes from what reached the disk and not
        // from the writer's own report.
        GDALDataset* written = ok ? static_cast<GDALDataset*>(GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR,
                                                                         nullptr, nullptr, nullptr))
                                  : nullptr;
        const bool whole = written && written->GetLayer(0)->GetFeatureCount() == count;
        // Closed before the files are removed, so that no handle is still open on them.
        if (written)
            GDALClose(written);
        RemoveShapefile(path);
        if (!whole) {
            state.SkipWithError(ok ? "the shapefile lacks sites" : "the shapefile was not written");
            break;
        }
        state.ResumeTiming();
    }
}

// Plain OGR: the data source, the layer, the fields and one feature per
// site with the same values the kind writes.
struct PlainField
{
    const char* name;
    OGRFieldType type;
    // In characters; 0 leaves the width to OGR, as the real-number columns do.
    int width;
};

// Holds the steps common to both kinds; fill sets the values and the geometry of one feature. The
// order of fields sets the column indices that fill uses, so the two must change together.
template <typename Kind, typename Fill>
void PlainShapefileOf(benchmark::State& state, const QList<PlainField>& fields, const Fill& fill)
{
    const int count = int(state.range(0));
    typename Kind::Data* data = &Shared<Kind>(count);
    QTemporaryDir dir;
    // Found only because main registers the GDAL drivers before any benchmark runs.
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    int n = 0;
    for (auto _ : state) {
        const QByteArray path = dir.filePath(QStringLiteral("plain%1.shp").arg(n++)).toUtf8();
        GDALDataset* set = driver->Create(path.constData(), 0, 0, 0, GDT_Unknown, nullptr);
        char** options = CSLSetNameValue(nullptr, "ENCODING", "UTF-8");
        OGRLayer* layer = set->CreateLayer("site", nullptr, wkbPoint, options);
        // CreateLayer does not take over the option list, so it is freed here.
        CSLDestroy(options);
        for (const PlainField& f : fields) {
            OGRFieldDefn defn(f.name, f.type);
            if (f.width > 0)
                defn.SetWidth(f.width);
            layer->CreateField(&defn);
        }
        bool whole = true;
        for (const auto& site : Kind::Sites(*data)) {
            OGRFeature* feature = OGRFeature::CreateFeature(layer->GetLayerDefn());
            fill(feature, *data, site);
            // The call stands to the left of &&, so a feature is still written after an earlier
            // one failed and the work per pass stays the same.
            whole = layer->CreateFeature(feature) == OGRERR_NONE && whole;
            // The layer writes the feature without taking ownership of it, so each one is
            // destroyed here.
            OGRFeature::DestroyFeature(feature);
        }
        // Must precede the close, which destroys the layer along with its data set.
        whole = whole && layer->GetFeatureCount() == count;
        // Inside the timing because closing flushes what is still buffered; our export is likewise
        // timed up to a file that can be reopened.
        GDALClose(set);
        state.PauseTiming();
        RemoveShapefile(QString::fromUtf8(path));
        if (!whole) {
            state.SkipWithError("the shapefile lacks sites");
            break;
        }
        state.ResumeTiming();
    }
}

// The indices 0 to 4 in the lambda follow the order of the field list.
void PlainNWISShapefile(benchmark::State& state)
{
    PlainShapefileOf<NWISKind>(
        state,
        {{"SiteID", OFTString, 20}, {"SiteName", OFTString, 254}, {"Latitude", OFTReal, 0},
         {"Longitude", OFTReal, 0}, {"Link", OFTString, 254}},
        [](OGRFeature* feature, const ZNWISData&, const NWISSite& site) {
            feature->SetField(0, site.SiteID.toUtf8().constData());
            feature->SetField(1, site.SiteName.toUtf8().constData());
            feature->SetField(2, site.Latitude);
            feature->SetField(3, site.Longitude);
            // Uses the export's own link function, so both sides put the same text in this column.
            feature->SetField(4, NWISShapefileExport::InventoryLink(site.SiteID).toUtf8().constData());
            OGRPoint point(site.HomeX, site.HomeY);
            // SetGeometry copies the point, so a local object is enough.
            feature->SetGeometry(&point);
        });
}

// Has eight columns, indices 0 to 7 in list order. The eight-digit HUC fits its width of 10.
void PlainPortalShapefile(benchmark::State& state)
{
    PlainShapefileOf<PortalKind>(
        state,
        {{"SiteID", OFTString, 20}, {"SiteName", OFTString, 254}, {"Latitude", OFTReal, 0},
         {"Longitude", OFTReal, 0}, {"SiteType", OFTString, 100}, {"OrgID", OFTString, 100},
         {"OrgName", OFTString, 100}, {"HUC", OFTString, 10}},
        [](OGRFeature* feature, const ZNWQMCData&, const NWQMCSite& s) {
            feature->SetField(0, s.siteId.toUtf8().constData());
            feature->SetField(1, s.siteName.toUtf8().constData());
            feature->SetField(2, s.latitude);
            feature->SetField(3, s.longitude);
            feature->SetField(4, s.siteType.toUtf8().constData());
            feature->SetField(5, s.organizationId.toUtf8().constData());
            feature->SetField(6, s.organizationName.toUtf8().constData());
            feature->SetField(7, s.hucCode.toUtf8().constData());
            OGRPoint point(s.homeX, s.homeY);
            feature->SetGeometry(&point);
        });
}

// The benchmark library appends the argument to the name, so "NWIS/OursBox" runs as
// "NWIS/OursBox/5000". The pairs in RegisterKind are built from that form.
void Register(const std::string& name, const std::function<void(benchmark::State&)>& run)
{
    benchmark::RegisterBenchmark(name.c_str(), run)
        ->Arg(kSmall)
        ->Apply(qmxbench::LargerArgs<50000>)
        ->Unit(benchmark::kMillisecond);
}

// The plain shapefile benchmark is passed in because its columns differ by kind; the other
// benchmarks follow from the Kind type alone.
template <typename Kind>
void RegisterKind(const std::string& kind, const std::function<void(benchmark::State&)>& plainShapefile)
{
    const struct {
        const char* name;
        Shape shape;
    } shapes[] = {{"Box", Shape::Box}, {"Polygon", Shape::Polygon}, {"Radius", Shape::Radius}};
    for (const auto& s : shapes) {
        // Copied so the lambdas can hold it by value. They run long after this function has
        // returned and its local table is gone.
        const Shape shape = s.shape;
        const std::string ours = kind + "/Ours" + s.name, plain = kind + "/Plain" + s.name;
        Register(ours, [shape](benchmark::State& state) { Ours<Kind>(state, shape); });
        Register(plain, [shape](benchmark::State& state) { Plain<Kind>(state, shape); });
        // These strings must match the registered names exactly, argument included, so renaming a
        // benchmark means changing both.
        for (const long long n : {kSmall, 50000LL})
            qmxbench::ComparePair(ours + "/" + std::to_string(n), plain + "/" + std::to_string(n));
    }
    Register(kind + "/OursShapefile", [](benchmark::State& state) { OursShapefile<Kind>(state); });
    Register(kind + "/PlainShapefile", plainShapefile);
    for (const long long n : {kSmall, 50000LL})
        qmxbench::ComparePair(kind + "/OursShapefile/" + std::to_string(n),
                              kind + "/PlainShapefile/" + std::to_string(n));
}

} // namespace

// The order matters: the application and the GDAL drivers come first, then the registrations, then
// the run. The collections live in function statics, which would otherwise be destroyed only after
// main returns and app is gone, so they are emptied between the run and the return.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    GDALAllRegister();
    RegisterKind<NWISKind>("NWIS", PlainNWISShapefile);
    RegisterKind<PortalKind>("Portal", PlainPortalShapefile);
    const int result = qmxbench::Main(argc, argv);
    // While the application still stands.
    Made<NWISKind>().clear();
    Made<PortalKind>().clear();
    return result;
}
