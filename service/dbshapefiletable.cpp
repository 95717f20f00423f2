#include "service/dbshapefiletable.h"

#include "service/dataserviceclient.h"
#include "service/recordstreams.h"

namespace {
// Less than a record with empty texts and a null date-time takes.
const int kMinimumRecord = 100;
} // namespace

DBShapefileTable::DBShapefileTable()
{
    tables << QStringLiteral("Shapefile") << QStringLiteral("ProjectShapefile");
}

DBShapefileTable::~DBShapefileTable() = default;

void DBShapefileTable::Fetch()
{
    cacheKey = QString::fromUtf8(Context().databaseName) + QStringLiteral("_DBShapefileTable_")
               + QString::number(Context().projectID);
    KeepPreviousOnFailure(std::tie(shapefiles), cacheKey, [this] { getAllFields(); });
}

void DBShapefileTable::getAllFields()
{
    if (isUpToDate()) {
        status = Done;
        return;
    }
    shapefiles.clear();
    RetrieverContext& context = Context();
    DataServiceClient* client = context.client;
    if (CountThenPage<DataServiceClient::ShapefileItem>(
        [&](int* result) {
            return client->GetNumberofShapefiles(context.Account(), context.projectID, result)
                   == DataServiceClient::Outcome::Ok;
        },
        [&](int start, int size, QVector<DataServiceClient::ShapefileItem>* items) {
            return client->getShapefiles3(context.Account(), context.projectID, start, size, items) ==
                   DataServiceClient::Outcome::Ok;
        },
        [&](const DataServiceClient::ShapefileItem& item) {
            ShapefileData s;
            s.uid = item.uid;
            s.ShapefileId = item.shapefileId;
            s.CoordinateSystemId = item.coordinateSystemId;
            s.FileTypeId = item.fileTypeId;
            s.Name = item.name;
            s.StoredFilename = item.storedFilename;
            s.Subfolder = item.subfolder;
            s.Path = item.path;
            s.Layer = item.layer;
            s.DefaultOn = item.defaultOn;
            s.LabelField = item.labelField;
            s.LabelSize = item.labelSize;
            s.LabelRGB = item.labelRGB;
            s.ShowLabel = item.showLabel;
            s.UsePrj = item.usePrj;
            s.FillPolygon = item.fillPolygon;
            s.DefaultLineWidth = item.defaultLineWidth;
            s.DefaultOpacity = item.defaultOpacity;
            // Remainders keep the sign of the value, as the colour was packed.
            const qint32 rgb = item.rgb;
            s.Red = rgb % 256;
            s.Green = (rgb / 256) % 256;
            s.Blue = (rgb / 65536) % 256;
            s.Year = item.year;
            s.Month = item.month;
            s.Day = item.day;
            s.Hour = item.hour;
            s.Minute = item.minute;
            s.Second = item.second;
            s.MilliSecond = item.milliSecond;
            s.FileDateTime = QDateTime(QDate(s.Year, s.Month, s.Day), QTime(s.Hour, s.Minute, s.Second, s.MilliSecond));
            if (!s.Subfolder.trimmed().isEmpty())
                s.Path = s.Path + s.Subfolder + QLatin1Char('/') + s.StoredFilename;
            else
                s.Path = s.Path + s.StoredFilename;
            shapefiles.append(s);
        })) {
        saveToCache();
        status = Done;
    }
}

void DBShapefileTable::saveToCache()
{
    SaveListEntry(QStringLiteral("1.0"), shapefiles);
}

QDateTime DBShapefileTable::loadFromCache()
{
    return LoadListEntry(1.0, shapefiles, kMinimumRecord);
}
