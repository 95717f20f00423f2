#pragma once
// Base of every document data object. It holds what every map object has and
// streams that block as the first part of each object's document record; it
// also reaches the object's raster rows in the document that is open.

#include "data/logodata.h"
#include "data/ztransformationdata.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

class QDataStream;

class ZObjectData
{
public:
    ZObjectData();
    ZObjectData(const ZObjectData&) = delete;
    ZObjectData& operator=(const ZObjectData&) = delete;
    virtual ~ZObjectData();

    virtual void Write(QDataStream& out);
    virtual void Read(QDataStream& in);
    virtual bool LoadData();
    virtual void SetFeatureSelected(const QString& featureID, bool selected);
    virtual bool IsFeatureSelected(const QString& featureID);
    virtual int SelectedFeatureCount();
    virtual int FeatureCount();
    virtual int FeatureCountInClass(double classValue);
    virtual void PruneRasterRows(const QDate& from, const QDate& to);
    virtual void DropRasterRows();
    virtual bool RasterDateRange(QDate& first, QDate& last);
    virtual QStringList RasterKeys();
    virtual void ExportData();
    virtual bool ReadDocumentBlob(const QString& key, QByteArray& data, const QString& table);
    virtual bool WriteDocumentBlob(const QString& key, const QByteArray& data, const QString& table);

    // A record's version text as a number, so that "1.1" and "1.10" are equal.
    // Blank text counts as "1.0".
    static double VersionNumber(const QString& versionText);
    // The newest base block this code writes and understands.
    static QString BaseBlockVersion();

    QString version = QStringLiteral("1.0");
    QString typeKey;
    QString name;
    QString typeName;
    QString classTag;
    QString guid;
    double opacity = 100.0;
    double values[16] = {};
    QDateTime dateTime1;
    QDateTime periodStart;
    QDateTime periodEnd;
    QDateTime dateTime4;
    QDateTime dateTime5;
    std::unique_ptr<ZTransformationData> transformation;

    bool lodActors = false;         // f1
    bool wireframe = false;         // f2
    bool addedToMap = true;         // f3
    bool flag4 = true;              // f4
    bool pickable = false;          // f5
    bool flag6 = true;              // f6
    bool flag7 = false;             // f7
    bool flag8 = false;             // f8
    bool itemExpanded = false;      // f9
    bool switchedOn = false;        // f10
    bool baseMapShown = true;       // f11
    bool sectionState12 = true;     // f12, streamed by the kinds that use it
    bool flag13 = true;             // f13, not streamed
    bool flag14 = true;             // f14, not streamed
    bool sectionState15 = true;     // f15
    bool sectionState16 = true;     // f16
    bool legendSectionExpanded = true; // f17

    LogoData legend;
    qint32 displayType = -1;
};
