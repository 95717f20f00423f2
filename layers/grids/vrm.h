#pragma once
// The map visual of a gridded map: every cell whose value falls into a
// switched-on class becomes part of a filled polygon coloured through a
// lookup table made from the class boundaries of the current display type.
// Neighbouring cells of one class in one row are one polygon, cells outside
// the view are left out, and the whole layer is one scalar actor; grid lines
// and the outline of the picked cell are actors of their own. On the way the
// shaded area and the span and step volumes go into the data object.
//
// Library quillmere_grids.

#include "map/vobject.h"

#include "data/zpoint2d.h"

#include <QList>
#include <QPair>
#include <QVector>

#include <vtkSmartPointer.h>

class ClassificationParameters;
class ZRM;
class vtkLookupTable;
class vtkPolyData;

class VRM : public VObject
{
public:
    explicit VRM(ZRM* data);
    ~VRM() override;

    // Both rebuild every prop; the layer is usable when they answer true.
    bool Rebuild() override;
    bool Create(bool render, int reserved) override;
    virtual bool Refresh(bool render);

    QString GetFeatureID(vtkProp* prop, int cellId) override;
    void HighlightFeature(QString featureId, bool on) override;

    // The step volume alone, for a new period of a whole-span display.
    virtual void UpdateStepVolume();
    // One class index per cell (-1: not drawn), in one pass over the cells.
    virtual void ClassifyCells(QVector<int>& classes);
    virtual void BuildCells();
    virtual void BuildGridLines();

    // The layer is worth drawing in the main view.
    virtual bool IsInView();
    void BuildLookupTable();

    vtkLookupTable* LookupTable() const;
    // The cell polygons of the last build (before triangulation); null when
    // nothing was drawn.
    vtkPolyData* CellPolygons() const;
    ZRM* Grid() const { return m_grid; }

protected:
    // Draws run polygons (cells as (first point, point count); a run of n
    // cells holds its first upper node, its n + 1 lower nodes from the left
    // and its other upper nodes from the right) as two triangles a cell in
    // one actor.
    void AddRunTriangles(vtkPolyData* polygons, const QVector<QPair<int, int>>& cells);
    // Gives the data set the run polygons (first point, point count) as its
    // polygon cells, in one cell array.
    static void SetRunPolygons(vtkPolyData* polygons, const QVector<QPair<int, int>>& cells);
    // The main view's corners in map coordinates (XMapState).
    virtual bool ViewBounds(double& x0, double& y0, double& x1, double& y1, bool clamp) const;
    // Whether the extent (map coordinates) meets the main view and covers
    // at least the ratio of its area.
    bool ExtentInView(double x0, double y0, double x1, double y1, double ratio) const;
    // The cell's value under the current display type; false when the cell
    // has none to show.
    bool CellValue(int cell, double* value) const;
    // The class of a value between two of the boundaries (the classes'
    // keys, taken once), -1 for a hidden class or a value outside them.
    static int VisibleClassOf(const ClassificationParameters& classes, const QList<double>& bounds, double value);
    // The map point under the interactor's last event; false without one.
    bool CursorMapPoint(double* x, double* y) const;
    // The picked cell's outline through four map points, 100 above the
    // layer, in place of the last one (fewer points: none).
    void ShowOutline(const QList<ZPoint2D>& corners);
    // Two-point lines in longitude/latitude (times toDegrees) as grid lines
    // when the layer's extent meets the view.
    void AddGridLines(const QList<QList<ZPoint2D>>& lines, double toDegrees);
    // Lines in map coordinates as grid lines, in the layer's grid colour.
    void AddMapLines(const QList<QList<ZPoint2D>>& lines);
    // The cell polygons a kind's BuildCells made (null: nothing drawn).
    void SetCellPolygons(vtkPolyData* polygons);

private:
    ZRM* m_grid;
    vtkSmartPointer<vtkLookupTable> m_lookupTable;
    vtkSmartPointer<vtkPolyData> m_cellPolygons;
};
