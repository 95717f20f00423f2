/*
 * Runs one Stiff map in the object tree: it loads the samples, supplies the visual, panes, menus
 * and legend, and exports the patterns as polygons. The base owns the data object and the visual;
 * m_stiff and m_visual are typed pointers to them. Samples are named by their index in decimal, so
 * removing a station makes held names stale, and RemoveLocation clears them before it rebuilds.
 * Map and shapefile share VStiff's scale and vertices, while the legend's pattern has fixed
 * proportions.
 */
#include "layers/stiff/xstiffitem.h"

#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/common/xsiteselection.h"
#include "layers/common/xsiteshapefileexport.h"
#include "layers/stiff/vstiff.h"
#include "layers/stiff/xstifffolder.h"
#include "layers/stiff/xstiffpropertytable.h"
#include "layers/stiff/xstiffsettingtable.h"
#include "layers/stiff/zstiff.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "map/xvtklogowidget.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QAction>
#include <QFontMetrics>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QSignalBlocker>

namespace {

void Warn(const QString& text)
{
    XMessageSink::Show(XMessageSink::Warning, text, XTreeState::Current().AppTitle());
}

} // namespace

XStiffItem::XStiffItem(XStiffFolder* folder, ZStiff* data)
    : XSiteCollectionItem(folder, QStringLiteral("Stiff Pattern Map"), 0), m_folder(folder), m_stiff(data)
{
    XTreeState::Current().SetDocumentModified();
    // An item without data is allowed, which is why the methods below test m_stiff.
    if (!data)
        return;
    // Ownership passes to the base here; the plain pointer is still used below.
    SetData(std::unique_ptr<ZObjectData>(data));
    // Numbered among the other maps: this one is a child already.
    data->name = UniqueName(folder ? folder->OtherChildNames(this) : QStringList(), data->name, 1);
    // The load is handed over as a callback, and the flags and samples tested next are its
    // results.
    BuildNewCollection([data] { return data->LoadData(); });
    // A failed query is tested first, so that it is not reported as an area without data.
    if (data->queryFailed)
        Warn(tr("The samples could not be queried from the data service."));
    else if (data->samples.isEmpty())
        Warn(tr("Could not find any data within the selected area and time period."));
}

XStiffItem::XStiffItem(XStiffFolder* folder, ZStiff* restored, bool)
    : XSiteCollectionItem(folder, QStringLiteral("Stiff Pattern Map"), 0), m_folder(folder), m_stiff(restored)
{
    XTreeState::Current().SetDocumentModified();
    if (!restored)
        return;
    SetData(std::unique_ptr<ZObjectData>(restored));
    restored->addedToMap = false;
    // Documents keep no samples. A map whose samples do not come back keeps
    // its settings and stations (saving the document again keeps the map).
    const bool loaded = restored->LoadData();
    // Built whether or not the load succeeded, so the tree entry exists before the warning
    // appears.
    BuildRestoredCollection(true);
    if (!loaded)
        Warn(restored->queryFailed
                 ? tr("The samples of \"%1\" could not be queried from the data service. The map is kept without "
                      "patterns.")
                       .arg(restored->name)
                 : tr("\"%1\" has no samples within its area and time period any more. The map is kept without "
                      "patterns.")
                       .arg(restored->name));
}

XStiffItem::~XStiffItem()
{
    m_destroying = true;
    // The panes outlive the data object by a moment.
    if (auto* pane = qobject_cast<XStiffPropertyTable*>(PropertyPane()))
        pane->Orphan();
    if (auto* pane = qobject_cast<XStiffSettingTable*>(SettingPane()))
        pane->Orphan();
}

void XStiffItem::MakeSiteVisual()
{
    // The base takes the visual over; m_visual must be set again each time one is made.
    SetVisual(std::make_unique<VStiff>(this, m_stiff));
    m_visual = static_cast<VStiff*>(Visual());
}

bool XStiffItem::BuildSiteVisual()
{
    // Builds without rendering.
    return m_visual && m_visual->Refresh(false);
}

XPropertyTableWidget* XStiffItem::CreatePropertyPane(QWidget* dock)
{
    return new XStiffPropertyTable(m_stiff, dock);
}

XPropertyTableWidget* XStiffItem::CreateSettingPane(QWidget* dock)
{
    return new XStiffSettingTable(this, dock);
}

