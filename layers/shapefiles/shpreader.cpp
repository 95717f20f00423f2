/*
 * Decodes a shapefile's main file in one forward pass, turning each record of a known type into a
 * typed body in memory. ReadShpFile opens the file, takes its size, checks and decodes the fixed
 * header, then hands the open stream to a Reader. ReadRecords takes one record header at a time,
 * checks the stated length against the bytes left, loads the content into a reused buffer and lets
 * ReadBody pick the layout by shape type. The record's number, position and length are kept as
 * members, because the checks and failure texts read them; they must be set before any check runs.
 * A failed check returns false up the whole chain, which ends the pass.
 */
#include "layers/shapefiles/shpreader.h"

#include "layers/shapefiles/shapebytes.h"

#include <cstdio>
#include <cstring>

namespace {

using ShapeBytes::BigInt32;
using ShapeBytes::GroupedNumber;
using ShapeBytes::LittleDouble;
using ShapeBytes::LittleInt32;

const int32_t kFileCode = 9994;
const int kHeaderBytes = 100;
// The format's own record header is 8 bytes. The shape type is the first 4 bytes of the content
// but is read along with it, so the content length still counts those 4 and the next record starts
// at 8 plus that length.
const int kRecordHeaderBytes = 12; // number, content length, shape type

// One record's content after its shape type, read whole into memory once
// its length is known to fit the file; the fields are taken from here.
class Content
{
public:
    // Borrows the reader's buffer, so it is valid only until the next record is loaded. The size
    // given here leaves out the shape type, which Size() adds back.
    Content(const char* data, int64_t size) : m_data(data), m_size(size) {}
    int64_t Size() const { return m_size + 4; } // with the shape type
    // Byte offsets below count from the start of the content, shape type
    // included, as the format's tables do.
    int32_t Int(int64_t at) const { return LittleInt32(m_data + at - 4); }
    // Offset 4 is the first byte of the buffer, since the shape type is not in it. Nothing here
    // checks bounds: ReadBody and ReadMeasures compare against Size() or the content length before
    // they read.
    double Double(int64_t at) const { return LittleDouble(m_data + at - 4); }
    void Doubles(int64_t at, int64_t count, std::vector<double>& out) const
    {
        // The count must have passed CheckCounts already; a negative one would turn into a huge
        // size here.
        out.resize(size_t(count));
        ShapeBytes::LittleDoubles(m_data + at - 4, count, out.data());
    }
    void Ints(int64_t at, int64_t count, std::vector<int32_t>& out) const
    {
        out.resize(size_t(count));
        ShapeBytes::LittleInt32s(m_data + at - 4, count, out.data());
    }
    void Points(int64_t at, int64_t count, std::vector<ShpXY>& out) const
    {
        out.resize(size_t(count));
        // Taking front() of an empty vector is undefined, so a count of 0 stops here. Otherwise X
        // and Y pairs are filled as one run of 2 * count doubles.
        if (count > 0)
            ShapeBytes::LittleDoubles(m_data + at - 4, 2 * count, &out.front().x);
    }
    void Box(int64_t at, ShpBox& box) const
    {
        box.xmin = Double(at);
        box.ymin = Double(at + 8);
        box.xmax = Double(at + 16);
        box.ymax = Double(at + 24);
    }

private:
    const char* m_data;
    int64_t m_size;
};

const char* TypeName(int32_t type)
{
    switch (type) {
    case 0: return "Null";
    case 1: return "Point";
    case 3: return "PolyLine";
    case 5: return "Polygon";
    case 8: return "MultiPoint";
    case 11: return "PointZ";
    case 13: return "PolyLineZ";
    case 15: return "PolygonZ";
    case 18: return "MultiPointZ";
    case 21: return "PointM";
    case 23: return "PolyLineM";
    case 25: return "PolygonM";
    case 28: return "MultiPointM";
    case 31: return "MultiPatch";
    default: return "shape";
    }
}

// Serves one file and does not own the stream. It never seeks: the stream must stand just behind
// the file header when ReadRecords starts, and each record must be read whole to reach the next
// one.
class Reader
{
public:
    Reader(const char* path, FILE* file, int64_t fileSize) : m_path(path), m_file(file), m_fileSize(fileSize) {}

