/*
 * Draws the records of a classified layer as textured squares, coloured by class and sized by
 * value, and maps picks on them back to records. Refresh empties the lists of the last build,
 * then, when the zoom permits, builds the lookup table and after it the squares and labels.
 * BuildSymbols marks each record as drawn or not and writes one quad per drawn record in record
 * order. GetFeatureID depends on that order and those marks to turn a cell number into a record
 * index, and the index as decimal text is the feature id that highlighting and hover labels take.
 */
#include "layers/shapefiles/vclassmapvisual.h"

#include "charts/classificationparameters.h"
#include "layers/common/xsitecollectionstate.h"
#include "layers/shapefiles/datamappingrecord.h"
#include "layers/shapefiles/zshapedata.h"
#include "map/xbitmapfont.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"

#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTexture.h>

#include <algorithm>
#include <cmath>

namespace {
const double kWhite[3] = {1.0, 1.0, 1.0};
} // namespace

// With squared set, the line gives the square of the half side, so the area rather than the side
// grows evenly with the value. For lo 10, slope 3 and base 4, a value of 14 gives 16 plain and 4
// squared. The clamp to 0 keeps a negative result out of the root, which would give NaN.
double VClassMapVisual::SquareRule::HalfSide(double value) const
{
    const double h = (value - lo) * slope + base;
    return squared ? std::sqrt(std::max(0.0, h)) : h;
}

VClassMapVisual::VClassMapVisual(XMapItem* item, ZObjectData* data) : VSiteVisual(data)
{
    SetOwnerItem(item);
    CreateSymbolTextures(m_textures);
}

VClassMapVisual::~VClassMapVisual() = default;

void VClassMapVisual::CreateSymbolTextures(vtkSmartPointer<vtkTexture> (&textures)[kSymbolCount])
{
    for (int i = 0; i < kSymbolCount; ++i) {
        vtkNew<vtkImageData> image;
        XUtility::ImageToVtkImageData(ZShapeData::GetSymbolImage(i), image, false);
        textures[i] = vtkSmartPointer<vtkTexture>::New();
        // The texture keeps its own reference to the image, so the local one may go at the end of
        // each pass.
        textures[i]->SetInputData(image);
        textures[i]->InterpolateOn();
    }
}

vtkTexture* VClassMapVisual::SymbolTexture(int index) const
{
    return index >= 0 && index < kSymbolCount ? m_textures[index].GetPointer() : nullptr;
}

vtkLookupTable* VClassMapVisual::LookupTable() const
{
    return m_lookupTable;
}

double VClassMapVisual::Depth() const
{
    return -20.0 * Layer();
}

// The same spacing as Depth() but shifted by 50 layers: layer 3 draws at -60, and its highlight
// and hover label at 940.
double VClassMapVisual::FrontDepth() const
{
    return -20.0 * (Layer() - 50);
}

void VClassMapVisual::GetViewExtent(double& xmin, double& xmax, double& ymin, double& ymax)
{
    // The map state takes both minimums before both maximums, unlike this method's own order, so
    // the arguments are swapped on purpose.
    XMapState::Get()->GetViewBounds(xmin, ymin, xmax, ymax, true);
}

bool VClassMapVisual::Refresh(bool render)
{
    // Clearing comes before the record test and outside the callback, so nothing of the last build
    // remains when there are no records or the zoom limit keeps the callback from drawing.
    ClearSymbols();
    m_drawn.clear();
    m_halfSides.clear();
    m_labelTexts.clear();
    m_labelPlaces.clear();
    if (!Records())
        return true;
    XUtility::DrawOrClearPick(this, render, WorldUnitsPerPixel(Depth()) < kDrawingLimit, [this, render] {
        // Must come before BuildSymbols, which reads the range of this table for the squares'
        // colours.
        m_lookupTable = BuildLookupTable();
        BuildSymbols();
        SymbolsBuilt(render);
    });
    return true;
}

