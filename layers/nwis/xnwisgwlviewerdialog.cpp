/*
 * Runs the time-series viewer of a collection: a control table of its selected sites, a chart of
 * their curves and a data table of the current site. A Kind supplies titles, parameters, plot and
 * models, so the same code serves levels and flows. A pick reaches FeaturePicked, which shows the
 * series the collection holds or asks the retriever for them; arrivals come in through
 * dataReceived. m_ready is lowered while the code itself changes the tables, so that handlers
 * testing it stay quiet, and m_built holds back cell edits and settings saves until the viewer
 * stands.
 */
#include "layers/nwis/xnwisgwlviewerdialog.h"

#include "charts/chartoptions.h"
#include "charts/hydrographoptiondialog.h"
#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtableview.h"
#include "charts/xtablewidget.h"
#include "charts/xviewersettings.h"
#include "data/book/book.h"
#include "data/book/sheet.h"
#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/common/xsiteviewerparts.h"
#include "layers/common/xsiteviewertable.h"
#include "layers/common/xsiteviewerworkbook.h"
#include "layers/nwis/nwisgwlmodel.h"
#include "layers/nwis/nwisgwlproxymodel.h"
#include "layers/nwis/nwissite.h"
#include "layers/nwis/nwistimeseries.h"
#include "layers/nwis/nwistimeseriesretriever.h"
#include "layers/nwis/xnwiscurve.h"
#include "layers/nwis/xnwisitem.h"
#include "layers/nwis/xnwisplot.h"
#include "layers/nwis/xnwisstate.h"
#include "layers/nwis/znwisdata.h"
#include "map/xmapstate.h"
#include "tree/xtreestate.h"

#include <qwt_symbol.h>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>

#include <cmath>

namespace {
void Modified()
{
    XTreeState::Current().SetDocumentModified();
}

QString Degrees(double value)
{
    // Rounded to six decimals and padded to as many, so 81.5 reads 81.500000.
    return QStringLiteral("%1").arg(XUtility::Round(value, 6), 0, 'f', 6);
}

bool Metric()
{
    // Only unit system 2 is metric; any other value takes the other units.
    return XNWISState::Current().UnitSystem() == 2;
}
} // namespace

const XNWISGWLViewerDialog::Kind& XNWISGWLViewerDialog::LevelKind()
{
    // The values are given by position and must keep the order of Kind's fields. The second text
    // of a parameter is the code stored with its combo entry, and one entry may hold several codes
    // joined by a comma, as the NGVD elevation does.
    static const Kind kind{
        NWISDisplayUnits::Level,
        QStringLiteral("NWIS Groundwater Level History"),
        QStringLiteral("Groundwater Level Time Series ["),
        QStringLiteral("XNWISWLViewerDialogGeometry"),
        QStringLiteral("Pick a well first!"),
        {{QStringLiteral("Depth from land surface to water level"), QStringLiteral("72019")},
         {QStringLiteral("Elevation above NGVD 1929"), QStringLiteral("72020,62610")},
         {QStringLiteral("Elevation above NAVD 1988"), QStringLiteral("62611")},
         {QStringLiteral("Elevation above Mean Sea Level"), QStringLiteral("72150")}},
        true,
        false,
        false,
        false,
        [](QWidget* parent, XObjectItem* item) -> XNWISPlot* { return new XNWISGWLPlot(parent, item); },
        [](QObject* parent) -> NWISSeriesModel* { return new NWISGWLModel(parent); },
        [](QObject* parent) -> QSortFilterProxyModel* { return new NWISGWLProxyModel(parent); }};
    return kind;
}

void XNWISGWLViewerDialog::Register()
{
    // The entry is assigned, so a repeated call just puts an equal factory in its place.
    XNWISItem::RegisteredViewer(ZNWISData::Wells) = [](QWidget* parent, XNWISItem* item, Qt::WindowFlags flags) {
        return new XNWISGWLViewerDialog(item, parent, flags);
    };
}

XNWISGWLViewerDialog::XNWISGWLViewerDialog(XObjectItem* owningItem, QWidget* parent, Qt::WindowFlags flags)
    : XNWISGWLViewerDialog(LevelKind(), owningItem, parent, flags)
{
}

XNWISGWLViewerDialog::XNWISGWLViewerDialog(const Kind& kind, XObjectItem* owningItem, QWidget* parent,
                                           Qt::WindowFlags flags)
    : XNWISViewer(owningItem, parent, flags), m_kind(kind), m_curves(this, kind.quantity)
{
    // Set ahead of Construct, because BuildViewer already restores the saved settings near its
    // end.
    setProperty("viewerSettingsGroup", kind.settingsGroup);
    Construct();
}

void XNWISGWLViewerDialog::Construct()
{
    BuildViewer();
    setWindowTitle(m_kind.constructionTitle);
    // The switch still holds its state and still reloads on a change; the
    // user just cannot reach it.
    if (!m_kind.showsManualSwitch)
        cbShowManualValues->hide();
    if (item) {
        // Any owner that reports picks the way the NWIS items do.
        if (item->metaObject()->indexOfSignal("FeaturePickedSignal(QString,int)") >= 0)
            connect(item, SIGNAL(FeaturePickedSignal(QString, int)), this, SLOT(FeaturePicked(QString, int)));
        XSiteViewerTable::ActivatesCollection(this, dynamic_cast<XSiteCollectionItem*>(item));
    }
    // The signal carries a site id, so dataReceived deals with each site as it arrives and need
    // not wait for a whole batch.
    if (collection && collection->Retriever)
        connect(collection->Retriever.get(), SIGNAL(DataAvailable(QString)), this, SLOT(dataReceived(QString)));
}

