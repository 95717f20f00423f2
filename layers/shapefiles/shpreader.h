#pragma once
// Reader of a shapefile's main file (".shp"), on plain buffered file input
// and nothing else of the program, so the fuzz targets link it alone.
//
// The file is read front to back in one pass; the index file is not used.
// Every record is read by its own shape type, whatever the header says.
// Each record's first point index numbers its points within the
// concatenation of all points of the file.
//
// Damaged files: the file size is taken before reading, and every count,
// length and part start is checked against it and against the record's
// content length before anything is allocated from it. A damaged record
// ends the reading; the records before it are kept and `why` names the file,
// the record and what did not fit.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ShpHeader
{
    int32_t fileCode = 0;   // 9994
    int32_t fileLength = 0; // in 16-bit words, as stored
    int32_t version = 0;
    int32_t shapeType = 0;
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    double zmin = 0, zmax = 0, mmin = 0, mmax = 0;
};

struct ShpXY
{
    double x;
    double y;
};
static_assert(sizeof(ShpXY) == 16, "points are read as they lie in the file");

struct ShpBox
{
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};

// The optional M part of the types that may carry one: absent (present
// false) when the record's content ends before it.
struct ShpMeasures
{
    bool present = false;
    double mmin = 0, mmax = 0;
    std::vector<double> m; // one per point when present
};

struct ShpBody
{
    virtual ~ShpBody() = default;
    int32_t firstPointIndex = 0;
};

// Type 0: no fields after the first point index.
struct ShpNull : ShpBody
{
};

// Type 1. The flags belong to the visual, which sets them on every build.
struct ShpPoint : ShpBody
{
    double x = 0, y = 0;
    uint8_t outside = 0;
    uint8_t drawn = 0;
};

// Type 21.
struct ShpPointM : ShpPoint
{
    double m = 0;
};

// Type 11: X, Y, Z and M (0 when the record ends after its Z).
struct ShpPointZ : ShpPointM
{
    double z = 0;
};

// Type 8.
struct ShpMultiPoint : ShpBody
{
    ShpBox box;
    int32_t numPoints = 0;
    std::vector<ShpXY> points;
};

// Type 28.
struct ShpMultiPointM : ShpMultiPoint
{
    ShpMeasures measures;
};

// Type 18.
struct ShpMultiPointZ : ShpMultiPointM
{
    double zmin = 0, zmax = 0;
    std::vector<double> z;
};

// Types 3 and 5: polylines and polygons share the body; the record's shape
// type tells them apart. The flags and the label measure belong to the
// visual.
struct ShpPolyLine : ShpBody
{
    ShpBox box;
    int32_t numParts = 0;
    int32_t numPoints = 0;
    std::vector<int32_t> parts; // index of each part's first point, ascending
    std::vector<ShpXY> points;
    uint8_t outside = 0;
    uint8_t inView = 0;
    double labelMeasure = 0;
};

// Types 23 and 25.
struct ShpPolyLineM : ShpPolyLine
{
    ShpMeasures measures;
};

// Types 13 and 15.
struct ShpPolyLineZ : ShpPolyLineM
{
    double zmin = 0, zmax = 0;
    std::vector<double> z;
};

// Type 31. Part types as stored.
struct ShpMultiPatch : ShpBody
{
    ShpBox box;
    int32_t numParts = 0;
    int32_t numPoints = 0;
    std::vector<int32_t> parts;
    std::vector<int32_t> partTypes;
    std::vector<ShpXY> points;
    double zmin = 0, zmax = 0;
    std::vector<double> z;
    ShpMeasures measures;
};

struct ShpRecord
{
    int32_t recordNumber = 0;
    int32_t contentLength = 0; // in 16-bit words, the shape type included
    int32_t shapeType = 0;
    std::unique_ptr<ShpBody> body; // set for every record kept

    // The body as its type's layout, or none when the record is of another
    // type. PointM and PointZ bodies are points, and so on down each family.
    const ShpPoint* Point() const { return dynamic_cast<const ShpPoint*>(body.get()); }
    const ShpMultiPoint* MultiPoint() const { return dynamic_cast<const ShpMultiPoint*>(body.get()); }
    const ShpPolyLine* PolyLine() const { return dynamic_cast<const ShpPolyLine*>(body.get()); }
    const ShpMultiPatch* MultiPatch() const { return dynamic_cast<const ShpMultiPatch*>(body.get()); }
};

// True for the shape types the reader knows (0, 1, 3, 5, 8, 11, 13, 15, 18,
// 21, 23, 25, 28, 31).
bool ShpKnownShapeType(int32_t shapeType);
// The shape types with an optional M part and the content size in bytes
// without it (the shape type included); -1 for the other types.
int64_t ShpSizeWithoutMeasures(int32_t shapeType, int64_t numParts, int64_t numPoints);

// Reads the main file at path (UTF-8). header stays none when the file
// cannot be opened or is not a shapefile (file code other than 9994, read
// big-endian); records are appended in file order. Returns true when the
// file was read to its end; false when it could not be opened, is no
// shapefile or holds a damaged record, with why saying so (records before
// the damage are kept).
bool ReadShpFile(const char* path, std::unique_ptr<ShpHeader>& header, std::vector<ShpRecord>& records,
                 std::string* why = nullptr);