    bool ReadRecords(std::vector<ShpRecord>& records, std::string* why);

private:
    // Sets the failure text for the record being read; always false.
    bool Damaged(const std::string& what, std::string* why) const
    {
        if (why)
            *why = m_path + ": record " + GroupedNumber(m_ordinal) + " at byte " + GroupedNumber(m_at) + ": "
                   + what;
        return false;
    }
    std::string Bytes() const { return "the record's " + GroupedNumber(m_contentBytes) + " bytes"; }
    bool TooShort(int32_t type, int64_t needed, std::string* why) const
    {
        return Damaged(Bytes() + " are too few for a " + TypeName(type) + " (" + GroupedNumber(needed)
                           + " needed)",
                       why);
    }
    bool CheckCounts(int64_t numParts, int64_t numPoints, int64_t fixed, int64_t perPart, int64_t perPoint,
                     std::string* why) const;
    bool CheckParts(const std::vector<int32_t>& parts, int32_t numPoints, std::string* why) const;
    bool ReadMeasures(const Content& c, int32_t type, int64_t at, int64_t numParts, int64_t numPoints,
                      ShpMeasures& measures, std::string* why) const;
    bool ReadBody(const Content& c, int32_t type, std::unique_ptr<ShpBody>& body, int64_t& pointCount,
                  std::string* why) const;

    std::string m_path;
    FILE* m_file;
    int64_t m_fileSize;
    int64_t m_ordinal = 0;      // record being read, counted from 1
    int64_t m_at = 0;           // byte where its header starts
    int64_t m_contentBytes = 0; // its content, the shape type included
    std::vector<char> m_buffer; // its content after the shape type
};

// fixed is the size of the parts that do not depend on the counts. The negative tests come first,
// or a negative part count could cancel out a point count that is too large. The sums are 64-bit,
// so large 32-bit counts cannot overflow them. A PolyLineZ with 1 part and 2 points needs 60 + 4 +
// 48 = 112 bytes; its optional M part is left to ReadMeasures.
bool Reader::CheckCounts(int64_t numParts, int64_t numPoints, int64_t fixed, int64_t perPart, int64_t perPoint,
                         std::string* why) const
{
    if (numParts < 0)
        return Damaged("the part count " + GroupedNumber(numParts) + " is negative", why);
    if (numPoints < 0)
        return Damaged("the point count " + GroupedNumber(numPoints) + " is negative", why);
    if (fixed + perPart * numParts > m_contentBytes)
        return Damaged("the part count " + GroupedNumber(numParts) + " does not fit " + Bytes(), why);
    if (fixed + perPart * numParts + perPoint * numPoints > m_contentBytes)
        return Damaged("the point count " + GroupedNumber(numPoints) + " does not fit " + Bytes(), why);
    return true;
}

// After this, each start is a valid point index and no part begins before the one ahead of it.
// Equal starts pass and make an empty part. A record with parts but no points is refused, one
// without parts passes.
bool Reader::CheckParts(const std::vector<int32_t>& parts, int32_t numPoints, std::string* why) const
{
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i] < 0 || parts[i] >= numPoints)
            return Damaged("part " + GroupedNumber(int64_t(i) + 1) + " starts at point "
                               + GroupedNumber(parts[i]) + ", outside the record's "
                               + GroupedNumber(numPoints) + " points",
                           why);
        if (i > 0 && parts[i] < parts[i - 1])
            return Damaged("part " + GroupedNumber(int64_t(i) + 1) + " starts at point "
                               + GroupedNumber(parts[i]) + ", before the part ahead of it",
                           why);
    }
    return true;
}