XNWISGWLViewerDialog::~XNWISGWLViewerDialog()
{
    // Comes first, while the splitter and the table headers it reads still exist.
    SaveGeometry();
    // A delayed row pick must not fire into a dialog that is being taken down.
    if (m_table)
        m_table->PickTimer()->stop();
    // The series belong to the collection and can outlive this dialog; a flag left true would
    // claim a curve that is gone.
    if (collection)
        for (const QSharedPointer<NWISTimeSeries>& s : qAsConst(collection->Series))
            if (s)
                s->Plotted = false;
    RemovePickedCurves();
    RemoveAllCurves();
}

QTimer* XNWISGWLViewerDialog::RowTimer() const
{
    return m_table ? m_table->PickTimer() : nullptr;
}

NWISDisplayUnits XNWISGWLViewerDialog::Units() const
{
    return NWISDisplayUnits::For(m_kind.quantity);
}

NWISSite* XNWISGWLViewerDialog::Site(const QString& id) const
{
    // Null stands for no collection, an empty id and an unknown id alike, so callers test one
    // pointer. It points into the collection's map and holds only until that site is removed.
    if (!collection || id.isEmpty())
        return nullptr;
    auto it = collection->Sites.find(id);
    return it == collection->Sites.end() ? nullptr : &it.value();
}

// This accessor and the three below pick the flow or the level field by the kind's quantity. They
// return references, so an assignment writes straight into the collection's site, and a site keeps
// separate styles for the two quantities.
qint32& XNWISGWLViewerDialog::OnFlag(NWISSite& site) const
{
    return m_kind.quantity == NWISDisplayUnits::Flow ? site.FlowOn : site.GWLOn;
}

QColor& XNWISGWLViewerDialog::LineColor(NWISSite& site) const
{
    return m_kind.quantity == NWISDisplayUnits::Flow ? site.FlowLineColor : site.GWLLineColor;
}

QColor& XNWISGWLViewerDialog::SymbolColor(NWISSite& site) const
{
    return m_kind.quantity == NWISDisplayUnits::Flow ? site.FlowSymbolColor : site.GWLSymbolColor;
}

qint32& XNWISGWLViewerDialog::SymbolIndex(NWISSite& site) const
{
    return m_kind.quantity == NWISDisplayUnits::Flow ? site.FlowSymbol : site.GWLSymbol;
}

bool XNWISGWLViewerDialog::ZoomedIn() const
{
    // Index 0 of the zoom stack is the base; anything above it is a zoom the user made.
    return plot && plot->zoomer && plot->zoomer->zoomRectIndex() > 0;
}

void XNWISGWLViewerDialog::RescaleToZoomBase()
{
    // Fitting the axes now would throw away the user's zoom, so new data waits outside the view
    // until the user zooms out.
    if (ZoomedIn())
        return;
    Rescale();
    if (plot && plot->zoomer)
        plot->zoomer->setZoomBase(true);
}

// --- Building ----------------------------------------------------------------------

