#include "service/aerialphotodata.h"

#include "service/xutility_service.h"

#include <cmath>

namespace {
// Deeper pyramids than this are reported; their tile numbers would not fit.
const int kLevelLimit = 100;
}

AerialPhotoData::AerialPhotoData() = default;

AerialPhotoData::AerialPhotoData(const AerialPhotoData& other) = default;

AerialPhotoData& AerialPhotoData::operator=(const AerialPhotoData& other) = default;

AerialPhotoData::~AerialPhotoData() = default;

void AerialPhotoData::GetNumberofResolutionLevels()
{
    firstTileOfLevel.clear();
    if (NumberOfResolutionLevels > kLevelLimit)
        XUtility::ReportError(
            QStringLiteral("Error occured in AerialPhotoData::GetNumberofResolutionLevels: NumberOfResolutionLevels > 100 : ")
            + Name,
            true, false);
    // A damaged level count must not build an endless pyramid.
    const int n = int(qMin(NumberOfResolutionLevels, double(kLevelLimit)));
    if (n < 0)
        return;
    const double width = std::fabs(XUR - XLL);
    const double height = std::fabs(YUR - YLL);
    if (width <= 0.0 || height <= 0.0)
        return;
    qint64 total = 0;
    for (int level = 0; level <= n; ++level) {
        firstTileOfLevel.append(qint32(qMin<qint64>(total, INT32_MAX)));
        const double rows = std::ceil(std::sqrt(std::pow(PyramidBase, level + 2) * height / width));
        const double columns = std::ceil(width / (height / rows));
        Rows = qint32(qMin(rows, double(INT32_MAX)));
        Columns = qint32(qMin(columns, double(INT32_MAX)));
        total += qint64(Rows) * Columns;
    }
}
