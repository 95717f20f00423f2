// libFuzzer entry point over the gridded maps' readers of outside bytes: the
// grid payload the service sends (merged into a block both ways, one step at
// a time and as cache blobs, which must agree), a step's and a Landsat
// image's cache blob, and the grid and step records of a document. The first
// byte picks the reader; for a payload the next three give the merge rules
// and the block's columns and rows.
#include "layers/grids/griddata.h"
#include "layers/grids/ndviresult.h"

#include "fuzzcheck.h"

#include <QDataStream>

#include <cstdint>
#include <cstring>

using fuzzcheck::Check;

namespace {

// Compares the stored bytes, not the values, so a NaN equals the same NaN, which == would deny,
// while 0.0 and -0.0 count as different.
bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The cell sums are compared by their stream bytes for the same reason as SameBits: one NaN cell
// would make two matching lists unequal under ==.
bool SameGrid(const GridData& a, const GridData& b)
{
    return a.ncols == b.ncols && a.nrows == b.nrows && SameBits(a.nodata, b.nodata)
           && SameBits(a.totalSum, b.totalSum) && a.totalCount == b.totalCount && SameBits(a.minValue, b.minValue)
           && SameBits(a.maxValue, b.maxValue) && SameBits(a.unitMultiplier, b.unitMultiplier)
           && fuzzcheck::Written([&](QDataStream& out) { out << a.cellSums; })
                  == fuzzcheck::Written([&](QDataStream& out) { out << b.cellSums; })
           && a.cellCounts == b.cellCounts;
}

void MergePayload(const uint8_t* data, size_t size)
{
    if (size < 3)
        return;
    GridPayload::MergeRules rules;
    // One byte sets eight rules. Bit 16 is inverted, so a zero byte leaves headerHasSize on and
    // the others off; 0x11 turns alwaysDivide on and headerHasSize off.
    const uint8_t bits = data[0];
    rules.alwaysDivide = bits & 1;
    rules.absoluteNoData = bits & 2;
    rules.stepsHaveDay = bits & 4;
    rules.doublePrecision = bits & 8;
    rules.headerHasSize = !(bits & 16);
    rules.stepsHaveHour = bits & 32;
    rules.exactNoData = bits & 64;
    rules.ignoreExtraCells = bits & 128;
    // The remainder keeps each side at 0 to 23, so a block has at most 529 cells and empty blocks
    // are tried too: a byte of 24 gives 0.
    const int columns = data[1] % 24;
    const int rows = data[2] % 24;
    const QByteArray payload(reinterpret_cast<const char*>(data) + 3, int(size - 3));

    GridData block;
    // The multiplier follows the same bit as alwaysDivide, so that rule runs with 25.4 and its
    // absence with 1.0.
    block.unitMultiplier = (bits & 1) ? 25.4 : 1.0;
    block.ResetForBlock(-121.5, 38.0, 0.04, columns, rows);
    // Kept untouched to show that a refused merge changed nothing.
    const GridData before = block;

    GridData one = block;
    QList<GridResult> steps;
    QString whyOne;
    const bool merged = GridPayload::Merge(
        one, payload,
        [&](const GridResult& step) {
            Check(step.cells.size() <= columns * rows);
            steps.append(step);
            return true;
        },
        &whyOne, rules);
    // A refusal must give a reason, hand over no step and leave the block as it was. A reader that
    // passed on steps before judging the whole payload would stop here.
    if (!merged) {
        Check(!whyOne.isEmpty());
        Check(steps.isEmpty());
        Check(SameGrid(one, before));
    }

    GridData two = block;
    QList<QByteArray> blobs;
    QString whyTwo;
    const bool laidOut = GridPayload::MergeIntoBlobs(
        two, payload,
        [&](const GridResult& fields, const QByteArray& blob) {
            // On this path the cells travel only in the blob, which must equal the bytes the step
            // of the same index makes on the other path.
            Check(fields.cells.isEmpty());
            blobs.append(blob);
            return true;
        },
        &whyTwo, rules);
    // These checks hold for refused payloads too: both paths must refuse the same input with the
    // same words.
    Check(laidOut == merged);
    Check(whyTwo == whyOne);
    Check(SameGrid(one, two));
    Check(blobs.size() == steps.size());
    for (int s = 0; s < steps.size(); ++s)
        Check(blobs.at(s) == steps.at(s).ToByteArray());
    // The merged block keeps its size, which the map's cell loops take.
    Check(one.cellSums.size() == columns * rows);
    Check(qint64(one.ncols) * one.nrows == columns * rows);
}

// Reads the blob twice, into a step with its own cells and through ParseFields, which gives a
// pointer and a count; the two must agree on the number of cells.
void StepBlob(const QByteArray& blob)
{
    const GridResult step(blob);
    const uchar* cells = nullptr;
    int count = 0;
    const GridResult fields = GridResult::ParseFields(blob, &cells, &count);
    Check(count == step.cells.size());
    // A cell takes 8 bytes, so a count of 3 needs 24 bytes before the blob's end. With no cells
    // the pointer may be null.
    Check(count == 0 || (cells && cells + 8 * qint64(count) <= reinterpret_cast<const uchar*>(blob.constEnd())));
    // A blob that holds what its count says is written back as it was.
    if (blob.size() >= GridResult::kBlobHeadSize
        && qFromBigEndian<quint32>(blob.constData() + GridResult::kBlobHeadSize - 4) == quint32(count)
        && blob.size() == GridResult::kBlobHeadSize + 8 * count)
        Check(step.ToByteArray() == blob);
    (void)step.CacheKey(QStringLiteral("{guid}"));
    (void)fields;
}

void ImageBlob(const QByteArray& blob)
{
    NDVIResult image;
    const bool read = image.FromByteArray(blob);
    const uchar* values = nullptr;
    int count = 0;
    const NDVIResult fields = NDVIResult::ParseFields(blob, &values, &count);
    // The bounds are checked even when FromByteArray refuses the blob; the counts are compared
    // only when it accepts.
    Check(count == 0 || (values && values + 8 * qint64(count) <= reinterpret_cast<const uchar*>(blob.constEnd())));
    if (read) {
        Check(count == image.values.size());
        image.ComputeStatistics();
    }
    (void)fields;
}

void GridRecord(const QByteArray& bytes)
{
    GridData grid;
    if (!fuzzcheck::ReadFrom(bytes, [&](QDataStream& in) {
            in >> grid;
            return true;
        }))
        return;
    // Multiplied in 64 bits, since 46341 by 46341 is 2147488281, which an int cannot hold.
    Check(grid.ncols >= 0 && grid.nrows >= 0 && qint64(grid.ncols) * grid.nrows <= 0x7fffffff);
    const QByteArray written = fuzzcheck::Written([&](QDataStream& out) { out << grid; });
    GridData again;
    Check(fuzzcheck::ReadFrom(written, [&](QDataStream& in) {
        in >> again;
        return true;
    }));
    // Compared with the first writing, not with the input, so the reader may accept bytes that the
    // writer would put differently.
    Check(fuzzcheck::Written([&](QDataStream& out) { out << again; }) == written);
}

void StepRecords(const QByteArray& bytes)
{
    QList<GridResult*> steps;
    const bool read = fuzzcheck::ReadFrom(bytes, [&](QDataStream& in) {
        in >> steps;
        return true;
    });
    if (!read)
        Check(steps.isEmpty());
    // The list holds plain pointers, so the steps read are freed here; after a failed read the
    // list is empty and nothing is deleted.
    qDeleteAll(steps);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Without a byte there is no reader to pick, and size - 1 would wrap around.
    if (size < 1)
        return 0;
    // fromRawData does not copy, so these bytes are good only while data is, which covers the
    // call.
    const QByteArray rest = QByteArray::fromRawData(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    switch (data[0] % 5) {
    case 0: MergePayload(data + 1, size - 1); break;
    case 1: StepBlob(rest); break;
    case 2: ImageBlob(rest); break;
    case 3: GridRecord(rest); break;
    case 4: StepRecords(rest); break;
    }
    return 0;
}
