/*
 * Lets the user choose the region, period and scenes of a vegetation-index layer and carries that
 * choice between the form and a ZNDVI. The constructor lays out the widgets; initialize() fills
 * them from the database and only then connects the signals, and SetData needs those lists in
 * place. Filter edits go through a short timer to applyFilters, which fills the left table, from
 * which rows are copied to the right one. accept() checks the choice and copies the form into the
 * fields, and GetData hands these to the layer.
 */
#include "layers/grids/landsatdialog.h"

#include "data/xmessagesink.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/grids/landsatstate.h"
#include "layers/grids/xgridsstate.h"
#include "layers/grids/zndvi.h"
#include "map/ensurewidgetonscreen.h"
#include "service/xutility_service.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString kWgs = QStringLiteral("WGE");
constexpr double kMercatorLimit = 20037508.0;

// Keeps a map coordinate within the limit on either side, since a view zoomed far out can reach
// past it: 25000000 becomes 20037508 and -25000000 becomes -20037508.
double Clamp(double v)
{
    return qBound(-kMercatorLimit, v, kMercatorLimit);
}

// Both scene tables are made here and so share their columns: 0 is the date, 1 the scene ID. Whole
// rows are selected, which lets AddRows and removeClicked test the cell of column 0 alone.
QTableWidget* MakeTable(QWidget* parent, const QString& name)
{
    auto* table = new QTableWidget(0, 2, parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("SceneID")});
    table->horizontalHeaderItem(0)->setToolTip(QStringLiteral("Acquisition date of the imagery."));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false);
    table->setDropIndicatorShown(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setShowGrid(false);
    table->setSortingEnabled(true);
    table->horizontalHeader()->setSortIndicatorShown(true);
    table->setWordWrap(false);
    table->horizontalHeader()->setDefaultSectionSize(80);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setHighlightSections(false);
    table->verticalHeader()->setDefaultSectionSize(17);
    return table;
}

// Sorting must be off when this is called. With it on, the first setItem could move the new row to
// its sorted place, and the second would then write the scene ID into another row.
void AppendRow(QTableWidget* table, const QString& date, const QString& sceneId)
{
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, 0, new QTableWidgetItem(date));
    table->setItem(row, 1, new QTableWidgetItem(sceneId));
}

// A cell without an item reads as an empty string.
QString CellText(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QString();
}

// Lower-left and upper-right map corners as a longitude/latitude rectangle:
// north-west, south-west, south-east, north-east.
bool Rectangle(double x0, double y0, double x1, double y1, ZPolygon2D* polygon, double box[4])
{
    // MapToGeodetic answers latitude before longitude, while the polygon takes longitude as x,
    // hence the changed order below. If either corner fails, polygon and box are left untouched.
    double lat0 = 0, lon0 = 0, lat1 = 0, lon1 = 0;
    if (XUtility::MapToGeodetic(x0, y0, kWgs, lat0, lon0, kWgs) != XUtility::CoordinateOk
        || XUtility::MapToGeodetic(x1, y1, kWgs, lat1, lon1, kWgs) != XUtility::CoordinateOk)
        return false;
    // A caller that has an outline of its own passes null and takes just the box.
    if (polygon) {
        polygon->vertices = {ZPoint2D(lon0, lat1), ZPoint2D(lon0, lat0), ZPoint2D(lon1, lat0), ZPoint2D(lon1, lat1)};
        polygon->partStarts = {0};
    }
    // The order is west, east, south, north; RegionPolygon reads the box back by these positions.
    box[0] = lon0;
    box[1] = lon1;
    box[2] = lat0;
    box[3] = lat1;
    return true;
}
} // namespace

LandsatDialog::LandsatDialog(QWidget* parent, Qt::WindowFlags flags) : XDialog(parent, flags)
{
    // Single-shot, so that a run of quick filter changes ends in one query.
    filterTimer.setSingleShot(true);
    filterTimer.setInterval(300);
    BuildForm();
}

LandsatDialog::~LandsatDialog() = default;

// The setting names are appended to this string as they are, with no separator put in between.
QString LandsatDialog::SettingsGroup()
{
    return WidgetSettingsPath(QStringLiteral("LandsatDialogGeometry"));
}