void XStiffItem::RemovePickHighlight(bool render)
{
    // The qualified name reaches the shared helper; a bare call would call this method again
    // without end.
    XUtility::RemovePickHighlight(render);
}

void XStiffItem::BuildLegendChildren()
{
    if (!m_stiff)
        return;
    QPixmap icon(15, 15);
    icon.fill(Qt::white);
    {
        // The block ends the painter before the pixmap is used as an icon.
        QPainter painter(&icon);
        painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(QBrush(m_stiff->color, Qt::SolidPattern));
        const QPointF square[4] = {{1, 1}, {14, 1}, {14, 14}, {1, 14}};
        painter.drawPolygon(square, 4);
    }
    // A new icon is no click on the check box.
    const QSignalBlocker quiet(treeWidget());
    setData(0, Qt::DecorationRole, icon);
}

// --- Menus ------------------------------------------------------------------

QMenu* XStiffItem::BuildItemMenu()
{
    auto* menu = new QMenu;
    AddMenuEntry(menu, "Show All Items", ":/images/show.png", this, SLOT(showAllItems()));
    AddMenuEntry(menu, "Hide All Items", ":/images/hide.png", this, SLOT(hideAllItems()));
    menu->addSeparator();
    AddMenuEntry(menu, "Export to Shapefile", ":/images/export.png", this, SLOT(ExportToShapefile()));
    menu->addSeparator();
    AddMenuEntry(menu, "Zoom to All Data", ":/images/goto.png", this, SLOT(ZoomToAllData()), AllAncestorsChecked());
    menu->addSeparator();
    AddTreeEntryTail(menu);
    return menu;
}

QMenu* XStiffItem::BuildSampleMenu(const QString& recordNumber)
{
    const int index = SampleIndex(recordNumber);
    if (index < 0)
        return nullptr;
    // The menu's slot takes no argument, so the station is remembered here for RemoveLocation.
    m_stationToRemove = m_stiff->samples.at(index).stationId;
    auto* menu = new QMenu(XMapState::Get()->canvas ? static_cast<QWidget*>(XMapState::Get()->canvas) : nullptr);
    QAction* remove = AddMenuEntry(menu, "Remove from Display", ":/images/delete.png", this, SLOT(RemoveLocation()));
    remove->setShortcut(QKeySequence(QStringLiteral("R")));
    return menu;
}

void XStiffItem::ShowContextMenu()
{
    RunMenu(BuildItemMenu());
}

void XStiffItem::ShowFeatureMenu(QString recordNumber)
{
    RunMenu(BuildSampleMenu(recordNumber));
}

void XStiffItem::hideAllItems()
{
    // The pick is dropped while its pattern is still on the map; the base hides the patterns
    // afterwards.
    XTreeState::Current().ClearPickedFeatureOf(m_visual, true);
    XSiteCollectionItem::hideAllItems();
}

// --- Picks and removal ------------------------------------------------------

int XStiffItem::SampleIndex(const QString& recordNumber) const
{
    bool ok = false;
    const int index = recordNumber.toInt(&ok);
    // With five samples "4" gives 4, while "5", "-1", an empty or a non-numeric text give -1.
    return ok && m_stiff && index >= 0 && index < m_stiff->samples.size() ? index : -1;
}

void XStiffItem::ShowSample(int index)
{
    // Without a property pane the cast gives null and nothing happens.
    if (auto* pane = qobject_cast<XStiffPropertyTable*>(PropertyPane()))
        pane->ShowSample(index);
}

void XStiffItem::FeaturePicked(QString recordNumber, int)
{
    XObjectItem::FeaturePicked(QString(), -1);
    XMapState* map = XMapState::Get();
    // The picked record is held twice, in the shared map state and in m_currentRecord;
    // RemoveLocation has to clear both.
    map->pickedFeatureID = recordNumber;
    // A record that names no sample reaches the pane as -1.
    ShowSample(SampleIndex(recordNumber));
    map->pickedOwner = m_visual;
    XUtility::RemovePickHighlight(true);
    m_currentRecord = recordNumber;
}

