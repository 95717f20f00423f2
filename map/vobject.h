#pragma once
// The base of every map visual. A visual draws one data object on the canvas:
// it builds VTK props into four collections (layer symbols, further props,
// selection symbols, text labels), adds them to and removes them from a
// renderer, enters the pickable ones in the canvas's pick table so that a pick
// leads back here, and answers what picking and the object tree ask of it.
// The data kinds supply the drawing; this class the bookkeeping, the actor and
// label builders, opacity and fading.
//
// Every add, remove and opacity operation takes a render flag so that callers
// batch their changes and render once (usually XMapState's renderEachChange).
// Builders release their own references at once: a collection is the only
// owner of its props, and emptying it frees them.

#include <QList>
#include <QString>
#include <QStringList>

#include <vtkPropCollection.h>
#include <vtkSmartPointer.h>

class XBitmapFont;
class XCanvas3D;
class XMapItem;
class ZObjectData;
class ZPoint3D;
class ZPoint4D;
class vtkCellArray;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkActor;
class vtkMapper;
class vtkProp;
class vtkRenderer;
class vtkScalarsToColors;
class vtkTexture;

class VObject
{
public:
    // data: not owned; null for visuals without data (the auxiliary polylines).
    explicit VObject(ZObjectData* data = nullptr);
    VObject(const VObject&) = delete;
    VObject& operator=(const VObject&) = delete;
    // Releases the four collections; the owner takes the visual out of the
    // renderer first.
    virtual ~VObject();

    virtual bool Rebuild();
    virtual bool Create(bool render, int reserved);
    virtual bool CreateImageActors();

    virtual void AddPropToRenderer(vtkProp* prop, vtkRenderer* renderer, bool render);
    virtual void AddToRenderer(vtkRenderer* renderer, bool render);
    virtual void AddCollectionToRenderer(vtkPropCollection* collection, vtkRenderer* renderer, bool render);
    virtual void RemoveActor(vtkProp* prop, vtkRenderer* renderer, bool render);
    virtual void RemoveFromRenderer(vtkRenderer* renderer, bool render);
    virtual void RemoveCollectionFromRenderer(vtkPropCollection* collection, vtkRenderer* renderer, bool render);
    // opacity: a fraction, limited to 0 .. 0.99.
    virtual void SetOpacity(vtkRenderer* renderer, double opacity, bool render);
    virtual void SetCollectionOpacity(vtkRenderer* renderer, vtkPropCollection* collection, double opacity,
                                      bool render);

    // Actor builders; opacity in percent. The mapper is returned only when
    // asked (the caller then owns one reference), else null.
    virtual vtkPolyDataMapper* AddGreyScaleActor(vtkPolyData* polyData, vtkPropCollection* collection,
                                                 double opacityPercent, double lineWidth, double red,
                                                 double green, double blue, double scaleX, double scaleY,
                                                 double scaleZ, vtkTexture* texture, bool pickable,
                                                 bool wireframe, bool returnMapper);
    virtual void AddLookupTableActor(vtkPolyData* polyData, vtkPropCollection* collection,
                                     vtkScalarsToColors* lookupTable, double opacityPercent, double lineWidth,
                                     double scaleX, double scaleY, double scaleZ, vtkTexture* texture,
                                     bool pickable);
    virtual vtkPolyDataMapper* AddScalarActor(vtkPolyData* polyData, vtkPropCollection* collection,
                                              vtkScalarsToColors* lookupTable, double opacityPercent,
                                              double lineWidth, float rangeMin, float rangeMax, double scaleX,
                                              double scaleY, double scaleZ, vtkTexture* texture, bool pickable,
                                              bool returnMapper);

