#pragma once
// A shapefile layer's symbology: one colour for all features, one colour per
// distinct value of an attribute field, or one colour per class of a numeric
// field (optionally divided by a second field), with the per-entry shown
// flags the legend and the visual read. Streamed inside the layer's
// document record.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class QDataStream;

class ZSymbolData
{
public:
    enum Mode { SingleSymbol = 0, UniqueValues = 1, GraduatedColors = 2 };

    ZSymbolData();
    // The working copy the symbology dialog edits: everything but the version
    // and the label, with every unique and class entry shown. Explicit, so
    // that no copy by value resets the shown flags unseen; assignment and
    // moves take everything.
    explicit ZSymbolData(const ZSymbolData& other);
    ZSymbolData(ZSymbolData&& other) = default;
    ZSymbolData& operator=(const ZSymbolData& other) = default;
    ZSymbolData& operator=(ZSymbolData&& other) = default;
    virtual ~ZSymbolData();

    // Writes the block as version "1.02".
    void Write(QDataStream& out);
    // Reads a block of version 1.00 to 1.02. A damaged block (cut short, or
    // an entry count more than the rest of the stream holds) is refused
    // whole: false, the stream marked, this object unchanged.
    bool Read(QDataStream& in);

    // One entry per value, coloured by the scheme in order, all shown; an
    // empty list empties the unique entries.
    void SetUniqueValues(const QStringList& values);
    // The colour of unique entry i: colour i mod 16 of the current scheme
    // (scheme 0 for a number outside 0 to 6), opaque.
    QColor SchemeColor(int i) const;

    // The schemes' names in number order ("Desert Sand", ...).
    static QStringList SchemeNames();
    static const int kSchemeCount = 7;

    int mode = SingleSymbol;
    int uniqueField = 0;     // 0 "None", k the k-th attribute field
    int colorScheme = 0;
    int graduatedField = 0;  // 0 "None", k the k-th numeric field
    int normalizationField = 0;
    int colorRamp = 0;
    QString version = QStringLiteral("1.00");
    QString graduatedFieldName;
    QString normalizationFieldName;
    uint uniqueCount = 0;
    uint classCount = 0;
    QString label = QStringLiteral("All Objects");
    QStringList uniqueValues;
    QList<QColor> uniqueColors;
    QList<int> uniqueShown;
    QStringList classValues;
    QList<QColor> classColors;
    QList<int> classShown;
    int singleShown = 1;
    double classMinimum = 0;
    double classMaximum = 0;
    double dataMinimum = 0;
    double dataMaximum = 0;
    int logarithmic = 0;
};
