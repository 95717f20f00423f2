#include "service/aerialphotodata.h"

#include "service/xutility_service.h"

#include <QDataStream>

#include <climits>
#include <cmath>

namespace {
// Deeper pyramids than this are reported.
const int kLevelLimit = 100;

int LastSeparator(const QString& path)
{
    return qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}
} // namespace

AerialPhotoData::AerialPhotoData() = default;

AerialPhotoData::AerialPhotoData(const AerialPhotoData& other) = default;

AerialPhotoData& AerialPhotoData::operator=(const AerialPhotoData& other) = default;

AerialPhotoData::~AerialPhotoData() = default;

void AerialPhotoData::ReportLevelCount() const
{
    if (NumberOfResolutionLevels <= kLevelLimit || m_levelCountReported)
        return;
    m_levelCountReported = true;
    XUtility::ReportError(
        QStringLiteral("Error occured in AerialPhotoData::GetNumberofResolutionLevels: NumberOfResolutionLevels > 100 : ")
            + Name,
        true, false);
}

double AerialPhotoData::RowsOf(int level) const
{
    const double width = std::fabs(XUR - XLL);
    const double height = std::fabs(YUR - YLL);
    return std::ceil(std::sqrt(std::pow(PyramidBase, level + 2) * height / width));
}

void AerialPhotoData::GetNumberofResolutionLevels()
{
    firstTileOfLevel.clear();
    ReportLevelCount();
    const double levels = std::trunc(NumberOfResolutionLevels);
    if (!(levels >= 0))
        return;
    const double width = std::fabs(XUR - XLL);
    const double height = std::fabs(YUR - YLL);
    if (!(width > 0.0) || !(height > 0.0))
        return;
    // Tile numbers are 32-bit: a pyramid that numbers more builds nothing,
    // rather than levels whose counts wrapped.
    const int n = int(qMin(levels, double(INT_MAX - 1)));
    QVector<qint32> starts;
    double total = 0;
    int columns = 0, rows = 0;
    for (int level = 0; level <= n; ++level) {
        starts.append(qint32(total));
        const double r = RowsOf(level);
        const double c = std::ceil(width / (height / r));
        total += r * c;
        if (!(total <= double(INT32_MAX)))
            return;
        rows = int(r);
        columns = int(c);
    }
    firstTileOfLevel = starts;
    Rows = rows;
    Columns = columns;
}

int AerialPhotoData::GetTileGrid(int level, int* columns, int* rows)
{
    const double width = std::fabs(XUR - XLL);
    const double height = std::fabs(YUR - YLL);
    if (!HasPyramid() || level < 0 || level >= firstTileOfLevel.size() || !(width > 0.0) || !(height > 0.0)) {
        if (columns)
            *columns = 0;
        if (rows)
            *rows = 0;
        return 0;
    }
    const double r = RowsOf(level);
    Rows = int(r);
    Columns = int(std::ceil(width / (height / r)));
    if (columns)
        *columns = Columns;
    if (rows)
        *rows = Rows;
    return Columns * Rows;
}

int AerialPhotoData::GetLevelCount() const
{
    ReportLevelCount();
    return int(qBound(0.0, std::trunc(NumberOfResolutionLevels), double(INT_MAX)));
}

void AerialPhotoData::GetTileExtent(int level, int tile, double& x0, double& y0, double& x1, double& y1) const
{
    const int first = level >= 0 && level < firstTileOfLevel.size() ? firstTileOfLevel.at(level) : 0;
    const int c = qMax(Columns, 1), r = qMax(Rows, 1);
    const int i = tile - first;
    const double tw = (XUR - XLL) / c;
    const double th = (YUR - YLL) / r;
    x0 = XLL + (i % c) * tw;
    x1 = x0 + tw;
    y1 = YUR - std::floor(double(i) / c) * th;
    y0 = y1 - th;
}

