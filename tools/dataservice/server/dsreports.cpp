/*
 * Builds a table of report data from the database and writes it as a PDF, Excel, CSV, MHTML or
 * Word file. Compose comes first: it reads the two parameter lists into a Parameters, gets the
 * source for each table name from the visible callback, chooses a statement by the last part of
 * the report path and fills the Table through lookup. Write then takes that Table, maps the format
 * name to a file suffix and hands over to the matching writer. Both return false with a message in
 * *error on failure; Compose fills the table as it goes, so its content counts as a report only
 * after true.
 */
#include "dsreports.h"

#include "dsidlist.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <xlsxwriter.h>

#include <QDate>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace DsReports {

namespace {

// A report larger than this is refused rather than cut short.
constexpr int MaxRows = 100000;

// What the request asked for, once checked. An empty id list means no filter on that kind of id,
// and an invalid date leaves that end of the period open, so a default Parameters asks for
// everything in feet under the wells' own ids.
struct Parameters
{
    QList<int> wellIds;
    QList<int> stationIds;
    QList<int> analyteIds;
    int aliasSourceId = 0; // 0: the wells' own ids
    int unitSystemId = 1;  // 1 feet, 2 metres
    QDate start;
    QDate end;
};

// Tries the forms in turn and drops any time of day. In the slashed forms the month comes first:
// 3/4/2024 is 4 March. Text that fits none of them gives an invalid date, which ReadParameters
// turns into a refusal.
QDate ReadDate(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* form : {"yyyy-MM-dd", "M/d/yyyy", "yyyy-MM-dd HH:mm:ss", "M/d/yyyy h:mm:ss AP"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(form));
        if (dt.isValid())
            return dt.date();
        const QDate d = QDate::fromString(t, QLatin1String(form));
        if (d.isValid())
            return d;
    }
    return QDate();
}

// Analyte ids as the dialogs send them: integers separated by commas and
// blanks.
bool ReadAnalyteIds(const QString& text, QList<int>* ids, QString* why)
{
    // Runs of commas and blanks count as one separator and empty pieces are dropped, so "3, 5  7,"
    // becomes "3,5,7" before the shared id parser sees it. Whether the pieces are proper numbers
    // is left to that parser.
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
    const QString joined = parts.join(QLatin1Char(','));
    return DsIdList::Parse(joined.toUtf8().constData(), ids, why);
}

// The parameters are two ";"-joined lists in step; every name must be one
// the reports read and every value must read as that parameter. A name
// without a value, a value without a name and a name twice are refused, so
// that a value shifted onto the wrong name can never pass as another one.
bool ReadParameters(const QString& names, const QString& values, Parameters* p, QString* error)
{
    const QStringList n = names.split(QLatin1Char(';'));
    const QStringList v = values.split(QLatin1Char(';'));
    // Pairs are matched by position alone, so unequal counts are refused before any pair is read.
    // The split keeps empty pieces; without that, a missing value in the middle would close up and
    // shift the later values unnoticed.
    if (n.size() != v.size()) {
        *error = QStringLiteral("%1 parameter names but %2 values").arg(n.size()).arg(v.size());
        return false;
    }
    QStringList seen;
    for (int i = 0; i < n.size(); ++i) {
        const QString shown = n[i].trimmed();
        const QString name = shown.toLower();
        const QString value = v[i].trimmed();
        // A pair empty on both sides is harmless and skipped: it comes from a trailing ";" on both
        // lists, or from two wholly empty strings, which split into one empty piece each.
        if (name.isEmpty() && value.isEmpty())
            continue;
        if (name.isEmpty() || value.isEmpty()) {
            *error = name.isEmpty() ? QStringLiteral("a value without a parameter name: %1").arg(value)
                                    : QStringLiteral("%1 has no value").arg(shown);
            return false;
        }
        // Names are compared in lower case, so "WellIDs" and "wellids" count as the same name. The
        // message uses the spelling the caller sent.
        if (seen.contains(name)) {
            *error = QStringLiteral("%1 is given twice").arg(shown);
            return false;
        }
        seen << name;
        QString why;
        bool ok = true;
        if (name == QLatin1String("databasename")) {
            // The database is the session's; the name is only checked to be there.
        } else if (name == QLatin1String("wellids") || name == QLatin1String("stationids")) {
            // Both lists go through the same strict parser; only the target differs. What it
            // accepts ends up as plain numbers in the SQL text, so an id must not reach these
            // lists by another way.
            QList<int>* ids = name == QLatin1String("wellids") ? &p->wellIds : &p->stationIds;
            ok = DsIdList::Parse(value.toUtf8().constData(), ids, &why);
        } else if (name == QLatin1String("analyteidsgw") || name == QLatin1String("analyteidssw")) {
            ok = ReadAnalyteIds(value, &p->analyteIds, &why);
        } else if (name == QLatin1String("wellaliassourceid")) {
            // toInt reports text that is no number through ok, and the range test can only take ok
            // away, not restore it. The reason is set beforehand in any case and is read further
            // down only when ok is false.
            p->aliasSourceId = value.toInt(&ok);
            ok = ok && p->aliasSourceId >= 0;
            why = QStringLiteral("not an alias source id");
        } else if (name == QLatin1String("unitsystemid")) {
            p->unitSystemId = value.toInt(&ok);
            ok = ok && (p->unitSystemId == 1 || p->unitSystemId == 2);
            why = QStringLiteral("not a unit system (1 or 2)");
        } else if (name == QLatin1String("startdate") || name == QLatin1String("enddate")) {
            const QDate d = ReadDate(value);
            ok = d.isValid();
            why = QStringLiteral("not a date");
            (name == QLatin1String("startdate") ? p->start : p->end) = d;
        } else {
            *error = QStringLiteral("the reports take no parameter %1").arg(shown);
            return false;
        }
        // One place words the refusal for all parameters: UnitSystemID with the value 3 gives
        // "UnitSystemID: not a unit system (1 or 2) (3)". The field may already hold the bad value
        // by now, so p is of use only when the whole function returns true.
        if (!ok) {
            *error = QStringLiteral("%1: %2 (%3)").arg(shown, why, value);
            return false;
        }
    }
    // Checked after the loop because the two dates can come in either order. Equal dates pass and
    // mean a period of one day.
    if (p->start.isValid() && p->end.isValid() && p->end < p->start) {
        *error = QStringLiteral("the end date is before the start date");
        return false;
    }
    return true;
}

