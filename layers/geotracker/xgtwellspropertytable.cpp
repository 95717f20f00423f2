/*
 * Fills two property panes and acts on clicks in them. ShowFeature turns the picked feature's text
 * into a number, which is a well id in the wells pane and a list position in the tanks pane, and
 * the rows are rebuilt from the layer's data object. The wells pane also queries for the site
 * behind the well's global id and adds the site rows when exactly one is found. CellClicked either
 * flips a section flag in the data object and hides or shows rows to match, or opens the link
 * LinkOfRow builds from the cells now in the table.
 */
#include "layers/geotracker/xgtwellspropertytable.h"

#include "data/xutility.h"
#include "layers/geotracker/xgeotrackerstate.h"
#include "layers/geotracker/xgtustitem.h"
#include "layers/geotracker/xgtwellitem.h"
#include "layers/geotracker/zgtust.h"
#include "layers/geotracker/zgtwells.h"
#include "service/xutility_service.h"

#include <QHeaderView>
#include <QPixmap>
#include <QUrl>

namespace {

// Rounds to six decimals and also prints six, so the column has a fixed width: 37.7749 becomes
// "37.774900".
QString Degrees(double value)
{
    return QString::number(XUtility::Round(value, 6), 'f', 6);
}

// Runs before the constructors connect sectionResized, so the width set here does not reach
// SectionResized. The table starts with no rows; the Show methods set the row count.
void SetUpColumns(QTableWidget* table)
{
    table->setColumnCount(2);
    table->setHorizontalHeaderLabels({QObject::tr("Property"), QObject::tr("Value")});
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    table->setColumnWidth(0, 130);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setRowCount(0);
}

// A section's rows shown or hidden as its flag says, the header marked.
void ShowSection(XPropertyTableWidget* table, int header, int last, bool open)
{
    // The header cell may not exist yet, in which case only the rows are changed.
    if (QTableWidgetItem* cell = table->item(header, 0))
        cell->setData(Qt::DecorationRole, QPixmap(open ? QStringLiteral(":/images/IndicatorOpen.png")
                                                       : QStringLiteral(":/images/IndicatorClose.png")));
    // last is inclusive, so callers pass the row count less one: for the well section rows 1 to 7
    // are changed and the site header at row 8 is left alone. The second test stops the loop early
    // when the table is shorter than the section.
    for (int r = header + 1; r <= last && r < table->rowCount(); ++r)
        table->setRowHidden(r, !open);
}

} // namespace

// --- Wells --------------------------------------------------------------------------

XGTWellsPropertyTable::XGTWellsPropertyTable(XGTWellItem* item, ZGTWells* data, QWidget* parent)
    : XSitePropertyTable(item, parent), m_data(data)
{
    SetUpColumns(this);
    // String-based connections are matched by signature at run time, so renaming CellClicked or
    // SectionResized, or changing their parameters, would still compile and only fail when the
    // pane is built.
    connect(this, SIGNAL(cellClicked(int, int)), this, SLOT(CellClicked(int, int)));
    connect(horizontalHeader(), SIGNAL(sectionResized(int, int, int)), this, SLOT(SectionResized()));
}

XGTWellsPropertyTable::~XGTWellsPropertyTable() = default;

// Returns null once m_site is null, even though m_data still holds its old address. Code that can
// run after the layer has gone must ask here instead of using m_data.
ZGTWells* XGTWellsPropertyTable::Data() const
{
    return m_site ? m_data : nullptr;
}

// Doubles each single quote so that the id stays one SQL literal: O'Neil is sent as 'O''Neil'.
QString XGTWellsPropertyTable::SiteIdSql(const QString& globalId)
{
    QString literal = globalId;
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("use [GeoTracker3]; select SiteID from site where GlobalID = '") + literal
           + QLatin1Char('\'');
}

// The text is remembered even when it is not a number; in that case the cells are emptied and the
// row count stays as it was.
void XGTWellsPropertyTable::ShowFeature(QString featureId)
{
    m_featureId = featureId;
    bool ok = false;
    const int id = featureId.toInt(&ok, 10);
    if (ok)
        ShowWell(id);
    else
        clearContents();
}

// Writes label and value as one row, with the zoom icon in the value cell when link is true. The
// icon is only a mark: which rows open something is decided by row number in CellClicked.
void XGTWellsPropertyTable::SetRow(int row, const QString& label, const QString& value, bool visible,
                                   const QString& toolTip, bool link)
{
    SetSectionLabel(row, label, visible);
    QPixmap zoom(QStringLiteral(":/images/zoomto.png"));
    SetCell(row, 1, value, visible, link ? &zoom : nullptr);
    if (!toolTip.isEmpty()) {
        // The same tooltip on label and value.
        for (int column : {0, 1})
            if (QTableWidgetItem* cell = item(row, column))
                cell->setToolTip(toolTip);
    }
}

