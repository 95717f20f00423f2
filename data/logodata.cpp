#include "data/logodata.h"

LogoData::LogoData() = default;

LogoData::~LogoData() = default;

void LogoData::SetWidth(qint32 newWidth)
{
    if (width != 0)
        size.x = size.x * newWidth / width;
    width = newWidth;
}

void LogoData::Reset()
{
    position = ZPoint2D(6.0, 50.0);
    size = ZPoint2D(200.0, 200.0);
    width = 20;
    opacity = 85.0;
}
