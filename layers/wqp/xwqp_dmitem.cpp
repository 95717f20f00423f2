#include "layers/wqp/xwqp_dmitem.h"

#include "data/xmessagesink.h"
#include "layers/common/xsiteselection.h"
#include "layers/common/xsiteshapefileexport.h"
#include "layers/shapefiles/xdmitem.h"
#include "layers/wqp/vwqp_dm.h"
#include "layers/wqp/xwqp_dmfolder.h"
#include "layers/wqp/xwqp_dmpropertytable.h"
#include "layers/wqp/xwqp_dmsettingtable.h"
#include "layers/wqp/xwqp_dmsymbolchecklistitem.h"
#include "layers/wqp/zwqp_dm.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "tree/xchildentries.h"
#include "tree/xtreestate.h"

#include <QDebug>
#include <QMenu>

XWQP_DMItem::XWQP_DMItem(XWQP_DMFolder* folder, ZWQP_DM* data)
    : XSiteCollectionItem(folder, QStringLiteral("WQP Scatter Map"), 0), m_folder(folder), m_map(data)
{
    if (!TakeData(data))
        return;
    data->name = UniqueName(folder ? folder->OtherChildNames(this) : QStringList(), data->analyte, 1);
    BuildNewCollection([data] {
        if (!data->LoadData() || data->records.isEmpty())
            return false;
        data->classification.Classify();
        return true;
    });
    if (data->records.isEmpty())
        XMessageSink::Show(XMessageSink::Warning,
                           tr("Could not find any data within the selected area and time period."),
                           XTreeState::Current().AppTitle());
}

XWQP_DMItem::XWQP_DMItem(XWQP_DMFolder* folder, ZWQP_DM* restored, bool)
    : XSiteCollectionItem(folder, QStringLiteral("WQP Scatter Map"), 0), m_folder(folder), m_map(restored)
{
    if (!TakeRestoredData(restored))
        return;
    // The document keeps the results and statistics: nothing is asked.
    BuildRestoredCollection(true);
}

XWQP_DMItem::~XWQP_DMItem()
{
    if (auto* pane = qobject_cast<XWQP_DMPropertyTable*>(PropertyPane()))
        pane->Orphan();
    if (auto* pane = qobject_cast<XWQP_DMSettingTable*>(SettingPane()))
        pane->Orphan();
    BeginTeardown();
}

void XWQP_DMItem::MakeSiteVisual()
{
    SetVisual(std::make_unique<VWQP_DM>(this, m_map));
    m_visual = static_cast<VWQP_DM*>(Visual());
}

bool XWQP_DMItem::BuildSiteVisual()
{
    return m_visual && m_visual->Refresh(false);
}

XPropertyTableWidget* XWQP_DMItem::CreatePropertyPane(QWidget* dock)
{
    return new XWQP_DMPropertyTable(this, dock);
}

XPropertyTableWidget* XWQP_DMItem::CreateSettingPane(QWidget* dock)
{
    return new XWQP_DMSettingTable(this, dock);
}

void XWQP_DMItem::RemovePickHighlight(bool render)
{
    XUtility::RemovePickHighlight(render);
}

// --- Legend entries -------------------------------------------------------------

void XWQP_DMItem::BuildLegendChildren()
{
    if (!m_map)
        return;
    RemakeChildEntries(this, [this] {
        const QMultiMap<double, QColor>& classes = m_map->classification.Classes;
        int i = 0;
        for (auto lower = classes.cbegin(), upper = std::next(lower); lower != classes.cend() && upper != classes.cend();
             ++lower, ++upper, ++i) {
            // " lower to upper", as the data maps label a class of no
            // measured kind.
            auto* child = new XWQP_DMSymbolCheckListItem(i, this, XDMItem::ClassLabel(-1, lower.key(), upper.key()));
            child->setData(0, Qt::DecorationRole, XDMItem::ClassSwatch(lower.value()));
            child->UpdateCheckState();
            child->SetArmed(true);
        }
    });
}

void XWQP_DMItem::SetLegendChildChecked(QTreeWidgetItem* child, bool checked)
{
    auto* entry = dynamic_cast<XWQP_DMSymbolCheckListItem*>(child);
    if (!entry) {
        XSiteCollectionItem::SetLegendChildChecked(child, checked);
        return;
    }
    entry->SetArmed(false);
    entry->SetChecked(checked, true);
    entry->SetArmed(true);
}

void XWQP_DMItem::hideAllItems()
{
    XTreeState::Current().ClearPickedFeatureOf(m_visual, true);
    XSiteCollectionItem::hideAllItems();
}

// --- Menu ---------------------------------------------------------------------

QMenu* XWQP_DMItem::BuildItemMenu()
{
    auto* menu = new QMenu;
    AddMenuEntry(menu, "Show All Items", ":/images/show.png", this, SLOT(showAllItems()));
    AddMenuEntry(menu, "Hide All Items", ":/images/hide.png", this, SLOT(hideAllItems()));
    menu->addSeparator();
    AddMenuEntry(menu, "Export Data", ":/images/export.png", this, SLOT(ExportData()));
    AddMenuEntry(menu, "Export to Shapefile", ":/images/export.png", this, SLOT(ExportToShapefile()));
    menu->addSeparator();
    AddMenuEntry(menu, "Zoom to", ":/images/goto.png", this, SLOT(ZoomToAllDMs()));
    menu->addSeparator();
    AddTreeEntryTail(menu);
    return menu;
}