// The cells are emptied first, so each early return leaves an empty pane instead of the previous
// well. LinkOfRow then finds no name or site cell and gives no link, although m_globalID still
// holds the earlier id.
void XGTWellsPropertyTable::ShowWell(int wellId)
{
    clearContents();
    ZGTWells* data = Data();
    if (!data)
        return;
    // The map is keyed by the plain decimal form of the id, so a picked "007" is parsed to 7 and
    // looked up as "7".
    const auto it = data->Wells.constFind(QString::number(wellId));
    if (it == data->Wells.constEnd())
        return;
    m_globalID = it->GlobalID;
    m_wellName = it->WellName;
    m_county = it->County;
    // Only a single result row identifies the site. With none or several siteId stays 0 and the
    // pane ends after the well section; a result that is not a number also gives 0, and the site
    // rows then stay empty.
    const QStringList rows = XUtility::GetContent(SiteIdSql(m_globalID), 1, true);
    int siteId = 0;
    if (rows.size() == 1)
        siteId = rows.first().trimmed().toInt();
    // 8 rows hold the well section alone, 25 hold both sections. The count has to be set before
    // the rows are written, because a cell outside the table cannot be stored.
    setRowCount(rows.size() == 1 ? SiteRows : WellRows);
    // clearContents removes cells but not spans, so those of the previous feature are dropped
    // separately before the headers are written.
    clearSpans();

    const bool well = data->wellSectionOpen;
    SetSectionHeader(WellHeader, tr("Monitoring Well"));
    SetRow(NameRow, tr("Field Point Name"), m_wellName, well, QString(), true);
    SetRow(2, tr("County"), m_county, well);
    SetRow(3, tr("Latitude"), Degrees(it->Latitude), well);
    SetRow(4, tr("Longitude"), Degrees(it->Longitude), well);
    SetRow(5, tr("Value Count (WL)"), QString::number(it->WLCount), well);
    SetRow(6, tr("Value Count (WQ)"), QString::number(it->WQCount), well);
    SetRow(7, tr("Last Monitoring Data Update "), it->LastUpdate, well);
    ShowSection(this, WellHeader, WellRows - 1, well);
    // Folding follows only when the details arrived, since otherwise there is no site header to
    // mark.
    if (siteId >= 1 && ShowSiteDetails(siteId))
        ShowSection(this, SiteHeader, SiteRows - 1, data->siteDataSectionOpen);
}

// Asks for the details before writing a cell, so a failed call leaves no half-filled section.
// Reads m_data directly, which relies on ShowWell having checked Data() just before.
bool XGTWellsPropertyTable::ShowSiteDetails(int siteId)
{
    GeoTrackerSiteDetails d;
    if (!XGeoTrackerState::Current().SiteDetails(siteId, &d))
        return false;
    const bool open = m_data->siteDataSectionOpen;
    SetSectionHeader(SiteHeader, tr("Site Data"));
    SetRow(GlobalIDRow, tr("Global ID"), m_globalID, open, tr("The unique identifier for the facility or site."), true);
    SetRow(10, tr("Business Name"), d.businessName, open, tr("The facility name of the site."));
    SetRow(11, tr("Latitude"), Degrees(d.latitude), open);
    SetRow(12, tr("Longitude"), Degrees(d.longitude), open);
    SetRow(13, tr("CaseType"), d.caseType, open, tr("The type of site."));
    SetRow(14, tr("Status"), d.status, open, tr("The most recent status of the site."));
    SetRow(15, tr("Status Date"), d.statusDate, open, tr("The date of the most recent status of the site."));
    SetRow(16, tr("CUF Case"), d.cufCase, open, tr("Is the site linked to a Cleanup Fund SCUFIIS case?"));
    SetRow(17, tr("Lead Agency"), d.leadAgency, open, tr("The name of the lead agency for the site."));
    SetRow(18, tr("Case Worker"), d.caseWorker, open, tr("The name of the lead agency caseworker for the site."));
    SetRow(19, tr("Local Agency"), d.localAgency, open, tr("The local agency for the site."));
    SetRow(20, tr("RB Case Number"), d.rbCaseNumber, open, tr("The Regional Water Board case number for the site."));
    SetRow(21, tr("LOC Case Number"), d.locCaseNumber, open, tr("The Local Agency case number for the site."));
    SetRow(22, tr("Potential Contaminants of Concern"), d.coc, open);
    SetRow(23, tr("Potential Media of Concern"), d.mediaAffected, open);
    SetRow(24, tr("Last Update"), d.lastUpdate, open, tr("The last update date of this record on QMMS"));
    return true;
}

