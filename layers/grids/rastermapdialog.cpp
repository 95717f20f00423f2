/*
 * Lets the user choose a data type, grid type, interval, time span and area, and hands the choice
 * to a ZRM. The choices cascade: a data type refills the grid types, and a grid type refills the
 * intervals and resets the dates to what its data covers. On OK, accept copies the widgets into
 * members and turns the area into longitude/latitude bounds, with an outline in some cases.
 * FillData then reads those members and not the widgets, so it belongs after a successful accept.
 * initialize has to run before the dialog is shown, as the constructor leaves the lists without
 * data.
 */
#include "layers/grids/rastermapdialog.h"

#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/grids/xgridsstate.h"
#include "layers/grids/zrm.h"
#include "map/ensurewidgetonscreen.h"
#include "map/xmapstate.h"
#include "map/zviewdata.h"
#include "tree/xfolder.h"
#include "tree/xobjectitem.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kWgs84 = QStringLiteral("WGE");

struct IntervalEntry
{
    int flag;
    const char* text;
};
// Ordered from coarse to fine, which GridTypeChanged relies on: the first match becomes the
// combo's current entry, and later matches override the date formats of earlier ones. The flags
// are single bits, so one number can offer several intervals.
const IntervalEntry kIntervals[] = {
    {64, "Annual Data"}, {32, "Monthly Data"}, {16, "Daily Data"}, {8, "Six Hourly Data"}, {4, "Hourly Data"},
};

// Map coordinates to longitude/latitude; false when the conversion failed.
bool ToLonLat(double x, double y, double& lon, double& lat)
{
    // MapToGeodetic fills latitude before longitude, while this helper takes longitude first;
    // swapping the arguments here would exchange the axes without a compile error.
    return XUtility::MapToGeodetic(x, y, kWgs84, lat, lon, kWgs84) == XUtility::CoordinateOk;
}

// Collects the view objects of the tree's view folder, skipping items that hold something else.
// When texts is given it grows in step with the result, so equal indexes belong together. The
// pointers are borrowed from the tree, which is why the dialog stores guids and looks the views up
// again later.
QList<ZViewData*> SavedViews(QStringList* texts)
{
    QList<ZViewData*> views;
    XObjectList* tree = XTreeState::Current().tree;
    XFolder* folder = tree ? tree->Folder(XObjectList::ViewFolderRow) : nullptr;
    if (!folder)
        return views;
    for (XItem* child : folder->Children()) {
        XObjectItem* item = child->AsObjectItem();
        auto* view = item ? dynamic_cast<ZViewData*>(item->Data()) : nullptr;
        if (!view)
            continue;
        views << view;
        if (texts)
            *texts << child->text(0);
    }
    return views;
}
} // namespace

