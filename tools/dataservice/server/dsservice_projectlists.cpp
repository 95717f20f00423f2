// The project's aerial photographs, shapefiles and base maps. Each is the
// project's own: the user must be a member of the project the request names.
#include "dsaerialtiles.h"
#include "dsrecordpayload.h"
#include "dsservice.h"
#include "dsstore.h"

#include "soapH.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>

using namespace DsRecordPayload;

namespace {

// Seconds since 1970 of a stored local date-time; 0 for none.
time_t EpochSeconds(const QVariant& stored)
{
    // The first 19 characters reach to the seconds, so "2020-03-05 14:07:09.250" is read without
    // its fraction. The text carries no zone and is taken as the server's local time.
    QDateTime t = QDateTime::fromString(stored.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A value with a date alone counts as midnight of that day. Empty or unreadable text gives an
    // invalid date, and so an invalid time, here too.
    if (!t.isValid())
        t = QDateTime(QDate::fromString(stored.toString().left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return t.isValid() ? time_t(t.toSecsSinceEpoch()) : time_t(0);
}

} // namespace

// Admit runs first because it checks the sign-in and gives the database name that the membership
// query is built with. A nonzero return means that the caller must stop and pass it on.
int DsService::AdmitProjectMember(const char* userName, const char* password, int userId, const char* databaseName,
                                  int projectId, QString* database)
{
    if (int rc = Admit(userName, password, userId, databaseName, Need::SignedIn, database))
        return rc;
    QList<QVariantList> member;
    // A failed query returns its own code, so a database error is not reported as a missing
    // membership.
    if (int rc = Lookup(
            QStringLiteral("SELECT 1 FROM \"%1\".ProjectUser WHERE ProjectID = ?1 AND UserID = ?2").arg(*database),
            {projectId, userId}, &member))
        return rc;
    if (member.isEmpty())
        return Refuse(QStringLiteral("user %1 is not a member of project %2").arg(userId).arg(projectId));
    return SOAP_OK;
}

// Counts the link rows alone, while getAerialPhotos2 also joins AerialPhoto; the two agree as long
// as each link has its photograph.
int DsService::GetNumberofAerialPhotos(_ns1__GetNumberofAerialPhotos* request,
                                       _ns1__GetNumberofAerialPhotosResponse& response)
{
    QMX_ADMIT_MEMBER(request)
    return Count(QStringLiteral("SELECT count(*) FROM \"%1\".ProjectAerialPhoto WHERE ProjectID = ?1").arg(db),
                   {request->ProjectID}, &response.GetNumberofAerialPhotosResult);
}

int DsService::getAerialPhotos2(_ns1__getAerialPhotos2* request, _ns1__getAerialPhotos2Response& response)
{
    QMX_ADMIT_MEMBER(request)
    QMX_WINDOW(request, limit)
    QList<QVariantList> rows;
    // AerialPhotoID breaks ties between photographs on one layer. Without it, rows of equal Layer
    // could change places between two requests, and a page could repeat or skip one.
    if (int rc = Read(
            QStringLiteral("SELECT a.AerialPhotoID, a.CoordinateSystemID, a.Name, a.Description, a.Path, a.FileTypeID, "
                           "a.Subfolder, a.Filename, a.UID, a.XLL, a.YLL, a.XUR, a.YUR, a.PixelX, a.PixelY, a.Layer, "
                           "a.DefaultOn, a.XBlocks, a.YBlocks, a.FileDateTime, a.FractionRate, a.TileResolution, "
                           "a.NumberOfResolutionLevels, a.IsBackground FROM \"%1\".AerialPhoto AS a "
                           "JOIN \"%1\".ProjectAerialPhoto AS pa ON pa.AerialPhotoID = a.AerialPhotoID "
                           "WHERE pa.ProjectID = ?1 ORDER BY a.Layer, a.AerialPhotoID LIMIT ?2 OFFSET ?3")
                .arg(db),
            {request->ProjectID, limit, request->startingRecord}, &rows, QStringLiteral("the aerial photos")))
        return rc;
    // The lambda fills one record per row. Its indices 0 to 23 follow the SELECT list, so a column
    // added or moved there must be moved here as well.
    response.getAerialPhotos2Result =
        ArrayOfRows(soap_new_ns1__ArrayOfAerialPhoto, soap_new_ns1__AerialPhoto, &ns1__ArrayOfAerialPhoto::AerialPhoto,
                    rows, [&](const QVariantList& r, ns1__AerialPhoto* p) {
                        p->AerialPhotoId = r[0].toInt();
                        p->CoordinateSystemId = r[1].toInt();
                        p->Name = Text(r[2].toString());
                        p->Description = Text(r[3].toString());
                        p->Path = Text(r[4].toString());
                        p->FileTypeId = r[5].toInt();
                        p->Subfolder = Text(r[6].toString());
                        p->Filename = Text(r[7].toString());
                        p->UID = Text(r[8].toString());
                        // The corners are narrowed to single precision, which holds whole numbers
                        // exactly only up to 16,777,216. DownloadAerialChunk3 takes the extent
                        // from the stored values instead.
                        p->XLL = r[9].toFloat();
                        p->YLL = r[10].toFloat();
                        p->XUR = r[11].toFloat();
                        p->YUR = r[12].toFloat();
                        p->PixelX = r[13].toInt();
                        p->PixelY = r[14].toInt();
                        p->Layer = r[15].toInt();
                        p->DefaultOn = r[16].toInt();
                        p->xBlocks = r[17].toInt();
                        p->yBlocks = r[18].toInt();
                        p->FileDateTime = EpochSeconds(r[19]);
                        p->fractionRate = r[20].toDouble();
                        p->TileResolution = r[21].toDouble();
                        p->NumberOfResolutionLevels = r[22].toInt();
                        p->IsBackground = r[23].toInt();
                        // Nothing is put into the array; allocating it makes the member non-null
                        // in the reply. It belongs to the soap context, like other soap_new
                        // objects, and is not deleted here.
                        p->tileIndex = soap_new_ns1__ArrayOfInt(this);
                    });
    return SOAP_OK;
}

int DsService::GetNumberofShapefiles(_ns1__GetNumberofShapefiles* request,
                                     _ns1__GetNumberofShapefilesResponse& response)
{
    QMX_ADMIT_MEMBER(request)
    return Count(QStringLiteral("SELECT count(*) FROM \"%1\".ProjectShapefile WHERE ProjectID = ?1").arg(db),
                   {request->ProjectID}, &response.GetNumberofShapefilesResult);
}

// Pages like getAerialPhotos2: ordered by layer, then by ShapefileID, so that successive pages fit
// together.
int DsService::getShapefiles3(_ns1__getShapefiles3* request, _ns1__getShapefiles3Response& response)
{
    QMX_ADMIT_MEMBER(request)
    QMX_WINDOW(request, limit)
    QList<QVariantList> rows;
    if (int rc =
            Read(QStringLiteral(
                     "SELECT s.ShapefileID, s.CoordinateSystemID, s.FileTypeID, s.Name, s.Path, s.Subfolder, "
                     "s.StoredFilename, s.UID, s.Layer, s.DefaultOn, s.FillPolygon, s.DefaultLineWidth, s.RGB, "
                     "s.DefaultOpacity, s.LabelField, s.LabelRGB, s.LabelSize, s.ShowLabel, s.FileDateTime, s.UsePrj "
                     "FROM \"%1\".Shapefile AS s JOIN \"%1\".ProjectShapefile AS ps ON ps.ShapefileID = s.ShapefileID "
                     "WHERE ps.ProjectID = ?1 ORDER BY s.Layer, s.ShapefileID LIMIT ?2 OFFSET ?3")
                     .arg(db),
                 {request->ProjectID, limit, request->startingRecord}, &rows, QStringLiteral("the shapefiles")))
        return rc;
    // Indices 0 to 19 follow the SELECT list and have to change along with it.
    response.getShapefiles3Result =
        ArrayOfRows(soap_new_ns1__ArrayOfShapefile3, soap_new_ns1__Shapefile3, &ns1__ArrayOfShapefile3::Shapefile3,
                    rows, [&](const QVariantList& r, ns1__Shapefile3* s) {
                        s->ShapefileId = r[0].toInt();
                        s->CoordinateSystemId = r[1].toInt();
                        s->FileTypeId = r[2].toInt();
                        s->Name = Text(r[3].toString());
                        s->Path = Text(r[4].toString());
                        s->Subfolder = Text(r[5].toString());
                        s->StoredFilename = Text(r[6].toString());
                        s->UID = Text(r[7].toString());
                        s->Layer = r[8].toInt();
                        s->DefaultOn = r[9].toInt();
                        s->FillPolygon = r[10].toInt();
                        s->DefaultLineWidth = r[11].toInt();
                        s->RGB = r[12].toInt();
                        s->DefaultOpacity = r[13].toDouble();
                        s->LabelField = r[14].toInt();
                        s->LabelRGB = r[15].toInt();
                        s->LabelSize = r[16].toInt();
                        s->ShowLabel = r[17].toInt();
                        // The stored time is sent twice: here as whole seconds since 1970, and
                        // below as separate parts that keep the milliseconds and the clock reading
                        // as stored, free of any zone conversion.
                        s->FileDateTime = EpochSeconds(r[18]);
                        // The form with milliseconds is 23 characters long and is tried first;
                        // text without a fraction fails it.
                        const QDateTime time =
                            QDateTime::fromString(r[18].toString().left(23), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
                        // Falls back to the 19 characters up to the seconds, which leaves
                        // MilliSecond at 0.
                        const QDateTime stamp = time.isValid()
                                                    ? time
                                                    : QDateTime::fromString(r[18].toString().left(19),
                                                                            QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                        // When neither form fits, stamp is invalid, and Qt then gives 0 for year,
                        // month and day and -1 for the parts of the time.
                        s->Year = stamp.date().year();
                        s->Month = stamp.date().month();
                        s->Day = stamp.date().day();
                        s->Hour = stamp.time().hour();
                        s->Minute = stamp.time().minute();
                        s->Second = stamp.time().second();
                        s->MilliSecond = stamp.time().msec();
                        s->UsePrj = r[19].toInt();
                    });
    return SOAP_OK;
}

// There is no starting record: one reply holds the whole list, cut off at MaxChunk rows. An
// nRecords of 0 gives an empty list.
int DsService::GetBaseMapRecords(_ns1__GetBaseMapRecords* request, _ns1__GetBaseMapRecordsResponse& response)
{
    QMX_ADMIT_MEMBER(request)
    // nRecords tells how many to send; a count the program could not read
    // comes as -1 and means all of them.
    const int limit = request->nRecords < 0 ? MaxChunk : qMin(request->nRecords, MaxChunk);
    QList<QVariantList> rows;
    // DefaultOn, Layer and Opacity come from the project's link row, so two projects can show one
    // base map differently; the other columns belong to the map itself.
    if (int rc = Read(
            QStringLiteral("SELECT o.Name, o.URL, o.Comments, o.UID, o.MinZoomLevel, o.MaxZoomLevel, po.DefaultOn, "
                           "po.Layer, po.Opacity, o.OSMTypeID, o.CacheMap FROM \"%1\".OpenStreetMap AS o "
                           "JOIN \"%1\".ProjectOSM AS po ON po.OpenStreetMapID = o.OpenStreetMapID "
                           "WHERE po.ProjectID = ?1 ORDER BY po.Layer, o.OpenStreetMapID LIMIT ?2")
                .arg(db),
            {request->ProjectID, limit}, &rows, QStringLiteral("the base maps")))
        return rc;
    response.GetBaseMapRecordsResult =
        ArrayOfRows(soap_new_ns1__ArrayOfBaseMapRecord, soap_new_ns1__BaseMapRecord,
                    &ns1__ArrayOfBaseMapRecord::BaseMapRecord, rows, [&](const QVariantList& r, ns1__BaseMapRecord* m) {
                        // Indices 0 to 10 follow the SELECT list above.
                        m->name = Text(r[0].toString());
                        m->URL = Text(r[1].toString());
                        m->comments = Text(r[2].toString());
                        m->uid = Text(r[3].toString());
                        m->minZoomLevel = r[4].toInt();
                        m->maxZoomLevel = r[5].toInt();
                        m->DefaultOn = r[6].toInt();
                        m->Layer = r[7].toInt();
                        m->Opacity = r[8].toInt();
                        m->OSMTypeID = r[9].toInt();
                        m->CacheMap = r[10].toInt();
                    });
    return SOAP_OK;
}

// Finds the photograph whose tile path equals the asked path, then reads the kept tile or cuts it
// from the source picture, and sends it as one chunk. A path that matches no photograph of the
// user's is refused; a tile or source picture that does not exist is answered with SOAP_OK and
// empty details.
int DsService::DownloadAerialChunk3(_ns1__DownloadAerialChunk3* request,
                                    _ns1__DownloadAerialChunk3Response& response)
{
    QMX_ADMIT(request)
    const QString fromPath = QString::fromUtf8(request->fromPath ? request->fromPath : "");
    // Tiles are cut at their first request, so the tile's folder may not
    // exist yet: the path is checked by its parts here, and what is read or
    // written lies beside the photograph's source picture, resolved below.
    QString why = DsFilesFolder::Refusal(fromPath);
    // Comes before any query or file access, so a refused path costs no further work.
    if (!why.isEmpty())
        return Refuse(why);
    // The tile must be one of a photograph of a project of the user's: the
    // path the program makes of the photograph's path, level and number.
    QString visible;
    // Gives an SQL expression that is selected as a column below rather than used as a filter.
    // Photographs the user may not see are thus still read, which lets the refusal tell the two
    // cases apart.
    if (int rc = VisibleRows(db, QStringLiteral("AerialPhoto"), &visible))
        return rc;
    QList<QVariantList> photos;
    // abs makes the width and height positive whichever corner is stored first. coalesce turns
    // missing path parts into empty text and a missing level count into 0.
    if (int rc = Read(QStringLiteral("SELECT coalesce(Path, ''), coalesce(Subfolder, ''), coalesce(Filename, ''), "
                                     "abs(XUR - XLL), abs(YUR - YLL), coalesce(NumberOfResolutionLevels, 0), %2 "
                                     "FROM \"%1\".AerialPhoto")
                          .arg(db, visible),
                      {}, &photos, QStringLiteral("the aerial photos")))
        return rc;
    const QVariantList* photo = nullptr;
    bool another = false;
    QString photoPath;
    for (const QVariantList& row : qAsConst(photos)) {
        const QString subfolder = row.value(1).toString();
        // Path is joined without a separator, so it has to bring its own; a blank subfolder adds
        // nothing. "photos/", "north" and "a.tif" give "photos/north/a.tif", and without the
        // subfolder "photos/a.tif".
        const QString path = row.value(0).toString()
                             + (subfolder.simplified().isEmpty() ? QString() : subfolder + QLatin1Char('/'))
                             + row.value(2).toString();
        // The expected path is built from each photograph and compared whole, so level and number
        // are never parsed out of the request's path.
        if (DsAerialTiles::TilePath(path, request->resolutionlevel, request->tilenumber) != fromPath)
            continue;
        // The search goes on after a match the user may not see, because a later row can have the
        // same path and be visible.
        if (row.value(6).toInt() == 0) {
            another = true;
            continue;
        }
        // Points into photos, so that list must stay unchanged for as long as photo is used.
        photo = &row;
        photoPath = path;
        break;
    }
    if (!photo)
        return Refuse(another ? QStringLiteral("the aerial photo is not of a project of the user's")
                              : QStringLiteral("the path names no tile of an aerial photo"));

    auto* details = soap_new_ns1__fileDetails(this);
    // Attached while still empty, so that the early returns below send a complete reply with zero
    // sizes and no content.
    response.DownloadAerialChunk3Result = details;
    details->fromPath = Text(fromPath);
    details->toPath = Text(QString());
    details->chunkSize = 0;
    details->fileLength = 0;
    details->totalChunks = 0;
    details->chunkNumber = 0;
    double left = 0, top = 0, right = 0, bottom = 0;
    // The fractions come from the photograph's extent, its level count and the asked level and
    // number. False means there is no such tile, which is answered with empty details.
    if (!DsAerialTiles::TileFraction(photo->value(3).toDouble(), photo->value(4).toDouble(), photo->value(5).toInt(),
                                     request->resolutionlevel, request->tilenumber, &left, &top, &right, &bottom))
        return SOAP_OK;
    // Resolved from the stored path of the matched photograph, not from the path in the request.
    const QString source = m_config.files.Resolve(DsAerialTiles::SourcePath(photoPath), &why);
    if (source.isEmpty() || !QFileInfo(source).isFile())
        return SOAP_OK;
    // Kept tiles lie in a folder per level beside the source picture: level 2, tile 7 of a base
    // name "quad" is "level2/quad_2_7".
    const QString file = QFileInfo(source).absolutePath()
                         + QStringLiteral("/level%1/%2_%1_%3")
                               .arg(request->resolutionlevel)
                               .arg(DsAerialTiles::BaseNameOf(photoPath))
                               .arg(request->tilenumber);
    QByteArray bytes;
    QFile kept(file);
    // A kept tile is used as it is, without comparing it with the source's date. After a
    // photograph is replaced, its old tiles are sent until they are removed.
    if (kept.open(QIODevice::ReadOnly)) {
        bytes = kept.readAll();
    } else {
        // Only this branch opens the source picture, so the cost of cutting falls on requests that
        // find no kept tile.
        bytes = DsAerialTiles::CutTile(source, left, top, right, bottom);
        if (bytes.isEmpty())
            return Fail(QStringLiteral("the tile could not be cut from its photograph"));
        // Kept for the next request; requests for one tile on several
        // threads each write a whole file.
        QDir().mkpath(QFileInfo(file).absolutePath());
        // QSaveFile writes to a temporary file and renames it on commit, so a reader does not meet
        // a half-written tile. A failed save is passed over: the bytes are in memory and are still
        // sent, and the next request cuts the tile again.
        QSaveFile save(file);
        if (save.open(QIODevice::WriteOnly) && save.write(bytes) == bytes.size())
            save.commit();
    }
    // Only a kept file can arrive here without bytes, since an empty cut has already failed above.
    if (bytes.isEmpty())
        return SOAP_OK;
    auto* content = soap_new_xsd__base64Binary(this);
    content->__size = bytes.size();
    // The reply is sent after this method returns, when bytes is gone, so the tile is copied into
    // memory of the soap context. The context frees it; it must not be freed here.
    content->__ptr = static_cast<unsigned char*>(soap_malloc(this, size_t(bytes.size())));
    if (!content->__ptr)
        return Fail(QStringLiteral("out of memory"));
    std::memcpy(content->__ptr, bytes.constData(), size_t(bytes.size()));
    details->chunkContent = content;
    // The whole tile is one chunk, so chunk size and file length are equal, and chunkNumber stays
    // at the 0 set above.
    details->chunkSize = bytes.size();
    details->fileLength = bytes.size();
    details->totalChunks = 1;
    return SOAP_OK;
}
