#pragma once
// The Properties pane of a Portal site collection: the "Site Data" section
// over the attributes of the site last picked, folding on its header with
// the state kept in the collection.
//
// Library quillmere_wqp.

#include "layers/common/xsitepropertytable.h"

class XNWQMCSiteItem;
class ZNWQMCData;

class XNWQMCPropertyTable : public XSitePropertyTable
{
    Q_OBJECT
public:
    static constexpr int kRowCount = 9;

    XNWQMCPropertyTable(XNWQMCSiteItem* item, QWidget* parent);
    ~XNWQMCPropertyTable() override;

    // The pane's rows for one site; empty rows for an id the collection
    // does not hold.
    void ShowSite(QString siteId);
    // A site pane shows what ShowSite gave it.
    void ShowFeature(QString) override {}
    void Refresh() override {}

public slots:
    void CellClicked(int row, int column) override;

private:
    ZNWQMCData* Data() const;
    void FillHeader();

    XNWQMCSiteItem* m_item;
};
