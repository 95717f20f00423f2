#pragma once
// The legend entry of one EnviroStor site type: the type's name and a
// triangle in the type's colour.
//
// Library quillmere_geotracker.

#include "layers/geotracker/xcleanupsymbolchecklistitem.h"

#include <QPixmap>

class ESParameters;

class XESSymbolCheckListItem : public XCleanupSymbolCheckListItem
{
    Q_OBJECT
public:
    XESSymbolCheckListItem(int type, XSiteCollectionItem* owner, ESParameters* parameters, const QString& label);
    ~XESSymbolCheckListItem() override;

    // The entry's picture: a 17 by 15 white swatch with a black-outlined
    // triangle filled in the type's colour.
    static QPixmap Swatch(int type);
};