// Gives "3,7,12" for three ids and an empty string for none. It serves both the SQL filter and the
// Analytes line in the report's heading.
QString IdList(const QList<int>& ids)
{
    QStringList parts;
    parts.reserve(ids.size());
    for (int id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

// " AND <column> BETWEEN ..." for the dates the report was given.
QString DateRange(const QString& column, const Parameters& p, QVariantList* values)
{
    QString sql;
    // The placeholder number is the size of the list after the append, so it fits whichever dates
    // are present: both dates give ?1 and ?2, an end date alone gives ?1. The values must
    // therefore be handed to lookup in this same order, with nothing put in front of them.
    if (p.start.isValid()) {
        values->append(p.start.toString(QStringLiteral("yyyy-MM-dd")));
        sql += QStringLiteral(" AND %1 >= ?%2").arg(column).arg(values->size());
    }
    if (p.end.isValid()) {
        // The end day counts in full. Timestamps are compared as text, so "<= 2024-03-31" would
        // lose a reading at "2024-03-31 14:00"; an end of 31 March is bound as 2024-04-01 and
        // compared with "<" instead.
        values->append(p.end.addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
        sql += QStringLiteral(" AND %1 < ?%2").arg(column).arg(values->size());
    }
    return sql;
}

// The ids are numbers parsed above: only they reach the statement.
QString IdFilter(const QString& column, const QList<int>& ids)
{
    // No ids means no condition, not an empty result: the report then covers all the rows of its
    // source. With ids 3 and 7 the result is " AND w.WellID IN (3,7)", which has to follow an
    // existing condition; that is why the statements carry "WHERE 1 = 1".
    return ids.isEmpty() ? QString() : QStringLiteral(" AND %1 IN (%2)").arg(column, IdList(ids));
}

// The text of one value for the CSV, MHTML, Word and PDF writers, so that they show the same
// figures. Null becomes an empty cell. Integers and text pass through unrounded.
QString Cell(const QVariant& v)
{
    if (v.isNull())
        return QString();
    if (v.type() == QVariant::Double) {
        const double d = v.toDouble();
        // Fewer decimals for large numbers: 12.346 shows as 12.35 and 1234.56 as 1234.6. The
        // absolute value is tested so that -1234.56 is treated alike.
        return QString::number(d, 'f', std::fabs(d) >= 1000 ? 1 : 2);
    }
    return v.toString();
}

// --- CSV -------------------------------------------------------------------

QByteArray CsvField(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // Only a field holding a comma, a quote or a line break is quoted. Inner quotes are doubled
    // before the outer ones go on, or the outer pair would be doubled too: 5" pipe, steel becomes
    // "5"" pipe, steel".
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r')) {
        bytes.replace("\"", "\"\"");
        bytes = "\"" + bytes + "\"";
    }
    return bytes;
}

// Writes the title and each parameter line as rows of one field, then the column names, then the
// data. It returns false at the first short write and sets no message; Write supplies a general
// one.
bool WriteCsv(const Table& t, QIODevice* out)
{
    QByteArray line;
    // Builds the whole line first and writes it in one call, so a short write shows as a count
    // that differs from the line's length. The buffer is shared between calls and cleared at the
    // start of each.
    auto row = [&](const QStringList& cells) {
        line.clear();
        for (int i = 0; i < cells.size(); ++i) {
            if (i)
                line += ',';
            line += CsvField(cells[i]);
        }
        line += "\r\n";
        return out->write(line) == line.size();
    };
    bool ok = row({t.title});
    // Testing ok first stops further writing once a row has failed, so a later success cannot hide
    // the failure.
    for (const QString& p : t.parameters)
        ok = ok && row({p});
    ok = ok && row(t.columns);
    for (const QVariantList& r : t.rows) {
        QStringList cells;
        for (const QVariant& v : r)
            cells << Cell(v);
        ok = ok && row(cells);
    }
    return ok;
}

// --- MHTML -----------------------------------------------------------------

QString Html(const QString& text)
{
    return text.toHtmlEscaped();
}

// The report as one HTML page in a MIME archive (RFC 2557), the page in
// base64 so that no line of it is too long or needs escaping.
QByteArray MhtmlOf(const Table& t)
{
    // The title stands in both places of %1, once as the page title and once as the heading.
    // Titles, parameters, column names and cells all pass through Html, so a "<" in a well name
    // shows as text and does not break the table.
    QString page = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>\n"
                                  "<h1>%1</h1>\n")
                       .arg(Html(t.title));
    for (const QString& p : t.parameters)
        page += QStringLiteral("<p>%1</p>\n").arg(Html(p));
    page += QStringLiteral("<table border=\"1\">\n<tr>");
    for (const QString& c : t.columns)
        page += QStringLiteral("<th>%1</th>").arg(Html(c));
    page += QStringLiteral("</tr>\n");
    for (const QVariantList& r : t.rows) {
        page += QStringLiteral("<tr>");
        for (const QVariant& v : r)
            page += QStringLiteral("<td>%1</td>").arg(Html(Cell(v)));
        page += QStringLiteral("</tr>\n");
    }
    page += QStringLiteral("</table>\n</body></html>\n");
    // The boundary must not occur in the body. The random id makes it unique, and the body is
    // base64, whose alphabet has neither "-" nor "_", so no line of it can be taken for a
    // boundary.
    const QByteArray boundary = "----=_QuillmereReport_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    QByteArray out;
    out += "MIME-Version: 1.0\r\n";
    // A mail header holds ASCII only, so the title goes in as a base64 encoded word with its
    // character set named.
    out += "Subject: =?utf-8?B?" + t.title.toUtf8().toBase64() + "?=\r\n";
    out += "Content-Type: multipart/related; type=\"text/html\"; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n";
    out += "Content-Type: text/html; charset=\"utf-8\"\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Location: report.html\r\n\r\n";
    const QByteArray encoded = page.toUtf8().toBase64();
    // MIME allows at most 76 characters on a base64 line. As 76 is a multiple of four, a full line
    // holds whole groups and stands for 57 bytes. The last line may be shorter; mid stops at the
    // end by itself.
    for (int i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + "\r\n";
    out += "--" + boundary + "--\r\n";
    return out;
}

// --- Word (RTF) --------------------------------------------------------------

// Text in RTF: the control characters escaped, everything beyond ASCII as
// \uN? (N the UTF-16 unit, signed), so the file itself is plain ASCII.
QByteArray Rtf(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            // The blank ends the control word and is not shown; without it the next letters would
            // be read as part of the word.
            out += "\\line ";
        } else if (u < 0x20) {
            // Other control characters, such as tabs and carriage returns, become a blank.
            out += ' ';
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

// The whole document is built in memory and returned as one block, in groups that keep the bold
// title from affecting the text after it. The table comes last, its header row made by the same
// lambda as the data rows.
QByteArray RtfOf(const Table& t)
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Helvetica;}}\n"
                     "{\\info{\\title " + Rtf(t.title) + "}{\\author quillmere-dataservice}}\n"
                     "\\paperw16838\\paperh11906\\landscape\\margl720\\margr720\\margt720\\margb720\\f0\\fs18\n";
    out += "{\\pard\\b\\fs28 " + Rtf(t.title) + "\\par}\n";
    for (const QString& p : t.parameters)
        out += "{\\pard " + Rtf(p) + "\\par}\n";
    out += "{\\pard\\par}\n";
    // At least one column, so that the division below holds for a table without any.
    const int n = qMax(1, int(t.columns.size()));
    // The paper width less two margins: 16838 - 2 * 720 = 15398. Eight columns get 1924 each; the
    // few twips lost to whole-number division stay free at the right.
    const int width = 15398 / n; // the page between the margins, in twips
    auto row = [&](const QStringList& cells, bool header) {
        QByteArray line = "\\trowd\\trgaph60";
        // A row has to state its cell borders and edges before any content. The number after
        // \cellx is the right edge counted from the left, not a width, hence c * width: 1924,
        // 3848, 5772 and so on for eight columns.
        for (int c = 1; c <= n; ++c)
            line += "\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\cellx" + QByteArray::number(c * width);
        line += "\n";
        // Exactly n cells are written, to match the n edges above. A row with fewer values gets
        // empty cells, as value() gives an empty string past the end.
        for (int c = 0; c < n; ++c)
            line += "\\pard\\intbl" + QByteArray(header ? "\\b " : " ") + Rtf(cells.value(c)) +
                    (header ? "\\b0" : "") + "\\cell\n";
        line += "\\row\n";
        return line;
    };
    out += row(t.columns, true);
    for (const QVariantList& r : t.rows) {
        QStringList cells;
        for (const QVariant& v : r)
            cells << Cell(v);
        out += row(cells, false);
    }
    out += "}\n";
    return out;
}

