#include "layers/grids/ndviresult.h"

#include "data/xstreamlists.h"
#include "layers/grids/zndvi.h"

#include <QDataStream>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
void ReadDoubles(QDataStream& in, QList<double>& values)
{
    XStreamLists::ReadList<double>(in, values, 8, [](QDataStream& s, double& v) { s >> v; });
}
} // namespace

NDVIResult::~NDVIResult() = default;

QByteArray NDVIResult::ToByteArray() const
{
    QByteArray blob;
    {
        QDataStream out(&blob, QIODevice::WriteOnly);
        out.setVersion(12);
        out << sceneId << reserved << acquisitionDate << dataTypeId << fillValue << scaleFactor << sum << mean
            << variance << stdDev << median;
    }
    // The values as the stream writes a counted list of doubles (big-endian),
    // in one piece rather than one stream call each; then the count.
    const int head = blob.size();
    const int n = values.size();
    blob.resize(head + 4 + 8 * n + 4);
    auto* at = reinterpret_cast<uchar*>(blob.data()) + head;
    qToBigEndian(qint32(n), at);
    at += 4;
    for (double v : values) {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        qToBigEndian(bits, at);
        at += 8;
    }
    qToBigEndian(count, at);
    return blob;
}

bool NDVIResult::FromByteArray(const QByteArray& blob)
{
    QDataStream in(blob);
    in.setVersion(12);
    sceneId.clear();
    reserved.clear();
    acquisitionDate = QDate();
    dataTypeId = 0;
    fillValue = 0;
    scaleFactor = sum = mean = variance = stdDev = median = 0;
    values.clear();
    count = 0;
    in >> sceneId >> reserved >> acquisitionDate >> dataTypeId >> fillValue >> scaleFactor >> sum >> mean >> variance
        >> stdDev >> median;
    ReadDoubles(in, values);
    in >> count;
    return true;
}

NDVIResult NDVIResult::ParseFields(const QByteArray& blob, const uchar** values, int* valueCount)
{
    NDVIResult r;
    *values = nullptr;
    *valueCount = 0;
    QDataStream in(blob);
    in.setVersion(12);
    r.dataTypeId = 0;
    r.fillValue = 0;
    r.scaleFactor = 0;
    in >> r.sceneId >> r.reserved >> r.acquisitionDate >> r.dataTypeId >> r.fillValue >> r.scaleFactor >> r.sum
        >> r.mean >> r.variance >> r.stdDev >> r.median;
    qint32 n = 0;
    in >> n;
    if (in.status() != QDataStream::Ok || n < 0)
        return r;
    const qint64 at = in.device()->pos();
    if (qint64(n) * 8 > blob.size() - at)
        return r;
    *values = reinterpret_cast<const uchar*>(blob.constData()) + at;
    *valueCount = n;
    return r;
}

void NDVIResult::ComputeStatistics()
{
    // The service's values are whole numbers within the valid range: their
    // median is found by counting them as the sum is taken, which a
    // selection takes many times longer for. A value that is not such a
    // number leaves the counting to a selection over the valid values.
    constexpr int kLimit = 10000;
    thread_local std::vector<int> counted;
    counted.assign(2 * kLimit + 1, 0);
    int* counts = counted.data();
    bool whole = true;
    int n = 0;
    double total = 0;
    for (double v : values) {
        if (v == ZNDVI::kNoData)
            continue;
        ++n;
        total += v;
        if (whole) {
            // In the range, a whole value is its own truncation.
            if (v >= -kLimit && v <= kLimit && double(int(v)) == v)
                ++counts[int(v) + kLimit];
            else
                whole = false;
        }
    }
    if (n == 0)
        return;
    sum = total;
    mean = sum / n;
    double squares = 0;
    for (double v : values)
        if (v != ZNDVI::kNoData)
            squares += (v - mean) * (v - mean);
    count = n;
    variance = squares / n;
    stdDev = std::sqrt(variance);
    if (whole) {
        int below = 0;
        for (int b = 0; b <= 2 * kLimit; ++b) {
            below += counts[b];
            if (below > n / 2) {
                median = double(b - kLimit);
                return;
            }
        }
    }
    std::vector<double> valid;
    valid.reserve(size_t(n));
    for (double v : values)
        if (v != ZNDVI::kNoData)
            valid.push_back(v);
    std::nth_element(valid.begin(), valid.begin() + n / 2, valid.end());
    median = valid[size_t(n / 2)];
}
