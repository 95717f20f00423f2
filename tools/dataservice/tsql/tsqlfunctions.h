#pragma once
// The SQL functions the translated text calls where SQLite has no T-SQL
// equivalent (+ decided at run time, CONVERT styles, DATEADD/DATEDIFF, casts
// that convert by SQL Server's rules and fail instead of guessing, see
// TsqlConvert), the collation "qmx_text" text compares and sorts by (case and
// trailing blanks do not count), and the date-time text forms both sides use:
// date-times are stored as "yyyy-MM-dd HH:mm:ss[.zzz]" and leave the service
// as "M/d/yyyy h:mm:ss AM|PM".

#include <QString>

struct sqlite3;

struct TsqlDateTime
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    bool hasTime = false;
};

class TsqlFunctions
{
public:
    // Registers every qmx_* function on the connection; false when SQLite refuses.
    static bool Register(sqlite3* db);

    // Reads ISO text ("yyyy-MM-dd[ HH:mm[:ss[.fff]]]", also with "T"), US text
    // ("M/d/yyyy[ h:mm[:ss][ AM|PM]]") or, with style 103, "d/M/yyyy".
    static bool ParseDateTime(const QString& text, TsqlDateTime* out, int style = 0);
    // Only the stored ISO form with a time part, as the reply formatting expects it.
    static bool ParseStoredDateTime(const QString& text, TsqlDateTime* out);
    static QString ToStored(const TsqlDateTime& dt);          // "yyyy-MM-dd HH:mm:ss[.zzz]"
    static QString ToStoredDate(const TsqlDateTime& dt);      // "yyyy-MM-dd"
    static QString ToServiceText(const TsqlDateTime& dt);     // "M/d/yyyy h:mm:ss AM"
    // CONVERT(varchar, d, style) for the styles the bridge accepts; empty when unknown.
    static QString ToStyleText(const TsqlDateTime& dt, int style, bool* ok);
    static bool IsKnownTextStyle(int style);
    static bool IsKnownParseStyle(int style);
    // A double as the service writes it in a reply: shortest round-trip
    // digits, no exponent for ordinary magnitudes. (CAST/CONVERT to text
    // write it as SQL Server does: TsqlConvert.)
    static QString FormatReal(double v);
    // The same text appended to out.
    static void AppendReal(QString& out, double v);
};