void XStiffItem::RemoveFeature(QString recordNumber)
{
    const int index = SampleIndex(recordNumber);
    if (index < 0)
        return;
    // The record is turned into its station, so the station's other samples go with it.
    m_stationToRemove = m_stiff->samples.at(index).stationId;
    RemoveLocation();
}

void XStiffItem::RemoveLocation()
{
    if (!m_stiff)
        return;
    XTreeState::Current().SetDocumentModified();
    // Record numbers behind the station move down: the held pick would name
    // another sample.
    XMapState* map = XMapState::Get();
    // A pick held by another layer is left alone.
    if (map->pickedOwner == m_visual)
        map->pickedFeatureID.clear();
    m_currentRecord.clear();
    m_stiff->RemoveStation(m_stationToRemove);
    // Sets the drawn flags anew, which the loop below reads, so it has to come before it.
    Rebuild(true);
    // The first sample still drawn becomes the new pick. If the zoom or view leaves none drawn,
    // the pane is told -1 and only a highlight belonging to this map is removed.
    for (int i = 0; i < m_stiff->samples.size(); ++i)
        if (m_stiff->samples.at(i).drawn)
            return FeaturePicked(QString::number(i), -1);
    ShowSample(-1);
    if (map->pickedOwner == m_visual)
        XUtility::RemovePickHighlight(true);
}

// --- Zoom ---------------------------------------------------------------------

void XStiffItem::ZoomToAllData()
{
    if (!m_stiff)
        return;
    XTreeState::Current().SetDocumentModified();
    // Without samples there is no extent to zoom to.
    if (m_stiff->samples.isEmpty())
        return;
    ZoomToSites(
        [this](double scaleX, double scaleY, double* x, double* y, double* scale) {
            XSiteSelection::ZoomExtent extent;
            // Takes in every sample of the map, including those the balance checks or the view
            // keep from being drawn.
            for (const SampleResultForStiffDiagram& s : qAsConst(m_stiff->samples))
                extent.Add(s.x, s.y);
            return extent.Zoom(scaleX, scaleY, x, y, scale);
        },
        QString());
}

// --- On-map legend ------------------------------------------------------------

QString XStiffItem::LegendScaleText(int widthSetting, int sizeIndex, int shapeIndex)
{
    const double W = widthSetting * 10;
    // Pixels per meq/L: the zoom factor of VStiff::ScaleAt is left out because patterns keep their
    // pixel size. If the product were 20, a width setting of 20 would give W = 200 and 196 * 0.5 /
    // 20 = "4.90".
    const double perMeq = ZStiff::widthFactors[qBound(0, shapeIndex, 5)] * ZStiff::patternHeights[qBound(0, sizeIndex, 6)];
    return QStringLiteral("%1").arg(XUtility::Round((W - 4) * 0.5 / perMeq, 2), 0, 'f', 2);
}

