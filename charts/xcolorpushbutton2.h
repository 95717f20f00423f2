#pragma once
// The colour swatch of a shapefile layer's setting table: the layer's
// symbology as stripes (unique values or graduated colours) or its single
// colour, and a "..." button that asks for the symbology dialog.

#include "charts/xswatchwidget.h"

// What the swatch reads of a shapefile layer's symbology; the layer's data
// object fills it.
struct ShapeSymbology
{
    enum Mode { SingleSymbol = 0, UniqueValues = 1, GraduatedColors = 2 };
    int mode = SingleSymbol;
    int uniqueValueCount = 0;
    int classCount = 0;
    QList<QColor> uniqueValueColors; // one per unique value, in value order
    QList<QColor> classColors;       // one per class, in class order
    QColor singleColor;              // the layer's colour for a single symbol
};

class XColorPushButton2 : public XSwatchWidget
{
    Q_OBJECT
public:
    explicit XColorPushButton2(QWidget* parent = nullptr);

    void SetSymbolColors(const ShapeSymbology& symbology);

signals:
    void changeColorClicked();

private slots:
    void ButtonReleased0();
};
