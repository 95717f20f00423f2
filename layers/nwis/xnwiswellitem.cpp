/*
 * Binds the shared NWIS collection item to wells, either starting a new collection or taking up a
 * restored one.
 */
#include "layers/nwis/xnwiswellitem.h"

#include "layers/nwis/znwiswelldata.h"

XNWISWellItem::XNWISWellItem(XFolder* folder, ZNWISWellData* data, QString base) : XNWISItem(folder, base)
{
    // Runs in this body and not in the base constructor, where a virtual KindTexts call would not
    // yet reach this class.
    NewCollection(data, base, ZNWISData::Wells);
}

// The unnamed bool just tells this overload from the one for new collections.
XNWISWellItem::XNWISWellItem(XFolder* folder, ZNWISWellData* restored, QString text, bool) : XNWISItem(folder, text)
{
    RestoreCollection(restored);
}

XNWISWellItem::~XNWISWellItem() = default;

const XNWISItem::Texts& XNWISWellItem::KindTexts() const
{
    static const Texts texts{"Well",
                             "Wells",
                             "Wells",
                             ":/images/NWIS/usgs_well.png",
                             "Groundwater Level Time Series [",
                             "XNWISWellItem::DisplayData",
                             "Groundwater Level Time Series"};
    return texts;
}

void XNWISWellItem::DisplayData()
{
    ShowViewer();
}
