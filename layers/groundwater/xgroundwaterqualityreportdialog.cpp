/*
 * Lets the user choose analytes, a measurement method and a period, and writes one well's results
 * into a sheet. The analyte table drives the dialog: group choices, buttons and single ticks end
 * in a refilled or changed table and an updated save button. CanExport copies the ticked analytes
 * into m_ids and m_names, which PrepareExport, StoreOptions and WriteTable then read, so it has to
 * run before them. WriteTable collects wells whose query failed, and ExportNotice names them
 * afterwards.
 */
#include "layers/groundwater/xgroundwaterqualityreportdialog.h"

#include "charts/chartoptions.h"
#include "charts/xtablewidget.h"
#include "data/book/book.h"
#include "data/book/format.h"
#include "data/book/sheet.h"
#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/common/xanalyteresultsheet.h"
#include "layers/common/xanalytetable.h"
#include "layers/groundwater/xgroundwaterstate.h"
#include "layers/wells/wellaccessconditions.h"
#include "layers/wells/wellreportdata.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "service/xutility_service.h"
#include "tree/xtreestate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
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
// What an Excel 97-2003 sheet holds.
constexpr int kXlsColumns = 256;

QLabel* Label(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}
} // namespace

// Lays out its own widgets from top to bottom; the display check box and the save and cancel
// buttons placed in the last row come from the base class. No stored settings are applied here,
// that is left to initialize.
XGroundwaterQualityReportDialog::XGroundwaterQualityReportDialog(QWidget* parent, Qt::WindowFlags flags)
    : XGWReportDialog(parent, flags, QStringLiteral("XGroundwaterQualityReportDialog"), QSize(479, 551),
                      {QStringLiteral("Export Groundwater Data"), QStringLiteral("GW Quality/Subsurface Parameter")})
{
    auto* top = new QVBoxLayout(this);
    top->setObjectName(QStringLiteral("verticalLayout_2"));
    top->setSpacing(6);
    top->setContentsMargins(11, 11, 11, 11);

    auto* options = new QGroupBox(QStringLiteral("Report Options"), this);
    options->setObjectName(QStringLiteral("groupBox"));
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->setObjectName(QStringLiteral("verticalLayout"));
    auto* dates = new QHBoxLayout;
    dates->setObjectName(QStringLiteral("horizontalLayout"));
    dateEdit1 = new QDateEdit(options);
    dateEdit1->setObjectName(QStringLiteral("dateEdit1"));
    dateEdit2 = new QDateEdit(options);
    dateEdit2->setObjectName(QStringLiteral("dateEdit2"));
    dates->addWidget(Label(QStringLiteral("Start Date:"), "textLabel1_3", options));
    dates->addWidget(dateEdit1);
    dates->addItem(new QSpacerItem(16, 16, QSizePolicy::Fixed, QSizePolicy::Minimum));
    dates->addWidget(Label(QStringLiteral("End Date:"), "textLabel1_3_2", options));
    dates->addWidget(dateEdit2);
    dates->addItem(new QSpacerItem(176, 16, QSizePolicy::Expanding, QSizePolicy::Minimum));
    optionsLayout->addLayout(dates);
    auto* method = new QHBoxLayout;
    method->setObjectName(QStringLiteral("horizontalLayout_2"));
    cbMeasurementMethod = new QComboBox(options);
    cbMeasurementMethod->setObjectName(QStringLiteral("cbMeasurementMethod"));
    method->addWidget(Label(QStringLiteral("Measurement Method:"), "label", options));
    method->addWidget(cbMeasurementMethod);
    method->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    optionsLayout->addLayout(method);
    top->addWidget(options);

    AnalyteGroupBox = new QGroupBox(QStringLiteral("Analyte Group"), this);
    AnalyteGroupBox->setObjectName(QStringLiteral("AnalyteGroupBox"));
    auto* groupGrid = new QGridLayout(AnalyteGroupBox);
    groupGrid->setObjectName(QStringLiteral("gridLayout_2"));
    cbAnalyteGroup = new QComboBox(AnalyteGroupBox);
    cbAnalyteGroup->setObjectName(QStringLiteral("cbAnalyteGroup"));
    cbAnalyteGroup->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    groupGrid->addWidget(Label(QStringLiteral("Name:"), "LabelAnalyteGroup", AnalyteGroupBox), 0, 0);
    groupGrid->addWidget(cbAnalyteGroup, 0, 1);
    QLabel* describe = Label(QStringLiteral("Description:"), "textLabel2", AnalyteGroupBox);
    describe->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Starts empty; the group helpers called from initialize and analyteGroupChanged receive this
    // label to fill it.
    groupDescrption = Label(QString(), "groupDescrption", AnalyteGroupBox);
    groupDescrption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    groupDescrption->setWordWrap(true);
    groupDescrption->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    groupGrid->addWidget(describe, 1, 0);
    groupGrid->addWidget(groupDescrption, 1, 1);
    top->addWidget(AnalyteGroupBox);

    auto* analytes = new QGroupBox(QStringLiteral("Analytes"), this);
    analytes->setObjectName(QStringLiteral("groupBox_3"));
    auto* analyteGrid = new QGridLayout(analytes);
    analyteGrid->setObjectName(QStringLiteral("gridLayout"));
    pTableWidget = new XTableWidget(analytes);
    pTableWidget->setObjectName(QStringLiteral("pTableWidget"));
    cbShowSelectedAnalytesOnly = new QCheckBox(QStringLiteral("Show Selected Analytes Only"), analytes);
    cbShowSelectedAnalytesOnly->setObjectName(QStringLiteral("cbShowSelectedAnalytesOnly"));
    pbSelectAll = new QPushButton(QStringLiteral("Select &All"), analytes);
    pbSelectAll->setObjectName(QStringLiteral("pbSelectAll"));
    pbClear = new QPushButton(QStringLiteral("Clear &Selection"), analytes);
    pbClear->setObjectName(QStringLiteral("pbClear"));
    analyteGrid->addWidget(pTableWidget, 0, 0, 1, 3);
    analyteGrid->addWidget(cbShowSelectedAnalytesOnly, 1, 0);
    analyteGrid->addWidget(pbSelectAll, 1, 1);
    analyteGrid->addWidget(pbClear, 1, 2);
    top->addWidget(analytes);

    QHBoxLayout* buttons = CreateButtonRow();
    buttons->setObjectName(QStringLiteral("hboxLayout2"));
    buttons->addWidget(cbDisplayResult);
    buttons->addItem(new QSpacerItem(65, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(buttonSaveReport);
    buttons->addWidget(buttonCancel);
    top->addLayout(buttons);

    // textActivated fires for a user's choice but not for setCurrentIndex. ToCustom can therefore
    // move the box to another entry without refilling the table.
    connect(cbAnalyteGroup, &QComboBox::textActivated, this,
            &XGroundwaterQualityReportDialog::analyteGroupChanged);
    // clicked, unlike toggled, stays silent on setChecked, so initialize can restore the box
    // before the table has been set up.
    connect(cbShowSelectedAnalytesOnly, &QCheckBox::clicked, this,
            &XGroundwaterQualityReportDialog::cbShowSelectedAnalytesOnlyClicked);
    connect(pbSelectAll, &QPushButton::clicked, this, &XGroundwaterQualityReportDialog::selectAllClicked);
    connect(pbClear, &QPushButton::clicked, this, &XGroundwaterQualityReportDialog::clearClicked);

    // The methods in id-text order, so "0" "All" comes first.
    const XGroundwaterState& state = XGroundwaterState::Current();
    QStringList methods = state.Codes(XGroundwaterState::MeasurementMethods);
    methods.sort();
    // The id goes along as item data: initialize searches for it and WriteTable reads it back for
    // the query.
    for (const QString& id : qAsConst(methods))
        cbMeasurementMethod->addItem(state.Name(XGroundwaterState::MeasurementMethods, id), id);
}

XGroundwaterQualityReportDialog::~XGroundwaterQualityReportDialog() = default;

WellReportData& XGroundwaterQualityReportDialog::ReportOptions(ZStationData& data) const
{
    return data.qualityReportData;
}

// Supplies the period used until an export has stored one, and the measurement method to
// preselect.
const chartOptions& XGroundwaterQualityReportDialog::DefaultWindow(const ZStationData& data) const
{
    return data.waterQualityChartOptions;
}

// Connects or silences the handler for table edits. Code that changes cells itself calls this with
// false first and true afterwards. UniqueConnection keeps repeated calls with true from running
// ValueChanged several times per edit.
void XGroundwaterQualityReportDialog::ConnectTable(bool connected)
{
    if (connected)
        connect(pTableWidget, &QTableWidget::cellChanged, this, &XGroundwaterQualityReportDialog::ValueChanged,
                Qt::UniqueConnection);
    else
        disconnect(pTableWidget, &QTableWidget::cellChanged, this, &XGroundwaterQualityReportDialog::ValueChanged);
}

// Restores the dialog from the stored report options. The empty id list makes the full overload
// take the analytes from the stored names, and the method comes from the chart options.
void XGroundwaterQualityReportDialog::initialize()
{
    if (!StationData())
        return;
    const WellReportData& options = ReportOptions(*StationData());
    initialize(options.firstOption, options.fourthOption, QStringList(), DefaultWindow(*StationData()).itemId,
               options.code);
}

void XGroundwaterQualityReportDialog::initialize(int DisplayResult, int ShowSelectedAnalyteOnly,
                                                 QStringList selectedAnalyteIDs, QString MeasurementMethodID,
                                                 QString GUIDofAnalyteGroup)
{
    if (!StationData())
        return;
    // findData gives -1 for an unknown id; the first entry is then chosen.
    const int method = cbMeasurementMethod->findData(MeasurementMethodID);
    cbMeasurementMethod->setCurrentIndex(method < 0 ? 0 : method);
    cbDisplayResult->setChecked(DisplayResult != 0);
    // Must be set before populateTable below, which reads this box to decide which analytes to
    // list.
    cbShowSelectedAnalytesOnly->setChecked(ShowSelectedAnalyteOnly != 0);
    m_groupGuid = GUIDofAnalyteGroup;
    const WellReportData& options = ReportOptions(*StationData());
    const chartOptions& window = DefaultWindow(*StationData());
    // StoreOptions sets secondOption to 1 when it saves a period. Until then the stored dates mean
    // nothing and the chart's time window is used.
    const bool stored = options.secondOption != 0;
    dateEdit1->setDate(XUtility::SecondsToDateTime(stored ? options.periodStart : window.x0).date());
    dateEdit2->setDate(XUtility::SecondsToDateTime(stored ? options.periodEnd : window.x1).date());
    const XGroundwaterState& state = XGroundwaterState::Current();
    // Ids handed in by the caller win; the stored names are used only when there are none.
    if (selectedAnalyteIDs.isEmpty()) {
        // The options keep names while the table works with ids, so the names are mapped back.
        // When two analytes share a name the later one wins, and a name no longer in the list
        // yields an empty id.
        QHash<QString, QString> idOfName;
        for (const auto& analyte : state.Analytes())
            idOfName.insert(analyte.second, analyte.first);
        for (const QString& name : options.names)
            selectedAnalyteIDs << idOfName.value(name);
    }
    XAnalyteTable::Setup(pTableWidget);
    ConnectTable(true);
    // ShowGroups runs first, as the argument: it prepares the group box for the stored group and
    // returns the ids that populateTable then ticks.
    populateTable(XAnalyteTable::ShowGroups(cbAnalyteGroup, AnalyteGroupBox, groupDescrption,
                                            XAnalyteTable::GroupsOf(state.AnalyteGroups()), m_groupGuid,
                                            selectedAnalyteIDs));
}

QString XGroundwaterQualityReportDialog::GroupAnalytesSql(const QString& guid, bool count)
{
    return XAnalyteResultSheet::GroupAnalytesSql(guid, count);
}

// Refills the table with the given analytes ticked. Editing signals are off meanwhile, since each
// filled cell could otherwise call ValueChanged, which would mark the document modified and drop
// the chosen group. The save button is then updated once for the whole table.
void XGroundwaterQualityReportDialog::populateTable(QStringList analyteIDList)
{
    ConnectTable(false);
    XAnalyteTable::Fill(pTableWidget, XGroundwaterState::Current().Analytes(), analyteIDList,
                        cbShowSelectedAnalytesOnly->isChecked());
    ConnectTable(true);
    Analytes_SelectionChanged();
}

// Leaves the chosen group once the ticks no longer come from it. The entry at index 0 and the id
// "-1" belong together and are set as a pair; StoreOptions later saves that id.
void XGroundwaterQualityReportDialog::ToCustom()
{
    cbAnalyteGroup->setCurrentIndex(0);
    m_groupGuid = QStringLiteral("-1");
}

// Reacts to a user's edit of a single cell, in contrast to the bulk changes, which run with the
// table disconnected.
void XGroundwaterQualityReportDialog::ValueChanged(int, int)
{
    XTreeState::Current().SetDocumentModified();
    // isHidden asks whether the box itself was hidden. isVisible would also be false whenever the
    // dialog is not on screen.
    if (!AnalyteGroupBox->isHidden())
        ToCustom();
    Analytes_SelectionChanged();
}

void XGroundwaterQualityReportDialog::selectAllClicked()
{
    // Without this, ticking 200 rows could run ValueChanged 200 times.
    ConnectTable(false);
    XAnalyteTable::SetAllChecked(pTableWidget, 1);
    ToCustom();
    // With all rows ticked, having at least one row is enough to allow an export; an empty table
    // leaves the button disabled.
    buttonSaveReport->setEnabled(pTableWidget->rowCount() > 0);
    ConnectTable(true);
}

void XGroundwaterQualityReportDialog::clearClicked()
{
    ConnectTable(false);
    XAnalyteTable::SetAllChecked(pTableWidget, 0);
    ToCustom();
    // Nothing is ticked now, so there is no need to search the table as Analytes_SelectionChanged
    // does.
    buttonSaveReport->setEnabled(false);
    ConnectTable(true);
}

void XGroundwaterQualityReportDialog::cbShowSelectedAnalytesOnlyClicked()
{
    // The ticked ids are read before the refill clears the table, so the selection survives
    // switching between the full and the short list.
    populateTable(XAnalyteTable::CheckedIds(pTableWidget));
}

void XGroundwaterQualityReportDialog::Analytes_SelectionChanged()
{
    buttonSaveReport->setEnabled(XAnalyteTable::AnyChecked(pTableWidget));
}

// ChooseGroup writes the new group id into m_groupGuid and its analytes into ids. When it returns
// false, the table and its ticks stay as they are.
void XGroundwaterQualityReportDialog::analyteGroupChanged(QString groupName)
{
    QStringList ids;
    if (XAnalyteTable::ChooseGroup(groupName, cbAnalyteGroup, groupDescrption,
                                   XAnalyteTable::GroupsOf(XGroundwaterState::Current().AnalyteGroups()), &m_groupGuid, &ids))
        populateTable(ids);
}

// Takes a snapshot of the selection for the coming export and empties the list of failed wells, so
// that ExportNotice does not repeat those of an earlier run.
bool XGroundwaterQualityReportDialog::CanExport()
{
    m_ids.clear();
    m_names.clear();
    m_failedWells.clear();
    m_ids = XAnalyteTable::CheckedIds(pTableWidget);
    m_names = XAnalyteTable::CheckedNames(pTableWidget);
    // The figure in the message is plain text; change it together with MaxAnalytes.
    if (m_ids.size() > MaxAnalytes) {
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("The number of selected analytes may not exceed 1000."),
                           XWellsState::Current().appTitle);
        return false;
    }
    return true;
}

bool XGroundwaterQualityReportDialog::PrepareExport(const QString& fileName)
{
    // A sheet of the binary format holds 256 columns: refused before any
    // query runs.
    if (QFileInfo(fileName).suffix().toLower() == QLatin1String("xls") && m_ids.size() + 2 > kXlsColumns) {
        XMessageSink::Show(XMessageSink::Warning,
                           QStringLiteral("An Excel 97-2003 workbook holds at most %1 analytes a sheet; choose fewer "
                                          "analytes, or save as an Excel Workbook (*.xlsx).")
                               .arg(kXlsColumns - 2),
                           XWellsState::Current().appTitle);
        return false;
    }
    return true;
}

// Saves what initialize reads back. The analytes are kept by name, not by id, and the document is
// marked modified because these options have changed.
void XGroundwaterQualityReportDialog::StoreOptions()
{
    WellReportData& options = ReportOptions(*StationData());
    options.names = m_names;
    options.code = m_groupGuid;
    options.periodStart = PeriodStart();
    options.periodEnd = PeriodEnd();
    options.firstOption = cbDisplayResult->isChecked() ? 1 : 0;
    // Tells initialize that the period above is a stored one.
    options.secondOption = 1;
    options.fourthOption = cbShowSelectedAnalytesOnly->isChecked() ? 1 : 0;
    XTreeState::Current().SetDocumentModified();
}

QString XGroundwaterQualityReportDialog::ExportNotice() const
{
    // An empty text means that no well failed.
    if (m_failedWells.isEmpty())
        return QString();
    return QStringLiteral("The water-quality results of these wells could not be read; their sheets say so: ")
           + m_failedWells.join(QStringLiteral(", "));
}

// This report puts the chosen measurement method here instead of elevations. The row is advanced
// after the second cell, so the caller goes on below this line.
void XGroundwaterQualityReportDialog::WriteElevationRows(Sheet* sheet, int* row, const WellData&,
                                                         const Formats& formats, QStringList*)
{
    sheet->WriteStr(*row, 0, QStringLiteral("Measurement Method:"));
    sheet->WriteStr((*row)++, 1, cbMeasurementMethod->currentText(), formats.left);
}

// Builds a column title such as "name [unit]". The unit id is looked up by the analyte's name;
// text that is not a number becomes 0, and the title then uses whatever the unit list holds for
// "0". Units 11 and 63 show [-], as in WQViewerScales::UnitCaption.
QString XGroundwaterQualityReportDialog::AnalyteTitle(const QString& name)
{
    const XGroundwaterState& state = XGroundwaterState::Current();
    const int unit = state.Name(XGroundwaterState::AnalyteUnitIds, name).toInt();
    if (unit == 11 || unit == 63)
        return name + QStringLiteral(" [-]");
    return name + QStringLiteral(" [") + state.Name(XGroundwaterState::WQUnits, QString::number(unit))
           + QStringLiteral("]");
}

// Builds one batch for one well: the analyte ids go into a table variable, which the join then
// uses as a filter. The ids are integers and the dates are formatted here, so accessCondition is
// the one piece of text taken over as it stands. It must not be empty, as it sits between two
// "and"s, and it can use the aliases w, ws, s and sr.
QString XGroundwaterQualityReportDialog::ResultsQuery(const QList<int>& analyteIds, int methodId, int wellId,
                                                      const QString& accessCondition, const QDate& start,
                                                      const QDate& end)
{
    QString sql = QStringLiteral("DECLARE @t table (AnalyteId int) ");
    for (int id : analyteIds)
        sql += QStringLiteral(" INSERT INTO @t (AnalyteId) VALUES(%1) ").arg(id);
    // The order and number of these eight columns are a contract: WriteTable asks GetContent for
    // eight, and WriteResults receives the values as one flat list without column names.
    sql += QStringLiteral(" SELECT sr.analyteid, sr.convertedresultvalue, sr.ConvertedDetectionLimit, "
                          "sr.ResultQualifierID, s.SampleID, sr.sampleresultid, s.SampleDate, sr.MeasurementMethodID ");
    sql += QStringLiteral(" FROM ") + QStringLiteral(" [Well] as w, [WellSite] as ws, [Sample] as s, SampleResult as sr, @t ");
    // Field duplicates and dubious results are dropped by the server and do not reach the sheet.
    sql += QStringLiteral(" where ")
           + QStringLiteral(" s.SampleID = sr.SampleID  and s.IsFieldDuplicate = 0 and sr.isDubious = 0 and "
                            "sr.analyteid = [@t].AnalyteId ");
    sql += QStringLiteral(" and w.WellID = s.WellID and w.WellSiteID = ws.WellSiteID ");
    // Method 0 stands for all methods and adds no condition.
    if (methodId >= 1)
        sql += QStringLiteral(" and sr.MeasurementMethodID = %1").arg(methodId);
    sql += QStringLiteral(" and ") + QStringLiteral(" w.WellID = %1").arg(wellId) + QStringLiteral(" and ")
           + accessCondition;
    sql += QStringLiteral(" and s.SampleDate >= '") + start.toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral("'");
    sql += QStringLiteral(" and s.SampleDate <= '") + end.toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral("'");
    sql += QStringLiteral(" order by s.sampledate, sr.analyteid");
    return sql;
}

// Supplies the shared sheet writer with the groundwater lookups for method names, qualifier
// symbols and qualifier names. The lambdas hold a reference to the shared state, not a copy, and
// live only for this call.
int XGroundwaterQualityReportDialog::WriteResults(Sheet* sheet, int firstRow, const QStringList& rows,
                                                  const QStringList& analyteIds, Spreadsheet::Format* dateFormat)
{
    const XGroundwaterState& state = XGroundwaterState::Current();
    XAnalyteResultSheet::Names names;
    names.method = [&state](const QString& id) { return state.Name(XGroundwaterState::MeasurementMethods, id); };
    names.qualifierSymbol = [&state](const QString& id) { return state.Name(XGroundwaterState::Qualifiers, id); };
    names.qualifierName = [&state](const QString& id) { return state.Name(XGroundwaterState::QualifierNames, id); };
    return XAnalyteResultSheet::WriteResults(sheet, firstRow, rows, analyteIds, dateFormat, names);
}

bool XGroundwaterQualityReportDialog::WriteTable(Sheet* sheet, int row, const WellData& well,
                                                 const Formats& formats, QStringList*)
{
    // Two fixed columns, then one per analyte in the order of m_names. The values below are placed
    // by m_ids, so both lists must keep the same order, as they do when CanExport reads them from
    // the same table.
    QStringList titles{QStringLiteral("Sample Date"), QStringLiteral("Measurement Method")};
    for (const QString& name : m_names)
        titles << AnalyteTitle(name);
    WriteHeaderRow(sheet, row, titles, formats);
    QList<int> ids;
    for (const QString& id : m_ids)
        ids << id.toInt();
    // An empty selection also converts to 0 and so means all methods.
    const int method = cbMeasurementMethod->currentData().toString().toInt();
    const QString sql = ResultsQuery(ids, method, well.WellID, BuildWellAccessCondition(), dateEdit1->date(),
                                     dateEdit2->date());
    bool answered = false;
    // answered separates a failed query from one that found nothing, since the returned list alone
    // could be empty in both cases.
    const QStringList rows = XUtility::GetContent(sql, 8, true, &answered);
    if (!answered) {
        // Not "no results": the user learns which wells could not be read.
        sheet->WriteStr(row + 1, 0, QStringLiteral("The results of this well could not be read."));
        // Remembered for ExportNotice. Returning true lets the line just written stand as this
        // sheet's content, so one unreadable well is not mistaken for one without data.
        m_failedWells << QString::number(well.WellID);
        return true;
    }
    WriteResults(sheet, row + 1, rows, m_ids, formats.date);
    return true; // no "no data" line in this report
}
