/*
 * Starts a properties pane with the collection item it reads through.
 */
#include "layers/common/xsitepropertytable.h"

XSitePropertyTable::XSitePropertyTable(XSiteCollectionItem* item, QWidget* parent)
    : XPropertyTableWidget(parent), m_site(item)
{
}

XSitePropertyTable::~XSitePropertyTable() = default;
