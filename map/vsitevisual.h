#pragma once
// The shared base of the site layers' map visuals (wells, surface-water
// stations, weather stations, Piper sites): every site is a textured square
// of its class's symbol, all squares of a class one actor, so the renderer
// sees a handful of actors however many sites there are.
//
// What every site visual does the same way lives here:
// - the class actors with the cell-to-site table made when each actor is
//   built, so a pick names the site under the cursor whatever the camera did
//   since (a count over today's view would name another site);
// - the spread of the sites crowding the picked one onto a circle, with its
//   leader lines, found through a grid of the shown sites so that its cost
//   follows the sites near the pick, not the collection's size;
// - the marker squares, the pick marker and the hover label in the canvas's
//   own collections;
// - the symbol textures, kept per picture.
// The derived visual says what differs: which sites are in which class,
// the zoom thresholds, the spread's radii, colours and fonts.

#include "map/vobject.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class XBitmapFont;
class ZPoint3D;
class vtkProp;
class vtkRenderer;
class vtkTexture;

class VSiteVisual : public VObject
{
public:
    // One site as the spread sees it: its true position, where it is drawn
    // (written by the spread) and whether it is shown.
    struct SitePlace
    {
        double trueX = 0, trueY = 0;
        double* x = nullptr; // display position, not owned
        double* y = nullptr;
        bool shown = false;
    };

    // The spread's numbers. A shown site within gatherRadius of the centre
    // joins (the centre then moves to the mean of the members, and the sites
    // are looked at again from the first); the members are then placed at
    // placeRadius from the centre: by angle when within nearRule map units
    // of it in both x and y, else outwards along their own direction.
    struct SpreadRule
    {
        double gatherRadius = 0;
        double placeRadius = 0;
        double nearRule = 20;
        double startAngle = 0.5235833333333334;
        double fullTurn = 6.2831853;
        double pairExtraStep = 0.523598775;
    };

    explicit VSiteVisual(ZObjectData* data);
    ~VSiteVisual() override;

    // Rebuilds every prop for the current view; the caller adds the props to
    // the renderer. The kind's; the first build (Build), Rebuild and Create
    // all refresh.
    virtual bool Refresh(bool /*render*/) { return true; }
    virtual bool Build() { return Refresh(false); }
    bool Rebuild() override { return Refresh(false); }
    bool Create(bool render, int /*reserved*/) override { return Refresh(render); }

    // Map units per screen pixel at depth z; the canvas's by default (tests
    // inject their own).
    virtual double WorldUnitsPerPixel(double z);

    // --- Class actors and picking -------------------------------------
    // The squares of one class (centres in cell order, one id per square)
    // as one pickable actor in the first collection, recorded under the
    // class with its cell-to-site table. Null when there are no squares.
    vtkProp* AddClassSquares(int classId, const QStringList& ids, const QVector<double>& centresXY, double z,
                             double halfSide, vtkTexture* texture, const double* colour, double opacityPercent,
                             bool wireframe);
    // Forgets every class actor and cell table (the collections are the
    // caller's to empty).
    void ClearClassActors();
    // Every collection emptied and the class actors forgotten: the start of
    // a rebuild.
    void ClearSymbols();
    // The site of a picked cell of a class actor as recorded at its build;
    // empty for another prop or a cell out of range.
    QString SiteOfCell(vtkProp* prop, int cellId) const;
    vtkProp* ClassActor(int classId) const { return m_classActors.value(classId, nullptr); }
    // The class whose actor the prop is; 0 when none.
    int ClassOfActor(vtkProp* prop) const;
    const QMap<int, vtkProp*>& ClassActors() const { return m_classActors; }
    QStringList CellSites(vtkProp* prop) const { return m_cellSites.value(prop); }

    // --- The spread around the pick -----------------------------------
    // Display positions back to the true ones for every site.
    static void ResetPlaces(QVector<SitePlace>& sites);
    // Gathers the members around sites[picked] and places them; the members'
    // indices in joining order. Fewer than two members move nothing.
    static QVector<int> SpreadAround(QVector<SitePlace>& sites, int picked, const SpreadRule& rule);
    // One line actor in the first collection from each member's true
    // position to its display position; nothing without members.
    void AddLeaderLines(const QVector<SitePlace>& sites, const QVector<int>& members, double z,
                        double opacityPercent, double lineWidth);

    // --- Marks ----------------------------------------------------------
    // Squares into the third collection (selection, documents, photos).
    void AddMarkSquares(const QList<ZPoint3D>& centres, double halfSide, vtkTexture* texture, const double* colour,
                        double opacity);
    // Takes the third collection off the main renderer, empties it, lets
    // draw fill it again and puts it back (rendering as asked).
    template <typename Draw>
    void ReplaceMarks(bool render, Draw draw)
    {
        vtkRenderer* renderer = MainRenderer();
        RemoveCollectionFromRenderer(m_collections[2], renderer, false);
        m_collections[2]->RemoveAllItems();
        draw();
        AddCollectionToRenderer(m_collections[2], renderer, render);
    }
    // The pick marker: the canvas's marker collection emptied, then (when
    // cross is given) one square there; rendered as asked.
    void MarkSite(bool found, const ZPoint3D& centre, double halfSide, vtkTexture* cross, const double* colour,
                  double opacity, bool render);
    // The hover label: the canvas's label collection emptied, then the text
    // (when not empty) there. Whether a label was put up.
    bool LabelSite(const QString& text, const ZPoint3D& at, double scale, const XBitmapFont& font,
                   vtkTexture* fontTexture, const double* colour, double opacity, bool render);
    // Empties the canvas's label collection.
    static void ClearSiteLabel();
    // Every prop of the first collection off the main renderer and on again
    // (on top), then a render.
    void ReAddSymbols();

    // The canvas's pick marker taken off and drawn again for the current
    // pick by the visual that holds it.
    static void RemovePickHighlight(bool render);

    // --- Textures ---------------------------------------------------------
    // A picture as a texture, kept for as long as the picture lives.
    static vtkTexture* Texture(const QImage& image);
    // The glyph page of a label font as a texture, without mipmaps: labels
    // are laid out at one texel a pixel or larger.
    static vtkTexture* FontTexture(const QImage& glyphPage);
    // The picture a symbol texture is made of: straight RGBA, the plain
    // background of a picture without alpha made transparent, transparent
    // texels coloured like their drawn neighbours, small pictures enlarged.
    static QImage TextureImage(const QImage& image);
    // A texture of the picture with every pixel within tolerance of the key
    // colour (each channel) made transparent; kept per picture and key.
    static vtkTexture* KeyedTexture(const QImage& image, const QColor& key, int tolerance);
    static QImage KeyedTextureImage(const QImage& image, const QColor& key, int tolerance);

    // --- The view ---------------------------------------------------------
    // Takes the widened view of the current camera for InView.
    void TakeViewExtent();
    bool InView(double x, double y) const
    {
        return x >= m_extent[0] && x <= m_extent[1] && y >= m_extent[2] && y <= m_extent[3];
    }

protected:
    static vtkRenderer* MainRenderer();
    // Resets the clipping range and renders the map's window.
    static void RenderCanvas(vtkRenderer* renderer);
    static void EmptyFromRenderer(vtkPropCollection* collection, vtkRenderer* renderer);
    static void AddAllToRenderer(vtkPropCollection* collection, vtkRenderer* renderer);

    double m_extent[4] = {}; // xmin, xmax, ymin, ymax

private:
    QMap<int, vtkProp*> m_classActors;
    QHash<vtkProp*, QStringList> m_cellSites;
};