RasterMapDialog::RasterMapDialog(QWidget* parent, Qt::WindowFlags flags) : XDialog(parent, flags)
{
    setObjectName(QStringLiteral("RasterMapDialog"));
    resize(500, 359);
    setFont(QFont(QStringLiteral("Segoe UI"), 9));

    auto* layout = new QVBoxLayout(this);
    gbData = new QGroupBox(this);
    auto* grid = new QGridLayout(gbData);
    lbDataType = new QLabel(gbData);
    lbGridType = new QLabel(gbData);
    lbInterval = new QLabel(gbData);
    lbInterval->setMinimumWidth(50);
    cbDataType = new QComboBox(gbData);
    cbGridType = new QComboBox(gbData);
    cbInterval = new QComboBox(gbData);
    for (QComboBox* combo : {cbDataType, cbGridType}) {
        combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        combo->setMaxVisibleItems(30);
    }
    grid->addWidget(lbDataType, 0, 0);
    grid->addWidget(cbDataType, 0, 1);
    grid->addWidget(lbGridType, 1, 0);
    grid->addWidget(cbGridType, 1, 1);
    grid->addWidget(lbInterval, 3, 0);
    grid->addWidget(cbInterval, 3, 1);
    layout->addWidget(gbData);

    gbTimeSpan = new QGroupBox(this);
    auto* span = new QHBoxLayout(gbTimeSpan);
    lbStart = new QLabel(gbTimeSpan);
    lbEnd = new QLabel(gbTimeSpan);
    deStartDate = new QDateEdit(gbTimeSpan);
    deEndDate = new QDateEdit(gbTimeSpan);
    for (QDateEdit* edit : {deStartDate, deEndDate})
        edit->setMinimumWidth(80);
    span->addWidget(lbStart);
    span->addWidget(deStartDate);
    span->addWidget(lbEnd);
    span->addWidget(deEndDate);
    span->addStretch();
    layout->addWidget(gbTimeSpan);

    gbArea = new QGroupBox(this);
    auto* area = new QGridLayout(gbArea);
    lbArea = new QLabel(gbArea);
    cbArea = new QComboBox(gbArea);
    area->addWidget(lbArea, 0, 0);
    area->addWidget(cbArea, 0, 1);
    layout->addWidget(gbArea);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    pbOK = new QPushButton(this);
    pbCancel = new QPushButton(this);
    pbOK->setDefault(true);
    buttons->addWidget(pbOK);
    buttons->addWidget(pbCancel);
    layout->addLayout(buttons);
    connect(pbOK, &QPushButton::clicked, this, &RasterMapDialog::accept);
    connect(pbCancel, &QPushButton::clicked, this, &RasterMapDialog::reject);

    // Two blank rows reserve indexes 0 and 1 for the project area and the current view. They must
    // exist before languageChange, which sets their texts by index.
    cbArea->addItem(QString());
    cbArea->addItem(QString());
    languageChange();
}

RasterMapDialog::~RasterMapDialog() = default;

void RasterMapDialog::languageChange()
{
    setWindowTitle(tr("Raster Map"));
    gbData->setTitle(tr("Data"));
    lbDataType->setText(tr("Data Type"));
    lbGridType->setText(tr("Grid Type:"));
    lbInterval->setText(tr("Interval:"));
    const QString intervalTip = tr("A time period for which the grid data is reported recurrently.");
    lbInterval->setToolTip(intervalTip);
    cbInterval->setToolTip(intervalTip);
    gbTimeSpan->setTitle(tr("Time Span"));
    gbTimeSpan->setToolTip(tr("Time frame of interest for which the grid data should be aggregated and displayed."));
    lbStart->setText(tr("Start:"));
    lbEnd->setText(tr("   End:"));
    // A starting format; GridTypeChanged replaces it to suit the intervals of the chosen grid
    // type.
    deStartDate->setDisplayFormat(QStringLiteral("M/yyyy"));
    deEndDate->setDisplayFormat(QStringLiteral("M/yyyy"));
    gbArea->setTitle(tr("Area"));
    lbArea->setText(tr("Region of Interest:"));
    cbArea->setItemText(0, tr("Project Area"));
    cbArea->setItemText(1, tr("Current View"));
    pbOK->setText(tr("&OK"));
    pbCancel->setText(tr("&Cancel"));
}