void XNWISGWLViewerDialog::BuildViewer()
{
    // Runs once. Without an item the dialog stays empty and m_built false, which also keeps
    // SaveGeometry from storing the state of an unbuilt viewer.
    if (!item || m_built)
        return;
    // The map's pick may belong to another layer; Site then gives null for it and the methods that
    // look the site up leave early.
    currentSiteId = XMapState::Get()->pickedFeatureID;
    m_built = false;
    m_symbolNames = XSiteViewerParts::SymbolNames();

    auto* exportAction = new QAction(QIcon(QStringLiteral(":/images/export.png")), QStringLiteral("Export Data"), this);
    auto* saveAction = new QAction(QIcon(QStringLiteral(":/images/camera128.png")), QStringLiteral("Save Chart"), this);
    auto* printAction = new QAction(QIcon(QStringLiteral(":/images/print.png")), QStringLiteral("Print Chart"), this);
    auto* menu = new QMenu(this);
    menu->addAction(exportAction);
    menu->addAction(saveAction);
    menu->addAction(printAction);
    pbAction->setMenu(menu);
    connect(printAction, &QAction::triggered, this, &XNWISGWLViewerDialog::Print_Clicked);
    connect(exportAction, &QAction::triggered, this, &XNWISGWLViewerDialog::Export_Clicked);
    connect(saveAction, &QAction::triggered, this, &XNWISGWLViewerDialog::Save_Clicked);
    // The form closes on its own accept; OK_Clicked keeps the settings first.
    disconnect(buttonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttonOk, &QPushButton::clicked, this, &XNWISGWLViewerDialog::OK_Clicked);
    connect(pbOptions, &QPushButton::clicked, this, &XNWISGWLViewerDialog::Options_Clicked);
    connect(pbGoto, &QPushButton::clicked, this, &XNWISGWLViewerDialog::Goto_Clicked);
    connect(pbPanto, &QPushButton::clicked, this, &XNWISGWLViewerDialog::Panto_Clicked);

    cbProperty->clear();
    for (const auto& parameter : m_kind.parameters)
        cbProperty->addItem(parameter.first, parameter.second);
    cbProperty->setMinimumSize(250, 0);
    if (collection) {
        const int kept = cbProperty->findData(collection->ChartOptions.propertyCode);
        // An unknown code gives -1 and keeps the first entry; 0 is that entry already, so only a
        // higher index needs setting.
        if (kept > 0)
            cbProperty->setCurrentIndex(kept);
        // The options dialog of these viewers hides the well-profile group:
        // its flag is the manual-values switch's first state.
        cbShowManualValues->setChecked(collection->ChartOptions.displayWellProfile);
    }

    auto* chartPage = new QWidget;
    auto* chartLayout = new QGridLayout(chartPage);
    XNWISPlot* chart = m_kind.makePlot(chartPage, item);
    chart->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    chartLayout->addWidget(chart, 0, 0);
    ChartTabWidget->insertTab(0, chartPage, QStringLiteral("Chart"));
    ChartTabWidget->setCurrentIndex(0);
    plot = chart;

    SetupControlTable();

    m_model = m_kind.makeModel(this);
    m_proxy = m_kind.makeProxy(this);
    // The view shows the proxy, so sorting there does not reorder the rows of the model itself.
    m_proxy->setSourceModel(m_model);
    pDataTable->setModel(m_proxy);
    pDataTable->setAlternatingRowColors(true);
    pDataTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    pDataTable->setSelectionMode(QAbstractItemView::SingleSelection);
    pDataTable->setEditTriggers(QAbstractItemView::DoubleClicked);
    pDataTable->verticalHeader()->setFixedWidth(24);
    pDataTable->verticalHeader()->hide();
    pDataTable->horizontalHeader()->setStretchLastSection(true);
    pDataTable->horizontalHeader()->setSectionsMovable(true);
    pDataTable->setSortingEnabled(true);
    pDataTable->sortByColumn(3, Qt::AscendingOrder);
    for (int c = 0; c < 5 && c < m_model->columnWidths.size(); ++c)
        pDataTable->setColumnWidth(c, m_model->columnWidths.at(c));

    // The axes are fitted before the zoom base is taken, so zooming fully out returns to this
    // range.
    Rescale();
    if (plot->zoomer)
        plot->zoomer->setZoomBase(true);
    plot->replot();

    splitter->setSizes({480, 140});
    // Comes after the default splitter sizes and column widths, so saved settings, where there are
    // some, win over them.
    RestoreViewerSettings(this, splitter, pControlTable->horizontalHeader(), pDataTable->horizontalHeader());

    // Connected only after the combo and the switch have taken their stored states. Earlier,
    // setting them would run PropertyChanged and filterChanged, and the latter aborts the download
    // and clears the collection's series.
    connect(cbProperty, QOverload<int>::of(&QComboBox::activated), this, &XNWISGWLViewerDialog::filterChanged);
    // On a user's choice Qt emits currentIndexChanged before activated, so PropertyChanged has
    // stored the new code by the time filterChanged asks for data. Choosing the same entry again
    // emits activated alone, which just reloads.
    connect(cbProperty, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &XNWISGWLViewerDialog::PropertyChanged);
    connect(cbShowManualValues, &QCheckBox::stateChanged, this, &XNWISGWLViewerDialog::filterChanged);
    m_built = true;
    m_ready = true;
}

void XNWISGWLViewerDialog::SetupControlTable()
{
    // Stays down when this method returns; BuildViewer raises it as its last step, so signals of
    // the half-built table are not taken for picks.
    m_ready = false;
    XTableWidget* t = pControlTable;
    XSiteViewerParts::SetupTableWidget(t, 8, m_symbolNames);
    SetupHeaderLabels();
    const int widths[] = {24, 80, 80, 80, 200, 250, 100, 100};
    for (int c = 0; c < 8; ++c)
        t->setColumnWidth(c, widths[c]);
    t->setStyleSheet(QStringLiteral("selection-background-color: rgba(128, 128, 128, 40); selection-color: black; "));
    // Made once, so a further call would set headers and widths again without connecting the
    // signals twice.
    if (!m_table) {
        // Columns 1 to 3 set the style of every row from their headers; the
        // others sort.
        m_table = new XSiteViewerTable(this, 4, {1, 2, 3});
        connect(m_table, &XSiteViewerTable::cellEdited, this, &XNWISGWLViewerDialog::ControlTableValueChanged);
        connect(m_table, &XSiteViewerTable::styleHeaderClicked, this,
                &XNWISGWLViewerDialog::ControlTableHeaderClicked);
        connect(m_table, &XSiteViewerTable::pickRequested, this, &XNWISGWLViewerDialog::UpdateDataTable);
        m_table->Attach(t);
    }
}