// The content length alone tells whether an M part exists; at is where it would begin. A
// MultiPointM with 3 points takes 40 + 48 = 88 bytes without it: 88 means absent, 128 (16 for the
// range, 24 for the values) means present, and anything between is damage.
bool Reader::ReadMeasures(const Content& c, int32_t type, int64_t at, int64_t numParts, int64_t numPoints,
                          ShpMeasures& measures, std::string* why) const
{
    measures = ShpMeasures();
    if (c.Size() <= ShpSizeWithoutMeasures(type, numParts, numPoints))
        return true;
    if (at + 16 + 8 * numPoints > c.Size())
        return Damaged("the M values of " + GroupedNumber(numPoints) + " points do not fit " + Bytes(), why);
    measures.present = true;
    measures.mmin = c.Double(at);
    measures.mmax = c.Double(at + 8);
    c.Doubles(at + 16, numPoints, measures.m);
    return true;
}

// Every case follows the same order: enough bytes to read the counts, then the counts against the
// content length, then the allocations and reads. pointCount is what the record adds to the
// file-wide point numbering; a null shape adds 0.
bool Reader::ReadBody(const Content& c, int32_t type, std::unique_ptr<ShpBody>& body, int64_t& pointCount,
                      std::string* why) const
{
    const int64_t size = c.Size();
    pointCount = 0;
    switch (type) {
    case 0:
        body.reset(new ShpNull);
        return true;
    case 1:
    case 11:
    case 21: {
        // A PointZ may end after its Z (shapelib and OGR write it so when
        // nothing is measured): its M is then 0, never the next record's bytes.
        const int64_t needed = type == 1 ? 20 : 28;
        if (size < needed)
            return TooShort(type, needed, why);
        // The object created must match the type exactly, because the static_casts below rely on
        // it. ShpPointZ derives from ShpPointM, so both have an m.
        ShpPoint* point = type == 1 ? new ShpPoint : type == 21 ? new ShpPointM : new ShpPointZ;
        body.reset(point);
        point->x = c.Double(4);
        point->y = c.Double(12);
        if (type == 21)
            static_cast<ShpPointM*>(point)->m = c.Double(20);
        if (type == 11) {
            static_cast<ShpPointZ*>(point)->z = c.Double(20);
            static_cast<ShpPointZ*>(point)->m = size >= 36 ? c.Double(28) : 0.0;
        }
        pointCount = 1;
        return true;
    }
    case 8:
    case 18:
    case 28: {
        // Shape type 4, box 32 and point count 4 make 40 bytes; with fewer, the count at offset 36
        // could not be read.
        if (size < 40)
            return TooShort(type, 40, why);
        const int64_t n = c.Int(36);
        const int64_t perPoint = type == 18 ? 24 : 16;
        // Type 18 adds 16 fixed bytes for the Z range and 8 per point for the Z values.
        if (!CheckCounts(0, n, type == 18 ? 56 : 40, 0, perPoint, why))
            return false;
        ShpMultiPoint* multi = type == 8 ? new ShpMultiPoint : type == 28 ? new ShpMultiPointM : new ShpMultiPointZ;
        body.reset(multi);
        c.Box(4, multi->box);
        multi->numPoints = int32_t(n);
        c.Points(40, n, multi->points);
        // From here at walks over the blocks behind the points. For type 18 with 2 points the Z
        // range lies at 72, the Z values at 88 and the M part at 104, which equals
        // ShpSizeWithoutMeasures (56 + 48).
        int64_t at = 40 + 16 * n;
        if (type == 18) {
            auto* z = static_cast<ShpMultiPointZ*>(multi);
            z->zmin = c.Double(at);
            z->zmax = c.Double(at + 8);
            c.Doubles(at + 16, n, z->z);
            at += 16 + 8 * n;
        }
        pointCount = n;
        if (type != 8)
            return ReadMeasures(c, type, at, 0, n, static_cast<ShpMultiPointM*>(multi)->measures, why);
        return true;
    }
    case 3:
    case 5:
    case 13:
    case 15:
    case 23:
    case 25:
    case 31: {
        if (size < 44)
            return TooShort(type, 44, why);
        const int64_t p = c.Int(36);
        const int64_t n = c.Int(40);
        const bool hasZ = type == 13 || type == 15 || type == 31;
        // A multipatch stores two integers per part, its start and its type; the others store only
        // the start.
        const int64_t perPart = type == 31 ? 8 : 4;
        if (!CheckCounts(p, n, hasZ ? 60 : 44, perPart, hasZ ? 24 : 16, why))
            return false;
        std::vector<int32_t> parts;
        c.Ints(44, p, parts);
        // The starts are checked before a body is created, so a body never holds a part index
        // outside its points.
        if (!CheckParts(parts, int32_t(n), why))
            return false;
        int64_t at = 44 + 4 * p;
        // These point at the Z and M fields of whichever body is created below, so one tail can
        // read both layouts. They stay null for types without that block.
        std::vector<double>* z = nullptr;
        double* zmin = nullptr;
        double* zmax = nullptr;
        ShpMeasures* measures = nullptr;
        if (type == 31) {
            auto* patch = new ShpMultiPatch;
            body.reset(patch);
            c.Box(4, patch->box);
            patch->numParts = int32_t(p);
            patch->numPoints = int32_t(n);
            patch->parts = std::move(parts);
            c.Ints(at, p, patch->partTypes);
            at += 4 * p;
            c.Points(at, n, patch->points);
            z = &patch->z;
            zmin = &patch->zmin;
            zmax = &patch->zmax;
            measures = &patch->measures;
        } else {
            ShpPolyLine* line = type == 3 || type == 5 ? new ShpPolyLine
                                : type == 23 || type == 25 ? new ShpPolyLineM
                                                           : new ShpPolyLineZ;
            body.reset(line);
            c.Box(4, line->box);
            line->numParts = int32_t(p);
            line->numPoints = int32_t(n);
            line->parts = std::move(parts);
            c.Points(at, n, line->points);
            if (hasZ) {
                auto* lineZ = static_cast<ShpPolyLineZ*>(line);
                z = &lineZ->z;
                zmin = &lineZ->zmin;
                zmax = &lineZ->zmax;
            }
            if (type != 3 && type != 5)
                measures = &static_cast<ShpPolyLineM*>(line)->measures;
        }
        // For a PolygonZ with 1 part and 5 points, the points begin at 48, the Z range at 128, the
        // Z values at 144 and the M part at 184.
        at += 16 * n;
        if (z) {
            *zmin = c.Double(at);
            *zmax = c.Double(at + 8);
            c.Doubles(at + 16, n, *z);
            at += 16 + 8 * n;
        }
        pointCount = n;
        if (measures)
            return ReadMeasures(c, type, at, p, n, *measures, why);
        return true;
    }
    // ReadRecords filters types through ShpKnownShapeType first and then uses the body without a
    // test. A type added there needs a case here too, or that body would be null.
    default:
        return true;
    }
}

