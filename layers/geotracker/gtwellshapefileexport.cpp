/*
 * Writes wells or tanks as a point shapefile, one feature per record. Export asks for a path and
 * calls the Write for its data type; each Write hands the shared exporter a field list and
 * callbacks that say which records to keep (all of them), where a record lies and what its values
 * are. Values match fields by position alone, so WellFields and TankFields must keep the order of
 * the lists built in the Write functions.
 */
#include "layers/geotracker/gtwellshapefileexport.h"

#include "layers/common/xsiteshapefileexport.h"
#include "layers/geotracker/zgtust.h"
#include "layers/geotracker/zgtwells.h"
#include "map/xmapstate.h"
#include "tree/xtreestate.h"

#include <QByteArray>
#include <QVariantList>

#include <algorithm>

namespace {

using Type = XShapefileWriter::FieldType;
using Field = XShapefileWriter::Field;

QVariantList CutToWidths(const QList<Field>& fields, QVariantList values)
{
    // Stops at the shorter list and leaves numbers and strings of width 0 as they are. The cut
    // counts characters: a 25-character GlobalID keeps its first 20.
    for (int i = 0; i < values.size() && i < fields.size(); ++i)
        if (fields[i].type == Type::String && fields[i].width > 0)
            values[i] = values[i].toString().left(fields[i].width);
    return values;
}

// A dBASE character field holds at most 254 bytes; the shapefile driver
// makes a wider one 254 wide and drops the rest of a longer value.
constexpr int kCharacterFieldLimit = 254;

// A report link cut to what its field holds, at a place where it still
// decodes: never inside an escape, nor inside the escapes of one character
// (which would decode to a replacement mark, or be refused).
QString CutLink(const QString& link, int width)
{
    width = std::min(width, kCharacterFieldLimit);
    if (link.size() <= width)
        return link;
    // An escape takes three characters, so a last percent sign nearer than that to the end is a
    // broken one: in "a%C" it stands at 1, past 3 - 3. Whole escapes are decoded and encoded
    // again; half a character comes back as other bytes and fails.
    const auto decodes = [](const QString& text) {
        const int percent = text.lastIndexOf(QLatin1Char('%'));
        if (percent >= 0 && percent > text.size() - 3)
            return false;
        const QByteArray bytes = QByteArray::fromPercentEncoding(text.toLatin1());
        return QString::fromUtf8(bytes).toUtf8() == bytes;
    };
    QString cut = link.left(width);
    // "a%C3%A9" cut to 6 loses "%A" and then "%C3" as well, since C3 alone is no character, and
    // ends as "a".
    while (!cut.isEmpty() && !decodes(cut))
        cut.chop(1);
    return cut;
}

} // namespace

namespace GTWellShapefileExport {

QList<Field> WellFields()
{
    return {{"GlobalID", Type::String, 20}, {"WellName", Type::String, 50},   {"Latitude", Type::Real, 0},
            {"Longitude", Type::Real, 0},   {"County", Type::String, 50},     {"LastUpdate", Type::String, 10},
            {"Link", Type::String, 300}};
}

QList<Field> TankFields()
{
    return {{"GlobalID", Type::String, 20}, {"Business", Type::String, 200}, {"Agency", Type::String, 100},
            {"Address", Type::String, 100}, {"City", Type::String, 100},     {"Zip", Type::String, 50},
            {"Latitude", Type::Real, 0},    {"Longitude", Type::Real, 0}};
}

bool Write(const ZGTWells& data, const QString& path, const QString& title, const QString& projectionFile)
{
    const QList<Field> fields = WellFields();
    return XSiteShapefileExport::WritePointsWhere(
        path, QStringLiteral("site"), fields, data.Wells, [](const GTWellRecord&) { return true; },
        [](const GTWellRecord& w, double* x, double* y) {
            *x = w.X;
            *y = w.Y;
        },
        [&](const GTWellRecord& w) {
            // Field 6 is Link, declared 300 wide. CutLink has already brought the link to 254 or
            // less, so CutToWidths cannot cut it again inside an escape.
            return CutToWidths(fields, {w.GlobalID, w.WellName, w.Latitude, w.Longitude, w.County, w.LastUpdate,
                                        CutLink(ZGTWells::WellLink(w.GlobalID, w.WellName), fields[6].width)});
        },
        projectionFile, title);
}

bool Write(const ZGTUST& data, const QString& path, const QString& title, const QString& projectionFile)
{
    const QList<Field> fields = TankFields();
    return XSiteShapefileExport::WritePointsWhere(
        path, QStringLiteral("site"), fields, data.USTs, [](const GTUSTRecord&) { return true; },
        [](const GTUSTRecord& u, double* x, double* y) {
            *x = u.X;
            *y = u.Y;
        },
        [&](const GTUSTRecord& u) {
            return CutToWidths(fields, {u.GlobalID, u.BusinessName, u.PermittingAgency, u.Address, u.City, u.Zip,
                                        u.Latitude, u.Longitude});
        },
        projectionFile, title);
}

template <typename Data>
void Export(const Data* data)
{
    if (!data)
        return;
    XTreeState& tree = XTreeState::Current();
    const QString path = XSiteShapefileExport::AskFileName(tree.MainWindow());
    if (path.isEmpty())
        return;
    XMapState::WaitCursor wait;
    Write(*data, path, tree.AppTitle());
}

// The template's body is here and not in the header, so another data type needs its own
// instantiation, along with a Write for it.
template void Export<ZGTWells>(const ZGTWells*);
template void Export<ZGTUST>(const ZGTUST*);

} // namespace GTWellShapefileExport
