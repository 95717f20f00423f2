#pragma once
// Static helpers that the whole program calls. One header; the implementation
// lives in one source file per concern (xutility_*.cpp).

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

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
    // Appends the bytes unpacked from a gzip payload (one or more members) to
    // *output. False, with an entry in the run-time log, for a payload that is
    // corrupt, not gzip, cut short or unpacks past a sane size.
    static bool inflater(const unsigned char* data, int size, QByteArray* output);
    static bool inflater(const QByteArray& input, QByteArray* output);
    // A received base64Binary (anything with the __ptr and __size members).
    template <typename Payload>
    static auto inflater(const Payload& input, QByteArray* output)
        -> decltype(input.__ptr, input.__size, bool())
    {
        return inflater(reinterpret_cast<const unsigned char*>(input.__ptr), int(input.__size), output);
    }
    // Replaces *output with the gzip stream of input; the caller gives output
    // a non-zero size, which is doubled while the stream does not fit.
    static bool deflater(QByteArray input, QByteArray* output);

    // --- Service SQL and text scrambling ------------------------------------
    // Scrambles text with a pass phrase; scrambling an ASCII text twice gives
    // it back. Other characters travel as their UTF-8 bytes (XScrambleCodec).
    static QString Scramble(const QString& text, const QString& passPhrase);
    // The same with the pass phrase shared with the data service (setting
    // "Security/PassPhrase").
    static QString Scramble(const QString& text);
    // "content" bytes of the service operations, with the shared pass phrase:
    // getContent and the credential content (one byte per scrambled character),
    static QByteArray ScrambledContent(const QString& text);
    // ExecuteNonQuery3UTF (the scrambled text in UTF-8),
    static QByteArray ScrambledUtf8Content(const QString& text);
    // getContentClearCode (the text itself in UTF-8).
    static QByteArray ClearCodeContent(const QString& text);

    // --- Run-time log and error reports -------------------------------------

    // --- Coordinate conversions ---------------------------------------------

    // --- Geodesy and plane geometry -----------------------------------------

    // --- Spreadsheet books --------------------------------------------------

    // --- Cursor, waits and canvas helpers -----------------------------------
};