void XNWISGWLViewerDialog::SetupHeaderLabels()
{
    pControlTable->setHorizontalHeaderLabels({QStringLiteral("On"), QStringLiteral("Line Color"),
                                              QStringLiteral("Symbol"), QStringLiteral("Symbol Color"),
                                              QStringLiteral("Site ID"), QStringLiteral("Site Name"),
                                              QStringLiteral("Longitude"), QStringLiteral("Latitude")});
    // Takes the place of the "On" item just made, so the column is headed by the icon alone. The
    // table owns its header items and deletes the one replaced.
    auto* onOff = new QTableWidgetItem(QIcon(QStringLiteral(":/images/onoff.png")), QString());
    pControlTable->setHorizontalHeaderItem(0, onOff);
}

bool XNWISGWLViewerDialog::PopulateControlRow(int row, const NWISSite& constSite)
{
    XTableWidget* t = pControlTable;
    if (row < 0 || row >= t->rowCount())
        return false;
    // The accessors return writable references and therefore need a non-const site; nothing is
    // assigned to it here.
    NWISSite& site = const_cast<NWISSite&>(constSite);
    XSiteViewerParts::FillStyleCells(t, row, OnFlag(site), LineColor(site), SymbolIndex(site), SymbolColor(site));
    t->setItem(row, 4, XSiteViewerParts::ReadOnlyCell(site.SiteID));
    t->setItem(row, 5, XSiteViewerParts::ReadOnlyCell(site.SiteName));
    t->setItem(row, 6, XSiteViewerParts::ReadOnlyCell(Degrees(site.Longitude)));
    t->setItem(row, 7, XSiteViewerParts::ReadOnlyCell(Degrees(site.Latitude)));
    t->setRowHeight(row, 26);
    return true;
}

// --- The control table -------------------------------------------------------------

QString XNWISGWLViewerDialog::GetSiteID(int row) const
{
    return m_table ? m_table->SiteId(row) : QString();
}

void XNWISGWLViewerDialog::PopulateControlTable()
{
    if (!collection || !m_table)
        return;
    pControlTable->clearContents();
    // Only sites both selected and visible get a row, so a picked site outside the selection is
    // drawn in the chart without being listed.
    m_table->RefillWhere(
        collection->Sites, [](const NWISSite& site) { return site.Selected && site.Visible; },
        [this](int row, const NWISSite& site) { PopulateControlRow(row, site); });
    pControlTable->repaint();
}

bool XNWISGWLViewerDialog::AddSiteRow(QString siteId)
{
    const NWISSite* site = Site(siteId);
    // False comes back for an unknown site as well as for a row that could not be filled.
    return site && m_table && m_table->AppendFilled(siteId, [&](int row) { return PopulateControlRow(row, *site); });
}

bool XNWISGWLViewerDialog::RemoveSiteRow(QString siteId)
{
    return m_table && m_table->RemoveRow(siteId);
}

bool XNWISGWLViewerDialog::SelectSiteRow(QString siteId)
{
    return m_table && m_table->SelectRowQuietly(siteId);
}

bool XNWISGWLViewerDialog::HasSiteRow(QString siteId)
{
    return m_table && m_table->IsListed(siteId);
}

void XNWISGWLViewerDialog::ControlTableCurrentChanged(int currentRow, int, int previousRow, int)
{
    // While m_ready is down the row moves because of the code, not the user, and must not start a
    // pick.
    if (m_ready && m_table)
        m_table->CurrentRowChanged(currentRow, previousRow);
}

void XNWISGWLViewerDialog::ControlTableClicked(int row, int)
{
    if (m_ready && m_table)
        m_table->RowClicked(row);
}

void XNWISGWLViewerDialog::UpdateDataTable()
{
    if (!m_ready || !m_table)
        return;
    // Emptied before the pick goes out, so the former site's values do not stand under the new one
    // while its data is on the way.
    if (m_model)
        m_model->ClearRows();
    currentSiteId = m_table->CurrentSiteId();
    // The caller is -1 because FeaturePicked ignores caller 0; a pick signalled back with -1 is
    // shown here like one made on the map.
    if (item && !currentSiteId.isEmpty())
        item->FeaturePicked(currentSiteId, -1);
}

// Callers store the new style in the site before calling, since the curve is made anew. The new
// curve is then selected in the zoomer in place of the one removed.
void XNWISGWLViewerDialog::ReplaceCurve(const QString& id)
{
    RemoveCurves(id);
    XPlotCurve* curve = AddCurves(id);
    if (plot && plot->zoomer)
        plot->zoomer->SelectCurve(curve);
}

void XNWISGWLViewerDialog::ControlTableValueChanged(int row, int column)
{
    Modified();
    const QString id = GetSiteID(row);
    NWISSite* site = Site(id);
    // Columns 0 to 3 hold the on flag, line colour, symbol and symbol colour; the rest are
    // read-only text.
    if (!m_built || !site || column < 0 || column > 3 || !plot)
        return;
    int value = 0;
    QColor colour;
    if (!XSiteViewerParts::ReadStyleCell(pControlTable, row, column, &value, &colour))
        return;
    // Switching a site on or off adds or removes its curves, whereas the style columns below only
    // change how they look.
    if (column == 0) {
        const int on = value;
        if (on) {
            XPlotCurve* curve = AddCurves(id);
            if (plot->zoomer)
                plot->zoomer->SelectCurve(curve);
        } else {
            RemoveCurves(id);
        }
        OnFlag(*site) = on;
        // At the zoom base the axes are fitted to the curves now shown; a zoomed-in chart is only
        // redrawn, keeping the user's range.
        if (!ZoomedIn()) {
            Rescale();
            if (plot->zoomer)
                plot->zoomer->setZoomBase(true);
        } else {
            plot->replot();
        }
        return;
    }
    if (column == 2)
        SymbolIndex(*site) = value;
    else
        (column == 1 ? LineColor(*site) : SymbolColor(*site)) = colour;
    // A site that is switched off just keeps its new style in the collection, ready for when it is
    // switched on.
    if (OnFlag(*site))
        ReplaceCurve(id);
    plot->replot();
}

