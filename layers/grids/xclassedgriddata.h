#pragma once
// What the shared panes and legend entries of the class-coloured grid
// layers need of a layer's data object, whatever its kind: the classes of
// the current display type and the drawing layer.
//
// Library quillmere_grids.

#include <QtGlobal>

class ClassificationParameters;

class XClassedGridData
{
public:
    virtual ~XClassedGridData() = default;
    // The classes the layer is drawn in now; null when it has none.
    virtual ClassificationParameters* ShownClasses() = 0;
    virtual qint32 DrawingLayer() const = 0;
    virtual void SetDrawingLayer(qint32 layer) = 0;
};
