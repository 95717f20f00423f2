/*
 * Links a legend check box to the first entry of the layer's visible list. SyncCheckState carries
 * the flag to the box and SetVisible carries the box back to the flag, with the ready state
 * deciding whether the layer is redrawn. The two derived classes supply just a caption and an
 * icon.
 */
#include "layers/geotracker/xgtlayersymbolchecklistitem.h"

#include "layers/common/xsitecollectionitem.h"
#include "layers/geotracker/gtparameters.h"

#include <QPixmap>

XGTLayerSymbolCheckListItem::XGTLayerSymbolCheckListItem(XSiteCollectionItem* owner, GTParameters* parameters,
                                                         const QString& text, const QString& icon)
    : XSiteSymbolCheckListItem(owner, text), m_parameters(parameters)
{
    setData(0, Qt::DecorationRole, QPixmap(icon));
}

XGTLayerSymbolCheckListItem::~XGTLayerSymbolCheckListItem() = default;

void XGTLayerSymbolCheckListItem::SyncCheckState()
{
    // Ready is lowered first so that the SetVisible run by SetChecked returns before the rebuild;
    // otherwise merely loading the box would rebuild the layer.
    SetReady(false);
    if (m_parameters && OwnerStands())
        SetChecked(m_parameters->IsVisible(0), true);
    SetReady(true);
}

void XGTLayerSymbolCheckListItem::SetVisible(bool checked)
{
    if (!m_parameters || !OwnerStands())
        return;
    // An empty list has no index 0 to assign, so the first entry is appended; later entries are
    // left untouched.
    if (m_parameters->visible.isEmpty())
        m_parameters->visible << checked;
    else
        m_parameters->visible[0] = checked;
    if (!IsReady())
        return;
    m_owner->Rebuild(true);
    m_owner->UpdateCounts();
    m_owner->UpdateOnMapLegend();
}

XGTWellsSymbolCheckListItem::XGTWellsSymbolCheckListItem(XSiteCollectionItem* owner, GTParameters* parameters)
    : XGTLayerSymbolCheckListItem(owner, parameters, QStringLiteral("Monitoring Wells"),
                                  QStringLiteral(":/images/GeoTracker/monitoringwells.png"))
{
}

XGTUSTSymbolCheckListItem::XGTUSTSymbolCheckListItem(XSiteCollectionItem* owner, GTParameters* parameters)
    : XGTLayerSymbolCheckListItem(owner, parameters, QStringLiteral("Permitted UST"),
                                  QStringLiteral(":/images/GeoTracker/ust.png"))
{
}