void XWQP_DMItem::ShowContextMenu()
{
    RunMenu(BuildItemMenu());
}

// --- Picks ------------------------------------------------------------------------

void XWQP_DMItem::FeaturePicked(QString recordNumber, int)
{
    XObjectItem::FeaturePicked(QString(), -1);
    qDebug().noquote() << QStringLiteral("XWQP_DMItem::FeaturePicked") << recordNumber;
    XMapState* map = XMapState::Get();
    map->pickedFeatureID = recordNumber;
    if (auto* pane = qobject_cast<XWQP_DMPropertyTable*>(PropertyPane()))
        pane->ShowPoint(recordNumber.toInt());
    map->pickedOwner = m_visual;
    XUtility::RemovePickHighlight(true);
    m_lastPicked = recordNumber;
    emit PointPickedSignal(map->pickedFeatureID);
}

QString XWQP_DMItem::PickedSiteId() const
{
    XMapState* map = XMapState::Get();
    if (!m_map || !m_visual || map->pickedOwner != m_visual)
        return QString();
    bool ok = false;
    const int i = map->pickedFeatureID.toInt(&ok);
    return ok && i >= 0 && i < m_map->records.size() ? m_map->records.at(i).siteIDText : QString();
}

int XWQP_DMItem::FollowPickedSite(const QString& siteId, bool firstWithoutPick)
{
    auto* pane = qobject_cast<XWQP_DMPropertyTable*>(PropertyPane());
    XMapState* map = XMapState::Get();
    int shown = -1;
    if (!siteId.isEmpty()) {
        for (int i = 0; i < m_map->records.size() && shown < 0; ++i)
            if (m_map->records.at(i).siteIDText == siteId)
                shown = i;
        if (shown < 0) {
            // The site has no statistics now: the pick goes.
            XTreeState::Current().ClearPickedFeatureOf(m_visual, true);
            m_lastPicked.clear();
            if (pane)
                pane->Clear();
            return -1;
        }
        map->pickedFeatureID = m_lastPicked = QString::number(shown);
        XUtility::RemovePickHighlight(true);
    } else if (firstWithoutPick && !m_map->records.isEmpty()) {
        shown = 0;
    }
    if (pane && shown >= 0)
        pane->ShowPoint(shown);
    return shown;
}

// --- Zoom and exports -------------------------------------------------------------

void XWQP_DMItem::ZoomToAllDMs()
{
    if (!m_map)
        return;
    XTreeState::Current().SetDocumentModified();
    if (m_map->records.isEmpty())
        return;
    ZoomToSites(
        [this](double scaleX, double scaleY, double* x, double* y, double* scale) {
            XSiteSelection::ZoomExtent extent;
            for (const DataMappingRecord& r : qAsConst(m_map->records))
                extent.Add(r.mapX, r.mapY);
            return extent.Zoom(scaleX, scaleY, x, y, scale);
        },
        QString());
}

void XWQP_DMItem::ExportData()
{
    if (m_map)
        m_map->ExportData();
}

QList<XShapefileWriter::Field> XWQP_DMItem::ShapefileFields()
{
    using Type = XShapefileWriter::FieldType;
    return {{QStringLiteral("SiteID"), Type::String, 100},   {QStringLiteral("SiteName"), Type::String, 100},
            {QStringLiteral("Latitude"), Type::Real, 0},     {QStringLiteral("Longitude"), Type::Real, 0},
            {QStringLiteral("Analyte"), Type::String, 100},  {QStringLiteral("Unit"), Type::String, 20},
            {QStringLiteral("Average"), Type::Real, 0},      {QStringLiteral("Max"), Type::Real, 0},
            {QStringLiteral("Min"), Type::Real, 0},          {QStringLiteral("nValues"), Type::Integer, 0},
            {QStringLiteral("Start"), Type::String, 10},     {QStringLiteral("End"), Type::String, 10}};
}

bool XWQP_DMItem::WriteShapefile(const ZWQP_DM& map, const QString& path, const QString& projectionFile)
{
    const QString start = map.startDate.date().toString(QStringLiteral("MM/dd/yyyy"));
    const QString end = map.endDate.date().toString(QStringLiteral("MM/dd/yyyy"));
    XShapefileWriter writer(path);
    XShapefileWriter::Failure failure =
        writer.Open(QStringLiteral("site"), XShapefileWriter::Geometry::Point, ShapefileFields());
    for (int i = 0; failure == XShapefileWriter::Failure::None && i < map.records.size(); ++i) {
        const DataMappingRecord& r = map.records.at(i);
        const QVariantList values{r.siteIDText, r.siteName,  r.latitude, r.longitude,  map.analyte, map.unit,
                                  r.average,    r.maximum,   r.minimum,  r.valueCount, start,       end};
        if (!writer.AddPoint(r.mapX, r.mapY, values))
            failure = XShapefileWriter::Failure::Feature;
    }
    return XSiteShapefileExport::Finish(writer, failure, projectionFile, XTreeState::Current().AppTitle());
}

void XWQP_DMItem::ExportToShapefile()
{
    if (!m_map)
        return;
    const QString path = XSiteShapefileExport::AskFileName(XTreeState::Current().MainWindow());
    if (path.isEmpty())
        return;
    WriteShapefile(*m_map, path);
}
