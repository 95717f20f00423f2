/*
 * Builds the set-up form for a data map, fills it from the data object in initialize(), and in
 * accept() writes the user's choices back into it. The caller must set dataObject before calling
 * initialize(); without one, both methods return having done nothing. A change of data type
 * re-runs PopulateAnalytes(), which rebuilds the analyte list by SQL. On OK, TakeArea() turns the
 * chosen area into longitude and latitude limits first, and the remaining choices are stored only
 * if that succeeds. The combo boxes carry ids as item data, while areaKeys follows the rows of the
 * area list.
 */
#include "layers/shapefiles/datamappingdialog.h"

#include "data/xmessagesink.h"
#include "data/xserviceoutage.h"
#include "data/xutility.h"
#include "layers/common/xsitesavedview.h"
#include "layers/shapefiles/xdatamapsstate.h"
#include "layers/shapefiles/zdm.h"
#include "map/ensurewidgetonscreen.h"
#include "service/dbgetmappedlist.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMultiMap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One row of the data type list: the text shown, and the type number stored as the row's item
// data.
struct TypeEntry
{
    const char* text;
    int type;
};
// The array order is the order on screen and differs from the type numbers: row 3 holds type 7.
// Code must therefore go through findData() and currentData() and not use the row as the type.
const TypeEntry kTypes[] = {
    {"GW Quality/Subsurface Parameter", 0},
    {"Surface Water Parameter", 1},
    {"GGW Quality/SW Quality/Subsurface Parameter", 2},
    {"Groundwater Production", 7},
    {"Groundwater Level Elevation", 8},
    {"Depth from RP to Groundwater Level", 9},
    {"Element Concentrations in Soil", 3},
    {"Element Concentrations in Soil-gas", 4},
};

// Lets accept() refuse an empty analyte list only where an analyte is required. For the types
// offered above this is true for 0 to 4 and false for 7, 8 and 9, the same three that
// PopulateAnalytes() handles without a query.
bool NeedsAnalyte(int type)
{
    return type >= 0 && type <= 6;
}

} // namespace