void RasterMapDialog::initialize()
{
    XGridsState& state = XGridsState::Current();
    const QMap<int, QString> types = state.DataTypes();
    for (auto it = types.constBegin(); it != types.constEnd(); ++it)
        cbDataType->addItem(it.value(), it.key());

    QStringList texts;
    const QList<ZViewData*> views = SavedViews(&texts);
    for (int i = 0; i < views.size(); ++i) {
        cbArea->addItem(texts.at(i));
        // Entry i here belongs to row i + 2 of cbArea, after the two fixed rows; SavedViewRegion
        // subtracts the 2 again.
        viewIds << views.at(i)->guid;
    }

    QDateTime periodStart, periodEnd;
    if (state.CurrentTimePeriod(&periodStart, &periodEnd)) {
        start = periodStart.date();
        // The last day of the start's month: for a start of 15 February 2010, 1 February plus a
        // month is 1 March, less a day is 28 February. The period's own end is not used. These
        // dates stay when the grid type reports no valid date range.
        end = QDate(start.year(), start.month(), 1).addMonths(1).addDays(-1);
        deStartDate->setDate(start);
        deEndDate->setDate(end);
    }
    // The combo's signal is not connected yet, so filling it ran no slot; this direct call does
    // the first cascade through grid types, intervals and dates.
    if (cbDataType->count() > 0)
        DataTypeChanged(0);
    RestoreWidgetGeometry(this, SettingsGroup());
    connect(cbGridType, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &RasterMapDialog::GridTypeChanged);
    connect(cbDataType, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &RasterMapDialog::DataTypeChanged);
}

void RasterMapDialog::DataTypeChanged(int)
{
    // Clearing and refilling the combo changes its current index. Without the disconnect,
    // GridTypeChanged would query the state for half-filled lists; one direct call after the fill
    // replaces those.
    disconnect(cbGridType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
               &RasterMapDialog::GridTypeChanged);
    dataTypeId = cbDataType->currentData().toInt();
    cbGridType->clear();
    QList<GridTypeRecord> records = XGridsState::Current().GridTypes();
    // The stable sort keeps grid types of equal name in the order the state returned them.
    std::stable_sort(records.begin(), records.end(),
                     [](const GridTypeRecord& a, const GridTypeRecord& b) { return a.Name < b.Name; });
    for (const GridTypeRecord& record : qAsConst(records)) {
        // DataTypeID is text and may carry blanks, hence the trim; text that is not a number
        // counts as 0.
        if (record.DataTypeID.trimmed().toInt() == dataTypeId)
            cbGridType->addItem(record.Name, record.GridTypeID);
    }
    if (cbGridType->count() > 0)
        GridTypeChanged(0);
    connect(cbGridType, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &RasterMapDialog::GridTypeChanged);
}

// Reads the grid type's interval flags, rebuilds the interval list and date formats from them,
// then limits both date edits to the available data. The argument is ignored in favour of the
// combo's current data, so a direct call with 0 works for whichever row is current.
void RasterMapDialog::GridTypeChanged(int)
{
    const int id = cbGridType->currentData().toInt();
    const QStringList rows = XGridsState::Current().Content(
        QStringLiteral("select AvailableData from GridType where [GridTypeID] = %1").arg(id), 1);
    // No row or an unreadable number gives 0, which leaves the interval list empty and disabled.
    const int flags = rows.value(0).trimmed().toInt();

    cbInterval->clear();
    bool finer = false;
    // Flags of 48 (32 + 16) list monthly, then daily. The monthly entry sets M/yyyy, and the daily
    // one marks finer, so the block after the loop switches both edits to full dates.
    for (const IntervalEntry& entry : kIntervals) {
        if (!(flags & entry.flag))
            continue;
        cbInterval->addItem(tr(entry.text), entry.flag);
        if (entry.flag == 64) {
            deEndDate->setDisplayFormat(QStringLiteral("yyyy"));
        } else if (entry.flag == 32) {
            deStartDate->setDisplayFormat(QStringLiteral("M/yyyy"));
            deEndDate->setDisplayFormat(QStringLiteral("M/yyyy"));
        } else {
            finer = true;
        }
    }
    if (finer) {
        deStartDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        deEndDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    }
    cbInterval->setEnabled(cbInterval->count() > 1);

    QDate first, last;
    ZRM probe;
    probe.GetAvailableDateRange(first, last, id);
    // Without a valid range the edits keep their dates and limits, and availableFirst and
    // availableLast keep their earlier values.
    if (!first.isValid() || !last.isValid())
        return;
    availableFirst = first;
    availableLast = last;
    const QString tip = tr("The earliest date of the avaiable data is %1.\nThe latest date of the avaiable data is %2")
                            .arg(first.toString(QStringLiteral("MM/dd/yyyy")), last.toString(QStringLiteral("MM/dd/yyyy")));
    for (QDateEdit* edit : {deStartDate, deEndDate}) {
        edit->setDateRange(first, last);
        edit->setToolTip(tip);
    }
    // Tests the coarsest interval first, matching the entry the combo selects by default. With
    // data ending on 15 June 2009, annual gives 1 January to 31 December, monthly 1 to 15 June,
    // and finer data that one day. The edits clamp dates outside their range, so the annual end
    // shows as 15 June; accept reads the edits back and gets the clamped date.
    if (flags & 64) {
        end = QDate(last.year(), 12, 31);
        start = QDate(last.year(), 1, 1);
    } else if (flags & 32) {
        end = last;
        start = QDate(last.year(), last.month(), 1);
    } else if (flags & (16 | 8 | 4)) {
        start = end = last;
    }
    deStartDate->setDate(start);
    deEndDate->setDate(end);
}

