/*
 * Builds the sheets in one pass over the sites: each gets a uniquely named sheet, identity rows
 * whose number depends on the variant, the headings, and then a row per sample or the no-data
 * text. The factory functions only set switches; the writer and its station test interpret them.
 * Within a sample the order matters: concentrations are rounded, turned into milliequivalents,
 * reduced to one alkalinity figure, and only then summed into the percentages. A negative
 * carbonate value counts as absent throughout. A site whose sheet cannot be added is skipped while
 * the others are still written, and the result turns false.
 */
#include "layers/piper/pipermajorionworkbook.h"

#include "data/book/book.h"
#include "data/book/font.h"
#include "data/book/format.h"
#include "data/book/reportformats.h"
#include "data/book/sheet.h"
#include "data/xutility.h"

#include <QSet>

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace Spreadsheet;

namespace {

using Formats = ReportFormats;

// The order is the column order, and the writer addresses columns by fixed number: 2 to 10 hold
// mg/L, 11 to 19 the same nine ions in meq/L, 20 to 25 the percentages, 26 the comments. Moving a
// heading means moving its writes too.
const char* const Headings[27] = {
    "Sample ID",     "Date/Time",     "CACO3 (mg/L)",  "CO3 (mg/L)",     "HCO3 (mg/L)", "SO4 (mg/L)",
    "Cl (mg/L)",     "Ca (mg/L)",     "Mg (mg/L)",     "Na (mg/L)",      "K (mg/L)",    "CACO3 (meq/L)",
    "CO3 (meq/L)",   "HCO3 (meq/L)",  "SO4 (meq/L)",   "Cl (meq/L)",     "Ca (meq/L)",  "Mg (meq/L)",
    "Na (meq/L)",    "K (meq/L)",     "Alkalinity (%)", "SO4 (%)",       "Cl (%)",      "Na + K (%)",
    "Ca (%)",        "Mg (%)",        "Comments"};

// A fixed label choice wins over the id. Otherwise an "S" anywhere in the id, in either case,
// makes the site a station, and an id without one is a well.
bool IsStation(const PiperWorkbookVariant& v, const QString& id)
{
    if (v.labels == PiperWorkbookVariant::StationLabels)
        return true;
    if (v.labels == PiperWorkbookVariant::WellLabels)
        return false;
    return id.contains(QLatin1Char('S'), Qt::CaseInsensitive);
}

// A name the book accepts and holds no other sheet under: the characters
// it refuses become "_", the length is kept to 31, and " (n)" tells twins
// apart.
Sheet* AddUniqueSheet(Book* book, QString name, QSet<QString>* used)
{
    // The name is tried unchanged first, so a valid one is kept as given. The set holds lower-case
    // names, which makes "Well A" and "WELL A" twins.
    if (Sheet* sheet = used->contains(name.toLower()) ? nullptr : book->AddSheet(name)) {
        used->insert(name.toLower());
        return sheet;
    }
    for (QChar& c : name)
        if (QStringLiteral(":\\/?*[]").contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    if (name.isEmpty())
        name = QStringLiteral("Sheet");
    // The suffix is taken out of the 31 characters, not added to them: for n = 2, " (2)" leaves 27
    // for the name. A candidate the book refuses also moves on to the next number; null comes back
    // only when all of them fail.
    for (int n = 1; n < 10000; ++n) {
        const QString suffix = n == 1 ? QString() : QStringLiteral(" (%1)").arg(n);
        const QString candidate = name.left(31 - suffix.size()) + suffix;
        if (used->contains(candidate.toLower()))
            continue;
        if (Sheet* sheet = book->AddSheet(candidate)) {
            used->insert(candidate.toLower());
            return sheet;
        }
    }
    return nullptr;
}

} // namespace

// For example, 1234.5678 becomes "1234.57" and reads back as 1234.57. Both calls follow the same C
// locale, so the decimal point written is the one parsed.
double PiperRoundTo6(double value)
{
    // The text of 6 significant digits read back, without a QString per value
    // (nine of them a sample).
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return std::strtod(text, nullptr);
}

// The member defaults already describe a multi-site export from records, so only the alias row is
// switched on.
PiperWorkbookVariant PiperWorkbookVariant::MultiWell()
{
    PiperWorkbookVariant v;
    v.aliasRow = true;
    return v;
}

// Also the starting point of SingleStation and LayerSingleSite, so a switch changed here reaches
// those two unless they set it again.
PiperWorkbookVariant PiperWorkbookVariant::SingleWell()
{
    PiperWorkbookVariant v;
    v.fromRecords = false;
    v.aliasRow = true;
    v.sampleIdAsText = false;
    v.dateFormat = QStringLiteral("MM/dd/yyyy hh:mm:ss");
    v.carbonateAboveZero = false;
    v.meqFromRounded = false;
    v.noData = QStringLiteral("no data");
    v.simplifyComments = true;
    return v;
}

PiperWorkbookVariant PiperWorkbookVariant::SingleStation()
{
    PiperWorkbookVariant v = SingleWell();
    v.aliasRow = false;
    v.labels = StationLabels;
    return v;
}

PiperWorkbookVariant PiperWorkbookVariant::MultiStation()
{
    PiperWorkbookVariant v;
    v.labels = StationLabels;
    return v;
}

PiperWorkbookVariant PiperWorkbookVariant::LayerMultiSite()
{
    PiperWorkbookVariant v;
    v.labels = LabelsByIdLetter;
    return v;
}

PiperWorkbookVariant PiperWorkbookVariant::LayerSingleSite()
{
    PiperWorkbookVariant v = SingleWell();
    v.aliasRow = false;
    v.labels = LabelsByIdLetter;
    v.dropIdPrefix = true;
    return v;
}

bool WritePiperMajorIonWorkbook(Book* book, const PiperWorkbookVariant& v, const std::vector<PiperWorkbookSite>& sites,
                                QString* error)
{
    const Formats f = Formats::Make(book);
    QSet<QString> used;
    bool ok = true;
    for (const PiperWorkbookSite& site : sites) {
        Sheet* sheet = AddUniqueSheet(book, site.sheetName.isEmpty() ? site.id : site.sheetName, &used);
        if (!sheet) {
            ok = false;
            continue;
        }
        // Decided on the full id, before any prefix is dropped for display; "S12" may be shown as
        // "12" and still be labelled a station.
        const bool station = IsStation(v, site.id);
        sheet->SetCol(0, 25, 16);
        sheet->SetCol(26, 26, 150);
        sheet->SetMerge(0, 0, 0, 26);
        sheet->WriteStr(0, 0, QStringLiteral("Concentration of Major Ions"), f.title);
        sheet->WriteStr(2, 0, station ? QStringLiteral("Station ID") : QStringLiteral("Well ID"));
        sheet->WriteStr(2, 1, v.dropIdPrefix ? site.id.mid(1) : site.id);
        sheet->WriteStr(3, 0, station ? QStringLiteral("Station Name") : QStringLiteral("Well Name"));
        sheet->WriteStr(3, 1, site.name.simplified());
        // The first row free after the identity rows. One row is left blank before the headings,
        // which therefore land on row 5, on row 6 with an alias, or on row 7 with a
        // cross-reference as well.
        int row = 4;
        if (v.aliasRow) {
            sheet->WriteStr(4, 0, site.aliasName);
            sheet->WriteStr(4, 1, site.alias.isEmpty() ? QStringLiteral("N/A") : site.alias);
            row = 5;
            if (site.crossReferenceRow) {
                sheet->WriteStr(5, 0, QStringLiteral("AGCY XREF ID:"));
                sheet->WriteStr(5, 1, site.crossReference.isEmpty() ? QStringLiteral("N/A") : site.crossReference,
                                f.left);
                row = 6;
            }
        }
        const int headingRow = row + 1;
        for (int c = 0; c < 27; ++c)
            sheet->WriteStr(headingRow, c, QString::fromLatin1(Headings[c]), f.header);
        int r = headingRow + 1;
        // A site that has records but no samples to write gets its headings with nothing below
        // them; the text is kept for a site without any record.
        const bool noSamples = v.fromRecords ? !site.hasRecords : site.samples.empty();
        if (noSamples) {
            sheet->WriteStr(r, 0, v.noData);
            continue;
        }
        for (const PiperWorkbookSample& s : site.samples) {
            // Both arrays, the charge and mass tables and the column offsets share this ion order;
            // the indices below depend on it: 0 to 2 carbonates, 3 and 4 SO4 and Cl, 5 to 8 Ca,
            // Mg, Na, K.
            const double mg[9] = {PiperRoundTo6(s.CaCO3), PiperRoundTo6(s.CO3), PiperRoundTo6(s.HCO3),
                                  PiperRoundTo6(s.SO4),   PiperRoundTo6(s.Cl),  PiperRoundTo6(s.Ca),
                                  PiperRoundTo6(s.Mg),    PiperRoundTo6(s.Na),  PiperRoundTo6(s.K)};
            const double raw[9] = {s.CaCO3, s.CO3, s.HCO3, s.SO4, s.Cl, s.Ca, s.Mg, s.Na, s.K};
            const double* base = v.meqFromRounded ? mg : raw;
            const QString when = XUtility::SecondsToDateTime(s.milliseconds / 1000.0).toString(v.dateFormat);
            if (v.sampleIdAsText)
                sheet->WriteStr(r, 0, QString::number(qint64(s.sampleId)), f.left);
            else
                sheet->WriteNum(r, 0, s.sampleId, f.left);
            sheet->WriteStr(r, 1, when, f.date);
            for (int i = 0; i < 3; ++i) {
                // The two rules differ at zero: the first leaves the cell empty, the second writes
                // the 0. Negative values are left out by both.
                const bool write = v.carbonateAboveZero ? mg[i] > 0 : raw[i] >= 0;
                if (write)
                    sheet->WriteNum(r, 2 + i, mg[i]);
            }
            // The other six ions have no such test; their values are written, and later summed, as
            // they come.
            for (int i = 3; i < 9; ++i)
                sheet->WriteNum(r, 2 + i, mg[i]);
            // Charge over formula weight, in the diagrams' order of operations.
            static const double charge[9] = {2, 2, 1, 2, 1, 2, 2, 1, 1};
            static const double mass[9] = {100.09, 60.01, 61.01, 96, 35.45, 40.08, 24.31, 22.99, 39.1};
            double meq[9];
            // Calcium at 40.08 mg/L gives 40.08 * 2 / 40.08 = 2 meq/L, and sulfate at 48 mg/L
            // gives 48 * 2 / 96 = 1.
            for (int i = 0; i < 9; ++i)
                meq[i] = base[i] * charge[i] / mass[i];
            // Every negative carbonate value becomes the same -1, whatever its size, and the tests
            // on meq below read it as absent. The rounded variants keep the scaled negative and
            // test the concentration instead.
            if (!v.meqFromRounded)
                for (int i = 0; i < 3; ++i)
                    if (raw[i] < 0)
                        meq[i] = -1;
            for (int i = 0; i < 3; ++i) {
                // Zero is left out under either rule, so a carbonate of 0 can show in its mg/L
                // column and have an empty meq/L cell.
                const bool write = v.meqFromRounded ? base[i] > 0 : meq[i] > 0;
                if (write)
                    sheet->WriteNum(r, 11 + i, meq[i]);
            }
            for (int i = 3; i < 9; ++i)
                sheet->WriteNum(r, 11 + i, meq[i]);
            // CaCO3 stands for the whole alkalinity when it is present, and 0 counts as present;
            // otherwise HCO3 and CO3 are added, an absent one as 0. With CaCO3 at -1, HCO3 at
            // 122.02 and no CO3 the result is 122.02 / 61.01 = 2 meq/L.
            double alkalinity = 0;
            if (v.meqFromRounded) {
                if (base[0] >= 0)
                    alkalinity = meq[0];
                else
                    alkalinity = (base[2] >= 0 ? meq[2] : 0.0) + (base[1] >= 0 ? meq[1] : 0.0);
            } else {
                if (meq[0] >= 0)
                    alkalinity = meq[0];
                else
                    alkalinity = (meq[2] > 0 ? meq[2] : 0.0) + (meq[1] > 0 ? meq[1] : 0.0);
            }
            // The sums use the meq values before any display formatting. Alkalinity 2, SO4 1 and
            // Cl 1 make 4, hence 50, 25 and 25 percent.
            const double anions = alkalinity + meq[3] + meq[4];
            const double cations = meq[8] + meq[7] + meq[5] + meq[6];
            // A sum of 0 divides nothing: those cells stay empty.
            if (anions != 0) {
                sheet->WriteNum(r, 20, alkalinity / anions * 100);
                sheet->WriteNum(r, 21, meq[3] / anions * 100);
                sheet->WriteNum(r, 22, meq[4] / anions * 100);
            }
            // Na and K share one percentage, as one corner of the cation triangle.
            if (cations != 0) {
                sheet->WriteNum(r, 23, (meq[7] + meq[8]) / cations * 100);
                sheet->WriteNum(r, 24, meq[5] / cations * 100);
                sheet->WriteNum(r, 25, meq[6] / cations * 100);
            }
            // Simplifying turns line breaks and runs of spaces into single spaces, so a comment of
            // blanks alone ends up empty and gets no cell.
            const QString comments = v.simplifyComments ? s.comments.simplified() : s.comments;
            if (!comments.isEmpty())
                sheet->WriteStr(r, 26, comments);
            ++r;
        }
    }
    if (!ok && error)
        *error = book->ErrorMessage();
    return ok;
}