void XNWISGWLViewerDialog::ControlTableHeaderClicked(int column)
{
    if (!m_table || !plot)
        return;
    switch (column) {
    case 1:
    case 3:
        // A real change of a row's colour cell comes back as an edit of it.
        XSiteViewerParts::ColourEveryRow(m_table, this, column, [this, column](const QString& id, const QColor& colour) {
            NWISSite* site = Site(id);
            if (!site)
                return;
            if (column == 1) {
                LineColor(*site) = colour;
                if (OnFlag(*site))
                    ReplaceCurve(id);
            } else {
                // A symbol colour is changed on the standing curve; only a line colour takes the
                // removal and new plotting of ReplaceCurve.
                XTimeSeriesPlot::ReplaceCurveSymbol(m_curves.FindSiteCurve(id, false), nullptr, &colour, nullptr);
                SymbolColor(*site) = colour;
            }
        });
        plot->replot();
        return;
    case 2:
        // Each row's edit runs ControlTableValueChanged.
        if (XSiteViewerParts::ChooseSymbolForEveryRow(pControlTable, this, m_symbolNames) &&
            m_kind.symbolChoiceToFront && !currentSiteId.isEmpty())
            BringCurvesToFront(currentSiteId);
        plot->replot();
        return;
    default:
        m_table->SortBy(column);
        return;
    }
}

// --- Picks and the current site ----------------------------------------------------

void XNWISGWLViewerDialog::FeaturePicked(QString siteId, int CallerID)
{
    // Caller 0 is ignored, and so is a pick that comes in while another is being handled, because
    // m_ready is down then.
    if (CallerID == 0 || !m_ready || !collection || !m_table)
        return;
    XMapState::WaitCursor wait;
    const bool wasReady = m_ready;
    // FollowPick below moves the current row, which must not be read as a further pick.
    m_ready = false;
    currentSiteId = siteId;
    {
        // The inner block ends the hold on the table before m_ready is put back.
        XSiteViewerTable::Hold held(m_table);
        if (!collection->Series.contains(siteId)) {
            RequestSiteData(siteId);
        } else {
            // Enforced, because currentSiteId was set to this very site above and PopulateData
            // would otherwise return at once.
            PopulateData(siteId, true);
            BringCurvesToFront(siteId);
            RescaleToZoomBase();
            if (plot && plot->zoomer)
                plot->zoomer->updateScrollBars();
        }
        // The row follows, and the next click on any row is a new pick.
        m_table->FollowPick(siteId);
        if (plot)
            plot->replot();
    }
    m_ready = wasReady;
}

void XNWISGWLViewerDialog::PopulateData(QString SiteID, bool enforce)
{
    // Without enforce the current site is not filled again. Callers that have already set
    // currentSiteId, or whose data has changed under the same site, must pass true.
    if (!enforce && (!m_model || SiteID.isEmpty() || SiteID == currentSiteId))
        return;
    const NWISSite* site = Site(SiteID);
    if (!site || !m_model)
        return;
    // A site without an entry is asked for and shown when its data arrives. A reply without series
    // still yields one empty series, so an entry can exist with no values in it.
    if (!collection->Series.contains(SiteID)) {
        RequestSiteData(SiteID);
        return;
    }
    XMapState::WaitCursor wait;
    DataLabel->setText(XSiteViewerParts::SiteCaption(SiteID, site->SiteName));
    bool first = true;
    bool holdsValues = false;
    // A site can hold several series, one for each statistic code for example, and their rows all
    // go into the same table.
    for (const QSharedPointer<NWISTimeSeries>& s : collection->Series.values(SiteID)) {
        if (!s)
            continue;
        // The flag is true for the first series that is not null, telling the model where a new
        // site begins; the others follow with false.
        m_model->SetData(*s, collection->ChartOptions, first);
        first = false;
        holdsValues = holdsValues || NWISTimeSeries::HoldsValues(*s);
    }
    // The service answered, with nothing: the user reads why the chart and
    // the table stay empty.
    if (!holdsValues)
        DataLabel->setText(DataLabel->text() + QStringLiteral("  ") + NoValuesText());
    // The former pick's curves go first, so the chart carries those of one picked site at a time.
    RemovePickedCurves();
    m_curves.PlotPickedSiteCurve(SiteID);
    m_curves.PlotPickedManualCurve(SiteID);
    if (plot)
        plot->replot();
}

