#pragma once
// The class breaks of a colour-classed layer: an ordered table from class
// value to colour with one visibility flag per class, the settings the breaks
// are generated from (equal intervals along a colour ramp, or multiples of a
// water-quality threshold), the defaults the classes dialog restores, and the
// symbol sizes of classed point layers. Streamed into documents and class
// files.

#include <QColor>
#include <QList>
#include <QMultiMap>
#include <QString>

class QDataStream;

class ClassificationParameters
{
public:
    ClassificationParameters();
    ClassificationParameters(const ClassificationParameters&) = default;
    ClassificationParameters& operator=(const ClassificationParameters&) = default;
    virtual ~ClassificationParameters();

    // Equal steps from MinValue to MaxValue (log10 steps with UseLogScale when
    // both ends are positive), coloured along ColorRamp.
    void ClassifyEqualInterval();
    // Multiples of Threshold when one is set, else ClassifyEqualInterval().
    void Classify();
    // The smallest and largest class value; 0 and 0 without classes.
    void GetClassRange(double& first, double& last) const;

    // A layer that has seen no value yet marks its range with these.
    static constexpr double kNoDataMinimum = 1.7976931348623157e308;
    static constexpr double kNoThreshold = -999999.0;

    QString Version = QStringLiteral("1.00");
    int MinSymbolSize = 2;
    int MaxSymbolSize = 4;
    int SymbolType = 7;
    bool UseLogScale = true;
    int ColorRamp = 57;
    int NumberOfClasses = 6;
    double MinValue = 0.0;
    double MaxValue = 0.0;
    int DefaultNumberOfClasses = 6;
    double DefaultMinValue = 0.0;
    double DefaultMaxValue = 0.0;
    // Not streamed.
    double SymbolSizes[10] = {2, 4, 6, 8, 16, 24, 32, 40, 48, 64};
    // Ascending by value; among equal values the most recently added first.
    QMultiMap<double, QColor> Classes;
    QList<bool> ClassVisible;
    // Not streamed; set by the owning layer before Classify().
    double Threshold = kNoThreshold;
};

QDataStream& operator<<(QDataStream& out, const ClassificationParameters& parameters);
QDataStream& operator>>(QDataStream& in, ClassificationParameters& parameters);