// Creates and lays out the widgets without asking the database or connecting a signal;
// initialize() does both later. The widgets belong to their Qt parents, so the destructor has
// nothing to delete.
void LandsatDialog::BuildForm()
{
    setWindowTitle(QStringLiteral("Landsat Images"));
    resize(1042, 857);
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    auto* outer = new QVBoxLayout(this);
    splitter = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(splitter);

    m_filters = new QGroupBox(QStringLiteral("Filters"), splitter);
    auto* filters = new QVBoxLayout(m_filters);
    auto* regionBox = new QGroupBox(QStringLiteral("Region of Interest"), m_filters);
    auto* regionLayout = new QVBoxLayout(regionBox);
    cbArea = new QComboBox(regionBox);
    cbArea->setObjectName(QStringLiteral("cbArea"));
    cbArea->setMaxVisibleItems(20);
    // These two entries must stay at rows 0 and 1: RegionPolygon chooses by row number, and
    // initialize() adds the saved views behind them.
    cbArea->addItems({QStringLiteral("Current View"), QStringLiteral("Project Area")});
    cbArea->setToolTip(QStringLiteral("Select a view that defines the region where image\nvalues shoule be aggregated "
                                      "and displayed."));
    cbArea->setWhatsThis(QStringLiteral("Select a view that defines the region where image values shoule be "
                                        "aggregated and displayed."));
    regionLayout->addWidget(cbArea);
    filters->addWidget(regionBox);

    auto* dataBox = new QGroupBox(QStringLiteral("Data"), m_filters);
    auto* dataLayout = new QHBoxLayout(dataBox);
    dataLayout->addWidget(new QLabel(QStringLiteral("Data Type:"), dataBox));
    cbImageType = new QComboBox(dataBox);
    cbImageType->setObjectName(QStringLiteral("cbImageType"));
    cbImageType->setMaxVisibleItems(20);
    // Shown until initialize() clears the box and puts in the types of the database, with their
    // IDs as item data.
    cbImageType->addItem(QStringLiteral("Normalized Difference Vegetation Index (NDVI)"));
    dataLayout->addWidget(cbImageType, 1);
    filters->addWidget(dataBox);

    auto* spanBox = new QGroupBox(QStringLiteral("Time Span"), m_filters);
    const QString spanHelp = QStringLiteral("Time frame of interest for which the image data should be aggregated and "
                                            "displayed.");
    spanBox->setToolTip(spanHelp);
    spanBox->setWhatsThis(spanHelp);
    auto* spanLayout = new QHBoxLayout(spanBox);
    spanLayout->addWidget(new QLabel(QStringLiteral("Start:"), spanBox));
    deStartDate = new QDateEdit(spanBox);
    deStartDate->setObjectName(QStringLiteral("deStartDate"));
    spanLayout->addWidget(deStartDate);
    spanLayout->addWidget(new QLabel(QStringLiteral(" End:"), spanBox));
    deEndDate = new QDateEdit(spanBox);
    deEndDate->setObjectName(QStringLiteral("deEndDate"));
    spanLayout->addWidget(deEndDate);
    for (QDateEdit* edit : {deStartDate, deEndDate}) {
        edit->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        edit->setMinimumWidth(110);
    }
    filters->addWidget(spanBox);

    auto* wrsBox = new QGroupBox(QStringLiteral("Image Location (Worldwide Reference System-2)"), m_filters);
    wrsBox->setToolTip(QStringLiteral("Path/Row of the Landsat images"));
    wrsBox->setWhatsThis(QStringLiteral("Path/Row of the Landsat images"));
    auto* wrsLayout = new QHBoxLayout(wrsBox);
    wrsLayout->addWidget(new QLabel(QStringLiteral("Path:"), wrsBox));
    sbPath = new QSpinBox(wrsBox);
    sbPath->setObjectName(QStringLiteral("sbPath"));
    // Paths 1 to 233 and rows 1 to 248 span the WRS-2 grid, so no number outside it can reach the
    // query.
    sbPath->setRange(1, 233);
    sbPath->setValue(40);
    wrsLayout->addWidget(sbPath);
    wrsLayout->addWidget(new QLabel(QStringLiteral(" Row:"), wrsBox));
    sbRow = new QSpinBox(wrsBox);
    sbRow->setObjectName(QStringLiteral("sbRow"));
    sbRow->setRange(1, 248);
    sbRow->setValue(36);
    wrsLayout->addWidget(sbRow);
    sbPath->setMinimumWidth(45);
    sbRow->setMinimumWidth(45);
    filters->addWidget(wrsBox);

    auto* sceneBox = new QGroupBox(QStringLiteral("SceneID"), m_filters);
    auto* sceneLayout = new QVBoxLayout(sceneBox);
    cbSceneID = new QCheckBox(QStringLiteral("Match SceneID with the Pattern Below:"), sceneBox);
    cbSceneID->setObjectName(QStringLiteral("cbSceneID"));
    leSceneIDPattern = new QLineEdit(sceneBox);
    leSceneIDPattern->setObjectName(QStringLiteral("leSceneIDPattern"));
    sceneLayout->addWidget(cbSceneID);
    sceneLayout->addWidget(leSceneIDPattern);
    filters->addWidget(sceneBox);
    filters->addStretch(1);

    m_available = new QGroupBox(QStringLiteral("Available Images"), splitter);
    auto* availableLayout = new QVBoxLayout(m_available);
    table_Available = MakeTable(m_available, QStringLiteral("table_Available"));
    availableLayout->addWidget(table_Available);
    auto* addRow = new QHBoxLayout;
    pbAddAll = new QPushButton(QStringLiteral("Add All >>"), m_available);
    pbAddAll->setObjectName(QStringLiteral("pbAddAll"));
    pbAddAll->setToolTip(QStringLiteral("Add all wells to the display list"));
    pbAdd = new QPushButton(QStringLiteral("&Add >"), m_available);
    pbAdd->setObjectName(QStringLiteral("pbAdd"));
    pbAdd->setToolTip(QStringLiteral("Add highlighted wells to the display list"));
    addRow->addStretch(1);
    addRow->addWidget(pbAddAll);
    addRow->addWidget(pbAdd);
    availableLayout->addLayout(addRow);

    m_selected = new QGroupBox(QStringLiteral("Selected Images"), splitter);
    auto* selectedLayout = new QVBoxLayout(m_selected);
    table_Use = MakeTable(m_selected, QStringLiteral("table_Use"));
    table_Use->setToolTip(QStringLiteral("The reference imagery is highlighted."));
    table_Use->setStatusTip(QStringLiteral("The reference imagery is highlighted."));
    selectedLayout->addWidget(table_Use);
    auto* removeRow = new QHBoxLayout;
    pbRemove = new QPushButton(QStringLiteral("<"), m_selected);
    pbRemove->setObjectName(QStringLiteral("pbRemove"));
    pbRemove->setShortcut(QKeySequence(QStringLiteral("Alt+R")));
    pbRemove->setToolTip(QStringLiteral("Remove highlighted wells from the dispaly list"));
    pbRemoveAll = new QPushButton(QStringLiteral("<<"), m_selected);
    pbRemoveAll->setObjectName(QStringLiteral("pbRemoveAll"));
    pbRemoveAll->setToolTip(QStringLiteral("Remove all wells from the dispaly list"));
    pbRemove->setMaximumWidth(35);
    pbRemoveAll->setMaximumWidth(35);
    removeRow->addWidget(pbRemove);
    removeRow->addWidget(pbRemoveAll);
    removeRow->addStretch(1);
    selectedLayout->addLayout(removeRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    pbOK = new QPushButton(QStringLiteral("&OK"), this);
    pbOK->setObjectName(QStringLiteral("pbOK"));
    pbCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    // With default and auto-default off, Enter in a filter field does not press OK or Cancel.
    for (QPushButton* b : {pbOK, pbCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);

    // Neighbours are linked in pairs, so the Tab key follows this array: 16 widgets make 15 links,
    // and the test on i + 1 stops the loop before it reads past the end.
    QWidget* order[] = {cbArea, cbImageType, deStartDate, deEndDate, sbPath, sbRow, cbSceneID, leSceneIDPattern,
                        table_Available, pbAddAll, pbAdd, table_Use, pbRemove, pbRemoveAll, pbOK, pbCancel};
    for (size_t i = 0; i + 1 < sizeof order / sizeof order[0]; ++i)
        setTabOrder(order[i], order[i + 1]);
    // Both tables are still empty, so there is nothing to add or remove yet.
    pbAdd->setEnabled(false);
    pbAddAll->setEnabled(false);
    pbRemove->setEnabled(false);
    pbRemoveAll->setEnabled(false);
}

// Fills the form and runs the first query. The signals are connected last, so that setting the
// fields here does not start the filter timer. A second call returns at once; otherwise the views
// would be listed twice and each click handled twice.
void LandsatDialog::initialize()
{
    if (initialised)
        return;
    XGridsState& state = XGridsState::Current();
    // Runs parallel to the rows of cbArea. The first two entries only hold the places of the fixed
    // rows; from row 2 on it has the GUID by which RegionPolygon finds the saved view again.
    regionIds = QStringList{QStringLiteral("Current View"), QStringLiteral("Project Area")};
    for (const XLandsatState::SavedView& view : XLandsatState::Current().SavedViews()) {
        cbArea->addItem(view.name);
        regionIds << view.guid;
    }

    cbImageType->clear();
    // The join leaves out image types that have no images. Each line of the answer holds the ID
    // and the name, separated by a tab.
    const QStringList types = state.Content(
        QStringLiteral("select distinct it.ImageTypeID, it.Name from ImageType as it join Image as i on "
                       "it.ImageTypeID = i.ImageTypeID order by it.ImageTypeID"),
        2);
    for (const QString& line : types) {
        const QStringList f = line.split(QLatin1Char('\t'));
        // The ID becomes the item data, which applyFilters and accept() read and SetData searches;
        // a line without both columns is passed over.
        if (f.size() >= 2)
            cbImageType->addItem(f.at(1), f.at(0).trimmed());
    }

    QDateTime start, end;
    // Without a current period the dates already held are kept, and an invalid one is shown as
    // today.
    if (state.CurrentTimePeriod(&start, &end)) {
        startDate = start.date();
        endDate = end.date();
    }
    deStartDate->setDate(startDate.isValid() ? startDate : QDate::currentDate());
    deEndDate->setDate(endDate.isValid() ? endDate : QDate::currentDate());
    cbSceneID->setChecked(useSceneIdPattern);
    leSceneIDPattern->setText(sceneIdPattern);
    // Reads its conditions from the widgets, so it has to come after they are filled.
    applyFilters();
    pbAddAll->setEnabled(table_Available->rowCount() > 0);
    pbRemoveAll->setEnabled(table_Use->rowCount() > 0);

    // Set before the connections are made, because filterChanged ignores every signal until then.
    initialised = true;
    connect(&filterTimer, &QTimer::timeout, this, &LandsatDialog::applyFilters);
    connect(sbPath, QOverload<int>::of(&QSpinBox::valueChanged), this, &LandsatDialog::filterChanged);
    connect(sbRow, QOverload<int>::of(&QSpinBox::valueChanged), this, &LandsatDialog::filterChanged);
    // editingFinished comes when the field is left or Enter is pressed, not at each key, so a
    // half-typed pattern or date starts no query.
    connect(leSceneIDPattern, &QLineEdit::editingFinished, this, &LandsatDialog::filterChanged);
    connect(deStartDate, &QDateEdit::editingFinished, this, &LandsatDialog::filterChanged);
    connect(deEndDate, &QDateEdit::editingFinished, this, &LandsatDialog::filterChanged);
    connect(cbSceneID, &QCheckBox::stateChanged, this, &LandsatDialog::filterChanged);
    connect(pbAdd, &QPushButton::clicked, this, &LandsatDialog::addClicked);
    connect(pbAddAll, &QPushButton::clicked, this, &LandsatDialog::addAllClicked);
    connect(pbRemove, &QPushButton::clicked, this, &LandsatDialog::removeClicked);
    connect(pbRemoveAll, &QPushButton::clicked, this, &LandsatDialog::removeAllClicked);
    connect(table_Available, &QTableWidget::itemSelectionChanged, this,
            &LandsatDialog::TableAvailableSelectionChanged);
    connect(table_Use, &QTableWidget::itemSelectionChanged, this, &LandsatDialog::TableUseSelectionChanged);
    connect(pbCancel, &QPushButton::clicked, this, &LandsatDialog::reject);
    connect(pbOK, &QPushButton::clicked, this, &LandsatDialog::accept);
    readSettings();
}

void LandsatDialog::filterChanged()
{
    if (!initialised)
        return;
    // A start after the end is reported and does not start the timer; the same day at both ends
    // passes.
    if (deStartDate->date() > deEndDate->date()) {
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("Start Date must be earlier than End Date."));
        deStartDate->setFocus();
        return;
    }
    // Starting a running timer begins its wait anew, so the query runs 300 ms after the last
    // change, not after the first.
    filterTimer.start(300);
}

// Turns the user's pattern into an SQL condition. An asterisk becomes the wildcard %, so LC8*2015*
// is matched as LC8%2015%. A pattern of nothing but blanks gives an empty string, which
// applyFilters takes as no condition; in other patterns the blanks stay as typed.
QString LandsatDialog::PatternCondition(const QString& pattern)
{
    const QString simplified = pattern.simplified();
    if (simplified.isEmpty())
        return QString();
    QString like = pattern;
    like.replace(QLatin1Char('*'), QLatin1Char('%'));
    return QStringLiteral("SceneID like ") + XUtility::QuotedLiteral(like);
}

void LandsatDialog::applyFilters()
{
    // Drops a pending start, since this run already reads the latest values.
    filterTimer.stop();
    table_Available->setRowCount(0);
    // Lets the emptied table be repainted before the query runs. User input is held back, so that
    // no click is handled halfway through.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The cast drops the time of day, so a scene stored in several rows of one day is listed once.
    QString sql = QStringLiteral("select distinct cast(AcquisitionDateTime as date) as d, SceneID from Image where "
                                 "[Path] = %1 and [Row] = %2 and ImageTypeID = %3")
                      .arg(sbPath->value())
                      .arg(sbRow->value())
                      .arg(XUtility::IntegerLiteral(cbImageType->currentData().toString().toLongLong()));
    if (cbSceneID->isChecked()) {
        const QString condition = PatternCondition(leSceneIDPattern->text());
        if (!condition.isEmpty())
            sql += QStringLiteral(" and ") + condition;
    }
    // Acquisition times carry a time of day, so the upper bound is the day after the end date: an
    // end of 2015-03-31 is compared as '2015-04-01', which keeps a scene taken in the afternoon of
    // the 31st.
    sql += QStringLiteral(" and AcquisitionDateTime >= '%1' and AcquisitionDateTime <= '%2' order by d")
               .arg(deStartDate->date().toString(QStringLiteral("yyyy-MM-dd")),
                    deEndDate->date().addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
    const QStringList rows = XGridsState::Current().Content(sql, 2);
    table_Available->setSortingEnabled(false);
    for (const QString& line : rows) {
        // A missing column is read as an empty string below, so a short line still makes a row.
        const QStringList f = line.split(QLatin1Char('\t'));
        AppendRow(table_Available, f.value(0), f.value(1));
    }
    table_Available->setSortingEnabled(true);
    pbAddAll->setEnabled(table_Available->rowCount() > 0);
}

// Copies rows from the available to the selected table, either the highlighted ones or all; they
// stay listed on the left. A scene already on the right is recognised by its ID alone, so adding
// it again changes nothing.
void LandsatDialog::AddRows(bool selectedOnly)
{
    bool cursor = XUtility::SetWaitCursor();
    QSet<QString> present;
    for (int r = 0; r < table_Use->rowCount(); ++r)
        present.insert(CellText(table_Use, r, 1));
    table_Use->setSortingEnabled(false);
    for (int r = 0; r < table_Available->rowCount(); ++r) {
        if (selectedOnly && !(table_Available->item(r, 0) && table_Available->item(r, 0)->isSelected()))
            continue;
        const QString sceneId = CellText(table_Available, r, 1);
        if (present.contains(sceneId))
            continue;
        // Noted at once, so that a second row on the left with the same scene ID but another date
        // is not added either.
        present.insert(sceneId);
        AppendRow(table_Use, CellText(table_Available, r, 0), sceneId);
    }
    // Sorting comes back before the reference is chosen, so that the first row is the first in the
    // order shown and not the first one added.
    table_Use->setSortingEnabled(true);
    table_Available->clearSelection();
    if (referenceSceneId.isEmpty() && table_Use->rowCount() > 0)
        SetReferenceFromFirstRow();
    pbRemoveAll->setEnabled(table_Use->rowCount() > 0);
    XUtility::RestoreCursor(&cursor);
}

// The reference is whatever stands in row 0, so it depends on the current sort order. Callers make
// sure first that the table has a row.
void LandsatDialog::SetReferenceFromFirstRow()
{
    referenceSceneId = CellText(table_Use, 0, 1);
    referenceDate = CellText(table_Use, 0, 0);
}

void LandsatDialog::addClicked()
{
    AddRows(true);
}

void LandsatDialog::addAllClicked()
{
    AddRows(false);
}

void LandsatDialog::removeClicked()
{
    // Goes from the bottom up, because removing a row shifts those below it: taking out row 2
    // first leaves row 1 where it was.
    for (int r = table_Use->rowCount() - 1; r >= 0; --r) {
        const QTableWidgetItem* item = table_Use->item(r, 0);
        if (!item || !item->isSelected())
            continue;
        // A removed reference is only cleared here. Its successor is chosen after the loop, when
        // the rows still to be removed are gone and cannot be picked; with no row left it stays
        // empty.
        if (CellText(table_Use, r, 1) == referenceSceneId) {
            referenceSceneId.clear();
            referenceDate.clear();
        }
        table_Use->removeRow(r);
    }
    pbRemove->setEnabled(false);
    if (table_Use->rowCount() > 0 && referenceSceneId.isEmpty())
        SetReferenceFromFirstRow();
    pbRemoveAll->setEnabled(table_Use->rowCount() > 0);
}

void LandsatDialog::removeAllClicked()
{
    table_Use->setRowCount(0);
    pbRemove->setEnabled(false);
    pbRemoveAll->setEnabled(false);
    // With the ID empty, the next AddRows chooses a new reference.
    referenceSceneId.clear();
    referenceDate.clear();
}

void LandsatDialog::TableAvailableSelectionChanged()
{
    pbAdd->setEnabled(!table_Available->selectedItems().isEmpty());
}

void LandsatDialog::TableUseSelectionChanged()
{
    pbRemove->setEnabled(!table_Use->selectedItems().isEmpty());
}

// The checks come before the form is copied into the fields, so a refused OK leaves the dialog
// open and the stored choice as it was.
void LandsatDialog::accept()
{
    if (table_Use->rowCount() == 0) {
        XMessageSink::Show(XMessageSink::Warning,
                           QStringLiteral("The 'Selected Images' table must have at least one record."));
        return;
    }
    if (referenceSceneId.isEmpty()) {
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("The reference image is not set."));
        return;
    }
    // A layer without a region would find no cells: the user picks another.
    bool regionOk = false;
    // Must be the last check: on success RegionPolygon already stores the new region bounds, and
    // these must go with the region set below. On failure it has shown its own message.
    const ZPolygon2D chosen = RegionPolygon(cbArea->currentIndex(), &regionOk);
    if (!regionOk)
        return;
    region = chosen;
    regionIndex = cbArea->currentIndex();
    imageTypeId = cbImageType->currentData().toString().toInt();
    displayType = 0;
    // Puts the scenes in date order whatever column the user sorted by. The two lists are then
    // filled row by row and stay parallel: entry i of both belongs to the same scene.
    table_Use->sortItems(0, Qt::AscendingOrder);
    sceneIds.clear();
    sceneDates.clear();
    for (int r = 0; r < table_Use->rowCount(); ++r) {
        sceneDates << CellText(table_Use, r, 0);
        sceneIds << CellText(table_Use, r, 1);
    }
    startDate = deStartDate->date();
    endDate = deEndDate->date();
    useSceneIdPattern = cbSceneID->isChecked();
    sceneIdPattern = leSceneIDPattern->text();
    saveSettings();
    // Emitted after the fields are stored, so that a receiver calling GetData gets the new choice.
    emit closed();
    QDialog::accept();
}

// Keeps the window layout but copies nothing from the form. Unlike accept() and closeEvent(), it
// does not itself emit closed().
void LandsatDialog::reject()
{
    saveSettings();
    QDialog::reject();
}

void LandsatDialog::closeEvent(QCloseEvent* event)
{
    saveSettings();
    emit closed();
    XDialog::closeEvent(event);
}

// Works out the longitude/latitude polygon for a row of cbArea: 0 is the current view, 1 the
// project area, others are saved views. Success also stores the four region bounds. On failure the
// user gets a message, *ok stays false, the polygon returned is empty and the bounds keep their
// old values.
ZPolygon2D LandsatDialog::RegionPolygon(int row, bool* ok)
{
    ZPolygon2D polygon;
    *ok = false;
    double box[4] = {0, 0, 0, 0};
    XLandsatState& state = XLandsatState::Current();
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (row == 0) {
        if (!state.ViewBounds(&x0, &y0, &x1, &y1)
            || !Rectangle(Clamp(x0), Clamp(y0), Clamp(x1), Clamp(y1), &polygon, box)) {
            XMessageSink::Show(XMessageSink::Critical, QStringLiteral("Failed to determine the extent of the current view."));
            return ZPolygon2D();
        }
    } else if (row == 1) {
        if (!state.ProjectExtent(&x0, &y0, &x1, &y1) || !Rectangle(x0, y0, x1, y1, &polygon, box)) {
            XMessageSink::Show(XMessageSink::Critical, QStringLiteral("Failed to determine the extent of the project area."));
            return ZPolygon2D();
        }
    } else {
        // A row out of range, such as -1 for no selection, gives an empty string. That matches no
        // view and ends in the message below.
        const QString wanted = regionIds.value(row);
        bool found = false;
        for (const XLandsatState::SavedView& view : state.SavedViews()) {
            if (wanted.isEmpty() || view.guid != wanted)
                continue;
            found = true;
            polygon = view.outline;
            for (ZPoint2D& p : polygon.vertices) {
                double lat = 0, lon = 0;
                if (XUtility::MapToGeodetic(p.x, p.y, kWgs, lat, lon, kWgs) == XUtility::CoordinateOk)
                    p = ZPoint2D(lon, lat);
            }
            // The bounds come from the view's frame, not from its outline. Its top is the upper
            // edge, so the south side is top minus height: 500 and 200 give 300. The polygon
            // already holds the outline, hence the null.
            if (!Rectangle(Clamp(view.left), Clamp(view.top - view.height), Clamp(view.left + view.width),
                           Clamp(view.top), nullptr, box))
                found = false;
            break;
        }
        if (!found) {
            XMessageSink::Show(XMessageSink::Critical, QStringLiteral("Failed to determine the extent of the selected view."));
            return ZPolygon2D();
        }
    }
    regionWest = box[0];
    regionEast = box[1];
    regionSouth = box[2];
    regionNorth = box[3];
    *ok = true;
    return polygon;
}

// Hands on what accept() stored, not what the form shows at the moment. The exceptions are path
// and row, read straight from their boxes, and the reference, which changes as rows are added and
// removed.
void LandsatDialog::GetData(ZNDVI& layer) const
{
    layer.imageTypeId = imageTypeId;
    layer.displayType = displayType;
    layer.regionSouth = regionSouth;
    layer.regionNorth = regionNorth;
    layer.regionWest = regionWest;
    layer.regionEast = regionEast;
    layer.region = region;
    layer.regionIndex = regionIndex;
    layer.referenceSceneId = referenceSceneId;
    layer.referenceDate = referenceDate;
    layer.wrsPath = sbPath->value();
    layer.wrsRow = sbRow->value();
    // The days are widened to their full length: March 1 to March 31 becomes 00:00 on the 1st to
    // 23:59:59.999 on the 31st. SetData takes back only the date part, so a round trip keeps the
    // same days.
    layer.timeSpanStart = QDateTime(startDate, QTime(0, 0));
    layer.timeSpanEnd = QDateTime(endDate, QTime(23, 59, 59, 999));
    // These two have no widget; SetData takes them in and they go back from here.
    layer.dataStart = QDateTime(dataStart, QTime(0, 0));
    layer.dataEnd = QDateTime(dataEnd, QTime(23, 59, 59, 999));
    layer.sceneIds = sceneIds;
    layer.sceneDates = sceneDates;
    layer.useSceneIdPattern = useSceneIdPattern;
    layer.sceneIdPattern = sceneIdPattern;
}

// Call this after initialize(): before that the image types have no IDs to be found by, and the
// saved views are missing from cbArea.
void LandsatDialog::SetData(const ZNDVI& layer)
{
    // setValue emits valueChanged, which would start the filter timer; the blockers hold it back
    // until this method returns.
    const QSignalBlocker holdPath(sbPath);
    const QSignalBlocker holdRow(sbRow);
    filterTimer.stop();
    imageTypeId = layer.imageTypeId;
    displayType = layer.displayType;
    regionSouth = layer.regionSouth;
    regionNorth = layer.regionNorth;
    regionWest = layer.regionWest;
    regionEast = layer.regionEast;
    region = layer.region;
    regionIndex = layer.regionIndex;
    referenceSceneId = layer.referenceSceneId;
    referenceDate = layer.referenceDate;
    startDate = layer.timeSpanStart.date();
    endDate = layer.timeSpanEnd.date();
    dataStart = layer.dataStart.date();
    dataEnd = layer.dataEnd.date();
    sceneIds = layer.sceneIds;
    sceneDates = layer.sceneDates;
    useSceneIdPattern = layer.useSceneIdPattern;
    sceneIdPattern = layer.sceneIdPattern;
    cbArea->setCurrentIndex(regionIndex);
    // An ID that is not in the list gives -1, which leaves the box without a selection.
    cbImageType->setCurrentIndex(cbImageType->findData(QString::number(imageTypeId)));
    deStartDate->setDate(startDate);
    deEndDate->setDate(endDate);
    sbPath->setValue(layer.wrsPath);
    sbRow->setValue(layer.wrsRow);
    cbSceneID->setChecked(useSceneIdPattern);
    leSceneIDPattern->setText(sceneIdPattern);
    // Sorting is off because AppendRow needs it so. The scene IDs decide the number of rows; a
    // date missing from the shorter list is shown as empty.
    table_Use->setSortingEnabled(false);
    table_Use->setRowCount(0);
    for (int i = 0; i < sceneIds.size(); ++i)
        AppendRow(table_Use, sceneDates.value(i), sceneIds.at(i));
    table_Use->setSortingEnabled(true);
    pbRemoveAll->setEnabled(table_Use->rowCount() > 0);
}

void LandsatDialog::saveSettings()
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString group = SettingsGroup();
    // readSettings restores the header states only when it finds this same number, so a change to
    // the table columns should go with a new one in both places.
    settings.setValue(group + QStringLiteral("TableStateVersion"), 1);
    settings.setValue(group + QStringLiteral("TableAvailableState"), table_Available->horizontalHeader()->saveState());
    settings.setValue(group + QStringLiteral("TableUseState"), table_Use->horizontalHeader()->saveState());
    settings.setValue(group + QStringLiteral("x"), x());
    settings.setValue(group + QStringLiteral("y"), y());
    settings.setValue(group + QStringLiteral("width"), width());
    settings.setValue(group + QStringLiteral("height"), height());
    // The widths are those of the filter, available and selected panels, in the order they were
    // added to the splitter.
    const QList<int> sizes = splitter->sizes();
    for (int i = 0; i < 3; ++i)
        settings.setValue(group + QStringLiteral("spv%1").arg(i), sizes.value(i));
}

