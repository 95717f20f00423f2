#pragma once
// The legend entry of one class of a Portal scatter map: the data maps'
// class entry (its check box switches the class on or off; armed, the map
// and its on-map legend follow).
//
// Library quillmere_wqpmaps.

#include "layers/shapefiles/xdmsymbolchecklistitem.h"

class XWQP_DMSymbolCheckListItem : public XDMSymbolCheckListItem
{
public:
    using XDMSymbolCheckListItem::XDMSymbolCheckListItem;
};
