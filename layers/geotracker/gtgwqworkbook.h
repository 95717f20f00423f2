#pragma once
// The GeoTracker quality viewer's workbook filling: a "Wells" sheet of the
// wells given and a sheet per well of its results of one parameter, of every
// unit, within a time window (seconds); "no data" under the headings of a
// well without results. The results of a well come from a function, run
// while filling (the viewer fetches them from the data service).
//
// Library quillmere_geotracker.

#include <QList>
#include <QSharedPointer>
#include <QString>

#include <functional>

class DBGTGWQData;
class GTWellRecord;

namespace Spreadsheet {
class Book;
struct ReportFormats;
} // namespace Spreadsheet

namespace GTGWQWorkbook {

using Results = std::function<QSharedPointer<DBGTGWQData>(const QString& wellId)>;

bool Fill(Spreadsheet::Book* book, const Spreadsheet::ReportFormats& formats, const QList<const GTWellRecord*>& wells,
          const QString& parameter, double x0, double x1, const Results& results);

} // namespace GTGWQWorkbook