vtkSmartPointer<vtkLookupTable> VClassMapVisual::BuildLookupTable() const
{
    auto table = vtkSmartPointer<vtkLookupTable>::New();
    if (!Records())
        return table;
    // The map iterates by ascending key and keeps an entry for each of several equal keys, so
    // colour k belongs to the k-th entry.
    const QMultiMap<double, QColor>& classes = Classes().Classes;
    table->SetNumberOfTableValues(std::max(1, int(classes.size())));
    int k = 0;
    for (auto it = classes.cbegin(); it != classes.cend(); ++it, ++k)
        table->SetTableValue(k, it.value().redF(), it.value().greenF(), it.value().blueF(), 1.0);
    // With 5 classes the range is 0 to 4, so a class number used as a scalar picks its own colour.
    // The lower limits here and on the table size keep an empty map valid.
    table->SetTableRange(0, std::max(0, int(classes.size()) - 1));
    table->Build();
    return table;
}

void VClassMapVisual::BuildSymbols()
{
    const ClassificationParameters& p = Classes();
    if (p.Classes.size() < 2)
        return;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    GetViewExtent(xmin, xmax, ymin, ymax);
    const double z = Depth();
    const SquareRule sizes = SquaresAt(WorldUnitsPerPixel(z));
    const double m = sizes.labelScale;
    const int mode = LabelMode();
    // Mode 2 labels at any zoom, mode 1 only while the label scale is below the limit; other modes
    // draw no labels here.
    const bool labels = LabelContent() > 0 && (mode == 2 || (mode == 1 && m < kZoomedInLabels));

    // The arrays the poly data keeps, written in place: four corners a record.
    QList<DataMappingRecord>& records = *Records();
    const int n = int(records.size());
    vtkNew<vtkDoubleArray> xyz;
    xyz->SetNumberOfComponents(3);
    xyz->SetNumberOfTuples(4 * vtkIdType(n));
    vtkNew<vtkFloatArray> scalars;
    scalars->SetNumberOfValues(4 * vtkIdType(n));
    vtkNew<vtkFloatArray> tcoords;
    tcoords->SetNumberOfComponents(2);
    tcoords->SetName("TextureCoordinates");
    tcoords->SetNumberOfTuples(4 * vtkIdType(n));
    // The arrays are sized for all records up front, so these pointers stay valid while the loop
    // advances them. The unused tail is cut off afterwards.
    double* pxyz = xyz->GetPointer(0);
    float* pscalar = scalars->GetPointer(0);
    float* ptc = tcoords->GetPointer(0);
    // Texture coordinates in the order of the corners below: top left, top right, bottom right,
    // bottom left. Both lists must change together, or the picture is turned or mirrored.
    static const float kCorners[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    m_drawn.reserve(n);
    m_halfSides.reserve(n);
    if (labels) {
        m_labelTexts.reserve(n);
        m_labelPlaces.reserve(n);
    }
    for (int i = 0; i < n; ++i) {
        DataMappingRecord& r = records[i];
        const double x = r.mapX, y = r.mapY;
        const double v = Value(i);
        const int c = ClassOf(v);
        // Only the centre is tested, so a square whose centre is just outside the view is left out
        // even if its edge would reach in. A centre exactly on the border counts as inside.
        r.outsideView = x > xmax || y > ymax || x < xmin || y < ymin;
        // The flags are set before the skip, so a record left out now does not keep a mark from an
        // earlier build.
        r.drawn = !r.outsideView && c >= 0;
        r.inVisibleClass = c >= 0;
        if (!r.drawn)
            continue;
        const double h = sizes.HalfSide(v);
        const double corners[4][2] = {{x - h, y + h}, {x + h, y + h}, {x + h, y - h}, {x - h, y - h}};
        for (const auto& corner : corners) {
            *pxyz++ = corner[0];
            *pxyz++ = corner[1];
            *pxyz++ = z;
            *pscalar++ = float(c);
        }
        std::copy(kCorners, kCorners + 8, ptc);
        ptc += 8;
        // m_drawn and m_halfSides grow together: entry k of both describes the k-th square.
        m_drawn << i;
        m_halfSides << h;
        if (labels) {
            m_labelTexts << RecordLabel(i);
            m_labelPlaces << ZPoint3D(x + h + m, y, z);
        }
    }
    const vtkIdType corners = 4 * vtkIdType(m_drawn.size());
    if (corners == 0)
        return;
    xyz->SetNumberOfTuples(corners);
    scalars->SetNumberOfTuples(corners);
    tcoords->SetNumberOfTuples(corners);

    const XSiteCollectionState& state = LabelState();
    if (labels && state.LabelFont())
        AddTextLabels(m_collections[3], m_labelTexts, m_labelPlaces, m, *state.LabelFont(),
                      FontTexture(state.LabelFontImage()), kWhite, GetData()->opacity / 100.0);
    vtkNew<vtkPoints> points;
    points->SetData(xyz);
    vtkNew<vtkPolyData> squares;
    squares->SetPoints(points);
    squares->SetPolys(NewQuadCells(corners));
    squares->GetPointData()->SetScalars(scalars);
    squares->GetPointData()->SetTCoords(tcoords);
    const double* range = m_lookupTable->GetTableRange();
    AddScalarActor(squares, m_collections[0], m_lookupTable, GetData()->opacity, 0, float(range[0]), float(range[1]), 1, 1, 1,
                   m_textures[std::clamp(p.SymbolType, 0, kSymbolCount - 1)], true, false);
}

QString VClassMapVisual::GetFeatureID(vtkProp* /*prop*/, int cellId)
{
    const QList<DataMappingRecord>* records = Records();
    if (!records || cellId < 0)
        return QString();
    // Counts down over the drawn records. With records 0, 2 and 3 drawn, cell 2 leads to record 3.
    // A cell beyond the last square gives an empty id.
    int n = cellId;
    for (int i = 0; i < records->size(); ++i)
        if (records->at(i).drawn && n-- == 0)
            return QString::number(i);
    return QString();
}

void VClassMapVisual::HighlightFeature(QString featureId, bool render)
{
    bool ok = false;
    const int i = featureId.toInt(&ok, 10);
    const QList<DataMappingRecord>* records = Records();
    if (!records || !ok || i < 0 || i >= records->size())
        return;
    const double v = Value(i);
    if (m_highlightShownOnly && ClassOf(v) < 0)
        return;
    const double z = FrontDepth();
    const double u = WorldUnitsPerPixel(z);
    // Twice the square, at least 16 pixels.
    double half = 2 * SquaresAt(u).HalfSide(v);
    // The limit applies to the half side, so the marked square is at least 32 pixels wide. At 0.5
    // units per pixel a half side of 6 is 12 pixels and is raised to 8 units.
    if (half / u < 16)
        half = 16 * u;
    m_highlightHalfSide = half;
    const DataMappingRecord& r = records->at(i);
    // The pick marker: the state's picture, else the program's own.
    QImage marker = LabelState().PickMarkerImage();
    if (marker.isNull())
        marker = QImage(QStringLiteral(":/images/SelectionCross.png"));
    MarkSite(true, ZPoint3D(r.mapX, r.mapY, z), half, Texture(marker), kWhite, 0.95, render);
}

bool VClassMapVisual::ShowFeatureLabel(QString featureId)
{
    // The old label goes first, so no failing path below leaves it standing. The later failures
    // also render, so that its removal becomes visible.
    ClearSiteLabel();
    const QList<DataMappingRecord>* records = Records();
    if (!records || LabelMode() == 3)
        return false;
    bool ok = false;
    const int i = featureId.toInt(&ok, 10);
    if (!ok || i < 0 || i >= records->size()) {
        RenderCanvas(MainRenderer());
        return false;
    }
    const double z = FrontDepth();
    const double u = WorldUnitsPerPixel(z);
    const Hover hover = HoverAt(Value(i), u);
    const double d = hover.halfSide, m = hover.scale;
    const DataMappingRecord& r = records->at(i);
    // Right of the symbol by its half side plus one label scale, and up by ten: half side 4 and
    // scale 0.5 shift it by 4.5 and 5. It is stored even if there turns out to be no text to show.
    m_hoverAnchor = ZPoint3D(r.mapX + d + m, r.mapY + 10 * m, z);
    const XSiteCollectionState& state = LabelState();
    const QString text = RecordLabel(i);
    if (text.isEmpty() || !state.LabelFont()) {
        RenderCanvas(MainRenderer());
        return false;
    }
    return LabelSite(text, m_hoverAnchor, m, *state.LabelFont(), FontTexture(state.LabelFontImage()), kWhite,
                     GetData()->opacity / 100.0, true);
}
