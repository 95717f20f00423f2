#pragma once
// One shapefile layer in the tree: a project shapefile (downloaded into the
// local cache first), a local shapefile the user imported, or a document
// row. It owns the layer's data object and visual, answers map picks (the
// picked record in the property pane, the highlight), offers "Create View"
// and "Append to Existing View" for a picked polygon, zooms to the layer and
// switches every symbology entry on or off.
//
// The panes and the legend entries of the symbology are made by makers the
// layer's panes register (Parts()); without them an item has none.
//
// Library quillmere_shapefolder. Errors: nothing throws; what the user must
// read goes to XMessageSink.

#include "data/zpolygon2d.h"
#include "tree/xobjectitem.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QMenu;
class ShapefileData;
class VShapefile;
class XShapeFolder;
class XViewFolder;
class ZShapeData;

class XShapeItem : public XObjectItem
{
    Q_OBJECT
public:
    // What the layer's panes plug in: the two panes of a built item, a
    // legend entry of symbology entry `index` of `mode` under the item, and
    // the picked record shown in the property pane. Unset makers make
    // nothing.
    struct PartMakers
    {
        std::function<XPropertyTableWidget*(XShapeItem*)> settingPane;
        std::function<XPropertyTableWidget*(XShapeItem*)> propertyPane;
        std::function<XItem*(XShapeItem*, int mode, int index, const QString& label, const QImage& swatch)>
            legendEntry;
        std::function<void(XPropertyTableWidget*, int record)> showRecord;
    };
    static PartMakers& Parts();

    // From a project record: its files are downloaded into the cache first.
    XShapeItem(XShapeFolder* folder, const ShapefileData& record);
    // From a local file the user chooses in the file dialog.
    explicit XShapeItem(XShapeFolder* folder);
    // From a document row that the data object has read.
    XShapeItem(XShapeFolder* folder, std::unique_ptr<ZShapeData> data);
    ~XShapeItem() override;

    int TypeId() override { return 106; }
    void SetVisible(bool visible) override;
    void Show(bool render) override;
    void Hide(bool render) override;
    void ShowContextMenu() override;
    void ShowFeatureMenu(QString featureId) override;
    void MakeCurrent() override;
    void Rebuild(bool render) override;

    // The item menu and the feature menu as they are built now; the caller
    // runs and deletes them. The feature menu is null where none is offered.
    QMenu* MakeContextMenu();
    QMenu* MakeFeatureMenu(const QString& featureId);

    // One legend entry per symbology entry, made afresh.
    void BuildLegendItems();
    // The legend swatch of a colour: a 17 x 15 image, a square for points
    // and polygons, a line for polylines, white for other shape types.
    static QImage MakeSwatch(int shapeType, const QColor& color);
    // The view outline of the picked polygon record: rings of three points
    // or more, long ones thinned to the layer's simplification level in
    // pixels (level / 25) at the current scale.
    ZPolygon2D MakeViewPolygon() const;
    // The same with the scale given: map units per pixel.
    ZPolygon2D MakeViewPolygon(double tolerance) const;

    ZShapeData* Shapes() const { return m_shapes; }
    VShapefile* ShapeVisual() const;
    QString Uid() const;
    QString LastPickedFeature() const { return m_lastPicked; }
    // The record that the feature menu works on; -1 for none.
    int PickedRecord() const { return m_pickedRecord; }

public slots:
    void CreateView();
    void AppendView();
    void showAllShapeTypes();
    void hideAllShapeTypes();
    void ZoomToShapefile();
    void FeaturePicked(QString featureId, int a) override;

private:
    // The visual made and built, the flags set and the panes made; false
    // when the build failed (no visual, no panes).
    bool Build(bool fromDocument);
    // Fetches the project shapefile's files; false (the user told unless
    // they cancelled) when they did not all come.
    bool Download();
    // Loads the project shapefile's cached ".shp" with its companions.
    void LoadCached();
    void SetAllShown(bool shown);
    bool PickedPolygon() const;
    static XViewFolder* Views();

    ZShapeData* m_shapes = nullptr;
    QString m_lastPicked;
    int m_pickedRecord = -1;
};
