#pragma once
// The "Concentration of Major Ions" workbook of every Piper dialog: one
// sheet per site with its identity rows, the column headings, and per
// sample the nine concentrations (mg/L), their milliequivalents, the six
// Piper percentages and the comments. The dialogs differ only in the rules
// a variant names (which rows, labels, ids, which carbonate cells, rounding,
// texts); the sheets are written here once.
//
// A percentage whose ion sum is 0 is left empty; a sheet name the book
// refuses or already holds becomes a valid unique one; comments are written
// as they are (no Latin-1 round trip).

#include <QString>
#include <QStringList>

#include <vector>

namespace Spreadsheet {
class Book;
}

class PiperWorkbookVariant
{
public:
    enum Labels { WellLabels, StationLabels, LabelsByIdLetter };
    // The multi-site dialogs' retriever records, or a single-site dialog's
    // table rows.
    bool fromRecords = true;
    Labels labels = WellLabels;
    // The id written in row 2: as held, or without its first character.
    bool dropIdPrefix = false;
    // The wells' alias row (row 4).
    bool aliasRow = false;
    // Column 0 as text (records) or as a number in the identifier format.
    bool sampleIdAsText = true;
    QString dateFormat = QStringLiteral("MM/dd/yyyy hh:mm:ss AP");
    // Carbonate mg/L cells: written above 0 (records) or when not negative.
    bool carbonateAboveZero = true;
    // meq/L from the 6-digit concentrations (records) or from the values.
    bool meqFromRounded = true;
    QString noData = QStringLiteral("No data");
    bool simplifyComments = false;

    // The multi-well, single-well, single-station, multi-station and the
    // Piper layer's multi-site and single-site variants.
    static PiperWorkbookVariant MultiWell();
    static PiperWorkbookVariant SingleWell();
    static PiperWorkbookVariant SingleStation();
    static PiperWorkbookVariant MultiStation();
    static PiperWorkbookVariant LayerMultiSite();
    static PiperWorkbookVariant LayerSingleSite();
};

class PiperWorkbookSample
{
public:
    double sampleId = 0;
    double milliseconds = 0; // since 1900-01-01 00:00
    double CaCO3 = 0, CO3 = 0, HCO3 = 0, SO4 = 0, Cl = 0, Ca = 0, Mg = 0, Na = 0, K = 0;
    QString comments;
};

class PiperWorkbookSite
{
public:
    QString id;
    QString name;
    // Wells: the alias source's name and the alias ("N/A" when none).
    QString aliasName;
    QString alias;
    // Organisation 14: the "AGCY XREF ID:" row; sheet named by the id.
    bool crossReferenceRow = false;
    QString crossReference;
    // The sheet's name as the dialog chooses it (empty: the id).
    QString sheetName;
    // Whether the site's retriever holds any record at all (records
    // variants: "No data" when not); the samples to write, in order.
    bool hasRecords = true;
    std::vector<PiperWorkbookSample> samples;
};

// Rounded to 6 significant digits, as its decimal text reads back.
double PiperRoundTo6(double value);

// Writes one sheet per site into the book; false with the book's error
// when a write was refused.
bool WritePiperMajorIonWorkbook(Spreadsheet::Book* book, const PiperWorkbookVariant& variant,
                                const std::vector<PiperWorkbookSite>& sites, QString* error);