    // Picking, selection and feature display; the base does nothing but bring its symbols to the front.
    virtual QString GetFeatureID(vtkProp* prop, int cellId);
    virtual void BringToFront();
    virtual void UpdateSelection(bool render);
    virtual void ShowFeatureProperties(QString featureId);
    virtual void MarkFeature(QString featureId, bool render);
    // Highlights the feature on the map, or takes the highlight off it.
    virtual void HighlightFeature(QString featureId, bool on);
    virtual bool ShowFeatureLabel(QString featureId);
    virtual QString GetClassName();
    virtual bool MoveVertex(int index, const double* point);
    virtual bool VertexClicked(int index, const double* point);
    virtual void CreateSelectionSymbols();
    // The current view widened by a tenth on each side; features outside are
    // not drawn.
    virtual void GetViewExtent(double& xmin, double& xmax, double& ymin, double& ymax);
    virtual void AddPolygonCell(vtkPolyData* polyData, int count, int firstPointId);
    // A textured square centred on (x, y) at depth z appended to a mesh made
    // by NewTexturedMesh: its corners from the upper left clockwise, texture
    // coordinates (0, 1), (1, 1), (1, 0), (0, 0), and one polygon cell.
    void AppendTexturedSquare(vtkPolyData* mesh, double x, double y, double z, double halfSide);
    // Poly data with points and two-component texture coordinates.
    static vtkSmartPointer<vtkPolyData> NewTexturedMesh();
    // Cells of four corners each over the first corners points, in point
    // order (corners a multiple of four).
    static vtkSmartPointer<vtkCellArray> NewQuadCells(vtkIdType corners);

    // A new actor for the caller, who adds it somewhere and releases its
    // reference; null for null poly data. Not entered in the pick table.
    static vtkActor* MakePolyDataActor(vtkPolyData* polyData, double opacityPercent, double lineWidth,
                                       int lineStipplePattern, bool pickable, double red, double green,
                                       double blue, double scaleX, double scaleY, double scaleZ,
                                       vtkTexture* texture);
    static void FadeIn(vtkPropCollection* collection, double seconds, int steps);
    static void FadeOut(vtkPropCollection* collection, double seconds, int steps);

    // Label and symbol builders: one unpickable actor per call into the
    // collection. color: red, green, blue in 0..1; opacity: a fraction;
    // scale: map units per font pixel; texture may be null.
    static void AddTextLabels(vtkPropCollection* collection, const QStringList& labels,
                              const QList<ZPoint3D>& positions, double scale, const XBitmapFont& font,
                              vtkTexture* texture, const double* color, double opacity);
    static void AddRotatedTextLabels(vtkPropCollection* collection, const QStringList& labels,
                                     const QList<ZPoint4D>& positions, double scale, const XBitmapFont& font,
                                     vtkTexture* texture, const double* color, double opacity);
    static void AddTextLabel(vtkPropCollection* collection, const QString& text, const ZPoint3D& position,
                             double scale, const XBitmapFont& font, vtkTexture* texture, const double* color,
                             double opacity);
    static void AddTexturedSquare(vtkPropCollection* collection, const ZPoint3D& centre, double halfSide,
                                  vtkTexture* texture, const double* color, double opacity);
    static void AddTexturedSquares(vtkPropCollection* collection, const QList<ZPoint3D>& centres,
                                   double halfSide, vtkTexture* texture, const double* color, double opacity);

    ZObjectData* GetData() const { return m_data; }
    XMapItem* GetOwnerItem() const { return m_ownerItem; }
    void SetOwnerItem(XMapItem* item) { m_ownerItem = item; }
    // The four collections: symbols, further props, selection symbols, labels.
    vtkPropCollection* GetCollection(int index) const;

protected:
    // Resets the renderer's clipping range and renders the published window.
    static void RenderStep(vtkRenderer* renderer);
    // Whether props added to a renderer go into the pick table.
    bool EntersPickTable() const;
    // One prop into or out of a renderer (when given) and the pick table of
    // the canvas (when given).
    void EnterProp(vtkProp* prop, vtkRenderer* renderer, XCanvas3D* pickCanvas);
    void LeaveProp(vtkProp* prop, vtkRenderer* renderer, XCanvas3D* pickCanvas);
    // What every actor builder sets on its actor: mapper, visibility,
    // opacity (a fraction), Phong shading, scale, pickability, line width
    // when above 0, representation, texture when given.
    static void SetUpActor(vtkActor* actor, vtkMapper* mapper, double opacity, double lineWidth, double scaleX,
                           double scaleY, double scaleZ, vtkTexture* texture, bool pickable, bool wireframe);
    // The actor into the collection (its owner from now on) and, when asked,
    // into the pick table for this visual.
    void KeepActor(vtkActor* actor, vtkPropCollection* collection, bool pickTable);

    ZObjectData* m_data = nullptr;
    XMapItem* m_ownerItem = nullptr;
    vtkSmartPointer<vtkPropCollection> m_collections[4];
};