void XNWISGWLViewerDialog::dataReceived(QString location)
{
    NWISSite* site = Site(location);
    if (!site || !collection->Series.contains(location))
        return;
    // An unselected site is drawn as the pick alone, a selected one gets its lasting curves, and a
    // selected one that is switched off gets none from this step.
    if (!site->Selected) {
        m_curves.PlotPickedSiteCurve(location);
        m_curves.PlotPickedManualCurve(location);
    } else if (OnFlag(*site)) {
        AddCurves(location);
    }
    RescaleToZoomBase();
    const auto* nwisItem = dynamic_cast<const XNWISItem*>(item);
    // An NWIS item knows the pick best; for any other owner the dialog's own current site has to
    // do.
    const QString picked = nwisItem ? nwisItem->PickedSiteId() : currentSiteId;
    if (location == picked) {
        // The site is often the current one already, so only an enforced call fills the table with
        // the values just received.
        PopulateData(location, true);
        BringCurvesToFront(location);
    }
    if (plot)
        plot->replot();
}

// --- Requests and sites ------------------------------------------------------------

void XNWISGWLViewerDialog::RequestAll()
{
    if (!collection)
        return;
    QStringList ids;
    for (auto it = collection->Sites.cbegin(); it != collection->Sites.cend(); ++it)
        if (it->Selected)
            ids << it.key();
    // The current site rides along: a batch under way takes no other.
    const NWISSite* current = Site(currentSiteId);
    if (current && !current->Selected)
        ids << currentSiteId;
    if (collection->Retriever && !ids.isEmpty())
        collection->Retriever->Retrieve(this, ids);
    // Fits the chart to the curves present now. A site whose data comes later is fitted in by
    // dataReceived.
    if (plot) {
        RescaleToZoomBase();
        if (plot->zoomer)
            plot->zoomer->updateScrollBars();
    }
}

void XNWISGWLViewerDialog::RequestSiteData(QString siteId)
{
    if (!collection || siteId.isEmpty())
        return;
    if (collection->Retriever)
        collection->Retriever->Retrieve(this, {siteId});
    if (plot) {
        RescaleToZoomBase();
        if (plot->zoomer)
            plot->zoomer->updateScrollBars();
    }
}

void XNWISGWLViewerDialog::AddSites(QStringList siteIds)
{
    // A kind that downloads first asks for the new sites alone and lists them afterwards. The
    // others list first and then request every selected site through RequestAll, under the busy
    // state set here.
    if (m_kind.downloadsBeforeListing && collection && collection->Retriever)
        collection->Retriever->Retrieve(this, siteIds);
    else
        XSiteItemHost::SetBusy(true);
    // Hidden while rows are added, so a long list is not repainted row by row.
    pControlTable->hide();
    for (const QString& id : qAsConst(siteIds)) {
        const bool wasReady = m_ready;
        // Adding a row can change the current one, which must not count as a pick. The former
        // state is put back, not simply true, so a caller that lowered the flag keeps it lowered.
        m_ready = false;
        Modified();
        AddSiteRow(id);
        m_ready = wasReady;
    }
    pControlTable->show();
    if (m_kind.downloadsBeforeListing) {
        RescaleAndRefresh();
    } else {
        RequestAll();
        PopulateData(currentSiteId, true);
    }
    XSiteItemHost::SetBusy(false);
}

bool XNWISGWLViewerDialog::RemoveSite(QString siteId)
{
    const bool wasReady = m_ready;
    // Taking the row out can make another row current; with the flag down that does not pick its
    // site.
    m_ready = false;
    Modified();
    RemoveSiteRow(siteId);
    RemoveCurves(siteId);
    m_ready = wasReady;
    return true;
}

bool XNWISGWLViewerDialog::RemoveSites(QStringList siteIds)
{
    Modified();
    if (m_table)
        m_table->RemoveRows(siteIds);
    RemoveCurvesOfSites(siteIds);
    return true;
}

void XNWISGWLViewerDialog::RemoveSitesFromView(QStringList siteIds)
{
    // Unlike RemoveSites this does not mark the document as modified, and it fits the chart to the
    // remaining curves itself.
    pControlTable->hide();
    if (m_table)
        m_table->RemoveRows(siteIds);
    RemoveCurvesOfSites(siteIds);
    RescaleAndRefresh();
    pControlTable->show();
}

// --- Parameter, manual values, time period -----------------------------------------

void XNWISGWLViewerDialog::PropertyChanged()
{
    if (!collection)
        return;
    // Stores the choice and relabels the axis but leaves the series alone; filterChanged exchanges
    // those.
    chartOptions& o = collection->ChartOptions;
    o.yTitle = cbProperty->currentText() + QLatin1Char(' ') + NWISDisplayUnits::UnitText(m_kind.quantity, Metric());
    o.propertyCode = cbProperty->currentData().toString();
    if (plot)
        plot->setAxisTitle(QwtPlot::yLeft, XTimeSeriesPlot::AxisText(o.yTitle, QStringLiteral("Arial")));
    Rescale();
}

void XNWISGWLViewerDialog::filterChanged()
{
    if (!collection)
        return;
    // The download is stopped before the series are cleared, or late values of the former choice
    // could be added to those of the new one. The request comes last, when curves, series and
    // table rows are all gone.
    if (collection->Retriever)
        collection->Retriever->Abort();
    RemovePickedCurves();
    RemoveAllCurves();
    // Only the new choice's series are ever shown again.
    collection->Series.clear();
    if (m_model)
        m_model->ClearRows();
    RequestAll();
    PopulateData(currentSiteId, true);
}

