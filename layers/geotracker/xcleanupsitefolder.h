#pragma once
// What the EnviroStor and GeoTracker site folders share: one pair of
// remembered expanded and checked flags for both (kept with the document's
// global data, so after a document is read both are open or both closed, as
// either set them last), the folder menu of every site collection, and the
// new layer's steps: the area dialog over an empty data object, then the
// item that loads the sites, kept only when it built.
//
// Library quillmere_geotracker.

#include "layers/common/xsitefolder.h"

#include <functional>

class XCleanupSiteDialog;
class XCleanupSiteItem;
class ZCleanupSiteData;

class XCleanupSiteFolder : public XSiteFolder
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 3010;
    ~XCleanupSiteFolder() override;

    int TypeId() override { return m_typeId; }

protected:
    XCleanupSiteFolder(XFolder* parent, const QString& name);
    // A folder of another type id that keeps its flags where place says.
    XCleanupSiteFolder(XFolder* parent, const QString& name, FlagPlace place, int typeId);

    // Runs the area dialog (main window as parent, non-modal) on the data
    // object; on OK the item is made and kept when it built. The dialog and
    // item come from the kind; the data object is deleted when no item takes
    // it.
    void AddLayer(ZCleanupSiteData* data, XCleanupSiteDialog* dialog,
                  const std::function<XCleanupSiteItem*(ZCleanupSiteData*)>& makeItem, const QString& logName);

private:
    int m_typeId = kTypeId;
};
