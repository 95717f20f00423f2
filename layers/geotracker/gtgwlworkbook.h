#pragma once
// The GeoTracker level viewer's workbook filling: a "Wells" sheet of the
// wells given and a sheet per well of its levels, lengths times the well's
// factor for the unit system, either all of them or those within a time
// window (seconds, both ends inside); "no data" under the headings of a
// well without levels. The levels of a well come from a function, run while
// filling (the viewer takes them from the layer's downloads). The ids of
// wells whose length unit the unit table cannot convert are appended to
// *unconverted (their lengths are written as stored).
//
// Library quillmere_geotracker.

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <functional>

class DBGTGWLElevationData;
class GTWellRecord;

namespace Spreadsheet {
class Book;
struct ReportFormats;
} // namespace Spreadsheet

namespace GTGWLWorkbook {

using Levels = std::function<QSharedPointer<DBGTGWLElevationData>(const QString& wellId)>;

struct Window
{
    double x0 = 0; // seconds
    double x1 = 0;
    bool everything = false; // all levels, the window only titling the sheets
};

bool Fill(Spreadsheet::Book* book, const Spreadsheet::ReportFormats& formats, const QList<const GTWellRecord*>& wells,
          const Window& window, const Levels& levels, QStringList* unconverted);

} // namespace GTGWLWorkbook