void XNWISGWLViewerDialog::TimePeriodChanged()
{
    SetupHeaderLabels();
    // The value column's title follows the user's units too.
    if (m_model)
        m_model->SetHeaderTitles();
    PopulateControlTable();
    // The shown sites are plotted from scratch, as the display units may have changed along with
    // the period.
    RemoveAllCurves();
    m_curves.PlotShownSites(true);
    if (collection && plot) {
        chartOptions& o = collection->ChartOptions;
        // Starts from the title held in the options, where PropertyChanged composes a new one from
        // the combo's text.
        o.yTitle = XNWISPlot::TitleForUnits(o.yTitle, m_kind.quantity, Metric());
        plot->setAxisTitle(QwtPlot::yLeft, XTimeSeriesPlot::AxisText(o.yTitle, QStringLiteral("Arial")));
        RescaleAndReplot();
    }
    PopulateData(currentSiteId, true);
}

void XNWISGWLViewerDialog::Options_Clicked()
{
    if (!collection || !plot)
        return;
    chartOptions& o = collection->ChartOptions;
    // A cancelled dialog ends here, with the document unmodified and the curves as they were.
    if (!HydrographOptionDialog::EditViewerOptions(this, plot, &o))
        return;
    Modified();
    // Resized symbols take 2n + 5 pixels (new curves keep 2^n + 4).
    const int size = 2 * o.symbolSize + 5;
    // A symbolSize of 3 makes 11 pixels. Only daily-value curves that have a symbol are resized,
    // so groundwater-level measurements keep the size they were drawn with.
    for (XPlotCurve* curve : qAsConst(curves)) {
        const NWISTimeSeries* series = XNWISCurve::SeriesOf(curve);
        if (curve && curve->symbol() && series && series->Kind == NWISTimeSeries::DailyValues)
            XTimeSeriesPlot::ReplaceCurveSymbol(curve, nullptr, nullptr, &size);
    }
    RescaleAndReplot();
    PopulateData(currentSiteId, true);
}

// --- Map navigation, selection -----------------------------------------------------

void XNWISGWLViewerDialog::FlyTo(bool zoom, const QString& pickFirst)
{
    const QString title = XNWISState::Current().appTitle;
    // The empty id is passed on with the warning text and title, leaving the message to the shared
    // FlyTo. A current site the collection does not hold moves nothing.
    if (currentSiteId.isEmpty()) {
        XSiteViewerTable::FlyTo(QString(), 0, 0, zoom, pickFirst, title);
        return;
    }
    if (const NWISSite* site = Site(currentSiteId))
        XSiteViewerTable::FlyTo(currentSiteId, site->X, site->Y, zoom, pickFirst, title);
}

void XNWISGWLViewerDialog::Goto_Clicked()
{
    FlyTo(true, QStringLiteral("Pick a site first!"));
}

void XNWISGWLViewerDialog::Panto_Clicked()
{
    FlyTo(false, m_kind.panToWarning);
}

void XNWISGWLViewerDialog::UpdateVObject(int row, int)
{
    if (!m_ready || !item)
        return;
    const QString id = GetSiteID(row);
    // A site the map already has as its pick is not picked again, and a collection that is not on
    // the map sends no pick at all.
    if (collection && collection->addedToMap && !id.isEmpty() && id != XMapState::Get()->pickedFeatureID)
        item->FeaturePicked(id, -1);
}

void XNWISGWLViewerDialog::SetSelection(int row, bool checked)
{
    Modified();
    const QString id = GetSiteID(row);
    NWISSite* site = Site(id);
    if (!site)
        return;
    // The flag must be stored before the rebuild, which draws the selection from it.
    site->Selected = checked;
    collection->SetFeatureSelected(id, checked);
    if (item)
        item->Rebuild(true);
}

// --- Settings and closing ----------------------------------------------------------

void XNWISGWLViewerDialog::SaveGeometry()
{
    // An unbuilt viewer has only default sizes, and storing them would overwrite the user's.
    if (!m_built)
        return;
    SaveViewerSettings(this, splitter, pControlTable->horizontalHeader(), pDataTable->horizontalHeader());
    Modified();
}

void XNWISGWLViewerDialog::OK_Clicked()
{
    SaveGeometry();
    // OK lets a running download finish unless the kind asks otherwise; closing the window stops
    // it in every kind.
    if (m_kind.closeStopsDownload && collection && collection->Retriever)
        collection->Retriever->Abort();
    accept();
    emit dialogClosed();
}

void XNWISGWLViewerDialog::closeEvent(QCloseEvent* event)
{
    SaveGeometry();
    if (collection && collection->Retriever)
        collection->Retriever->Abort();
    event->accept();
    // Sent on both ways out, OK and the close button, so a listener learns of either.
    emit dialogClosed();
}

bool XNWISGWLViewerDialog::event(QEvent* event)
{
    // The collection becomes current on activation (ActivatesCollection).
    return XNWISViewer::event(event);
}

