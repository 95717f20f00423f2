#pragma once
// Base of the folders that hold a kind's site collections (Wells, Surface
// Water Stations, Weather Stations): a remembered folder whose expanded and
// checked states live in the kind's state across document loads (the kind
// says where), restored with notification so that the map follows.

#include "tree/xrememberedfolder.h"

class XSiteFolder : public XRememberedFolder
{
    Q_OBJECT
public:
    ~XSiteFolder() override;

protected:
    XSiteFolder(XFolder* parent, const QString& name);
    XSiteFolder(XObjectList* tree, const QString& name);

    // Where the kind's remembered flags live.
    bool& RememberedExpanded() override = 0;
    bool& RememberedChecked() override = 0;
};