QImage XStiffItem::PaintLegend(const QString& name, const QColor& colour, int widthSetting, int sizeIndex,
                               int shapeIndex)
{
    const int W = widthSetting * 10;
    const QString title = name.simplified();
    // A title needs 30 more rows; a name of blanks only counts as none.
    const int h = title.isEmpty() ? 100 : 130;
    // Nothing to draw on an image without width.
    if (W <= 0)
        return QImage();
    // Painted at twice the legend's size, so the coordinates below are in doubled pixels, while W
    // and h are single.
    QPixmap pixmap(2 * W, 2 * h);
    // A transparent ground keeps the corners outside the rounded box clear.
    pixmap.fill(QColor(255, 255, 255, 0));
    QPainter painter(&pixmap);
    painter.setWindow(0, 0, 2 * W, 2 * h);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter.drawRoundedRect(QRectF(1, 1, (W - 1) * 2, (h - 1) * 2), 8, 8, Qt::AbsoluteSize);

    const int C = 2 * W;
    // Fixed fractions of the width, not a sample's values. For W = 200 with a title, C is 400 and
    // h 130: Na + K at (100, 78), Cl at (266, 78), SO4 at (240, 218). The middle row at h + 18 =
    // 148 lies halfway between the upper and lower rows.
    const QPoint naK(int(C * 0.25), 78), cl(C * 2 / 3, 78), hco3(int(C * 0.75), h + 18), so4(C * 3 / 5, 2 * h - 42),
        mg(C * 4 / 9, 2 * h - 42), ca(C / 5, h + 18);
    painter.setPen(QPen(colour));
    painter.setBrush(QBrush(colour, Qt::SolidPattern));
    // The order runs round the outline, starting at the upper left; another order would make the
    // sides cross.
    const QPoint pattern[6] = {naK, cl, hco3, so4, mg, ca};
    painter.drawPolygon(pattern, 6);

    painter.setPen(QPen(Qt::black));
    painter.drawLine(8, 60, 2 * (W - 4), 60);
    if (!title.isEmpty()) {
        QFont font(QStringLiteral("arial"));
        font.setPixelSize(22);
        font.setWeight(75);
        painter.setFont(font);
        painter.drawText(16, 40, title);
    }
    const QString value = LegendScaleText(widthSetting, sizeIndex, shapeIndex);
    QFont font(QStringLiteral("arial"));
    font.setPixelSize(20);
    font.setWeight(50);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int baseline = 2 * h - 4;
    const int E = 2 * (W - 4);
    painter.drawText(8, baseline, value);
    // The same value stands at both ends, since the scale runs outwards from the centre: cations
    // to the left, anions to the right.
    painter.drawText(E - metrics.horizontalAdvance(value), baseline, value);
    const QString unit = QStringLiteral("meq/L");
    painter.drawText(2 * (W / 2) - metrics.horizontalAdvance(unit) / 2, baseline, unit);

    // Text is placed by its baseline, so half a line height lower brings it about level with its
    // vertex.
    const int m = metrics.height() / 2;
    const auto before = [&](const QString& text, const QPoint& p) {
        // Ends the text one blank to the left of the point; the right-hand labels start one blank
        // after theirs.
        painter.drawText(p.x() - metrics.horizontalAdvance(text + QLatin1Char(' ')), p.y() + m, text);
    };
    const auto after = [&](const QString& text, const QPoint& p) {
        painter.drawText(p.x() + metrics.horizontalAdvance(QLatin1Char(' ')), p.y() + m, text);
    };
    before(QStringLiteral("Na + K"), naK);
    before(QStringLiteral("Ca"), ca);
    before(QStringLiteral("Mg"), mg);
    after(QStringLiteral("Cl"), cl);
    after(QStringLiteral("HCO3"), hco3);
    after(QStringLiteral("SO4"), so4);

    const int bar = 2 * h - 28;
    painter.drawLine(8, bar, E, bar);
    painter.drawLine(8, bar, 8, bar - 4);
    painter.drawLine(E, bar, E, bar - 4);
    // The centre line is painted after the pattern so that it stays visible on top of the colour.
    painter.drawLine(W, bar, W, 64);
    // The painter has to finish before the pixmap is converted.
    painter.end();
    return pixmap.toImage();
}

void XStiffItem::DrawOnMapLegend()
{
    if (!m_stiff)
        return;
    // The picture is a snapshot: a later change of name, colour, width, size or shape shows only
    // after this runs again.
    m_stiff->legend.image =
        PaintLegend(m_stiff->name, m_stiff->color, m_stiff->legend.width, m_stiff->sizeIndex, m_stiff->shapeIndex);
}

void XStiffItem::CreateOnMapLegend()
{
    // A legend 0 wide (only a stored one can be) has no picture to show.
    if (!m_stiff || m_stiff->legend.width <= 0) {
        DeleteOnMapLegend(true);
        return;
    }
    XObjectItem::CreateOnMapLegend();
    // The widget is tested after the base call, which may leave none.
    if (m_logoWidget)
        m_logoWidget->ResizableOff();
}

// --- Shapefile ----------------------------------------------------------------

