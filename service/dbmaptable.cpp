/*
 * Loads the project's aerial photographs page by page and turns each reply item into an
 * AerialPhotoData. Fetch wraps the load in KeepPreviousOnFailure, with the photo list and an
 * identity made of database and project. Each item is copied, its corners are shifted by the false
 * origin of its coordinate system, and its full path and base name are built before it joins the
 * list. The coordinate-system list therefore has to be filled before the fetch runs.
 */
#include "service/dbmaptable.h"

#include "service/dataserviceclient.h"
#include "service/dbcoordinatesystemtable.h"


DBMapTable::DBMapTable() = default;

DBMapTable::~DBMapTable() = default;

void DBMapTable::Fetch()
{
    // The identity changes with the database or the project, so lists of different projects can be
    // told apart.
    const QString identity = QString::fromUtf8(Context().databaseName) + QStringLiteral("_DBMapTable_")
                             + QString::number(Context().projectID);
    KeepPreviousOnFailure(std::tie(photos), identity, [this] { getAllFields(); });
}

void DBMapTable::getAllFields()
{
    photos.clear();
    RetrieverContext& context = Context();
    DataServiceClient* client = context.client;
    // The first callback gives the total, the second fills one page, and the third converts a
    // single item. The status becomes Done only when the whole walk succeeds.
    if (CountThenPage<DataServiceClient::AerialPhotoItem>(
        [&](int* result) {
            return client->GetNumberofAerialPhotos(context.Account(), context.projectID, result)
                   == DataServiceClient::Outcome::Ok;
        },
        [&](int start, int size, QVector<DataServiceClient::AerialPhotoItem>* items) {
            return client->getAerialPhotos2(context.Account(), context.projectID, start, size, items) ==
                   DataServiceClient::Outcome::Ok;
        },
        [&](const DataServiceClient::AerialPhotoItem& item) {
            AerialPhotoData photo;
            photo.AerialPhotoId = item.aerialPhotoId;
            photo.CoordinateSystemId = item.coordinateSystemId;
            photo.Description = item.description;
            photo.Name = item.name;
            photo.Path = item.path;
            photo.Filename = item.filename;
            photo.Subfolder = item.subfolder;
            photo.XLL = item.xll;
            photo.YLL = item.yll;
            photo.XUR = item.xur;
            photo.YUR = item.yur;
            photo.PixelX = item.pixelX;
            photo.PixelY = item.pixelY;
            photo.Layer = item.layer;
            photo.DefaultOn = item.defaultOn;
            photo.FileDateTime = item.fileDateTime;
            photo.FileTypeId = item.fileTypeId;
            photo.UID = item.uid;
            photo.TileResolution = item.tileResolution;
            photo.IsBackground = item.isBackground;
            photo.NumberOfResolutionLevels = double(item.numberOfResolutionLevels);
            photo.GetNumberofResolutionLevels();
            // With no list set, or a system that is not in it, the pointer is null and the shift
            // below is skipped.
            const CoordinateSystemRecord* system =
                coordinateSystems ? coordinateSystems->Find(photo.CoordinateSystemId) : nullptr;
            if (system) {
                // Both corners move by the same offset, so the photo keeps its width and height.
                // With a false easting of 500000, an XLL of 512000 becomes 12000.
                photo.XLL -= system->FalseEasting;
                photo.XUR -= system->FalseEasting;
                photo.YLL -= system->FalseNorthing;
                photo.YUR -= system->FalseNorthing;
            }
            // A subfolder of blanks counts as empty. Nothing is inserted after Path, so it has to
            // bring its own separator: "a/", "b" and "c.tif" give "a/b/c.tif", and without a
            // subfolder "a/c.tif".
            if (!photo.Subfolder.simplified().isEmpty())
                photo.Path = photo.Path + photo.Subfolder + QLatin1Char('/') + photo.Filename;
            else
                photo.Path = photo.Path + photo.Filename;
            // Has to follow the joining above, since the name is taken from the finished path.
            photo.BaseName = AerialPhotoData::BaseNameOf(photo.Path);
            photos.append(photo);
        }))
        status = Done;
}