// Builds the address from the text shown in the cells, so it always belongs to the well on
// display. simplified() strips outer white space and reduces inner runs to one space before the
// text goes into the link.
QString XGTWellsPropertyTable::LinkOfRow(int row) const
{
    const QTableWidgetItem* site = item(GlobalIDRow, 1);
    // Without the site's row the well's own global id stands in.
    const QString globalId = (site && !site->text().isEmpty() ? site->text() : m_globalID).simplified();
    if (row == NameRow && item(NameRow, 1))
        return ZGTWells::WellLink(globalId, item(NameRow, 1)->text().simplified());
    if (row == GlobalIDRow && site)
        return XGeoTrackerState::Current().ProfileLink(XGeoTrackerState::GeoTracker, globalId);
    return QString();
}

// A click in column 0 folds a section and a click in column 1 opens a link. IsSectionHeader is
// asked as well as the row number because row 8 exists without a header when the site details did
// not arrive.
void XGTWellsPropertyTable::CellClicked(int row, int column)
{
    ZGTWells* data = Data();
    if (!data)
        return;
    if (column == 0 && row == WellHeader && IsSectionHeader(row)) {
        // The flag is changed in the layer's data object first and the rows are then set from it,
        // so the next pick draws the section in the same state.
        data->wellSectionOpen = !data->wellSectionOpen;
        ShowSection(this, WellHeader, WellRows - 1, data->wellSectionOpen);
    } else if (column == 0 && row == SiteHeader && IsSectionHeader(row)) {
        data->siteDataSectionOpen = !data->siteDataSectionOpen;
        ShowSection(this, SiteHeader, SiteRows - 1, data->siteDataSectionOpen);
    } else if (column == 1 && (row == NameRow || row == GlobalIDRow)) {
        // Strictly parsed: the values go in encoded, and only a web address
        // of the register opens.
        const QUrl link = XGeoTrackerState::CheckedUrl(LinkOfRow(row));
        // LinkOfRow gives an empty string when the cell is missing; only an address that comes
        // back valid from the check is opened.
        if (link.isValid())
            XGeoTrackerState::Current().OpenUrl(link);
    }
}

// --- Tanks --------------------------------------------------------------------------

XGTUSTPropertyTable::XGTUSTPropertyTable(XGTUSTItem* item, ZGTUST* data, QWidget* parent)
    : XSitePropertyTable(item, parent), m_data(data)
{
    SetUpColumns(this);
    connect(this, SIGNAL(cellClicked(int, int)), this, SLOT(CellClicked(int, int)));
    connect(horizontalHeader(), SIGNAL(sectionResized(int, int, int)), this, SLOT(SectionResized()));
}

XGTUSTPropertyTable::~XGTUSTPropertyTable() = default;

ZGTUST* XGTUSTPropertyTable::Data() const
{
    return m_site ? m_data : nullptr;
}

// Text that is not a number becomes -1, which ShowSite treats as an unknown facility.
void XGTUSTPropertyTable::ShowFeature(QString featureId)
{
    m_featureId = featureId;
    bool ok = false;
    const int index = featureId.toInt(&ok, 10);
    ShowSite(ok ? index : -1);
}

// Labels are written for an unknown index too, so the pane keeps its ten rows with blank values.
// Only a missing layer leaves the whole table empty.
void XGTUSTPropertyTable::ShowSite(int index)
{
    clearContents();
    clearSpans();
    setRowCount(Rows);
    ZGTUST* data = Data();
    if (!data)
        return;
    const bool open = data->siteDataSectionOpen;
    const bool known = index >= 0 && index < data->USTs.size();
    const GTUSTRecord tank = known ? data->USTs.at(index) : GTUSTRecord();
    // Blanks the values of an unknown facility. Without it Degrees would print digits for the
    // default record's coordinates.
    const auto value = [known](const QString& text) { return known ? text : QString(); };
    SetSectionHeader(SiteHeader, tr("Site Data"));
    const QStringList labels{tr("GlobalID"), tr("Business Name"), tr("Address"), tr("Zip"), tr("City"),
                             tr("Latitude"), tr("Longitude"), tr("Permitting Agency"), tr("Last Update")};
    // Must keep the length and order of labels, as both are read with the same index. Row 0 is the
    // header, so entry 5, the latitude, lands in row 6, and nine entries plus the header make up
    // Rows.
    const QStringList values{tank.GlobalID, tank.BusinessName, tank.Address, tank.Zip, tank.City,
                             Degrees(tank.Latitude), Degrees(tank.Longitude), tank.PermittingAgency, tank.LastUpdate};
    for (int i = 0; i < labels.size(); ++i) {
        SetSectionLabel(i + 1, labels[i], open);
        SetCell(i + 1, 1, value(values[i]), open, nullptr);
    }
    ShowSection(this, SiteHeader, Rows - 1, open);
}

// The section header is the only cell that reacts here; the tank pane has no links.
void XGTUSTPropertyTable::CellClicked(int row, int column)
{
    ZGTUST* data = Data();
    if (!data || column != 0 || row != SiteHeader || !IsSectionHeader(row))
        return;
    data->siteDataSectionOpen = !data->siteDataSectionOpen;
    ShowSection(this, SiteHeader, Rows - 1, data->siteDataSectionOpen);
}