QList<XShapefileWriter::Field> XStiffItem::ShapefileFields()
{
    using Type = XShapefileWriter::FieldType;
    // The order here is that of the values in WriteShapefile, 29 in all. A field added, moved or
    // dropped in one list needs the same in the other, or values land in the wrong columns.
    QList<XShapefileWriter::Field> fields{{QStringLiteral("StationID"), Type::String, 10},
                                          {QStringLiteral("Name"), Type::String, 255},
                                          {QStringLiteral("SampleID"), Type::String, 10},
                                          {QStringLiteral("SampleDT"), Type::String, 20},
                                          {QStringLiteral("Conc_unit"), Type::String, 10}};
    for (const char* name : {"Ca", "Mg", "K", "Na", "CACO3", "CO3", "HCO3", "SO4", "Cl", "Silica", "F", "TDS"})
        fields.append({QLatin1String(name), Type::Real, 0});
    fields.append({QStringLiteral("meq_unit"), Type::String, 10});
    for (const char* name :
         {"Ca_meq", "Mg_meq", "K_meq", "Na_meq", "CACO3_meq", "CO3_meq", "HCO3_meq", "SO4_meq", "Cl_meq"})
        fields.append({QLatin1String(name), Type::Real, 0});
    // The two checks are written as 1 for passed and 0 for failed.
    fields.append({QStringLiteral("IonBalance"), Type::Integer, 0});
    fields.append({QStringLiteral("TDSBalance"), Type::Integer, 0});
    return fields;
}

bool XStiffItem::WriteShapefile(const ZStiff& stiff, const QString& path, double unitsPerPixel,
                                const QString& projectionFile)
{
    using S = SampleResultForStiffDiagram;
    XShapefileWriter writer(path);
    // If opening fails the loop is skipped, but the failure still goes to Finish.
    XShapefileWriter::Failure failure =
        writer.Open(QStringLiteral("station"), XShapefileWriter::Geometry::Polygon, ShapefileFields());
    if (failure == XShapefileWriter::Failure::None) {
        // The minimum is 0.5 here instead of the map's 0.1: at 0.2 units per pixel the exported
        // polygons are 2.5 times as large as those on screen.
        const VStiff::Scale k = VStiff::ScaleAt(unitsPerPixel, stiff.sizeIndex, stiff.shapeIndex, 0.5);
        // The stations and samples the map draws, whatever the view.
        for (int i : stiff.ShownSamples()) {
            const S& s = stiff.samples.at(i);
            double xy[12];
            VStiff::Vertices(s, k, xy);
            QList<ZPoint2D> ring;
            // Seven points, the first repeated to close the ring. The vertices run clockwise, as
            // the outer ring of a shapefile polygon does.
            for (int v : {0, 1, 2, 3, 4, 5, 0})
                ring << ZPoint2D(xy[2 * v], xy[2 * v + 1]);
            // Concentrations go out as stored, so a sample without a measured TDS has -1 in that
            // column.
            const QVariantList values{
                QString::number(s.stationId),
                s.stationName,
                QString::number(s.sampleId),
                XUtility::SecondsToDateTime(s.sampleDate).toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")),
                QStringLiteral("mg/L"),
                s.calcium,
                s.magnesium,
                s.potassium,
                s.sodium,
                s.alkalinity,
                s.carbonate,
                s.bicarbonate,
                s.sulfate,
                s.chloride,
                s.silica,
                s.fluoride,
                s.tds,
                QStringLiteral("meq/L"),
                S::CalciumMeq(s.calcium),
                S::MagnesiumMeq(s.magnesium),
                S::PotassiumMeq(s.potassium),
                S::SodiumMeq(s.sodium),
                S::AlkalinityMeq(s.alkalinity),
                S::CarbonateMeq(s.carbonate),
                S::BicarbonateMeq(s.bicarbonate),
                S::SulfateMeq(s.sulfate),
                S::ChlorideMeq(s.chloride),
                s.ionBalanceOk ? 1 : 0,
                s.tdsBalanceOk ? 1 : 0};
            // The first polygon that cannot be added ends the export, and the reason is passed on
            // to Finish.
            if (!writer.AddPolygon(ring, values)) {
                failure = XShapefileWriter::Failure::Feature;
                break;
            }
        }
    }
    return XSiteShapefileExport::Finish(writer, failure, projectionFile, XTreeState::Current().AppTitle());
}

void XStiffItem::ExportToShapefile()
{
    const QString path = XSiteShapefileExport::AskFileName(XTreeState::Current().MainWindow());
    // An empty name means no file was chosen, so nothing is written.
    if (path.isEmpty() || !m_stiff)
        return;
    XCanvas3D* canvas = XMapState::Get()->canvas;
    // The polygons' ground size follows the zoom at the moment of export: at 10 units per pixel
    // they are ten times as large as at 1, the value used when there is no canvas.
    WriteShapefile(*m_stiff, path, canvas ? canvas->WorldUnitsPerPixel(0) : 1.0);
}