// --- Excel -----------------------------------------------------------------

bool WriteXlsx(const Table& t, const QString& path, QString* error)
{
    // The library wants the path in the file system's encoding, while the cell texts further down
    // go in as UTF-8. Nothing is on disk under this name for certain until workbook_close has
    // succeeded.
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book) {
        *error = QStringLiteral("the workbook could not be made");
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Report");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* title = workbook_add_format(book);
    format_set_bold(title);
    format_set_font_size(title, 14);
    lxw_row_t row = 0;
    worksheet_write_string(sheet, row++, 0, t.title.toUtf8().constData(), title);
    for (const QString& p : t.parameters)
        worksheet_write_string(sheet, row++, 0, p.toUtf8().constData(), nullptr);
    // Leaves one blank row between the parameter lines and the column names. The next step, after
    // the names, goes straight to the first data row.
    ++row;
    for (int c = 0; c < t.columns.size(); ++c)
        worksheet_write_string(sheet, row, lxw_col_t(c), t.columns[c].toUtf8().constData(), bold);
    ++row;
    for (const QVariantList& r : t.rows) {
        for (int c = 0; c < r.size(); ++c) {
            const QVariant& v = r[c];
            // Null leaves the cell truly empty, so that Excel does not count it as a zero or as
            // text.
            if (v.isNull())
                continue;
            // Numbers are stored as numbers at full precision, without the rounding of Cell, so
            // that they can be summed and sorted in the sheet. Everything else is written as text,
            // dates included.
            if (v.type() == QVariant::Double || v.type() == QVariant::Int || v.type() == QVariant::LongLong)
                worksheet_write_number(sheet, row, lxw_col_t(c), v.toDouble(), nullptr);
            else
                worksheet_write_string(sheet, row, lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
        }
        ++row;
    }
    // The last argument before the format is a width in characters. The lower bound of 0 keeps the
    // column index from going negative for a table without columns.
    worksheet_set_column(sheet, 0, lxw_col_t(qMax(0, int(t.columns.size()) - 1)), 16, nullptr);
    // Closing writes the file and frees the workbook with its sheets and formats, also on failure,
    // so none of these pointers may be used afterwards.
    const lxw_error rc = workbook_close(book);
    if (rc != LXW_NO_ERROR) {
        *error = QStringLiteral("the workbook could not be written: %1").arg(QLatin1String(lxw_strerror(rc)));
        return false;
    }
    return true;
}

// --- PDF -------------------------------------------------------------------

cairo_status_t WriteToDevice(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<QIODevice*>(closure);
    // Cairo calls this with pieces of the PDF as it makes them. A short write is turned into a
    // cairo error, which stays with the surface and is picked up by the status test at the end of
    // WritePdf.
    return out->write(reinterpret_cast<const char*>(data), length) == qint64(length) ? CAIRO_STATUS_SUCCESS
                                                                                     : CAIRO_STATUS_WRITE_ERROR;
}

bool WritePdf(const Table& t, QIODevice* out, QString* error)
{
    // A4 landscape, in points.
    const double width = 842, height = 595, margin = 40, rowHeight = 12, fontSize = 8;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(WriteToDevice, out, width, height);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, t.title.toUtf8().constData());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "quillmere-dataservice");
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

    // Column widths from the widest text of each column, scaled to the page.
    const int nColumns = t.columns.size();
    QVector<double> widths(nColumns, 0);
    cairo_set_font_size(cr, fontSize);
    // Measures with the font and size set at that moment, so the face and the size have to be
    // chosen before the first call. The advance, unlike the inked extent, includes the space after
    // the last letter.
    auto textWidth = [&](const QString& s) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, s.toUtf8().constData(), &e);
        return e.x_advance;
    };
    for (int c = 0; c < nColumns; ++c)
        widths[c] = textWidth(t.columns[c]);
    // Measuring is limited to the first 2000 rows to keep large reports quick; rows beyond that
    // have no say in the widths.
    const int sample = qMin(int(t.rows.size()), 2000);
    for (int r = 0; r < sample; ++r)
        for (int c = 0; c < nColumns && c < t.rows[r].size(); ++c)
            widths[c] = std::max(widths[c], textWidth(Cell(t.rows[r][c])));
    double total = 0;
    for (double& w : widths) {
        // Ten points of space between neighbouring columns, added before the total is taken so
        // that they are scaled along with the text.
        w += 10;
        total += w;
    }
    // The page has 842 - 2 * 40 = 762 points for the table. Columns adding up to 1000 are
    // multiplied by 0.762; a narrower table keeps its widths and is not stretched. The font size
    // stays as it is.
    const double scale = total > width - 2 * margin ? (width - 2 * margin) / total : 1.0;
    for (double& w : widths)
        w *= scale;

    int page = 0;
    // The baseline of the next line of text, counted from the top of the page. header, newPage and
    // the row loop all move it on, so each draws where the one before left off.
    double y = 0;
    // Draws the column names in bold with a rule 3 points below, then moves y down to the first
    // row. It puts the normal face and the row size back, which the row loop relies on after each
    // page start.
    auto header = [&] {
        cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, fontSize);
        double x = margin;
        for (int c = 0; c < nColumns; ++c) {
            cairo_move_to(cr, x, y);
            cairo_show_text(cr, t.columns[c].toUtf8().constData());
            x += widths[c];
        }
        cairo_move_to(cr, margin, y + 3);
        cairo_line_to(cr, width - margin, y + 3);
        cairo_set_line_width(cr, 0.5);
        cairo_stroke(cr);
        y += rowHeight + 2;
        cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, fontSize);
    };
    auto newPage = [&] {
        // Finishes the page before, so there is nothing to do on the first call. The last page is
        // finished after the row loop, outside this lambda.
        if (page > 0)
            cairo_show_page(cr);
        ++page;
        y = margin;
        // Title and parameter lines stand on the first page alone. With two parameters the column
        // names there come at 114 (40 + 16 + 10 + 26 + 22), on later pages at 48.
        if (page == 1) {
            cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
            cairo_set_font_size(cr, 16);
            y += 16;
            cairo_move_to(cr, margin, y);
            cairo_show_text(cr, t.title.toUtf8().constData());
            y += 10;
            cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
            cairo_set_font_size(cr, 10);
            for (const QString& p : t.parameters) {
                y += 13;
                cairo_move_to(cr, margin, y);
                cairo_show_text(cr, p.toUtf8().constData());
            }
            y += 22;
        } else {
            y += fontSize;
        }
        cairo_set_font_size(cr, 7);
        // The footer sits at 595 - 20 = 575, inside the bottom margin and below the last possible
        // row.
        cairo_move_to(cr, margin, height - margin / 2);
        cairo_show_text(cr, QStringLiteral("%1, page %2").arg(t.title).arg(page).toUtf8().constData());
        header();
    };
    newPage();
    // An empty report is still a valid page with title, parameters and column names, plus this
    // line in place of rows.
    if (t.rows.isEmpty()) {
        cairo_move_to(cr, margin, y);
        cairo_show_text(cr, "No data for these parameters.");
    }
    for (const QVariantList& r : t.rows) {
        // A row is drawn if its baseline is at most 595 - 40 - 12 = 543. Later pages start their
        // rows at 62 and step by 12, which gives 41 rows a page.
        if (y > height - margin - rowHeight)
            newPage();
        double x = margin;
        for (int c = 0; c < nColumns && c < r.size(); ++c) {
            cairo_move_to(cr, x, y);
            cairo_show_text(cr, Cell(r[c]).toUtf8().constData());
            x += widths[c];
        }
        y += rowHeight;
    }
    cairo_show_page(cr);
    cairo_destroy(cr);
    // Finishing writes the rest of the PDF through WriteToDevice, so the status is read after it:
    // earlier, a failure in the closing part would be missed. It also has to come before destroy,
    // which gives up the surface.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        *error = QStringLiteral("the PDF could not be written: %1").arg(QLatin1String(cairo_status_to_string(status)));
        return false;
    }
    return true;
}

} // namespace