// Only builds and labels the widgets; no data is read here. Each widget has a Qt parent, which
// deletes it along with the dialog.
DataMappingDialog::DataMappingDialog(QWidget* parent, Qt::WindowFlags flags) : XDialog(parent, flags)
{
    setObjectName(QStringLiteral("DataMappingDialog"));
    resize(482, 393);
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    auto* outer = new QVBoxLayout(this);

    groupBox_2 = new QGroupBox(this);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    auto* data = new QGridLayout(groupBox_2);
    label_2 = new QLabel(groupBox_2);
    label_2->setObjectName(QStringLiteral("label_2"));
    cbDataType = new QComboBox(groupBox_2);
    cbDataType->setObjectName(QStringLiteral("cbDataType"));
    labelData = new QLabel(groupBox_2);
    labelData->setObjectName(QStringLiteral("labelData"));
    cbDataField = new QComboBox(groupBox_2);
    cbDataField->setObjectName(QStringLiteral("cbDataField"));
    cbDataField->setMaxVisibleItems(20);
    labelMeasurementMethod = new QLabel(groupBox_2);
    labelMeasurementMethod->setObjectName(QStringLiteral("labelMeasurementMethod"));
    cbMeasurementMethod = new QComboBox(groupBox_2);
    cbMeasurementMethod->setObjectName(QStringLiteral("cbMeasurementMethod"));
    data->addWidget(label_2, 0, 0);
    data->addWidget(cbDataType, 0, 1);
    data->addWidget(labelData, 1, 0);
    data->addWidget(cbDataField, 1, 1);
    data->addWidget(labelMeasurementMethod, 2, 0);
    data->addWidget(cbMeasurementMethod, 2, 1);
    data->setColumnStretch(1, 1);
    outer->addWidget(groupBox_2);

    groupBox = new QGroupBox(this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto* area = new QHBoxLayout(groupBox);
    label = new QLabel(groupBox);
    label->setObjectName(QStringLiteral("label"));
    cbArea = new QComboBox(groupBox);
    cbArea->setObjectName(QStringLiteral("cbArea"));
    cbArea->setMaxVisibleItems(20);
    area->addWidget(label);
    area->addWidget(cbArea, 1);
    outer->addWidget(groupBox);

    groupBox_3 = new QGroupBox(this);
    groupBox_3->setObjectName(QStringLiteral("groupBox_3"));
    auto* span = new QGridLayout(groupBox_3);
    label_3 = new QLabel(groupBox_3);
    label_3->setObjectName(QStringLiteral("label_3"));
    deStartDate = new QDateEdit(groupBox_3);
    deStartDate->setObjectName(QStringLiteral("deStartDate"));
    label_4 = new QLabel(groupBox_3);
    label_4->setObjectName(QStringLiteral("label_4"));
    deEndDate = new QDateEdit(groupBox_3);
    deEndDate->setObjectName(QStringLiteral("deEndDate"));
    span->addWidget(label_3, 0, 0);
    span->addWidget(deStartDate, 0, 1);
    span->addWidget(label_4, 0, 2);
    span->addWidget(deEndDate, 0, 3);
    // The expanding spacer takes the spare width, so the two date fields stay together at the
    // left.
    span->addItem(new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 4);
    outer->addWidget(groupBox_3);
    outer->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    pbOK = new QPushButton(this);
    pbOK->setObjectName(QStringLiteral("pbOK"));
    pbOK->setDefault(true);
    pbCancel = new QPushButton(this);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    buttons->addWidget(pbOK);
    buttons->addWidget(pbCancel);
    outer->addLayout(buttons);

    setTabOrder(cbDataType, cbDataField);
    setTabOrder(cbDataField, cbMeasurementMethod);
    setTabOrder(cbMeasurementMethod, cbArea);
    setTabOrder(cbArea, deStartDate);
    setTabOrder(deStartDate, deEndDate);
    setTabOrder(deEndDate, pbOK);
    setTabOrder(pbOK, pbCancel);
    connect(pbOK, &QPushButton::clicked, this, &DataMappingDialog::accept);
    connect(pbCancel, &QPushButton::clicked, this, &DataMappingDialog::reject);
    languageChange();
    // The first item added becomes the current one. The change signal is not connected until
    // initialize(), so filling the list here starts no analyte query.
    for (const TypeEntry& t : kTypes)
        cbDataType->addItem(QLatin1String(t.text), t.type);
}

DataMappingDialog::~DataMappingDialog() = default;

// May be called again at any time: it replaces texts in place and leaves selections alone. The
// constructor relies on it to create the two fixed area rows.
void DataMappingDialog::languageChange()
{
    setWindowTitle(QStringLiteral("Scatter Map"));
    groupBox_2->setTitle(QStringLiteral("Data"));
    groupBox_2->setToolTip(QStringLiteral("Data to be mapped"));
    label_2->setText(QStringLiteral("Type:"));
    labelData->setText(QStringLiteral("Analyte:"));
    cbDataField->setToolTip(QStringLiteral("chemical or physical property that is to be mapped"));
    labelMeasurementMethod->setText(QStringLiteral("Measurement Method:"));
    cbMeasurementMethod->setToolTip(QStringLiteral(
        "The method that is used to determine the values of the selected chemical or physical property."));
    groupBox->setTitle(QStringLiteral("Area"));
    groupBox->setToolTip(QStringLiteral("Spatial coverage of the data map"));
    label->setText(QStringLiteral("Display data  in the following area:"));
    cbArea->setToolTip(QStringLiteral("Spatial coverage of the data map"));
    // Rows 0 and 1 are created on the first call and only renamed later. Clearing a filled list
    // would drop the saved views from row 2 on and put the list out of step with areaKeys.
    if (cbArea->count() < 2) {
        cbArea->clear();
        cbArea->addItem(QStringLiteral("Current View"));
        cbArea->addItem(QStringLiteral("Project Area"));
    } else {
        cbArea->setItemText(0, QStringLiteral("Current View"));
        cbArea->setItemText(1, QStringLiteral("Project Area"));
    }
    groupBox_3->setTitle(QStringLiteral("Time Span"));
    groupBox_3->setToolTip(QStringLiteral("Temporal coverage of the data map"));
    label_3->setText(QStringLiteral("Start Date:"));
    label_4->setText(QStringLiteral("   End Date:"));
    pbOK->setText(QStringLiteral("&OK"));
    pbCancel->setText(QStringLiteral("&Cancel"));
}

// Lists the analytes that have at least one result in a well sample of the given matrix. The join
// yields a row per result, and the grouping reduces these to one row per analyte.
QString DataMappingDialog::AnalyteSqlA(int matrix)
{
    return QStringLiteral("select a.AnalyteId, a.Name from SampleResult as sr, Sample as s, analyte as a where "
                          "s.SampleID= sr.SampleId and sr.AnalyteId = a.AnalyteId and s.MatrixID = %1 group by "
                          "a.AnalyteId, a.Name order by a.Name")
        .arg(matrix);
}

// The same selection as AnalyteSqlA over the station tables, where the sample key is called ID and
// the result refers to it as SWSampleId.
QString DataMappingDialog::AnalyteSqlB(int matrix)
{
    return QStringLiteral("select a.AnalyteId, a.Name from SWSampleResult as sr, SWSample as s, analyte as a where "
                          "s.ID= sr.SWSampleId and sr.AnalyteId = a.AnalyteId and s.MatrixID = %1 group by "
                          "a.AnalyteId, a.Name order by a.Name")
        .arg(matrix);
}

// Picks the same analytes as AnalyteSqlB, but filters the Analyte table through a subquery instead
// of grouping a three-table join. PopulateAnalytes() files both under one cache key, so a change
// to what one selects must be made in the other too.
QString DataMappingDialog::AnalyteSqlC(int matrix)
{
    return QStringLiteral("select a.AnalyteId, a.Name from Analyte as a where AnalyteId in (select distinct "
                          "sr.AnalyteId from SWSampleResult as sr, SWSample as s where sr.SWSampleId = s.ID and "
                          "s.MatrixID = %1) order by a.Name")
        .arg(matrix);
}

// The order matters: the type must be set before the analytes are listed, and the analytes must be
// listed before the stored one can be selected.
void DataMappingDialog::initialize()
{
    if (!dataObject)
        return;
    const XDataMapsState& state = XDataMapsState::Current();
    // findData() answers -1 for a type that is not offered, which becomes row 0.
    cbDataType->setCurrentIndex(qMax(0, cbDataType->findData(dataObject->dataType)));
    // Called directly because the signal is not connected on the first run, and setting an
    // unchanged row would emit nothing anyway.
    PopulateAnalytes();
    labelMeasurementMethod->show();
    cbMeasurementMethod->show();
    cbMeasurementMethod->clear();
    // The ids as the list orders them (trimmed); the names by the same.
    QMap<QString, QString> methods;
    // A local map keeps both iterators of the loop on the same object.
    const QMap<QString, QString> listed = state.MeasurementMethods();
    for (auto it = listed.cbegin(); it != listed.cend(); ++it)
        methods.insert(it.key().trimmed(), it.value());
    // The names were filed under trimmed ids, so a key " 3" is found by the id "3". An id without
    // a name still gets a row, with blank text.
    for (const QString& id : state.MeasurementMethodIds())
        cbMeasurementMethod->addItem(methods.value(id), id);
    cbMeasurementMethod->setCurrentIndex(cbMeasurementMethod->count() > 0 ? 0 : -1);
    // Falls back to the first analyte when the stored one is not listed, and to no selection when
    // the list is empty, as it is when the dialog first opens on type 7, 8 or 9.
    const int analyte = cbDataField->findData(dataObject->analyteID);
    cbDataField->setCurrentIndex(analyte >= 0 ? analyte : (cbDataField->count() > 0 ? 0 : -1));
    // Removes the saved views added by an earlier call, so they do not appear twice.
    while (cbArea->count() > 2)
        cbArea->removeItem(2);
    // Rebuilt together with the rows: entry i must belong to row i, since TakeArea() finds a saved
    // view by its identifier and not by its displayed name.
    areaKeys = QStringList{QStringLiteral("Current View"), QStringLiteral("Project Area")};
    for (const XSiteSavedView& view : state.SavedViews()) {
        cbArea->addItem(view.name);
        areaKeys << view.guid;
    }
    // The editors show only the days; the times of day stay in the data object.
    deStartDate->setDate(dataObject->periodStart.date());
    deEndDate->setDate(dataObject->periodEnd.date());
    // Only a whole stored geometry is taken (RestoreWidgetGeometry).
    if (!RestoreWidgetGeometry(this, GeometryGroup()))
        EnsureWidgetOnScreen(this);
    // Connected last, so the filling above does not start a query on the first run. The unique
    // connection keeps repeated calls from running the query several times per change.
    connect(cbDataType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DataMappingDialog::PopulateAnalytes, Qt::UniqueConnection);
}

// Runs one or two lookups for the current type, merges their results by name and refills the
// analyte list with each id once. The previous selection is not kept, which is why initialize()
// selects the stored analyte afterwards.
void DataMappingDialog::PopulateAnalytes()
{
    const XDataMapsState& state = XDataMapsState::Current();
    const int type = cbDataType->currentData().toInt();
    // Everything is enabled first, because the previous type may have switched these widgets off.
    labelData->setEnabled(true);
    cbDataField->setEnabled(true);
    labelMeasurementMethod->setEnabled(true);
    cbMeasurementMethod->setEnabled(true);
    if (type == 7 || type == 8 || type == 9) {
        // No analyte: the list keeps its entries for a switch back.
        labelData->setEnabled(false);
        cbDataField->setEnabled(false);
        labelMeasurementMethod->setEnabled(false);
        cbMeasurementMethod->setEnabled(false);
        return;
    }
    // One lookup to run: the suffix of its cache key, its SQL and the tables that SQL reads.
    struct List
    {
        QString key, sql;
        QStringList tables;
    };
    const QStringList wellTables{QStringLiteral("Analyte"), QStringLiteral("SampleResult"), QStringLiteral("Sample")};
    const QStringList stationTables{QStringLiteral("Analyte"), QStringLiteral("SWSampleResult"),
                                    QStringLiteral("SWSample")};
    QList<List> lists;
    // Type 2 needs two lists, wells and stations. Its wells lookup has the same key and SQL as
    // type 0. A type without a case leaves the lookups empty, and the analyte list ends up empty.
    switch (type) {
    case 0: lists << List{QStringLiteral("AnalyteListGWQ"), AnalyteSqlA(1), wellTables}; break;
    case 1: lists << List{QStringLiteral("AnalyteListSWQ"), AnalyteSqlC(1), stationTables}; break;
    case 2:
        lists << List{QStringLiteral("AnalyteListGWQ"), AnalyteSqlA(1), wellTables}
              << List{QStringLiteral("AnalyteListSWQ"), AnalyteSqlB(1), stationTables};
        break;
    case 3: lists << List{QStringLiteral("AnalyteListSoil"), AnalyteSqlA(3), wellTables}; break;
    case 4: lists << List{QStringLiteral("AnalyteListSoilgas"), AnalyteSqlA(4), wellTables}; break;
    default: break;
    }
    bool cursor = XUtility::SetWaitCursor();
    // One action: a service that does not answer costs one short wait.
    const XServiceOutage::Scope outage;
    // A multimap, so that two ids sharing one name both survive the merge.
    QMultiMap<QString, QString> merged; // name -> id
    for (const List& l : qAsConst(lists)) {
        DBGetMappedList list(-1);
        list.tables = l.tables;
        // The database name in the key keeps the cached lists of different databases apart.
        list.cacheKey = state.DatabaseName() + QLatin1Char('_') + l.key;
        list.cache = state.CacheStore();
        list.sql = l.sql;
        list.run(true);
        for (auto it = list.nameToId.cbegin(); it != list.nameToId.cend(); ++it)
            merged.insert(it.key(), it.value());
    }
    cbDataField->clear();
    for (auto it = merged.cbegin(); it != merged.cend(); ++it) {
        // The ids arrive as text and are stored as integers, the form in which initialize()
        // searches for them. An analyte with id 12 found in both the wells and the stations list
        // is added once.
        const int id = it.value().trimmed().toInt();
        if (cbDataField->findData(id) < 0)
            cbDataField->addItem(it.key(), id);
    }
    cbDataField->model()->sort(0);
    // The normal cursor returns before the user is told of an outage, so no message appears under
    // the wait cursor.
    XUtility::RestoreCursor(&cursor);
    outage.TellUser(state.appTitle);
}

// Finds two corners in map coordinates, then converts them to a geodetic box. The four limits are
// written only after both steps succeed.
bool DataMappingDialog::TakeArea()
{
    const XDataMapsState& state = XDataMapsState::Current();
    const int index = qMax(0, cbArea->currentIndex());
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool known = false;
    QString failure;
    if (index == 0) {
        // Corners beyond the map extent come back clamped (answered false);
        // the box is what is left of the view.
        state.GetViewBounds(&x0, &y0, &x1, &y1, true);
        known = true;
        failure = QStringLiteral("Failed to determine the extent of the current view.");
    } else if (index == 1) {
        known = state.ProjectExtent(&x0, &y0, &x1, &y1);
        failure = QStringLiteral("Failed to determine the extent of the project area.");
    } else {
        failure = QStringLiteral("Failed to determine the extent of the selected view.");
        // The views are fetched anew, so one that has gone since initialize() is not matched;
        // known stays false and the failure message follows.
        for (const XSiteSavedView& view : state.SavedViews()) {
            if (view.guid != areaKeys.value(index))
                continue;
            dataObject->areaPolygon = view.outline;
            view.Corners(&x0, &y0, &x1, &y1);
            known = true;
            break;
        }
    }
    double west = 0, south = 0, east = 0, north = 0;
    // The conversion is not tried on unknown corners; either failure shows the message chosen for
    // the area above.
    if (!known || !XSiteGeodeticBox(x0, y0, x1, y1, &west, &south, &east, &north)) {
        XMessageSink::Show(XMessageSink::Critical, failure, QCoreApplication::applicationName());
        return false;
    }
    dataObject->minLongitude = west;
    dataObject->maxLongitude = east;
    dataObject->minLatitude = south;
    dataObject->maxLatitude = north;
    return true;
}

// Each early return leaves the dialog open for another try.
void DataMappingDialog::accept()
{
    if (!dataObject)
        return;
    const int type = cbDataType->currentData().toInt();
    if (NeedsAnalyte(type) && cbDataField->count() == 0) {
        XMessageSink::Show(XMessageSink::Warning,
                           QStringLiteral("No analytes could be listed for this data type. Please try again later."),
                           XDataMapsState::Current().appTitle);
        return;
    }
    // TakeArea() sets the outline only for a saved view; without this reset, an outline from an
    // earlier attempt would remain with another kind of area.
    dataObject->areaPolygon = ZPolygon2D();
    if (!TakeArea())
        return;
    // 0 is the current view, 1 the project area, and 2 and above the saved views in list order.
    dataObject->areaOption = qMax(0, cbArea->currentIndex());
    dataObject->dataType = type;
    // With no analyte selected the item data is invalid and gives 0; the check above lets an empty
    // list through only for types 7, 8 and 9.
    dataObject->analyteID = cbDataField->currentData().toInt();
    dataObject->measurementMethod = qMax(0, cbMeasurementMethod->currentIndex());
    // Only the day is replaced: an end time of 23:59 stays 23:59 on the newly chosen date.
    dataObject->periodStart.setDate(deStartDate->date());
    dataObject->periodEnd.setDate(deEndDate->date());
    dataObject->classTag = QStringLiteral("DataType_%1").arg(type);
    dataObject->valueOption = type == 7 ? 6 : 0;
    // done() hides the dialog without going through closeEvent(), so the geometry is saved and
    // closed() emitted here as well.
    saveSettings();
    emit closed();
    done(QDialog::Accepted);
}

void DataMappingDialog::saveSettings()
{
    SaveWidgetGeometry(this, GeometryGroup());
}

// Reached when the window itself is closed. The data object is left as it was; only the geometry
// is kept.
void DataMappingDialog::closeEvent(QCloseEvent* event)
{
    saveSettings();
    emit closed();
    XDialog::closeEvent(event);
}
