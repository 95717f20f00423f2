#pragma once
// What the two NWIS folders ("Wells" and "Stations" under "USGS - NWIS")
// share: the data-folder menu, the new collection made through the site
// search dialog (kept when its visual built; the prepared data object
// deleted when the dialog is cancelled), a time-period change passed on to
// the collections' open viewers, and the remembered expanded and checked
// states, which the layers' state keeps per folder.
//
// Library quillmere_nwis.

#include "layers/common/xsitefolder.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class XNWISItem;
class ZNWISData;

class XNWISCollectionFolder : public XSiteFolder
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 3013;
    ~XNWISCollectionFolder() override;

    int TypeId() override { return kTypeId; }
    void TimePeriodChanged(int timePeriodId) override;

    // The collections, in tree order.
    QList<XNWISItem*> Collections() const;

protected:
    XNWISCollectionFolder(XFolder* parent, const QString& name, bool wells);

    // Runs the search dialog (main window as parent, non-modal, titled) on
    // a new data object; on OK the kind's item is made of it and kept when
    // it built, with the log entry.
    void AddCollection(std::unique_ptr<ZNWISData> data, const QString& title,
                       const std::function<XNWISItem*(ZNWISData*)>& makeItem, const QString& logName);
};
