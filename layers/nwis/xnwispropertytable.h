#pragma once
// The Properties pane of an NWIS collection: the "Site Data" section over the
// site last picked (name, number, latitude and longitude), folding on its
// header with the state kept in the collection. A click on the name opens
// the site's NWIS inventory page.
//
// Library quillmere_nwis.

#include "layers/common/xsitepropertytable.h"

class XNWISItem;
class ZNWISData;

class XNWISPropertyTable : public XSitePropertyTable
{
    Q_OBJECT
public:
    enum Row { HeaderRow, NameRow, SiteIdRow, LatitudeRow, LongitudeRow, RowCount };

    XNWISPropertyTable(XNWISItem* item, QWidget* parent);
    ~XNWISPropertyTable() override;

    // The rows of one site; the cells emptied for an id the collection does
    // not hold.
    void ShowSite(QString siteId);
    // The pane shows what ShowSite gave it.
    void ShowFeature(QString) override {}
    void Refresh() override {}

public slots:
    void CellClicked(int row, int column) override;

private:
    ZNWISData* Data() const;
    void FillHeader();

    XNWISItem* m_item;
};
