/*
 * Draws the sites of a cleanup layer and answers picks on them, leaving to the subclass where a
 * site is, which group it is in and how a group looks. Refresh clears the symbols and lets
 * BuildGroups sort the sites and build labels and squares group by group. A site is known by its
 * index in the list, passed as decimal text: BuildGroups hands it to the squares, GetFeatureID
 * gives it back, and the highlight and label methods parse it again.
 */
#include "layers/geotracker/vcleanupsites.h"

#include "layers/geotracker/xgeotrackerstate.h"
#include "layers/geotracker/zcleanupsitedata.h"
#include "map/xbitmapfont.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "map/zpoint3d.h"
#include "tree/xobjectitem.h"
#include "tree/xpropertytablewidget.h"

#include <QHash>
#include <QStringList>
#include <QVector>

#include <algorithm>

namespace {
const double kWhite[3] = {1.0, 1.0, 1.0};
const double kYellow[3] = {1.0, 1.0, 0.0};
const double kLabelColour[3] = {198.0 / 255.0, 1.0, 198.0 / 255.0};
} // namespace

VCleanupSites::VCleanupSites(XMapItem* item, ZCleanupSiteData* data) : VSiteVisual(data), m_data(data)
{
    SetOwnerItem(item);
}

VCleanupSites::~VCleanupSites() = default;

const double* VCleanupSites::LabelColour() const
{
    return kLabelColour;
}

double VCleanupSites::Depth() const
{
    // Layer 3 lies at -60; without data the depth is -20000.
    return double(float(-20.0 * (m_data ? m_data->layer : 1000)));
}

double VCleanupSites::UnitsPerPixel()
{
    return WorldUnitsPerPixel(Depth());
}

double VCleanupSites::Scale()
{
    return std::max(0.1, UnitsPerPixel());
}

double VCleanupSites::HalfSide()
{
    return SizeFactor() * Scale();
}

bool VCleanupSites::Refresh(bool render)
{
    ClearSymbols();
    if (!m_data)
        return true;
    // BuildGroups runs only from this callback, after the null check, so it and the subclass hooks
    // it calls use the data unchecked.
    XUtility::DrawOrClearPick(this, render, UnitsPerPixel() < kDrawingLimit, [this] {
        XMapState::WaitCursor wait;
        BuildGroups();
    });
    return true;
}

void VCleanupSites::BuildGroups()
{
    const double z = Depth();
    const double u = UnitsPerPixel();
    // Zoom tests use u, sizes the floored s: at 0.02 units a pixel and a size factor of 6 the half
    // side is 0.6, not 0.12.
    const double s = std::max(0.1, u);
    const double h = SizeFactor() * s;
    TakeViewExtent();
    const bool labels = m_data->labelField > 0 && (m_data->labelDisplay == 2 || (m_data->labelDisplay == 1 && u < kZoomedInLabels));

    // Every site into its group in one pass.
    const QList<Group> groups = Groups();
    // Group ids may have gaps, as hidden types are left out, so each id maps to its place in the
    // list. With ids 0 and 2 the places are 0 and 1, and a site of group 1 finds -1.
    QHash<int, int> slot;
    for (int g = 0; g < groups.size(); ++g)
        slot.insert(groups[g].id, g);
    QVector<QStringList> ids(groups.size());
    QVector<QVector<double>> centres(groups.size());
    QVector<QStringList> texts(groups.size());
    QVector<QList<ZPoint3D>> places(groups.size());
    const int n = SiteCount();
    for (int i = 0; i < n; ++i) {
        double x = 0, y = 0;
        Position(i, &x, &y);
        const bool outOfView = !InView(x, y);
        const int g = outOfView ? -1 : slot.value(GroupOf(i), -1);
        // Set for skipped sites too, so that no flag of an earlier refresh survives.
        SetScratch(i, outOfView, g >= 0);
        if (g < 0)
            continue;
        ids[g] << QString::number(i);
        centres[g] << x << y;
        if (labels) {
            texts[g] << LabelText(i);
            places[g] << ZPoint3D(x + h, y, z);
        }
    }

    const XGeoTrackerState& state = XGeoTrackerState::Current();
    const XBitmapFont* font = state.LabelFont();
    for (int g = 0; g < groups.size(); ++g) {
        if (ids[g].isEmpty())
            continue;
        if (labels && font)
            AddTextLabels(m_collections[3], texts[g], places[g], s, *font, FontTexture(state.LabelFontImage()),
                          LabelColour(), m_data->opacity / 100.0);
        AddClassSquares(groups[g].id, ids[g], centres[g], z, h, groups[g].texture, groups[g].colour, m_data->opacity,
                        false);
    }
}

QString VCleanupSites::GetFeatureID(vtkProp* prop, int cellId)
{
    return SiteOfCell(prop, cellId);
}

void VCleanupSites::HighlightFeature(QString featureId, bool render)
{
    bool ok = false;
    const int site = featureId.toInt(&ok, 10);
    // Text that is no decimal number, or an index outside the present list, marks nothing.
    if (!m_data || !ok || site < 0 || site >= SiteCount())
        return;
    double x = 0, y = 0;
    Position(site, &x, &y);
    MarkSite(true, ZPoint3D(x, y, Depth()), PickHalfSide(Scale()),
             Texture(XGeoTrackerState::Current().PickMarkerImage()), kWhite, 0.95, render);
}

bool VCleanupSites::ShowFeatureLabel(QString featureId)
{
    ClearSiteLabel();
    if (!m_data || m_data->labelDisplay == 3)
        return false;
    bool ok = false;
    const int site = featureId.toInt(&ok, 10);
    const XGeoTrackerState& state = XGeoTrackerState::Current();
    const XBitmapFont* font = state.LabelFont();
    const QString text = ok && site >= 0 && site < SiteCount() ? LabelText(site) : QString();
    if (text.isEmpty() || !font) {
        // The former label was cleared above, so the canvas is drawn again even though no new one
        // follows.
        RenderCanvas(MainRenderer());
        return false;
    }
    double x = 0, y = 0;
    Position(site, &x, &y);
    const double u = UnitsPerPixel();
    const double s = std::max(0.1, u);
    return LabelSite(text, ZPoint3D(x + HoverOffset(u, s), y + 10 * s, Depth()), s, *font,
                     FontTexture(state.LabelFontImage()), kYellow, m_data->opacity / 100.0, true);
}

void VCleanupSites::ShowFeatureProperties(QString featureId)
{
    // The cast gives null for a missing owner as well as for another kind of item, and then
    // nothing is shown.
    auto* owner = dynamic_cast<XObjectItem*>(GetOwnerItem());
    if (owner && owner->PropertyPane())
        owner->PropertyPane()->ShowFeature(featureId);
}
