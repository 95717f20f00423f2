#pragma once
// The reference files (documents and photos) attached on the service to a
// well (ObjectType 0), a surface-water station (1) or the project (2), with a
// thumbnail of each when asked, optionally under a progress dialog. Nothing
// is cached.

#include "service/dataretriever.h"

#include <QImage>
#include <QString>
#include <QVector>

class ZReferenceFile
{
public:
    virtual ~ZReferenceFile();

    qint32 ReferenceFileID = 0;
    qint32 FileTypeID = 0;
    qint32 ProviderID = 0;
    qint64 fileSize = 0;
    qint64 thumbnailSize = 0;
    QString path;
    QString originalFilename;
    QString description;
    QImage Thumbnail;
};

class DBReferenceFileTable : public dataRetriever
{
    Q_OBJECT
public:
    // parent: the progress dialog's parent widget, or null.
    explicit DBReferenceFileTable(QObject* parent = nullptr);
    ~DBReferenceFileTable() override;

    qint32 ObjectID = 0;
    qint32 ObjectType = 0;
    qint32 FileTypeID = 10;
    qint32 ImageWidth = 100;
    qint32 LoadThumbnail = 1;
    qint32 MaxRecords = 0;
    QString MatchPattern;
    QObject* ParentWidget = nullptr;
    QVector<ZReferenceFile> Files;

private:
    void getAllFields();

protected:
    void Fetch() override;
};
