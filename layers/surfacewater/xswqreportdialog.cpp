/*
 * Exports the checked analytes' results, one sheet a station, for a date period and a measurement
 * method. The constructor lays out the controls; initialize then fills them from report settings
 * slot 2 and the water-parameter chart options, and StoreOptions writes choices back to that slot.
 * On export CanExport must run first: it freezes the checked analytes in m_ids, m_names and
 * m_queryIds, which WriteStationSheet reads for its columns and its query. ExportNotice comes
 * last, as it reports the unknown analytes CanExport found and the stations WriteStationSheet
 * failed to read.
 */
#include "layers/surfacewater/xswqreportdialog.h"

#include "charts/chartoptions.h"
#include "charts/xtablewidget.h"
#include "data/book/sheet.h"
#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/common/xanalyteresultsheet.h"
#include "layers/common/xanalytetable.h"
#include "layers/common/xsitelookupstate.h"
#include "layers/surfacewater/xsurfacewaterstate.h"
#include "layers/surfacewater/zswstationdata.h"
#include "tree/xtreestate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

using Spreadsheet::Sheet;

namespace {
QLabel* Label(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// Returns the concrete layout type, so a new layout can be named and assigned in one expression.
// Rows nested in another layout pass false for margins, or they would be indented 11 pixels a
// second time.
template <class Layout>
Layout* Named(Layout* layout, const char* name, bool margins)
{
    layout->setObjectName(QLatin1String(name));
    layout->setSpacing(6);
    if (margins)
        layout->setContentsMargins(11, 11, 11, 11);
    return layout;
}
} // namespace

XSWQReportDialog::XSWQReportDialog(QWidget* parent, Qt::WindowFlags flags) : XSWReportDialog(parent, flags)
{
    setObjectName(QStringLiteral("XSWQReportDialog"));
    resize(479, 450);
    CreateControls();
    auto* grid = Named(new QGridLayout(this), "gridLayout_3", true);

    auto* options = new QGroupBox(QStringLiteral("Report Options"), this);
    options->setObjectName(QStringLiteral("groupBox"));
    auto* optionsLayout = Named(new QVBoxLayout(options), "verticalLayout", true);
    auto* dates = Named(new QHBoxLayout, "horizontalLayout", false);
    dateEdit1 = new QDateEdit(options);
    dateEdit1->setObjectName(QStringLiteral("dateEdit1"));
    dateEdit2 = new QDateEdit(options);
    dateEdit2->setObjectName(QStringLiteral("dateEdit2"));
    QLabel* start = Label(QStringLiteral("Start Date:"), "textLabel1_3", options);
    QLabel* end = Label(QStringLiteral("End Date:"), "textLabel1_3_2", options);
    start->setWordWrap(false);
    end->setWordWrap(false);
    dates->addWidget(start);
    dates->addWidget(dateEdit1);
    dates->addItem(new QSpacerItem(16, 16, QSizePolicy::Fixed, QSizePolicy::Minimum));
    dates->addWidget(end);
    dates->addWidget(dateEdit2);
    dates->addItem(new QSpacerItem(176, 16, QSizePolicy::Expanding, QSizePolicy::Minimum));
    optionsLayout->addLayout(dates);
    auto* method = Named(new QHBoxLayout, "horizontalLayout_2", false);
    cbMeasurementMethod = new QComboBox(options);
    cbMeasurementMethod->setObjectName(QStringLiteral("cbMeasurementMethod"));
    method->addWidget(Label(QStringLiteral("Measurement Method:"), "label", options));
    method->addWidget(cbMeasurementMethod);
    method->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    optionsLayout->addLayout(method);
    grid->addWidget(options, 0, 0);

    groupBox_2 = new QGroupBox(QStringLiteral("Analyte Group"), this);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    auto* groupGrid = Named(new QGridLayout(groupBox_2), "gridLayout", true);
    auto* nameRow = Named(new QHBoxLayout, "hboxLayout", false);
    cbAnalyteGroup = new QComboBox(groupBox_2);
    cbAnalyteGroup->setObjectName(QStringLiteral("cbAnalyteGroup"));
    cbAnalyteGroup->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    nameRow->addWidget(Label(QStringLiteral("Name:"), "LabelAnalyteGroup", groupBox_2));
    nameRow->addWidget(cbAnalyteGroup);
    groupGrid->addLayout(nameRow, 0, 0);
    auto* describeRow = Named(new QHBoxLayout, "hboxLayout1", false);
    QLabel* describe = Label(QStringLiteral("Description:"), "textLabel2", groupBox_2);
    describe->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    groupDescrption = Label(QString(), "groupDescrption", groupBox_2);
    groupDescrption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    groupDescrption->setWordWrap(true);
    groupDescrption->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    describeRow->addWidget(describe);
    describeRow->addWidget(groupDescrption);
    groupGrid->addLayout(describeRow, 1, 0);
    grid->addWidget(groupBox_2, 1, 0);

    auto* analytes = new QGroupBox(QStringLiteral("Analytes"), this);
    analytes->setObjectName(QStringLiteral("AnalyteGroupBox"));
    auto* analyteGrid = Named(new QGridLayout(analytes), "gridLayout_2", true);
    pTableWidget = new XTableWidget(analytes);
    pTableWidget->setObjectName(QStringLiteral("pTableWidget"));
    cbShowSelectedAnalytesOnly = new QCheckBox(QStringLiteral("Show Selected Analytes Only"), analytes);
    cbShowSelectedAnalytesOnly->setObjectName(QStringLiteral("cbShowSelectedAnalytesOnly"));
    pbSelectAll = new QPushButton(QStringLiteral("Select &All"), analytes);
    pbSelectAll->setObjectName(QStringLiteral("pbSelectAll"));
    pbSelectAll->setShortcut(QKeySequence(QStringLiteral("Alt+A")));
    pbClear = new QPushButton(QStringLiteral("Clear &Selection"), analytes);
    pbClear->setObjectName(QStringLiteral("pbClear"));
    pbClear->setShortcut(QKeySequence(QStringLiteral("Alt+S")));
    analyteGrid->addWidget(pTableWidget, 0, 0, 1, 3);
    analyteGrid->addWidget(cbShowSelectedAnalytesOnly, 1, 0);
    analyteGrid->addWidget(pbSelectAll, 1, 1);
    analyteGrid->addWidget(pbClear, 1, 2);
    grid->addWidget(analytes, 2, 0);

    QHBoxLayout* buttons = CreateButtonRow();
    buttons->setObjectName(QStringLiteral("hboxLayout2"));
    buttons->addWidget(cbDisplayResult);
    buttons->addItem(new QSpacerItem(50, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(buttonSaveReport);
    buttons->addWidget(buttonCancel);
    grid->addLayout(buttons, 3, 0);

    setTabOrder(dateEdit1, dateEdit2);
    setTabOrder(dateEdit2, cbMeasurementMethod);
    setTabOrder(cbMeasurementMethod, cbAnalyteGroup);
    setTabOrder(cbAnalyteGroup, pTableWidget);
    setTabOrder(pTableWidget, cbShowSelectedAnalytesOnly);
    setTabOrder(cbShowSelectedAnalytesOnly, pbSelectAll);
    setTabOrder(pbSelectAll, pbClear);
    setTabOrder(pbClear, cbDisplayResult);
    setTabOrder(cbDisplayResult, buttonSaveReport);
    setTabOrder(buttonSaveReport, buttonCancel);

    // textActivated and clicked come from the user's own actions, not from setCurrentIndex or
    // setChecked. That lets initialize, ValueChanged and SetAllChecked set these controls from
    // code without refilling the table.
    connect(cbAnalyteGroup, &QComboBox::textActivated, this, &XSWQReportDialog::analyteGroupChanged);
    connect(cbShowSelectedAnalytesOnly, &QCheckBox::clicked, this,
            &XSWQReportDialog::cbShowSelectedAnalytesOnlyClicked);
    connect(pbSelectAll, &QPushButton::clicked, this, &XSWQReportDialog::selectAllClicked);
    connect(pbClear, &QPushButton::clicked, this, &XSWQReportDialog::clearClicked);

    // The methods in ascending order of their id text.
    const XSurfaceWaterState& state = XSurfaceWaterState::Current();
    // The id goes in as item data: initialize finds the stored method by it, and WriteStationSheet
    // reads it back for the query.
    for (const QString& id : state.Codes(XSurfaceWaterState::MeasurementMethods))
        cbMeasurementMethod->addItem(state.Name(XSurfaceWaterState::MeasurementMethods, id), id);
    languageChange();
}

XSWQReportDialog::~XSWQReportDialog() = default;

void XSWQReportDialog::languageChange()
{
    setWindowTitle(QStringLiteral("Export Surface Water Data"));
}

// Mutes the table while code fills it. QTableWidget emits cellChanged for items set by code too,
// and ValueChanged would take those for the user's edits, marking the document modified and
// dropping the chosen group. The unique connection keeps a repeated ConnectTable(true) from
// running ValueChanged twice for one change.
void XSWQReportDialog::ConnectTable(bool connected)
{
    if (connected)
        connect(pTableWidget, &QTableWidget::cellChanged, this, &XSWQReportDialog::ValueChanged,
                Qt::UniqueConnection);
    else
        disconnect(pTableWidget, &QTableWidget::cellChanged, this, &XSWQReportDialog::ValueChanged);
}

// Takes the method from the chart options and passes an empty analyte list, which makes the last
// overload check the remembered names.
void XSWQReportDialog::initialize()
{
    ZSWStationData* data = StationData();
    if (!data)
        return;
    const SurfaceWaterReportData& options = data->reportSettings[2];
    QString method = data->waterParameterChartOptions.itemId;
    if (method.isEmpty())
        method = QStringLiteral("0");
    initialize(options.firstOption, options.fourthOption, QStringList(), method, options.code);
}

// For callers without a group: "-1" is the GUID ValueChanged also sets when the selection belongs
// to no group.
void XSWQReportDialog::initialize(int DisplayResult, int ShowSelectedAnalyteOnly, QStringList selectedAnalyteIDs,
                                  QString MeasurementMethodID)
{
    initialize(DisplayResult, ShowSelectedAnalyteOnly, selectedAnalyteIDs, MeasurementMethodID,
               QStringLiteral("-1"));
}

void XSWQReportDialog::initialize(int DisplayResult, int ShowSelectedAnalyteOnly, QStringList selectedAnalyteIDs,
                                  QString MeasurementMethodID, QString GUIDofAnalyteGroup)
{
    ZSWStationData* data = StationData();
    if (!data)
        return;
    // findData gives -1 for an id not in the list; the first method then stands in. With no
    // methods at all the box stays without a current item, and WriteStationSheet reads that as
    // method 0.
    const int method = cbMeasurementMethod->findData(MeasurementMethodID);
    cbMeasurementMethod->setCurrentIndex(method < 0 ? 0 : method);
    cbDisplayResult->setChecked(DisplayResult != 0);
    cbShowSelectedAnalytesOnly->setChecked(ShowSelectedAnalyteOnly != 0);
    m_groupGuid = GUIDofAnalyteGroup;
    const SurfaceWaterReportData& options = data->reportSettings[2];
    const chartOptions& window = data->waterParameterChartOptions;
    // A nonzero secondOption means the slot holds a period of its own; otherwise the dates follow
    // the chart's time axis, x0 to x1 in seconds. The time of day is dropped.
    const bool stored = options.secondOption != 0;
    dateEdit1->setDate(XUtility::SecondsToDateTime(stored ? options.periodStart : window.x0).date());
    dateEdit2->setDate(XUtility::SecondsToDateTime(stored ? options.periodEnd : window.x1).date());
    const XSurfaceWaterState& state = XSurfaceWaterState::Current();
    // An empty list asks for the remembered selection. It is kept by name, so it is turned back
    // into ids through the current analyte list; if two analytes share a name, the later one wins.
    if (selectedAnalyteIDs.isEmpty()) {
        QHash<QString, QString> idOfName;
        for (const auto& analyte : state.Analytes())
            idOfName.insert(analyte.second, analyte.first);
        // A remembered name the service no longer lists is not checked.
        for (const QString& name : options.names)
            if (idOfName.contains(name))
                selectedAnalyteIDs << idOfName.value(name);
    }
    XAnalyteTable::Setup(pTableWidget);
    pTableWidget->setEditTriggers(QAbstractItemView::AllEditTriggers);
    ConnectTable(true);
    populateTable(XAnalyteTable::ShowGroups(cbAnalyteGroup, groupBox_2, groupDescrption,
                                            XAnalyteTable::GroupsOf(state.AnalyteGroups()), m_groupGuid,
                                            selectedAnalyteIDs));
}

QString XSWQReportDialog::GroupAnalytesSql(const QString& guid, bool count)
{
    return XAnalyteResultSheet::GroupAnalytesSql(guid, count);
}

void XSWQReportDialog::populateTable(QStringList analyteIDList)
{
    ConnectTable(false);
    if (cbShowSelectedAnalytesOnly->isChecked() && analyteIDList.isEmpty())
        pTableWidget->clearContents(); // nothing to show: the rows stay, without items
    else
        XAnalyteTable::Fill(pTableWidget, XSurfaceWaterState::Current().Analytes(), analyteIDList,
                            cbShowSelectedAnalytesOnly->isChecked());
    ConnectTable(true);
    // With the signal off during the fill, no ValueChanged has updated the save button, so it is
    // brought in step by hand.
    Analytes_SelectionChanged();
}

// Runs for a change made in the table while it is connected. A hand-made selection no longer
// matches the chosen group, so the box goes back to its first entry and the GUID to "-1", which
// StoreOptions then saves.
void XSWQReportDialog::ValueChanged(int, int)
{
    XTreeState::Current().SetDocumentModified();
    // isHidden asks whether the box was hidden explicitly; isVisible would also be false while the
    // dialog itself is not yet on screen.
    if (!groupBox_2->isHidden()) {
        cbAnalyteGroup->setCurrentIndex(0);
        m_groupGuid = QStringLiteral("-1");
    }
    Analytes_SelectionChanged();
}

void XSWQReportDialog::SetAllChecked(int value)
{
    ConnectTable(false);
    XAnalyteTable::SetAllChecked(pTableWidget, value);
    // "Custom" shows, but the group's GUID stays until a box is changed.
    cbAnalyteGroup->setCurrentIndex(0);
    buttonSaveReport->setEnabled(value != 0);
    ConnectTable(true);
}

void XSWQReportDialog::selectAllClicked()
{
    SetAllChecked(1);
}

void XSWQReportDialog::clearClicked()
{
    SetAllChecked(0);
}

// The checked ids are collected before populateTable rebuilds the rows, so the selection carries
// over when the box is switched.
void XSWQReportDialog::cbShowSelectedAnalytesOnlyClicked()
{
    populateTable(XAnalyteTable::CheckedIds(pTableWidget));
}

void XSWQReportDialog::Analytes_SelectionChanged()
{
    buttonSaveReport->setEnabled(XAnalyteTable::AnyChecked(pTableWidget));
}

// ChooseGroup hands back the GUID and the ids through the pointers; on false the table keeps its
// rows and checks. The refill is muted, so it does not reset the group just chosen.
void XSWQReportDialog::analyteGroupChanged(QString groupName)
{
    QStringList ids;
    if (XAnalyteTable::ChooseGroup(groupName, cbAnalyteGroup, groupDescrption,
                                   XAnalyteTable::GroupsOf(XSurfaceWaterState::Current().AnalyteGroups()), &m_groupGuid, &ids))
        populateTable(ids);
}

// Takes the snapshot the sheets are written from. All five lists are emptied first, so that
// neither a refused nor a repeated export carries names or failed stations of an earlier run into
// the notice.
bool XSWQReportDialog::CanExport()
{
    m_ids.clear();
    m_names.clear();
    m_queryIds.clear();
    m_unknownAnalytes.clear();
    m_failedStations.clear();
    // The two lists have to run parallel: the sheets take their column count from m_ids and the
    // headings from m_names.
    m_ids = XAnalyteTable::CheckedIds(pTableWidget);
    m_names = XAnalyteTable::CheckedNames(pTableWidget);
    if (m_ids.size() > MaxAnalytes) {
        XMessageSink::Show(XMessageSink::Warning,
                           QStringLiteral("The number of selected analytes may not exceed 200."), AppTitle());
        return false;
    }
    // The query names each analyte by the id its name has in the project's
    // list; one the list does not know is left out and named afterwards.
    QHash<QString, QString> idOfName;
    for (const auto& analyte : XSurfaceWaterState::Current().Analytes())
        idOfName.insert(analyte.second, analyte.first);
    for (const QString& name : m_names) {
        bool ok = false;
        // A name missing from the hash yields an empty string, which toInt rejects, so unknown
        // names and ids that are not numbers end up in the same list.
        const int id = idOfName.value(name).toInt(&ok);
        if (ok)
            m_queryIds << id;
        else
            m_unknownAnalytes << name;
    }
    return true;
}

// Writes to the slot initialize reads, so the next opening can start from this selection. Names
// are stored rather than ids, which is why initialize maps them back.
void XSWQReportDialog::StoreOptions()
{
    ZSWStationData* data = StationData();
    if (!data)
        return;
    SurfaceWaterReportData& options = data->reportSettings[2];
    StorePeriod(options);
    options.names = XAnalyteTable::CheckedNames(pTableWidget);
    options.fourthOption = cbShowSelectedAnalytesOnly->isChecked() ? 1 : 0;
    options.code = m_groupGuid;
}

// Gives an empty text when there is nothing to report, otherwise one line for each kind of
// problem. The failed stations are complete once the last sheet has been written.
QString XSWQReportDialog::ExportNotice() const
{
    QStringList parts;
    if (!m_unknownAnalytes.isEmpty())
        parts << QStringLiteral("These analytes are not in the project's analyte list and were left out: ")
                     + m_unknownAnalytes.join(QStringLiteral(", "));
    if (!m_failedStations.isEmpty())
        parts << QStringLiteral("The water-quality results of these stations could not be read; their sheets say "
                                "so: ")
                     + m_failedStations.join(QStringLiteral(", "));
    return parts.join(QStringLiteral("\n"));
}

// Makes the heading in two lookups: analyte name to unit id, then unit id to abbreviation. If
// "Iron" has unit id 3 and 3 reads "mg/L", the heading is "Iron [mg/L]". Ids 11 and 63 skip the
// second lookup and give "[-]".
QString XSWQReportDialog::AnalyteTitle(const QString& name)
{
    const XSurfaceWaterState& state = XSurfaceWaterState::Current();
    const QString unit = state.Name(XSurfaceWaterState::AnalyteUnitIds, name);
    if (unit == QLatin1String("11") || unit == QLatin1String("63"))
        return name + QStringLiteral(" [-]");
    return name + QStringLiteral(" [") + state.Name(XSurfaceWaterState::WQUnits, unit) + QStringLiteral("]");
}

// Builds one SQL Server batch: the analyte ids go into the table variable @t, and the select joins
// the results to it. Field duplicates and dubious results are left out. The two access conditions
// are pasted in as finished SQL, so they must be complete conditions that fit the names in the
// from clause.
QString XSWQReportDialog::ResultsQuery(const QList<int>& analyteIds, int methodId, int stationId,
                                       const QString& stationAccess, const QString& sampleAccess, const QDate& start,
                                       const QDate& end)
{
    QString sql = QStringLiteral("DECLARE @t table (AnalyteId int) ");
    // Ids 5 and 9 become two INSERT statements. An id given twice would stand twice in @t, and the
    // join would return its results twice.
    for (int id : analyteIds)
        sql += QStringLiteral(" INSERT INTO @t (AnalyteId) VALUES(%1) ").arg(id);
    // WriteStationSheet passes the number of these columns, 8, to FetchContent and hands the rows
    // on to WriteResults, so adding or moving a column means changing those too.
    sql += QStringLiteral(" SELECT sr.analyteid, sr.convertedresultvalue, sr.ConvertedDetectionLimit, "
                          "sr.ResultQualifierID, s.ID as sampleid, sr.ID as sampleresultid, s.SampleDate, "
                          "sr.MeasurementMethodID ");
    sql += QStringLiteral(" FROM ") + QStringLiteral(" [SWStation] as sws, [SWSample] as s, SWSampleResult as sr, @t ");
    // The brackets are needed: T-SQL does not accept a table variable's name as a column prefix
    // without them.
    sql += QStringLiteral(" where ")
           + QStringLiteral(" s.ID = sr.SWSampleID  and s.IsFieldDuplicate = 0 and sr.isDubious = 0 and "
                            "sr.analyteid = [@t].AnalyteId ")
           + QStringLiteral(" and sws.SWStationID = s.SWStationID ");
    // Method ids from 1 up restrict the results; 0 or less leaves this term out, so the method
    // does not matter.
    if (methodId >= 1)
        sql += QStringLiteral(" and sr.MeasurementMethodID = %1").arg(methodId);
    sql += QStringLiteral(" and ") + QStringLiteral("sws.SWStationID = %1").arg(stationId);
    sql += QStringLiteral(" and ") + stationAccess;
    // The samples the user may see, as the viewers ask for them.
    sql += QStringLiteral(" and ") + sampleAccess;
    sql += QStringLiteral(" and s.SampleDate >= '") + start.toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral("'");
    sql += QStringLiteral(" and s.SampleDate <= '") + end.toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral("'");
    sql += QStringLiteral(" order by s.sampledate, sr.analyteid");
    return sql;
}

// Lays the sheet out top down, with row carrying the next line to write. It works from the lists
// CanExport froze but reads the method and the query's dates from the controls at the time of the
// call.
void XSWQReportDialog::WriteStationSheet(Sheet* sheet, const SWStationData& station, const Formats& formats,
                                         QStringList*)
{
    const int n = m_ids.size();
    sheet->SetCol(0, 0, 30);
    if (n >= 1)
        sheet->SetCol(1, n, 20);
    // The title spans the date, the method and the n analyte columns: with n = 3 that is columns 0
    // to 4, so the last index is n + 1.
    sheet->SetMerge(0, 0, 0, n + 1);
    sheet->WriteStr(0, 0, QStringLiteral("Water Parameter"), formats.title);
    sheet->WriteStr(1, 0, QStringLiteral("Time Range"));
    sheet->WriteStr(1, 1, PeriodText());
    int row = 2;
    WriteStationRows(sheet, &row, station, formats, 0, QStringLiteral("Measurement Method:"),
                     cbMeasurementMethod->currentText());
    ++row; // one empty row before the table
    QStringList titles{QStringLiteral("Sample Date"), QStringLiteral("Measurement Method")};
    for (const QString& name : m_names)
        titles << AnalyteTitle(name);
    WriteHeaderRow(sheet, row, titles, formats);
    ++row;
    // Reached when none of the checked analytes has a usable id: the sheet keeps its headings and
    // no query is sent.
    if (m_queryIds.isEmpty())
        return;
    const QString methodText = cbMeasurementMethod->currentData().toString();
    const int method = methodText.isEmpty() ? 0 : methodText.toInt();
    const QString sql = ResultsQuery(m_queryIds, method, station.SWStationID,
                                     ZSWStationData::BuildStationAccessCondition(),
                                     ZSWStationData::BuildSampleAccessCondition(), dateEdit1->date(),
                                     dateEdit2->date());
    QStringList rows;
    if (!XSiteLookupState::Current().FetchContent(sql, 8, true, &rows)) {
        // Not "no results": the user learns which stations could not be read.
        sheet->WriteStr(row, 0, QStringLiteral("The results of this station could not be read."));
        // Kept for ExportNotice; the return ends this sheet alone.
        m_failedStations << QString::number(station.SWStationID);
        return;
    }
    const XSurfaceWaterState& state = XSurfaceWaterState::Current();
    XAnalyteResultSheet::Names names;
    names.method = [&state](const QString& id) { return state.Name(XSurfaceWaterState::MeasurementMethods, id); };
    names.qualifierSymbol = [&state](const QString& id) { return state.Name(XSurfaceWaterState::Qualifiers, id); };
    names.qualifierName = [&state](const QString& id) { return state.Name(XSurfaceWaterState::QualifierNames, id); };
    // m_ids goes in, not m_queryIds, because unknown analytes have a heading as well. With ids 4,
    // 7 and 9 checked and 7 unknown, the query asks for 4 and 9, yet 9 belongs under the third
    // analyte heading; in the shorter list it would be second.
    XAnalyteResultSheet::WriteResults(sheet, row, rows, m_ids, formats.date, names);
}
