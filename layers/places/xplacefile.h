#pragma once
// Place files: plain text, one place a line, fields split at "|" (OnOff,
// PlaceName, Latitude, Longitude, Address, Comments), "#" lines and empty
// lines as comments. Export writes the rows of a places table; import
// appends the places of a file to it, converting the coordinates to the map
// and, for a user who may geocode, looking addresses or positions up.
//
// Files are written in UTF-8 with CR LF line ends and read as UTF-8 unless
// a byte-order mark names another Unicode form; coordinates go out in fixed
// notation with 6 decimals, as the panes and the dialog show them.
//
// Errors: the steps answer false; the user reads why through XMessageSink.

#include "layers/places/poirecord.h"

#include <QList>
#include <QString>
#include <QStringList>

// The table the file operations read and append to: rows of On, Name,
// Address, Longitude, Latitude, Comments, x, y (the other fields of a row's
// record are not used).
class XPlaceTable
{
public:
    virtual ~XPlaceTable();
    virtual int PlaceRowCount() const = 0;
    virtual POIRecord PlaceRow(int row) const = 0;
    // Rows are appended between a begin and an end of a reset; an import
    // ends and begins again around each of its longer pauses, so the table
    // shows what came so far.
    virtual void BeginPlaceReset() = 0;
    virtual void AppendPlaceRow(const POIRecord& row) = 0;
    virtual void EndPlaceReset() = 0;
};

namespace XPlaceFile {

// The comment lines export writes first, the last one empty.
QStringList HeaderLines();
// One place line (no line end).
QString PlaceLine(const POIRecord& row);

// Writes the header and every row of the table; false, with why, when the
// file cannot be written.
bool Write(const QString& path, const XPlaceTable& table, QString* why = nullptr);

// How an import went.
struct ImportResult
{
    bool opened = false;
    int lines = 0;      // lines of the file, comments included
    int imported = 0;
    int skipped = 0;    // place lines not taken; comments are not counted
    // A lookup went unanswered (time-out or refused connection); the later
    // lookups of the import were not tried.
    bool geocoderSilent = false;
    bool progressShown = false;
};

// Appends the places of the file to the table. With geocoding an address
// line is looked up and a coordinate line gets its address from the
// service; without it address lines are skipped. Pacing, progress and the
// messages of failed lookups as the import of the dialog; no summary.
ImportResult Read(const QString& path, XPlaceTable& table, bool geocoding);

// The places dialog's "Save...": asks for a file and writes the table;
// no message after success.
bool Export(const XPlaceTable& table);
// The places dialog's "Import...": asks for a file, reads it and tells the
// user how many places came; true when at least one did.
bool Import(XPlaceTable& table, bool geocoding);

} // namespace XPlaceFile