// Joins the grid type to its coordinate system to find the projection; answers 0 when no row comes
// back.
int RasterMapDialog::ProjectionId(int gridType) const
{
    const QStringList rows = XGridsState::Current().Content(
        QStringLiteral("select ProjectionID from CoordinateSystem as cs, GridType as gt where cs.CoordinateSystemID = "
                       "gt.CoordinateSystemID and gt.GridTypeID = ")
            + QString::number(gridType),
        1);
    return rows.value(0).trimmed().toInt();
}

bool RasterMapDialog::SavedViewRegion(int index)
{
    // An index outside the list yields an empty id, which the loop refuses to match even against a
    // view whose guid is empty. The lookup goes by guid because the tree may have changed since
    // initialize.
    const QString id = viewIds.value(index - 2);
    ZViewData* view = nullptr;
    for (ZViewData* candidate : SavedViews(nullptr)) {
        if (!id.isEmpty() && candidate->guid == id) {
            view = candidate;
            break;
        }
    }
    if (!view) {
        XMessageSink::Show(XMessageSink::Critical, tr("Failed to determine the extent of the selected view."),
                           XTreeState::Current().AppTitle());
        return false;
    }
    polygon = view->polygon;
    for (ZPoint2D& point : polygon.vertices) {
        double lon = 0, lat = 0;
        if (ToLonLat(point.x, point.y, lon, lat)) {
            point.x = lon;
            point.y = lat;
        }
    }
    const double limit = XMapState::kMercatorLimit;
    const QRectF& r = view->viewRect;
    const double x0 = qBound(-limit, r.left(), limit), x1 = qBound(-limit, r.right(), limit);
    // Map y grows upwards and the rectangle's top is its upper edge, so the lower edge is top
    // minus height: a top of 500 and a height of 200 span 300 to 500. QRectF::bottom() would give
    // 700. Clamping to the Mercator limit comes before the conversion.
    const double y0 = qBound(-limit, r.top() - r.height(), limit), y1 = qBound(-limit, r.top(), limit);
    double lon0 = x0, lat0 = y0, lon1 = x1, lat1 = y1;
    ToLonLat(x0, y0, lon0, lat0);
    ToLonLat(x1, y1, lon1, lat1);
    // The order is west, east, south, north, the same as in RegionOfChoice, whose polygon corners
    // index into it.
    bounds[0] = lon0;
    bounds[1] = lon1;
    bounds[2] = lat0;
    bounds[3] = lat1;
    return true;
}

