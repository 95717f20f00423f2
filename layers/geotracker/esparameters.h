#pragma once
// The EnviroStor type table: the thirteen site types with their names and
// symbol colours, one visibility flag per type, the symbol size choice and
// its size factors, and the one symbol texture, tinted by the type colour
// when drawn. The table owns its texture.

#include <QColor>
#include <QList>
#include <QString>

#include <vtkSmartPointer.h>

class vtkTexture;

class ESParameters
{
public:
    ESParameters();
    ~ESParameters();
    ESParameters(const ESParameters&) = delete;
    ESParameters& operator=(const ESParameters&) = delete;

    static constexpr int TypeCount = 13;
    static constexpr int OthersIndex = 12;
    static constexpr int SizeFactorCount = 10;

    static QString TypeName(int index);
    static QColor TypeColor(int index);
    // The row whose name equals the text exactly (letter case included);
    // any other text is "Others".
    static int TypeIndex(const QString& name);

    QString version = QStringLiteral("1.00");
    qint32 symbolSizeIndex = 3;
    double sizeFactors[SizeFactorCount] = {1, 2, 4, 6, 8, 12, 24, 30, 36, 42};
    QList<bool> visible;
    vtkSmartPointer<vtkTexture> texture;

    // A type's flag; a type beyond the stored list counts as shown.
    bool IsVisible(int type) const { return type < 0 || type >= visible.size() || visible[type]; }
    // Flags read from a document: every type gets one (a missing one is
    // shown), extra ones are kept.
    void TakeVisible(const QList<bool>& flags);
};