void XNWISGWLViewerDialog::WellCollectionNameChanged(QString, QString newName)
{
    // The kind's title ends in an open bracket, closed here: a collection named North reads
    // "Groundwater Level Time Series [North]".
    setWindowTitle(m_kind.collectionTitle + newName + QStringLiteral("]"));
}

// --- The workbook ------------------------------------------------------------------

void XNWISGWLViewerDialog::Export_Clicked()
{
    XNWISState& state = XNWISState::Current();
    // One drawn or picked curve is enough to export. The condition includes the collection because
    // FillWorkbook relies on it.
    XSiteViewerWorkbook::Export(
        this, state, (!curves.isEmpty() || pickedDailyCurve) && collection, [this](Spreadsheet::Book* book, const Spreadsheet::ReportFormats& formats) {
            return FillWorkbook(book, formats);
        });
}

bool XNWISGWLViewerDialog::FillWorkbook(Spreadsheet::Book* book, const Spreadsheet::ReportFormats& formats)
{
    const NWISDisplayUnits units = Units();
    const QString picked = XMapState::Get()->pickedFeatureID;
    QList<const NWISSite*> sites;
    QList<QVariantList> rows;
    for (auto it = collection->Sites.cbegin(); it != collection->Sites.cend(); ++it) {
        // The workbook takes the visible sites that are selected, and the map's pick even when it
        // is not. The list sheet and the site sheets below come from this one pass, so they name
        // the same sites in the same order.
        if (!it->Visible || (!it->Selected && it.key() != picked))
            continue;
        sites << &it.value();
        rows << QVariantList{it->SiteID, it->SiteName, XUtility::Round(it->Longitude, 6),
                             XUtility::Round(it->Latitude, 6)};
    }
    bool ok = XSiteViewerWorkbook::AddSitesSheet(
        book, formats, QStringLiteral("Sites"),
        {QStringLiteral("Site ID"), QStringLiteral("Site Name"), QStringLiteral("Longitude"), QStringLiteral("Latitude")},
        rows);
    const chartOptions& o = collection->ChartOptions;
    // The period is the x range held in the chart options, and records exactly on either end are
    // included.
    const QDateTime from = XUtility::SecondsToDateTime(o.x0);
    const QDateTime to = XUtility::SecondsToDateTime(o.x1);
    const QString title = QStringLiteral("%1 %2").arg(cbProperty->currentText(), units.unit);
    const QString range = from.toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral(" to ") +
                          to.toString(QStringLiteral("MM/dd/yyyy"));
    for (const NWISSite* site : qAsConst(sites)) {
        // Handed to AddSiteSheet by address, which leaves in it the row where the values begin.
        int row = 0;
        Spreadsheet::Sheet* sheet = XSiteViewerWorkbook::AddSiteSheet(
            book, formats, site->SiteID, title,
            {{QStringLiteral("Time Range"), range},
             {QStringLiteral("Site ID:"), site->SiteID},
             {QStringLiteral("Site Name:"), site->SiteName},
             {QStringLiteral("Longitude (WGS 84):"), XUtility::Round(site->Longitude, 6)},
             {QStringLiteral("Latitude (WGS 84):"), XUtility::Round(site->Latitude, 6)}},
            {QStringLiteral("Date/Time"), title, QStringLiteral("Statistic Code")}, &row);
        // A sheet that cannot be made ends the filling at once, while a failed cell only turns the
        // result false and the rest is still written.
        if (!sheet)
            return false;
        const int firstRow = row;
        for (const QSharedPointer<NWISTimeSeries>& s : collection->Series.values(site->SiteID)) {
            if (!s)
                continue;
            if (s->Records.isEmpty()) {
                // Written only while the sheet has no values. The row does not move on, so a later
                // series with values starts on this same line and takes the text's place.
                if (row == firstRow)
                    ok = sheet->WriteStr(firstRow, 0, QStringLiteral("no data")) && ok;
                continue;
            }
            const QString label = StatisticCodeLabel(s->StatisticCode);
            for (const NWISTimeSeriesRecord& r : s->Records) {
                // A missing measurement is no value, as the chart and the
                // data table leave it out.
                if (r.DateTime < from || r.DateTime > to || !std::isfinite(r.Value) || r.Value == s->NoDataValue)
                    continue;
                const QDate d = r.DateTime.date();
                // Whole days plus the time as a fraction of a day: noon is 43200 s, and 43200 /
                // 86400 adds 0.5.
                const double serial = XUtility::ToExcelSerialDate(d.day(), d.month(), d.year()) +
                                      r.DateTime.time().msecsSinceStartOfDay() / 1000.0 / 86400.0;
                // The write stands before "&& ok" so that it still runs after an earlier failure;
                // the other way round, one bad cell would stop all later ones.
                ok = sheet->WriteNum(row, 0, serial, formats.date) && ok;
                // Converted first and rounded after, so the three decimals hold in the unit shown:
                // with a factor of 1, 12.3456 becomes 12.346.
                ok = sheet->WriteNum(row, 1, XUtility::Round(r.Value * units.factor, 3)) && ok;
                ok = sheet->WriteStr(row, 2, label) && ok;
                ++row;
            }
        }
    }
    return ok;
}
