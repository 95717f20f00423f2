/*
 * Builds a shapefile in a staging folder next to the target, then swaps it in by renaming. Open
 * creates the folder, dataset, layer and fields; the three Add methods build a geometry each and
 * share one routine that fills and stores the feature; Commit closes the dataset, moves the old
 * files aside and the new ones in, and undoes both moves if a rename fails. The Private struct
 * holds the GDAL handles and the staging folder, so destroying the writer closes the one and
 * normally deletes the other.
 */
#include "layers/common/xshapefilewriter.h"

#include "data/xmessagesink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

namespace {

const char* const kDriverName = "ESRI Shapefile";

// What a new shapefile of the same name replaces.
const char* const kCompanionSuffixes[] = {"shp", "shx", "dbf", "prj", "sbn", "sbx", "fbn", "fbx",
                                          "ain", "aih", "ixs", "mxs", "atx", "cpg", "qix"};

// Expects all that follows the base name and its dot, not just the last extension: metadata
// arrives as "shp.xml", which the table of single suffixes cannot match.
bool IsCompanionSuffix(const QString& suffix)
{
    for (const char* known : kCompanionSuffixes)
        if (suffix.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return true;
    return suffix.contains(QLatin1String("shp.xml"), Qt::CaseInsensitive);
}

// What a dBase text field holds, in bytes. The driver cuts longer UTF-8
// text there at a character's end.
const int kMaxTextBytes = 254;

// Appends rather than replaces: "roads.dat" becomes "roads.dat.shp", while "roads.SHP" stays as it
// is.
QString WithShpSuffix(const QString& path)
{
    return path.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".shp");
}

} // namespace

struct XShapefileWriter::Private
{
    std::unique_ptr<QTemporaryDir> folder;
    QString stagedPath; // the shapefile inside folder
    GDALDataset* dataset = nullptr;
    // Belongs to the dataset and is gone once that closes; the feature, by contrast, must be
    // destroyed here.
    OGRLayer* layer = nullptr;
    // One feature refilled for every record: creating and destroying one per
    // record costs as much as a tenth of the writing.
    OGRFeature* feature = nullptr;
    QList<Field> fields;

    ~Private() { Close(); }
    // The feature goes first because it refers to the layer's definition, which dies with the
    // dataset. Nulling the pointers makes a second call harmless, which matters since Commit, a
    // failing Open and the destructor all come through here.
    void Close()
    {
        if (feature)
            OGRFeature::DestroyFeature(feature);
        feature = nullptr;
        if (dataset)
            GDALClose(dataset);
        dataset = nullptr;
        layer = nullptr;
    }
    bool Add(OGRGeometry* geometry, const QVariantList& values);
};

XShapefileWriter::XShapefileWriter(const QString& path) : d(new Private), m_path(WithShpSuffix(path)) {}

XShapefileWriter::~XShapefileWriter() = default;

