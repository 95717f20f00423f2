#pragma once
// One Landsat image's index values over a layer's region, with their
// statistics, as the layer caches them in the open document (one blob per
// image in "tempRasters").
//
// Library quillmere_grids. Errors: nothing throws.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

class NDVIResult
{
public:
    NDVIResult() = default;
    NDVIResult(const NDVIResult&) = default;
    NDVIResult& operator=(const NDVIResult&) = default;
    virtual ~NDVIResult();

    // The cache blob: stream format 12 (dates as 32-bit Julian days), big-endian.
    QByteArray ToByteArray() const;
    // False only when the stream cannot be read at all; a short blob leaves
    // the fields it lacks at zero, empty or invalid.
    bool FromByteArray(const QByteArray& blob);
    // Sum, mean, variance (over n), standard deviation and median (the upper
    // middle one for an even n) of the values that are not the no-data mark.
    void ComputeStatistics();
    // The fields of a cache blob without its values, and where in the blob
    // the values lie (big-endian doubles; none when the blob cannot hold
    // them), for readers that only pass over them.
    static NDVIResult ParseFields(const QByteArray& blob, const uchar** values, int* valueCount);

    double formatVersion = 1.0;
    QList<double> values;
    QString sceneId;
    QString reserved;
    qint32 dataTypeId = 900;
    double sum = 0, mean = 0, variance = 0, stdDev = 0, median = 0;
    double scaleFactor = 0.0001;
    qint32 count = 0;
    QDate acquisitionDate;
    qint16 fillValue = -9999;
};
