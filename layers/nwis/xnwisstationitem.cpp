/*
 * Sets up the tree item of a station collection, either as a new collection or from restored data,
 * and supplies the texts of its kind.
 */
#include "layers/nwis/xnwisstationitem.h"

#include "layers/nwis/znwisstationdata.h"

XNWISStationItem::XNWISStationItem(XFolder* folder, ZNWISStationData* data, QString base) : XNWISItem(folder, base)
{
    NewCollection(data, base, ZNWISData::Stations);
}

// The unnamed flag is not read; it only tells this constructor from the one for new collections.
XNWISStationItem::XNWISStationItem(XFolder* folder, ZNWISStationData* restored, QString text, bool)
    : XNWISItem(folder, text)
{
    RestoreCollection(restored);
}

XNWISStationItem::~XNWISStationItem() = default;

const XNWISItem::Texts& XNWISStationItem::KindTexts() const
{
    // Static because a reference to it is returned.
    static const Texts texts{"Station",
                             "Stations",
                             "Stations",
                             ":/images/NWIS/usgs_flow.png",
                             "Stream Flow Time Series [",
                             "XNWISStationItem::DisplayData",
                             "Stream Flow Time Series"};
    return texts;
}

void XNWISStationItem::DisplayData()
{
    ShowViewer();
}