XShapefileWriter::Failure XShapefileWriter::Open(const QString& layerName, Geometry geometry,
                                                 const QList<Field>& fields)
{
    d->Close();
    // Registers the drivers only when the process has none yet.
    if (GetGDALDriverManager()->GetDriverCount() == 0)
        GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(kDriverName);
    if (!driver)
        return Failure::NoDriver;

    const QFileInfo target(m_path);
    if (!target.dir().exists())
        return Failure::Creation;
    // Staging inside the target's own folder keeps the later renames on one volume, where they
    // need not copy data. Replacing the pointer also drops the staging folder of an earlier Open.
    d->folder.reset(new QTemporaryDir(target.absolutePath() + QStringLiteral("/.qmx-shapefile-XXXXXX")));
    if (!d->folder->isValid())
        return Failure::Creation;
    d->stagedPath = d->folder->path() + QLatin1Char('/') + target.fileName();
    // No raster size, no bands and no pixel type: the dataset holds vector layers only.
    d->dataset = driver->Create(d->stagedPath.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!d->dataset)
        return Failure::Creation;

    char** options = CSLSetNameValue(nullptr, "ENCODING", "UTF-8");
    // No spatial reference is passed; the projection comes from the file that Commit copies.
    d->layer = d->dataset->CreateLayer(layerName.toUtf8().constData(), nullptr,
                                       geometry == Geometry::Point        ? wkbPoint
                                       : geometry == Geometry::LineString ? wkbLineString
                                                                          : wkbPolygon,
                                       options);
    CSLDestroy(options);
    if (!d->layer) {
        d->Close();
        return Failure::Layer;
    }
    for (const Field& field : fields) {
        const OGRFieldType type = field.type == FieldType::String    ? OFTString
                                  : field.type == FieldType::Integer ? OFTInteger
                                                                     : OFTReal;
        OGRFieldDefn definition(field.name.toUtf8().constData(), type);
        // A text width of 400 becomes 254, a numeric width passes unchanged, and 0 leaves the
        // driver's default.
        if (field.width > 0)
            definition.SetWidth(type == OFTString ? std::min(field.width, kMaxTextBytes) : field.width);
        // TRUE lets the driver adapt a definition it cannot store exactly, such as a name longer
        // than the ten characters dBase allows.
        if (d->layer->CreateField(&definition, TRUE) != OGRERR_NONE) {
            d->Close();
            return Failure::Field;
        }
    }
    // Kept only once every field exists; Add relies on position i here being field i of the layer.
    d->fields = fields;
    return Failure::None;
}

// Takes over the geometry in every case, so callers never delete it. Returns false without an open
// layer or when the driver refuses the feature.
bool XShapefileWriter::Private::Add(OGRGeometry* geometry, const QVariantList& values)
{
    if (!layer) {
        delete geometry;
        return false;
    }
    // Created at the first record, when Open has already added all fields to the layer definition.
    if (!feature)
        feature = OGRFeature::CreateFeature(layer->GetLayerDefn());
    for (int i = 0; i < fields.size(); ++i) {
        const QVariant value = i < values.size() ? values.at(i) : QVariant();
        if (!value.isValid()) {
            // The feature still carries the previous record's values, so a missing one has to be
            // cleared explicitly or it would be written again.
            feature->UnsetField(i);
            continue;
        }
        switch (fields.at(i).type) {
        case FieldType::String:
            feature->SetField(i, value.toString().toUtf8().constData());
            break;
        case FieldType::Integer:
            feature->SetField(i, value.toInt());
            break;
        case FieldType::Real:
            feature->SetField(i, value.toDouble());
            break;
        }
    }
    // The feature now owns the geometry and frees the one from the record before.
    feature->SetGeometryDirectly(geometry);
    // Storing a feature gives it an id. Without this reset the next record would carry that id and
    // overwrite the stored feature instead of being appended.
    feature->SetFID(OGRNullFID);
    return layer->CreateFeature(feature) == OGRERR_NONE;
}

bool XShapefileWriter::AddPoint(double x, double y, const QVariantList& values)
{
    return d->Add(new OGRPoint(x, y), values);
}

bool XShapefileWriter::AddLineString(const QList<ZPoint2D>& points, const QVariantList& values)
{
    auto* line = new OGRLineString;
    for (const ZPoint2D& p : points)
        line->addPoint(p.x, p.y);
    return d->Add(line, values);
}

bool XShapefileWriter::AddPolygon(const QList<ZPoint2D>& ring, const QVariantList& values)
{
    auto* outer = new OGRLinearRing;
    for (const ZPoint2D& p : ring)
        outer->addPoint(p.x, p.y);
    auto* polygon = new OGRPolygon;
    // Hands the ring to the polygon, which from here on frees it.
    polygon->addRingDirectly(outer);
    return d->Add(polygon, values);
}

