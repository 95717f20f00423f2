#include "service/dbmaptable.h"

#include "service/dataservice2soapproxy.h"
#include "service/dbcoordinatesystemtable.h"
#include "service/pagedlistfetch.h"

#include <QFileInfo>

namespace {
QString Utf8(const char* text)
{
    return QString::fromUtf8(text ? text : "");
}
} // namespace

DBMapTable::DBMapTable() = default;

DBMapTable::~DBMapTable() = default;

void DBMapTable::run()
{
    TakeContext();
    const QString identity = QString::fromUtf8(Context().databaseName) + QStringLiteral("_DBMapTable_")
                             + QString::number(Context().projectID);
    KeepPreviousOnFailure(std::tie(photos), identity, [this] { getAllFields(); });
    emit actionEnds(status);
}

void DBMapTable::getAllFields()
{
    photos.clear();
    RetrieverContext& context = Context();
    DataService2SoapProxy* client = context.client;
    int count = 0;
    if (!client || !CountWithTries(
                       [&](int* result) {
                           _ns1__GetNumberofAerialPhotos request;
                           request.ProjectID = context.projectID;
                           context.Fill(request);
                           _ns1__GetNumberofAerialPhotosResponse response;
                           const bool ok = client->GetNumberofAerialPhotos(&request, response) == SOAP_OK;
                           *result = response.GetNumberofAerialPhotosResult;
                           client->destroy();
                           return ok;
                       },
                       &count)) {
        status = Failed;
        return;
    }
    PagedListFetch fetch;
    fetch.request = [&](int start, int size, int* taken) {
        _ns1__getAerialPhotos2 request;
        request.ProjectID = context.projectID;
        request.startingRecord = start;
        request.requestedChunkSize = size;
        context.Fill(request);
        _ns1__getAerialPhotos2Response response;
        const bool ok = client->getAerialPhotos2(&request, response) == SOAP_OK && response.getAerialPhotos2Result;
        if (ok) {
            for (const ns1__AerialPhoto* item : response.getAerialPhotos2Result->AerialPhoto) {
                if (!item)
                    continue;
                AerialPhotoData photo;
                photo.AerialPhotoId = item->AerialPhotoId;
                photo.CoordinateSystemId = item->CoordinateSystemId;
                photo.Description = Utf8(item->Description);
                photo.Name = Utf8(item->Name);
                photo.Path = Utf8(item->Path);
                photo.Filename = Utf8(item->Filename);
                photo.Subfolder = Utf8(item->Subfolder);
                photo.XLL = item->XLL;
                photo.YLL = item->YLL;
                photo.XUR = item->XUR;
                photo.YUR = item->YUR;
                photo.PixelX = item->PixelX;
                photo.PixelY = item->PixelY;
                photo.Layer = item->Layer;
                photo.DefaultOn = item->DefaultOn;
                photo.FileDateTime = qint64(item->FileDateTime);
                photo.FileTypeId = item->FileTypeId;
                photo.UID = Utf8(item->UID);
                photo.TileResolution = item->TileResolution;
                photo.IsBackground = item->IsBackground;
                photo.NumberOfResolutionLevels = double(item->NumberOfResolutionLevels);
                photo.GetNumberofResolutionLevels();
                const CoordinateSystemRecord* system =
                    coordinateSystems ? coordinateSystems->Find(photo.CoordinateSystemId) : nullptr;
                if (system) {
                    photo.XLL -= system->FalseEasting;
                    photo.XUR -= system->FalseEasting;
                    photo.YLL -= system->FalseNorthing;
                    photo.YUR -= system->FalseNorthing;
                }
                if (!photo.Subfolder.simplified().isEmpty())
                    photo.Path = photo.Path + photo.Subfolder + QLatin1Char('/') + photo.Filename;
                else
                    photo.Path = photo.Path + photo.Filename;
                photo.BaseName = QFileInfo(photo.Path).completeBaseName();
                photos.append(photo);
                ++*taken;
            }
        }
        client->destroy();
        return ok;
    };
    if (fetch.Run(*this, context, count))
        status = Done;
}
