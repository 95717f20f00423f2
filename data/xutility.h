#pragma once
// Static helpers that the whole program calls. One header; the implementation
// lives in one source file per concern (xutility_*.cpp).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace Spreadsheet {
class Book;
}

class XUtility
{
public:
    XUtility() = delete;

    // --- Dates, numbers and units -------------------------------------------
    // 1900-01-01 00:00 local time: the origin of "seconds since 1900".
    static QDateTime ReferenceDateTime();
    // Reads the service's "M/d/yyyy h:mm:ss AM|PM" text.
    static QDateTime ParseDateTime(const QString& text, bool* ok);
    static double DateTimeToSeconds(const QDateTime& dateTime);
    static double DateAndTimeToSeconds(const QDate& date, const QTime& time);
    static QDateTime SecondsToDateTime(double seconds);
    // Serial day number of the 1900 date system of spreadsheet files.
    static int ToExcelSerialDate(int day, int month, int year);
    static double SecondsToExcelDate(double seconds);
    static double Round(double value, int decimals);
    static bool FuzzyEqual(double a, double b, double tolerance);
    // Length unit codes: 0 metres, 1 kilometres, 2 feet, 3 miles.
    static bool ConvertLength(int fromCode, int toCode, double* value);
    static bool IsValidDouble(const QString& text, double minimum, double maximum);

    // --- Folders and files --------------------------------------------------
    static bool MakeDirectory(const QString& folderPath);
    static bool EmptyFolder(const QString& folderPath);
    static bool CopyFile(const QString& sourcePath, const QString& targetPath);
    static bool IsWritable(const QString& path);

    // --- Payload compression ------------------------------------------------

    // --- Service SQL and text scrambling ------------------------------------

    // --- Run-time log and error reports -------------------------------------

    // --- Coordinate conversions ---------------------------------------------

    // --- Geodesy and plane geometry -----------------------------------------

    // --- Spreadsheet books --------------------------------------------------
    // An empty book for the file the user chose: an Excel 97-2003 book when the
    // suffix is "xls" in any case, else an Excel workbook, and then ".xlsx" is
    // appended to fileName unless its suffix already is "xlsx". The caller
    // releases the book with Spreadsheet::Book::Release().
    static Spreadsheet::Book* CreateSpreadsheetBook(QString& fileName);

    // --- Cursor, waits and canvas helpers -----------------------------------
};