// Matches the format names without regard to case or outer blanks and returns the suffix without a
// dot. An empty result means the format is unknown, and Write refuses it. The "doc" files hold
// RTF.
QString SuffixOf(const QString& format)
{
    const QString f = format.trimmed().toUpper();
    if (f == QLatin1String("PDF"))
        return QStringLiteral("pdf");
    if (f == QLatin1String("EXCEL"))
        return QStringLiteral("xlsx");
    if (f == QLatin1String("CSV (COMMA DELIMITED)"))
        return QStringLiteral("csv");
    if (f == QLatin1String("MHTML (WEB ARCHIVE)"))
        return QStringLiteral("mhtml");
    if (f == QLatin1String("WORD"))
        return QStringLiteral("doc");
    return QString();
}

bool Compose(const Lookup& lookup, const QString& reportName, const QString& reportPath,
             const QString& parameterNames, const QString& parameterValues, const VisibleTable& visible,
             Table* table, QString* error)
{
    // The tables as the user sees them, by name; the first that cannot be
    // had ends the report.
    QString rightsError;
    auto from = [&](const char* name) {
        const QString source = rightsError.isEmpty() ? visible(QLatin1String(name), &rightsError) : QString();
        return source.isEmpty() ? QStringLiteral("(SELECT * FROM sqlite_master WHERE 0)") : source;
    };
    Parameters p;
    if (!ReadParameters(parameterNames, parameterValues, &p, error))
        return false;
    table->title = reportName;
    table->parameters.clear();

    // How many of the asked sites the user may see: the others are left out.
    auto asked = [&](const char* label, const char* tableName, const char* column, const QList<int>& ids) {
        // Without ids the report is not limited to chosen sites, so there is nothing to count and
        // no line in the heading.
        if (ids.isEmpty())
            return true;
        QList<QVariantList> rows;
        const QString sql = QStringLiteral("SELECT count(*) FROM %1 AS t WHERE 1 = 1").arg(from(tableName))
                            + IdFilter(QStringLiteral("t.") + QLatin1String(column), ids);
        if (!rightsError.isEmpty() || !lookup(sql, {}, &rows, error))
            return false;
        // The count runs over the source as the user sees it, so the difference is what was left
        // out: five wells asked and three found gives "Wells: 3 (2 of the 5 asked left out as not
        // visible)". The report goes on with those three.
        const int shown = rows.isEmpty() ? 0 : rows[0].value(0).toInt();
        QString line = QStringLiteral("%1: %2").arg(QLatin1String(label)).arg(shown);
        if (shown < ids.size())
            line += QStringLiteral(" (%1 of the %2 asked left out as not visible)").arg(ids.size() - shown).arg(ids.size());
        table->parameters << line;
        return true;
    };
    if (!asked("Wells", "Well", "WellID", p.wellIds) || !asked("Stations", "SWStation", "SWStationID", p.stationIds)) {
        // A false from asked comes from a refused table or from a failed lookup. Lookup has been
        // given error for its own message; the refusal is still in rightsError and has to be
        // copied.
        if (!rightsError.isEmpty())
            *error = rightsError;
        return false;
    }
    if (p.start.isValid() || p.end.isValid())
        table->parameters << QStringLiteral("Period: %1 to %2")
                                 .arg(p.start.isValid() ? p.start.toString(Qt::ISODate) : QStringLiteral("first record"),
                                      p.end.isValid() ? p.end.toString(Qt::ISODate) : QStringLiteral("last record"));
    if (!p.analyteIds.isEmpty())
        table->parameters << QStringLiteral("Analytes: %1").arg(IdList(p.analyteIds));

    // The wells' identifier: their own id, or their alias of the chosen
    // source (the id where a well has none).
    QString idTitle = QStringLiteral("Well ID");
    // Returns an SQL expression to select, not a value. The subquery runs for each row of the
    // report; where it finds no alias it is null and COALESCE falls back to the id. Filters and
    // sorting in the statements below use the id itself, so the choice of alias does not change
    // which rows appear or their order.
    auto wellId = [&](const QString& column) {
        if (p.aliasSourceId <= 0)
            return column;
        return QStringLiteral("COALESCE((SELECT wa.Alias FROM %1 AS wa WHERE wa.WellID = %2 AND "
                              "wa.WellAliasSourceID = %3), %2)")
            .arg(from("WellAlias"), column)
            .arg(p.aliasSourceId);
    };
    // The source is looked up first because its name heads the identifier column, and an unknown
    // source is refused here: otherwise the wells would quietly appear under their own ids.
    if (p.aliasSourceId > 0) {
        QList<QVariantList> rows;
        if (!lookup(QStringLiteral("SELECT Name FROM %1 AS s WHERE s.WellAliasSourceID = ?1").arg(from("WellAliasSource")),
                    {p.aliasSourceId}, &rows, error))
            return false;
        if (rows.isEmpty()) {
            *error = QStringLiteral("WellAliasSourceID: there is no alias source %1").arg(p.aliasSourceId);
            return false;
        }
        idTitle = rows[0].value(0).toString();
        table->parameters << QStringLiteral("Well identifier: %1").arg(idTitle);
    }
    // Lengths in the user's unit system, converted from each well's own
    // length unit (85 feet, 86 metres); a unit without a factor gives none.
    const int lengthUnit = p.unitSystemId == 2 ? 86 : 85;
    const QString unitTag = p.unitSystemId == 2 ? QStringLiteral("[m]") : QStringLiteral("[ft]");
    // Also returns SQL. A well already in the wanted unit is multiplied by 1.0 without needing a
    // conversion row. Otherwise, a depth of 30 in metres with a factor of 3.28084 in the table
    // gives 98.43 feet. With no factor the subquery is null, which makes the product null and the
    // cell blank rather than wrong.
    auto length = [&](const QString& value, const QString& unitColumn) {
        return QStringLiteral("(%1 * CASE WHEN %2 = %3 THEN 1.0 ELSE (SELECT uc.ConversionFactor FROM %4 AS uc "
                              "WHERE uc.FromUnitID = %2 AND uc.ToUnitID = %3) END)")
            .arg(value, unitColumn)
            .arg(lengthUnit)
            .arg(from("UnitConversion"));
    };

    // Only the last part of the path chooses the report, in any case of letters:
    // "/Some/Folder/WellSummary" gives "wellsummary". The report name serves as the title alone.
    const QString key = reportPath.section(QLatin1Char('/'), -1).toLower();
    QVariantList values;
    QString sql;
    if (key == QLatin1String("wellsummary")) {
        table->columns = QStringList{idTitle, QStringLiteral("Well name"), QStringLiteral("Owner"),
                                     QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Levels"),
                                     QStringLiteral("First level"), QStringLiteral("Last level")};
        sql = QStringLiteral("SELECT %3, w.WellName, w.Owner, w.XCoord, w.YCoord, count(g.WellID), "
                             "substr(min(g.MeasurementDateTime), 1, 10), substr(max(g.MeasurementDateTime), 1, 10) "
                             "FROM %1 AS w LEFT JOIN %2 AS g ON g.WellID = w.WellID")
                  .arg(from("Well"), from("GroundwaterElevation"), wellId(QStringLiteral("w.WellID")));
        QString range = DateRange(QStringLiteral("g.MeasurementDateTime"), p, &values);
        // The dates belong to the join condition, so this has to be added before the WHERE. There
        // they limit which levels are counted but keep the wells: one without a level in the
        // period shows 0 and blank dates, while in the WHERE it would drop out.
        if (!range.isEmpty())
            sql += QStringLiteral(" AND 1 = 1") + range;
        sql += QStringLiteral(" WHERE 1 = 1") + IdFilter(QStringLiteral("w.WellID"), p.wellIds)
               + QStringLiteral(" GROUP BY w.WellID ORDER BY w.WellID");
    } else if (key == QLatin1String("gwlhydrographs")) {
        table->columns = QStringList{idTitle, QStringLiteral("Well name"), QStringLiteral("Date"),
                                     QStringLiteral("Elevation ") + unitTag, QStringLiteral("Depth ") + unitTag};
        // One row for each measurement, the time cut to minutes. Both lengths use the unit stored
        // with the well, which is why the well has to be joined in. A measurement without a
        // visible well is left out.
        sql = QStringLiteral("SELECT %3, w.WellName, substr(g.MeasurementDateTime, 1, 16), %4, %5 "
                             "FROM %1 AS g JOIN %2 AS w ON w.WellID = g.WellID "
                             "WHERE 1 = 1")
                  .arg(from("GroundwaterElevation"), from("Well"), wellId(QStringLiteral("g.WellID")),
                       length(QStringLiteral("g.GWLElevation"), QStringLiteral("w.LengthUnitID")),
                       length(QStringLiteral("g.Depth"), QStringLiteral("w.LengthUnitID")))
              + IdFilter(QStringLiteral("g.WellID"), p.wellIds)
              + DateRange(QStringLiteral("g.MeasurementDateTime"), p, &values)
              + QStringLiteral(" ORDER BY g.WellID, g.MeasurementDateTime");
    } else if (key == QLatin1String("wqexceedances")) {
        table->columns = QStringList{idTitle, QStringLiteral("Sample date"), QStringLiteral("Analyte"),
                                     QStringLiteral("Result"), QStringLiteral("Limit"), QStringLiteral("Standard")};
        // The inner query gives the results of well samples without field duplicates, taking the
        // converted value where there is one. Each result meets all the limits for its analyte, so
        // one that breaks two standards gives two rows. Against an upper limit of 10, 12 is listed
        // and 10 is not; lower limits work the other way round. An analyte without a name still
        // appears, with a blank.
        sql = QStringLiteral("SELECT %6, substr(q.SampleDateTime, 1, 10), a.Name, q.Result, v.ThresholdValue, s.Name "
                             "FROM (SELECT s.WellID AS WellID, s.SampleDateTime AS SampleDateTime, "
                             "r.AnalyteID AS AnalyteID, COALESCE(r.ConvertedResultValue, r.Result) AS Result "
                             "FROM %1 AS s JOIN %2 AS r ON r.SampleID = s.SampleID "
                             "WHERE s.WellID IS NOT NULL AND s.IsFieldDuplicate = 0) AS q "
                             "JOIN %3 AS v ON v.AnalyteID = q.AnalyteID "
                             "JOIN %4 AS s ON s.WQStandardID = v.WQStandardID "
                             "LEFT JOIN %5 AS a ON a.AnalyteID = q.AnalyteID "
                             "WHERE ((v.IsUpperLimit <> 0 AND q.Result > v.ThresholdValue) "
                             "OR (v.IsUpperLimit = 0 AND q.Result < v.ThresholdValue))")
                  .arg(from("Sample"), from("SampleResult"), from("WQStandardValue"), from("WQStandard"), from("Analyte"),
                       wellId(QStringLiteral("q.WellID")))
              + IdFilter(QStringLiteral("q.WellID"), p.wellIds) + IdFilter(QStringLiteral("q.AnalyteID"), p.analyteIds)
              + DateRange(QStringLiteral("q.SampleDateTime"), p, &values)
              + QStringLiteral(" ORDER BY q.WellID, q.SampleDateTime, a.Name");
    } else if (key == QLatin1String("wellinventory")) {
        table->columns = QStringList{QStringLiteral("Well ID"), QStringLiteral("Well name"), QStringLiteral("Owner"),
                                     QStringLiteral("Well depth ") + unitTag, QStringLiteral("Levels")};
        // The levels are counted in a subquery for each well, so a well without any stays in the
        // list with 0 and no grouping is needed.
        sql = QStringLiteral("SELECT w.WellID, w.WellName, w.Owner, %3, "
                             "(SELECT count(*) FROM %2 AS g WHERE g.WellID = w.WellID) FROM %1 AS w "
                             "ORDER BY w.WellID")
                  .arg(from("Well"), from("GroundwaterElevation"),
                       length(QStringLiteral("w.WellDepth"), QStringLiteral("w.LengthUnitID")));
    } else if (key == QLatin1String("levelcounts")) {
        table->columns = QStringList{QStringLiteral("Month"), QStringLiteral("Measurements"), QStringLiteral("Wells")};
        // The first seven characters of the timestamp are the month, as in "2024-03". A well
        // measured three times in a month adds three to the measurements and one to the wells. A
        // month without measurements has no row.
        sql = QStringLiteral("SELECT substr(g.MeasurementDateTime, 1, 7), count(*), count(DISTINCT g.WellID) "
                             "FROM %1 AS g WHERE 1 = 1")
                  .arg(from("GroundwaterElevation"))
              + DateRange(QStringLiteral("g.MeasurementDateTime"), p, &values)
              + QStringLiteral(" GROUP BY substr(g.MeasurementDateTime, 1, 7) ORDER BY 1");
    } else if (key == QLatin1String("flowsummary")) {
        table->columns = QStringList{QStringLiteral("Station ID"), QStringLiteral("Station"), QStringLiteral("Flows"),
                                     QStringLiteral("First"), QStringLiteral("Last"), QStringLiteral("Minimum"),
                                     QStringLiteral("Mean"), QStringLiteral("Maximum")};
        // As in the well summary, the dates go into the join, before the WHERE, so a station
        // without flows in the period stays with a count of 0 and blank minimum, mean and maximum.
        sql = QStringLiteral("SELECT s.SWStationID, s.Name, count(f.FlowID), substr(min(f.MeasurementDateTime), 1, 10), "
                             "substr(max(f.MeasurementDateTime), 1, 10), min(f.FlowValue), avg(f.FlowValue), "
                             "max(f.FlowValue) FROM %1 AS s LEFT JOIN %2 AS f "
                             "ON f.SWStationID = s.SWStationID")
                  .arg(from("SWStation"), from("Flow"))
              + DateRange(QStringLiteral("f.MeasurementDateTime"), p, &values)
              + QStringLiteral(" WHERE 1 = 1") + IdFilter(QStringLiteral("s.SWStationID"), p.stationIds)
              + QStringLiteral(" GROUP BY s.SWStationID ORDER BY s.SWStationID");
    } else if (key == QLatin1String("swquality")) {
        table->columns = QStringList{QStringLiteral("Station ID"), QStringLiteral("Station"),
                                     QStringLiteral("Sample date"), QStringLiteral("Analyte"), QStringLiteral("Result")};
        // Samples marked as field duplicates are left out so that a sampling does not appear
        // twice. Here the station must be visible for a result to appear, while a missing analyte
        // name merely leaves its cell blank.
        sql = QStringLiteral("SELECT s.SWStationID, st.Name, substr(s.SampleDate, 1, 10), a.Name, r.ConvertedResultValue "
                             "FROM %1 AS s JOIN %2 AS r ON r.SWSampleID = s.ID "
                             "JOIN %3 AS st ON st.SWStationID = s.SWStationID "
                             "LEFT JOIN %4 AS a ON a.AnalyteID = r.AnalyteID WHERE s.IsFieldDuplicate = 0")
                  .arg(from("SWSample"), from("SWSampleResult"), from("SWStation"), from("Analyte"))
              + IdFilter(QStringLiteral("s.SWStationID"), p.stationIds)
              + IdFilter(QStringLiteral("r.AnalyteID"), p.analyteIds)
              + DateRange(QStringLiteral("s.SampleDate"), p, &values)
              + QStringLiteral(" ORDER BY s.SWStationID, s.SampleDate, a.Name");
    } else {
        *error = QStringLiteral("the service cannot build the report %1").arg(reportPath);
        return false;
    }
    if (!rightsError.isEmpty()) {
        *error = rightsError;
        return false;
    }
    // Asks for one row more than is allowed, which tells a full report from one that is too long:
    // 100000 rows pass, 100001 mean there was more, and the report is refused without having
    // fetched the rest.
    sql += QStringLiteral(" LIMIT %1").arg(MaxRows + 1);
    if (!lookup(sql, values, &table->rows, error))
        return false;
    if (table->rows.size() > MaxRows) {
        *error = QStringLiteral("the report would hold more than %1 rows; choose fewer sites or a shorter period")
                     .arg(MaxRows);
        return false;
    }
    return true;
}