bool Reader::ReadRecords(std::vector<ShpRecord>& records, std::string* why)
{
    // Counts the points of the records kept so far. Records with 3, 0 and 5 points get the first
    // indexes 0, 3 and 3.
    int64_t runningIndex = 0;
    m_at = kHeaderBytes;
    for (;;) {
        // Skipped records are counted too, so the number in a failure text is the record's place
        // in the file, not in the result.
        ++m_ordinal;
        // Fewer bytes than a record header: the end of the records.
        if (m_fileSize - m_at < kRecordHeaderBytes)
            return true;
        char head[kRecordHeaderBytes];
        if (std::fread(head, 1, kRecordHeaderBytes, m_file) != size_t(kRecordHeaderBytes))
            return true;
        // The format mixes byte orders: record number and length are big-endian, the shape type is
        // little-endian.
        const int32_t number = BigInt32(head);
        const int32_t length = BigInt32(head + 4);
        const int32_t type = LittleInt32(head + 8);
        // The length is in 16-bit words and is widened before doubling, so a large value cannot
        // overflow.
        m_contentBytes = 2 * int64_t(length);
        // Only the record number and the length, 8 bytes, lie outside the content. At byte 100 of
        // a 128-byte file 20 bytes are left, exactly one Point of 10 words.
        const int64_t left = m_fileSize - m_at - 8;
        // Also catches zero and negative lengths, which would make the rest below negative. A
        // length of 2 is the shape type alone, as in a null record.
        if (length < 2)
            return Damaged("the content length of " + GroupedNumber(length)
                               + " words is shorter than the shape type",
                           why);
        if (m_contentBytes > left)
            return Damaged("the content length of " + GroupedNumber(length)
                               + " words runs past the end of the file (" + GroupedNumber(left)
                               + " bytes left)",
                           why);
        const int64_t rest = m_contentBytes - 4;
        m_buffer.resize(size_t(rest));
        if (rest > 0 && std::fread(m_buffer.data(), 1, size_t(rest), m_file) != size_t(rest))
            return Damaged("the file ends inside the record", why);
        // The content has already been read, so the stream stands at the next header and only m_at
        // has to follow.
        if (!ShpKnownShapeType(type)) {
            // Skipped by its length; the running index stays.
            m_at += 8 + m_contentBytes;
            continue;
        }
        ShpRecord record;
        record.recordNumber = number;
        record.contentLength = length;
        record.shapeType = type;
        int64_t pointCount = 0;
        if (!ReadBody(Content(m_buffer.data(), rest), type, record.body, pointCount, why))
            return false;
        record.body->firstPointIndex = int32_t(runningIndex);
        runningIndex += pointCount;
        // Reached only once the body is complete, so a damaged record leaves nothing behind in the
        // list.
        records.push_back(std::move(record));
        m_at += 8 + m_contentBytes;
    }
}