// Fills bounds, and for some grids polygon, from the area choice: 0 is the project extent, 1 the
// current view, 2 and up a saved view. It reads areaChoice, dataTypeId and gridTypeId, so accept
// sets those first. An unknown project extent is not treated as a failure: bounds keep their
// values and the answer is true.
bool RasterMapDialog::RegionOfChoice()
{
    if (areaChoice >= 2)
        return SavedViewRegion(areaChoice);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    XMapState* map = XMapState::Get();
    bool known = areaChoice == 0 ? map->CurrentProjectExtent(x0, y0, x1, y1) : true;
    if (areaChoice == 1)
        map->GetViewBounds(x0, y0, x1, y1, true);
    double lon0 = 0, lat0 = 0, lon1 = 0, lat1 = 0;
    known = known && ToLonLat(x0, y0, lon0, lat0) && ToLonLat(x1, y1, lon1, lat1);
    if (!known && areaChoice == 1) {
        XMessageSink::Show(XMessageSink::Critical, tr("Failed to determine the extent of the current view."),
                           XTreeState::Current().AppTitle());
        return false;
    }
    if (known) {
        bounds[0] = lon0;
        bounds[1] = lon1;
        bounds[2] = lat0;
        bounds[3] = lat1;
    }
    // These grids also get the bounds as a one-part outline, running north-west, south-west,
    // south-east, north-east. Others keep the empty polygon set by accept. For data type 607 the
    // projection query is skipped.
    if (dataTypeId == 607 || ProjectionId(gridTypeId) == 5) {
        polygon.vertices = {ZPoint2D(bounds[0], bounds[3]), ZPoint2D(bounds[0], bounds[2]),
                            ZPoint2D(bounds[1], bounds[2]), ZPoint2D(bounds[1], bounds[3])};
        polygon.partStarts = {0};
    }
    return true;
}

void RasterMapDialog::accept()
{
    const QString title = XTreeState::Current().AppTitle();
    // Compares whole dates, including a day that the M/yyyy or yyyy format hides.
    if (deStartDate->date() > deEndDate->date()) {
        XMessageSink::Show(XMessageSink::Warning, tr("Start Date may not be later than End Date."), title);
        deStartDate->setFocus();
        return;
    }
    // Two grid types may share a name: the entry's own id is the one chosen.
    if (cbGridType->currentIndex() < 0) {
        XMessageSink::Show(XMessageSink::Warning, tr("Please choose a grid type."), title);
        return;
    }
    displayType = 0;
    dataTypeId = cbDataType->currentData().toInt();
    gridTypeId = cbGridType->currentData().toInt();
    interval = cbInterval->currentData().toInt();
    areaChoice = cbArea->currentIndex();
    start = deStartDate->date();
    end = deEndDate->date();
    // Drops the outline of an earlier attempt, since RegionOfChoice does not write one for each
    // grid type.
    polygon = ZPolygon2D();
    // The region step has shown its own message by now; returning leaves the dialog open for
    // another choice.
    if (!RegionOfChoice())
        return;
    saveSettings();
    emit closed();
    XDialog::accept();
}

void RasterMapDialog::saveSettings()
{
    SaveWidgetGeometry(this, SettingsGroup());
}

// Closing the window saves the geometry and announces closed just as accept does, but copies no
// choices from the widgets.
void RasterMapDialog::closeEvent(QCloseEvent* event)
{
    saveSettings();
    emit closed();
    XDialog::closeEvent(event);
}

void RasterMapDialog::FillData(ZRM* data) const
{
    if (!data)
        return;
    data->gridTypeId = gridTypeId;
    data->displayType = displayType;
    data->areaChoice = areaChoice;
    for (int i = 0; i < 4; ++i)
        data->areaBounds[i] = bounds[i];
    data->timeInterval = interval;
    data->areaPolygon = polygon;
    // The span covers whole days: it starts at midnight and ends at the last millisecond of the
    // end date, so a start and end on the same day still cover that day.
    data->timeSpanStart = QDateTime(start, QTime(0, 0));
    data->timeSpanEnd = QDateTime(end, QTime(23, 59, 59, 999));
    data->availableStart = QDateTime(availableFirst, QTime(0, 0));
    data->availableEnd = QDateTime(availableLast, QTime(23, 59, 59, 999));
}