void LandsatDialog::readSettings()
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString group = SettingsGroup();
    if (settings.value(group + QStringLiteral("TableStateVersion"), 0).toInt() == 1) {
        const QPair<QTableWidget*, const char*> tables[] = {{table_Available, "TableAvailableState"},
                                                            {table_Use, "TableUseState"}};
        for (const auto& t : tables) {
            const QString key = group + QLatin1String(t.second);
            const QByteArray state = settings.value(key).toByteArray();
            // An empty state means that none was saved, and the header keeps the widths from
            // MakeTable.
            if (!state.isEmpty())
                t.first->horizontalHeader()->restoreState(state);
        }
    }
    auto has = [&](const char* key) { return settings.contains(group + QLatin1String(key)); };
    auto size = [&](const char* key, int fallback) {
        return settings.value(group + QLatin1String(key), fallback).toInt();
    };
    // Position and size count only together: if one of the four keys is missing, the others are
    // ignored and the dialog takes its default place.
    if (has("x") && has("y") && has("width") && has("height")) {
        move(size("x", 0), size("y", 0));
        resize(size("width", 800), size("height", 600));
        splitter->setSizes(
            {size("spv0", m_filters->width()), size("spv1", m_available->width()), size("spv2", m_selected->width())});
    } else {
        resize(800, 600);
        const QList<QScreen*> screens = QGuiApplication::screens();
        if (!screens.isEmpty()) {
            // Centres the dialog on the first screen: on one of 1920 by 1080 starting at 0, 0, the
            // 800 by 600 window lands at 560, 240.
            QRect frame = geometry();
            frame.moveCenter(screens.first()->geometry().center());
            move(frame.topLeft());
        }
        // Panel widths saved earlier are used even when the window's own geometry is incomplete.
        splitter->setSizes({size("spv0", 300), size("spv1", 220), size("spv2", 220)});
    }
    // Comes last, once size and position are final, because a saved position may belong to a
    // screen that is no longer connected.
    EnsureWidgetOnScreen(this);
}
