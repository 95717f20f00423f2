/*
 * Shows one site's properties as rows under a "Site Data" header that folds them away. ShowFeature
 * turns the feature id into a site index and calls ShowRecord; StartRows then lays out the empty
 * table and its header, and SetRow fills a row. CellClicked folds the section or opens the site's
 * profile page. The open state lives in the layer's data object, so it carries over from one site
 * to the next.
 */
#include "layers/geotracker/xcleanupsitepropertytable.h"

#include "data/xutility.h"
#include "layers/geotracker/zcleanupsitedata.h"
#include "tree/xpropertytablecells.h"

#include <QColor>
#include <QPixmap>

XCleanupSitePropertyTable::XCleanupSitePropertyTable(XSiteCollectionItem* item, ZCleanupSiteData* data,
                                                     XGeoTrackerState::Register which, QWidget* parent)
    : XSitePropertyTable(item, parent), m_data(data), m_register(which)
{
    SetUpTable(0, tr("Property"), tr("Value"));
    FinishTable();
}

XCleanupSitePropertyTable::~XCleanupSitePropertyTable() = default;

ZCleanupSiteData* XCleanupSitePropertyTable::Data() const
{
    // m_data is handed out only while m_site is set, so the code here asks Data() instead of using
    // m_data, and allows for null.
    return m_site ? m_data : nullptr;
}

void XCleanupSitePropertyTable::ShowFeature(QString featureId)
{
    m_featureId = featureId;
    bool ok = false;
    // The id is a list index in decimal text, so " 12 " gives 12; text that is no number empties
    // the table.
    const int site = featureId.trimmed().toInt(&ok, 10);
    if (ok && Data()) {
        ShowRecord(site);
        return;
    }
    clearContents();
    setRowCount(0);
}

void XCleanupSitePropertyTable::StartRows(int rows)
{
    // The previous site's cells go before the new ones are written.
    clearContents();
    // clearContents() leaves spans in place, so the old header's span is removed separately.
    clearSpans();
    setRowCount(0);
    if (rows <= 0)
        return;
    setRowCount(rows);
    const bool open = Data() && Data()->siteDataSectionOpen;
    QPixmap marker(open ? QStringLiteral(":/images/IndicatorOpen.png") : QStringLiteral(":/images/IndicatorClose.png"));
    SetCell(SiteDataRow, 0, tr("Site Data"), true, &marker);
    // The span below hides this cell, but it must exist because the loop calls item() on both
    // columns.
    SetCell(SiteDataRow, 1, QString(), true, nullptr);
    for (int column = 0; column < 2; ++column)
        item(SiteDataRow, column)->setBackground(QColor(240, 240, 240));
    setSpan(SiteDataRow, 0, 1, 2);
}

void XCleanupSitePropertyTable::SetRow(int row, const QString& label, const QString& value, const QString& toolTip,
                                       QPixmap* valueIcon)
{
    const bool open = Data() && Data()->siteDataSectionOpen;
    QPixmap nothing(QStringLiteral(":/images/IndicatorNothing.png"));
    if (toolTip.isEmpty()) {
        SetCell(row, 0, label, open, &nothing);
        SetCell(row, 1, value, open, valueIcon);
    } else {
        XPropertyTableCells::SetItemWithToolTip(this, row, 0, label, open, toolTip, &nothing);
        XPropertyTableCells::SetItemWithToolTip(this, row, 1, value, open, toolTip, valueIcon);
    }
}

QString XCleanupSitePropertyTable::Degrees(double value)
{
    // Rounded and padded to six places: -121.5 gives "-121.500000".
    return QString::number(XUtility::Round(value, 6), 'f', 6);
}

QUrl XCleanupSitePropertyTable::ProfileUrl(XGeoTrackerState::Register which, const QString& globalId)
{
    const QString id = globalId.simplified();
    // An empty QUrl is not valid, so a click on a blank id opens nothing.
    if (id.isEmpty())
        return QUrl();
    // The id goes in encoded, so nothing it holds can change the address
    // beyond the value of "global_id".
    return XGeoTrackerState::CheckedUrl(XGeoTrackerState::Current().ProfileLink(which, id));
}

void XCleanupSitePropertyTable::CellClicked(int row, int column)
{
    ZCleanupSiteData* data = Data();
    if (!data || rowCount() == 0)
        return;
    if (row == SiteDataRow && column == 0) {
        data->siteDataSectionOpen = !data->siteDataSectionOpen;
        const bool open = data->siteDataSectionOpen;
        if (QTableWidgetItem* header = item(SiteDataRow, 0))
            header->setData(Qt::DecorationRole, QPixmap(open ? QStringLiteral(":/images/IndicatorOpen.png")
                                                             : QStringLiteral(":/images/IndicatorClose.png")));
        // Rows are hidden, not removed, so opening the section again needs no refill.
        for (int r = SiteDataRow + 1; r < rowCount(); ++r)
            setRowHidden(r, !open);
        return;
    }
    if (row == GlobalIDRow && column == 1) {
        // The id is read back from the cell's text, so this row's value must be the bare id with
        // nothing added.
        const QTableWidgetItem* cell = item(row, column);
        const QUrl url = ProfileUrl(m_register, cell ? cell->text() : QString());
        if (url.isValid())
            XGeoTrackerState::Current().OpenUrl(url);
    }
}
