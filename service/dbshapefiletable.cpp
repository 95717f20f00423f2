#include "service/dbshapefiletable.h"

#include "service/dataservice2soapproxy.h"
#include "service/pagedlistfetch.h"
#include "service/recordstreams.h"

namespace {
// Less than a record with empty texts and a null date-time takes.
const int kMinimumRecord = 100;

QString Utf8(const char* text)
{
    return QString::fromUtf8(text ? text : "");
}
} // namespace

DBShapefileTable::DBShapefileTable()
{
    tables << QStringLiteral("Shapefile") << QStringLiteral("ProjectShapefile");
}

DBShapefileTable::~DBShapefileTable() = default;

void DBShapefileTable::run()
{
    TakeContext();
    cacheKey = QString::fromUtf8(Context().databaseName) + QStringLiteral("_DBShapefileTable_")
               + QString::number(Context().projectID);
    KeepPreviousOnFailure(std::tie(shapefiles), cacheKey, [this] { getAllFields(); });
    emit actionEnds(status);
}

void DBShapefileTable::getAllFields()
{
    if (isUpToDate()) {
        status = Done;
        return;
    }
    shapefiles.clear();
    RetrieverContext& context = Context();
    DataService2SoapProxy* client = context.client;
    int count = 0;
    if (!client || !CountWithTries(
                       [&](int* result) {
                           _ns1__GetNumberofShapefiles request;
                           request.ProjectID = context.projectID;
                           context.Fill(request);
                           _ns1__GetNumberofShapefilesResponse response;
                           const bool ok = client->GetNumberofShapefiles(&request, response) == SOAP_OK;
                           *result = response.GetNumberofShapefilesResult;
                           client->destroy();
                           return ok;
                       },
                       &count)) {
        status = Failed;
        return;
    }
    PagedListFetch fetch;
    fetch.request = [&](int start, int size, int* taken) {
        _ns1__getShapefiles3 request;
        request.ProjectID = context.projectID;
        request.startingRecord = start;
        request.requestedChunkSize = size;
        context.Fill(request);
        _ns1__getShapefiles3Response response;
        const bool ok = client->getShapefiles3(&request, response) == SOAP_OK && response.getShapefiles3Result;
        if (ok) {
            for (const ns1__Shapefile3* item : response.getShapefiles3Result->Shapefile3) {
                if (!item)
                    continue;
                ShapefileData s;
                s.uid = Utf8(item->UID);
                s.ShapefileId = item->ShapefileId;
                s.CoordinateSystemId = item->CoordinateSystemId;
                s.FileTypeId = item->FileTypeId;
                s.Name = Utf8(item->Name);
                s.StoredFilename = Utf8(item->StoredFilename);
                s.Subfolder = Utf8(item->Subfolder);
                s.Path = Utf8(item->Path);
                s.Layer = item->Layer;
                s.DefaultOn = item->DefaultOn;
                s.LabelField = item->LabelField;
                s.LabelSize = item->LabelSize;
                s.LabelRGB = item->LabelRGB;
                s.ShowLabel = item->ShowLabel;
                s.UsePrj = item->UsePrj;
                s.FillPolygon = item->FillPolygon;
                s.DefaultLineWidth = item->DefaultLineWidth;
                s.DefaultOpacity = item->DefaultOpacity;
                // Remainders keep the sign of the value, as the colour was packed.
                const qint32 rgb = item->RGB;
                s.Red = rgb % 256;
                s.Green = (rgb / 256) % 256;
                s.Blue = (rgb / 65536) % 256;
                s.Year = item->Year;
                s.Month = item->Month;
                s.Day = item->Day;
                s.Hour = item->Hour;
                s.Minute = item->Minute;
                s.Second = item->Second;
                s.MilliSecond = item->MilliSecond;
                s.FileDateTime = QDateTime(QDate(s.Year, s.Month, s.Day), QTime(s.Hour, s.Minute, s.Second, s.MilliSecond));
                if (!s.Subfolder.trimmed().isEmpty())
                    s.Path = s.Path + s.Subfolder + QLatin1Char('/') + s.StoredFilename;
                else
                    s.Path = s.Path + s.StoredFilename;
                shapefiles.append(s);
                ++*taken;
            }
        }
        client->destroy();
        return ok;
    };
    if (fetch.Run(*this, context, count)) {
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