// Needs a successful Open. Afterwards the dataset is closed whatever the result, so another Commit
// without a new Open returns Creation.
XShapefileWriter::Failure XShapefileWriter::Commit(const QString& projectionFile)
{
    if (!d->dataset)
        return Failure::Creation;
    // Closing flushes the files to disk, so it must come before any of them is moved.
    d->Close();
    const QFileInfo target(m_path);
    const QString staged = QFileInfo(d->stagedPath).absolutePath();
    // Put among the staged files so that it moves in and is undone with them. The complete base
    // name keeps inner dots: "a.b.shp" gets "a.b.prj".
    if (!projectionFile.isEmpty() && QFileInfo::exists(projectionFile))
        QFile::copy(projectionFile, staged + QLatin1Char('/') + target.completeBaseName() + QStringLiteral(".prj"));

    // The old files go aside first, so that a step that fails can put
    // everything back as it was.
    const QString aside = staged + QStringLiteral("/.old");
    if (!QDir().mkpath(aside))
        return Failure::Replace;
    QStringList movedAside;
    QStringList movedIn;
    // Removes the new files before returning the old ones, because QFile::rename does not
    // overwrite an existing file. Only names recorded after a successful move are touched.
    const auto undo = [&] {
        for (const QString& name : qAsConst(movedIn))
            QFile::remove(target.absolutePath() + QLatin1Char('/') + name);
        bool restored = true;
        // The rename stands left of the &&, so the remaining files are still tried after one has
        // failed.
        for (const QString& name : qAsConst(movedAside))
            restored = QFile::rename(aside + QLatin1Char('/') + name, target.absolutePath() + QLatin1Char('/') + name)
                       && restored;
        // An old file that could not go back stays in the staging folder
        // rather than being deleted with it.
        if (!restored)
            d->folder->setAutoRemove(false);
        return Failure::Replace;
    };
    for (const QString& old : CompanionFiles(m_path)) {
        const QString name = QFileInfo(old).fileName();
        if (!QFile::rename(old, aside + QLatin1Char('/') + name))
            return undo();
        movedAside << name;
    }
    // Lists files only, which leaves out the ".old" folder lying in the same place.
    const QStringList written = QDir(staged).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : written) {
        if (!QFile::rename(staged + QLatin1Char('/') + name, target.absolutePath() + QLatin1Char('/') + name))
            return undo();
        movedIn << name;
    }
    d->folder.reset(); // takes the old files with it
    return Failure::None;
}

QStringList XShapefileWriter::CompanionFiles(const QString& shpPath)
{
    const QFileInfo target(WithShpSuffix(shpPath));
    const QString base = target.completeBaseName();
    QStringList found;
    const QDir folder = target.dir();
    const QStringList names = folder.entryList(QStringList{base + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        // Only this shapefile's own files: "a.b.shp" is not a companion of "a.shp".
        if (!name.startsWith(base + QLatin1Char('.')))
            continue;
        // With base "a", "a.shp.xml" leaves "shp.xml" and is taken, while "a.b.shp" leaves "b.shp"
        // and is not.
        if (IsCompanionSuffix(name.mid(base.size() + 1)))
            found << folder.absoluteFilePath(name);
    }
    return found;
}

QString XShapefileWriter::Message(Failure failure)
{
    switch (failure) {
    case Failure::None:
        return QString();
    case Failure::NoDriver:
        return QStringLiteral("%1 driver not available.\n").arg(QLatin1String(kDriverName));
    case Failure::Creation:
        return QStringLiteral("Creation of shapefile failed.\n");
    case Failure::Layer:
        return QStringLiteral("Layer creation failed.\n");
    case Failure::Field:
        return QStringLiteral("Field creation failed.\n");
    case Failure::Feature:
        return QStringLiteral("Failed to create feature in shapefile.\n");
    case Failure::Replace:
        return QStringLiteral("The old files of the shapefile could not be replaced.\n");
    }
    return QString();
}

void XShapefileWriter::Report(Failure failure, const QString& title)
{
    if (failure != Failure::None)
        XMessageSink::Show(XMessageSink::Warning, Message(failure), title);
}

QString XShapefileWriter::ProgramProjectionFile()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/mercator_wgs84.prj");
}
