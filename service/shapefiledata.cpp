#include "service/shapefiledata.h"

ShapefileData::ShapefileData() = default;

ShapefileData::~ShapefileData() = default;

QDataStream& operator<<(QDataStream& out, const ShapefileData& s)
{
    out << s.Version << s.flag << s.uid << s.ShapefileId << s.CoordinateSystemId << s.FileTypeId << s.Name
        << s.StoredFilename << s.Subfolder << s.Path << s.Layer << s.DefaultOn << s.LabelField << s.LabelSize
        << s.LabelRGB << s.ShowLabel << s.UsePrj << s.FillPolygon << s.DefaultLineWidth << s.Red << s.Green
        << s.Blue << s.DefaultOpacity << s.FileDateTime;
    return out << s.Year << s.Month << s.Day << s.Hour << s.Minute << s.Second << s.MilliSecond;
}

QDataStream& operator>>(QDataStream& in, ShapefileData& s)
{
    s.spare = 0;
    in >> s.Version >> s.flag >> s.uid >> s.ShapefileId >> s.CoordinateSystemId >> s.FileTypeId >> s.Name
        >> s.StoredFilename >> s.Subfolder >> s.Path >> s.Layer >> s.DefaultOn >> s.LabelField >> s.LabelSize
        >> s.LabelRGB >> s.ShowLabel >> s.UsePrj >> s.FillPolygon >> s.DefaultLineWidth >> s.Red >> s.Green
        >> s.Blue >> s.DefaultOpacity >> s.FileDateTime;
    return in >> s.Year >> s.Month >> s.Day >> s.Hour >> s.Minute >> s.Second >> s.MilliSecond;
}