// Lets the unique_ptr close the file on every return path of ReadShpFile.
struct FileCloser
{
    void operator()(FILE* file) const { std::fclose(file); }
};

} // namespace

bool ShpKnownShapeType(int32_t shapeType)
{
    switch (shapeType) {
    case 0: case 1: case 3: case 5: case 8: case 11: case 13: case 15:
    case 18: case 21: case 23: case 25: case 28: case 31:
        return true;
    default:
        return false;
    }
}

// The 60 is shape type 4, box 32, two counts 8 and Z range 16; a point takes 16 bytes for X and Y
// plus 8 for Z. ReadMeasures must not be given a type that yields -1, since any content would then
// seem to hold an M part.
int64_t ShpSizeWithoutMeasures(int32_t shapeType, int64_t numParts, int64_t numPoints)
{
    switch (shapeType) {
    case 13: case 15: return 60 + 4 * numParts + 24 * numPoints;
    case 18: return 56 + 24 * numPoints;
    case 23: case 25: return 44 + 4 * numParts + 16 * numPoints;
    case 28: return 40 + 16 * numPoints;
    case 31: return 60 + 8 * numParts + 24 * numPoints;
    default: return -1;
    }
}

bool ReadShpFile(const char* path, std::unique_ptr<ShpHeader>& header, std::vector<ShpRecord>& records,
                 std::string* why)
{
    header.reset();
    const std::string name = path ? path : "";
    std::unique_ptr<FILE, FileCloser> file(path ? std::fopen(path, "rb") : nullptr);
    if (!file) {
        if (why)
            *why = name + ": the file cannot be opened";
        return false;
    }
    // The C library allows setvbuf only before any other operation on the stream, so it precedes
    // the size query.
    std::setvbuf(file.get(), nullptr, _IOFBF, 8192);
    const int64_t size = ShapeBytes::FileSize(file.get());
    char head[kHeaderBytes];
    // The read takes the stream to byte 100, where ReadRecords expects it.
    if (size < kHeaderBytes || std::fread(head, 1, kHeaderBytes, file.get()) != size_t(kHeaderBytes)
        || BigInt32(head) != kFileCode) {
        if (why)
            *why = name + ": not a shapefile";
        return false;
    }
    header.reset(new ShpHeader);
    header->fileCode = BigInt32(head);
    header->fileLength = BigInt32(head + 24);
    header->version = LittleInt32(head + 28);
    header->shapeType = LittleInt32(head + 32);
    // Listed in file order: eight doubles from byte 36, the last at 92, end exactly at the
    // header's 100 bytes.
    double* bounds[8] = {&header->xmin, &header->ymin, &header->xmax, &header->ymax,
                         &header->zmin, &header->zmax, &header->mmin, &header->mmax};
    for (int i = 0; i < 8; ++i)
        *bounds[i] = LittleDouble(head + 36 + 8 * i);
    Reader reader(name.c_str(), file.get(), size);
    return reader.ReadRecords(records, why);
}