// Expects error to be empty on entry: the general message further down is set only if no writer
// has left its own. A file appears under path only when its content has been written to the end.
bool Write(const Table& table, const QString& format, const QString& path, QString* error)
{
    const QString suffix = SuffixOf(format);
    if (suffix.isEmpty()) {
        *error = QStringLiteral("the service cannot write reports as %1").arg(format);
        return false;
    }
    if (suffix == QLatin1String("xlsx")) {
        // libxlsxwriter writes the file itself: into a side name first.
        const QString part = path + QStringLiteral(".part");
        // Clears away what a broken earlier run may have left under the side name.
        QFile::remove(part);
        if (!WriteXlsx(table, part, error)) {
            QFile::remove(part);
            return false;
        }
        // QFile::rename does not replace an existing file, so the old report has to go first. This
        // happens only after the new workbook has been closed without error.
        QFile::remove(path);
        if (!QFile::rename(part, path)) {
            QFile::remove(part);
            *error = QStringLiteral("the workbook could not be put in place");
            return false;
        }
        return true;
    }
    // QSaveFile writes to a temporary file beside the target and puts it in place on commit, so a
    // failure while writing leaves an earlier report under this name untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("the report file could not be opened: %1").arg(file.errorString());
        return false;
    }
    bool ok = false;
    if (suffix == QLatin1String("csv")) {
        ok = WriteCsv(table, &file);
    } else if (suffix == QLatin1String("mhtml") || suffix == QLatin1String("doc")) {
        const QByteArray bytes = suffix == QLatin1String("mhtml") ? MhtmlOf(table) : RtfOf(table);
        ok = file.write(bytes) == bytes.size();
    } else {
        ok = WritePdf(table, &file, error);
    }
    // WritePdf leaves its own message, the other writers here none. cancelWriting makes sure that
    // the partial content is thrown away and cannot be committed.
    if (!ok) {
        if (error->isEmpty())
            *error = QStringLiteral("the report file could not be written");
        file.cancelWriting();
        return false;
    }
    // Errors that come up only when buffered data is flushed or the file is renamed show here, so
    // the report counts as written only after commit has returned true.
    if (!file.commit()) {
        *error = QStringLiteral("the report file could not be written: %1").arg(file.errorString());
        return false;
    }
    return true;
}

} // namespace DsReports
