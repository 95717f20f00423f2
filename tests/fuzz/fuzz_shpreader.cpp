// libFuzzer entry point over the shapefile main-file reader: any input is
// read whole; the records kept must be consistent with what the reader
// promises its callers (parts within the points, first point indices
// running).
#include "layers/shapefiles/shpreader.h"

#include "fuzzinput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzinput::WriteInput(data, size, ".shp");
    if (path.empty())
        return 0;
    std::unique_ptr<ShpHeader> header;
    std::vector<ShpRecord> records;
    std::string why;
    ReadShpFile(path.c_str(), header, records, &why);
    int64_t running = 0;
    for (const ShpRecord& record : records) {
        if (!record.body || record.body->firstPointIndex != running)
            std::abort();
        if (const ShpPolyLine* line = record.PolyLine()) {
            if (line->points.size() != size_t(line->numPoints) || line->parts.size() != size_t(line->numParts))
                std::abort();
            for (int32_t start : line->parts)
                if (start < 0 || start >= line->numPoints)
                    std::abort();
            running += line->numPoints;
        } else if (const ShpMultiPoint* multi = record.MultiPoint()) {
            if (multi->points.size() != size_t(multi->numPoints))
                std::abort();
            running += multi->numPoints;
        } else if (const ShpMultiPatch* patch = record.MultiPatch()) {
            if (patch->points.size() != size_t(patch->numPoints) || patch->z.size() != patch->points.size())
                std::abort();
            running += patch->numPoints;
        } else if (record.Point()) {
            running += 1;
        }
    }
    return 0;
}