int AerialPhotoData::GetLevelForView(double x0, double y0, double x1, double y1, const ToMapCoordinates& toMap,
                                     double areaFactor) const
{
    if (!HasPyramid())
        return -1;
    const double view = std::fabs(x1 - x0) * std::fabs(y1 - y0);
    double ax = XLL, ay = YLL, bx = XUR, by = YUR;
    double photo = 0;
    if (toMap && toMap(CoordinateSystemId, &ax, &ay) && toMap(CoordinateSystemId, &bx, &by))
        photo = std::fabs(bx - ax) * std::fabs(by - ay);
    if (view > areaFactor * photo)
        return -1;
    ReportLevelCount();
    const double width = std::fabs(XUR - XLL);
    const double height = std::fabs(YUR - YLL);
    for (int level = GetLevelCount() - 1; level >= 0; --level) {
        const double rows = RowsOf(level);
        const double th = height / rows;
        const double columns = std::ceil(width / th);
        const double tw = width / columns;
        if (18.0 * tw * th > view)
            return level;
    }
    return 0;
}

bool AerialPhotoData::Read(QDataStream& in, const QString& layerVersion, const FindPhoto& find)
{
    const auto number = [](const QString& text) { return text.trimmed().isEmpty() ? 1.0 : text.toDouble(); };
    QString block = QStringLiteral("1.00");
    if (number(layerVersion) >= 1.01)
        in >> block;
    const double v = number(block);
    qint8 displayed = 0;
    in >> displayed;
    AerialPhotoData read = *this;
    // What the project's list holds about the photograph wins over the record.
    const auto takeListed = [&read](const AerialPhotoData& listed) {
        read.AerialPhotoId = listed.AerialPhotoId;
        read.CoordinateSystemId = listed.CoordinateSystemId;
        read.FileTypeId = listed.FileTypeId;
        read.Filename = listed.Filename;
        read.Subfolder = listed.Subfolder;
        read.Description = listed.Description;
        read.FileDateTime = listed.FileDateTime;
        read.XLL = listed.XLL;
        read.YLL = listed.YLL;
        read.XUR = listed.XUR;
        read.YUR = listed.YUR;
        read.PixelX = listed.PixelX;
        read.PixelY = listed.PixelY;
        read.Layer = listed.Layer;
        read.DefaultOn = listed.DefaultOn;
        read.TileResolution = listed.TileResolution;
        read.NumberOfResolutionLevels = listed.NumberOfResolutionLevels;
        read.IsBackground = listed.IsBackground;
    };
    read.Version = block;
    read.Displayed = displayed != 0;
    if (v >= 1.1) {
        in >> read.UID;
        qint32 layer = read.Layer;
        if (v >= 1.11)
            in >> layer;
        if (in.status() != QDataStream::Ok)
            return false;
        if (const AerialPhotoData* listed = find ? find(true, read.UID) : nullptr) {
            takeListed(*listed);
            read.Name = listed->Name;
            read.Path = listed->Path;
            read.BaseName = listed->BaseName;
        }
        if (v >= 1.11)
            read.Layer = layer;
    } else {
        qint32 ignored = 0;
        in >> read.AerialPhotoId >> read.CoordinateSystemId;
        if (v >= 1.01)
            in >> ignored;
        in >> read.Name >> read.Path >> read.Description >> read.FileDateTime >> read.XLL >> read.YLL >> read.XUR
            >> read.YUR >> read.PixelX >> read.PixelY >> read.Layer >> read.DefaultOn;
        if (in.status() != QDataStream::Ok)
            return false;
        read.BaseName = BaseNameOf(read.Path);
        if (const AerialPhotoData* listed = find ? find(false, read.Name) : nullptr) {
            takeListed(*listed);
            read.UID = listed->UID;
        }
    }
    if (in.status() != QDataStream::Ok)
        return false;
    *this = read;
    ReportLevelCount();
    GetNumberofResolutionLevels();
    return true;
}

void AerialPhotoData::Write(QDataStream& out, const QString& layerVersion) const
{
    Q_UNUSED(layerVersion)
    out << QStringLiteral("1.11") << qint8(Displayed ? 1 : 0) << UID << qint32(Layer);
}

QString AerialPhotoData::FolderOf(const QString& serverPath)
{
    const int separator = LastSeparator(serverPath);
    return separator < 0 ? QString() : serverPath.left(separator);
}

QString AerialPhotoData::BaseNameOf(const QString& serverPath)
{
    const QString file = serverPath.mid(LastSeparator(serverPath) + 1);
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? file : file.left(dot);
}
