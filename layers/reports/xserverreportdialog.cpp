/*
 * Shows the server reports of one type, lets the user fill in the parameters the chosen report
 * asks for, and turns them into two ";"-joined lists of names and values. The constructor builds
 * the form and reads the window settings; initialize() must then fill the lists from the
 * application state before the dialog is run. ReportChanged() swaps the per-report settings in and
 * out of the fields, with currentReportGUID naming the report they belong to. OKClicked() checks
 * the input and leaves path, name and parameters in members. A Twin holds what differs between
 * wells and stations.
 */
#include "layers/reports/xserverreportdialog.h"

#include "charts/xmeessagedialog.h"
#include "data/xmessagesink.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "data/zobjectdata.h"
#include "layers/reports/reportsettingfields.h"
#include "layers/reports/selectanalytesdialog.h"
#include "layers/reports/xreportsstate.h"
#include "layers/surfacewater/zswstationdata.h"
#include "layers/wells/xutility_wells.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "map/ensurewidgetonscreen.h"
#include "map/xutility_map.h"
#include "tree/xfolder.h"
#include "tree/xobjectitem.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// A date not later than this is no date.
const QDate kNoDate(1755, 1, 1);

const char* const kNoReportsMessage =
    "The list of reports could not be retrieved from the data service. Please try again later.";
const char* const kReversedDates = "Reporting Period is incorrect. Start Date must be earlier than End Date.\n\n";
// The analytes travel in a ";"-joined parameter list: anything but ids would
// shift the parameters after it onto the wrong names.
const char* const kBadAnalytes =
    "The Analyte IDs must be whole numbers separated by commas or blanks, for example 12, 14. "
    "A report will not be created.\n\n";

// Takes whole numbers separated by one comma, blanks, or both: "12, 14" and "12 14" pass, while
// "12,,14", "12;14" and a trailing comma fail. Empty text fails too, so OKClicked() tests for that
// first.
bool AnalyteIdsRead(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\d+(?:(?:\\s*,\\s*|\\s+)\\d+)*$"));
    return form.match(text).hasMatch();
}

QString Key(const QString& group, const char* key)
{
    return WidgetSettingsPath(group) + QLatin1String(key);
}

} // namespace

// The values must follow the order of Twin's members. The texts are translated when the Twin is
// made, so a later languageChange() does not alter them.
XServerReportDialog::Twin XServerReportDialog::Groundwater()
{
    return Twin{true,
                QStringLiteral("ReportDialogGeometry"),
                1,
                QObject::tr("Well Collection: "),
                QObject::tr("Generate Report for Selected Wells Only."),
                QStringLiteral("WellIDs"),
                QStringLiteral("AnalyteIDsGW"),
                QObject::tr("Could not find any wells that match the specified criteria. A report will not be "
                            "created. \n\n")};
}

XServerReportDialog::Twin XServerReportDialog::SurfaceWater()
{
    return Twin{false,
                QStringLiteral("SWReportDialogGeometry"),
                2,
                QObject::tr("Station Collection: "),
                QObject::tr("Generate Report for Selected Stations Only."),
                QStringLiteral("StationIDs"),
                QStringLiteral("AnalyteIDsSW"),
                QObject::tr("Could not find any stations that match the specified criteria. A report will not be "
                            "created. \n\n")};
}

// The order matters: languageChange() writes to widgets that BuildForm() creates and fills the two
// fixed combo boxes, and loadSettings() sizes the splitter, which must have its two panes by then.
// The collection and report lists stay empty until initialize().
XServerReportDialog::XServerReportDialog(const Twin& twin, QWidget* parent, Qt::WindowFlags flags)
    : XDialog(parent, flags), m_twin(twin)
{
    BuildForm();
    languageChange();
    loadSettings();
}

XServerReportDialog::~XServerReportDialog() = default;

// Creates the widgets without texts, lays them out and connects them. languageChange() supplies
// the wording afterwards, so it can run again for another language without rebuilding the form.
void XServerReportDialog::BuildForm()
{
    setObjectName(QStringLiteral("ReportDialog"));
    resize(811, 611);
    setFont(QFont(QStringLiteral("Segoe UI"), 9));

    auto* top = new QVBoxLayout(this);
    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    top->addWidget(splitter);

    // A widget created with the splitter as parent becomes its next pane, so creation order
    // decides the sides: the report list is pane 0 and the details pane 1, the order in which the
    // spv0 and spv1 widths are kept.
    gbReport = new QGroupBox(splitter);
    gbReport->setObjectName(QStringLiteral("gbReport"));
    auto* reportLayout = new QVBoxLayout(gbReport);
    ReportListWidget = new QListWidget(gbReport);
    ReportListWidget->setObjectName(QStringLiteral("ReportListWidget"));
    ReportListWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ReportListWidget->setAlternatingRowColors(true);
    ReportListWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    reportLayout->addWidget(ReportListWidget);

    gbReportDetails = new QGroupBox(splitter);
    gbReportDetails->setObjectName(QStringLiteral("gbReportDetails"));
    auto* details = new QVBoxLayout(gbReportDetails);

    gbDescription = new QGroupBox(gbReportDetails);
    gbDescription->setObjectName(QStringLiteral("gbDescription"));
    auto* descriptionLayout = new QVBoxLayout(gbDescription);
    tbDescription = new QTextBrowser(gbDescription);
    tbDescription->setObjectName(QStringLiteral("tbDescription"));
    tbDescription->setReadOnly(true);
    descriptionLayout->addWidget(tbDescription);
    details->addWidget(gbDescription);

    gbParameterValues = new QGroupBox(gbReportDetails);
    gbParameterValues->setObjectName(QStringLiteral("gbParameterValues"));
    auto* grid = new QGridLayout(gbParameterValues);
    labelTimeSpan = new QLabel(gbParameterValues);
    labelTimeSpan->setObjectName(QStringLiteral("labelTimeSpan"));
    grid->addWidget(labelTimeSpan, 0, 0);
    auto* dates = new QHBoxLayout;
    LabelDate1 = new QLabel(gbParameterValues);
    LabelDate1->setObjectName(QStringLiteral("LabelDate1"));
    dateEdit1 = new QDateEdit(gbParameterValues);
    dateEdit1->setObjectName(QStringLiteral("dateEdit1"));
    dateEdit1->setCalendarPopup(true);
    dateEdit1->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    LabelDate2 = new QLabel(gbParameterValues);
    LabelDate2->setObjectName(QStringLiteral("LabelDate2"));
    LabelDate2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    dateEdit2 = new QDateEdit(gbParameterValues);
    dateEdit2->setObjectName(QStringLiteral("dateEdit2"));
    dateEdit2->setCalendarPopup(true);
    dateEdit2->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    dates->addWidget(LabelDate1);
    dates->addWidget(dateEdit1);
    dates->addWidget(LabelDate2);
    dates->addWidget(dateEdit2);
    dates->addStretch(1);
    grid->addLayout(dates, 0, 1, 1, 2);

    LabelAnalyteID = new QLabel(gbParameterValues);
    LabelAnalyteID->setObjectName(QStringLiteral("LabelAnalyteID"));
    leAnalyteIDs = new QLineEdit(gbParameterValues);
    leAnalyteIDs->setObjectName(QStringLiteral("leAnalyteIDs"));
    pbAnalyteIDs = new QPushButton(gbParameterValues);
    pbAnalyteIDs->setObjectName(QStringLiteral("pbAnalyteIDs"));
    pbAnalyteIDs->setMaximumSize(21, 21);
    grid->addWidget(LabelAnalyteID, 1, 0);
    grid->addWidget(leAnalyteIDs, 1, 1);
    grid->addWidget(pbAnalyteIDs, 1, 2);

    labelCollection = new QLabel(gbParameterValues);
    labelCollection->setObjectName(QStringLiteral("labelCollection"));
    cbCollection = new QComboBox(gbParameterValues);
    cbCollection->setObjectName(QStringLiteral("cbCollection"));
    cbCollection->setMaxVisibleItems(20);
    grid->addWidget(labelCollection, 2, 0);
    grid->addWidget(cbCollection, 2, 1, 1, 2);

    cbUseSelectedOnly = new QCheckBox(gbParameterValues);
    cbUseSelectedOnly->setObjectName(QStringLiteral("cbUseSelectedOnly"));
    grid->addWidget(cbUseSelectedOnly, 3, 0, 1, 3);

    LabelAliasID = new QLabel(gbParameterValues);
    LabelAliasID->setObjectName(QStringLiteral("LabelAliasID"));
    cbAliasID = new QComboBox(gbParameterValues);
    cbAliasID->setObjectName(QStringLiteral("cbAliasID"));
    cbAliasID->setMinimumWidth(150);
    grid->addWidget(LabelAliasID, 5, 0);
    grid->addWidget(cbAliasID, 5, 1, 1, 2);
    details->addWidget(gbParameterValues);

    gbReportDelivery = new QGroupBox(gbReportDetails);
    gbReportDelivery->setObjectName(QStringLiteral("gbReportDelivery"));
    auto* delivery = new QGridLayout(gbReportDelivery);
    labelOutputFormat = new QLabel(gbReportDelivery);
    labelOutputFormat->setObjectName(QStringLiteral("labelOutputFormat"));
    cbOutputFormat = new QComboBox(gbReportDelivery);
    cbOutputFormat->setObjectName(QStringLiteral("cbOutputFormat"));
    cbOutputFormat->setMinimumWidth(100);
    labelDeliveryMethod = new QLabel(gbReportDelivery);
    labelDeliveryMethod->setObjectName(QStringLiteral("labelDeliveryMethod"));
    cbDeliveryMethod = new QComboBox(gbReportDelivery);
    cbDeliveryMethod->setObjectName(QStringLiteral("cbDeliveryMethod"));
    cbDeliveryMethod->setMinimumWidth(100);
    labelRecipients = new QLabel(gbReportDelivery);
    labelRecipients->setObjectName(QStringLiteral("labelRecipients"));
    leRecipients = new QLineEdit(gbReportDelivery);
    leRecipients->setObjectName(QStringLiteral("leRecipients"));
    delivery->addWidget(labelOutputFormat, 0, 0);
    delivery->addWidget(cbOutputFormat, 0, 1);
    delivery->addWidget(labelDeliveryMethod, 1, 0);
    delivery->addWidget(cbDeliveryMethod, 1, 1);
    delivery->addWidget(labelRecipients, 2, 0);
    delivery->addWidget(leRecipients, 2, 1, 1, 2);
    delivery->setColumnStretch(2, 1);
    details->addWidget(gbReportDelivery);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttonOk = new QPushButton(this);
    buttonOk->setObjectName(QStringLiteral("buttonOk"));
    buttonOk->setDefault(true);
    buttonOk->setAutoDefault(true);
    buttonOk->setMinimumWidth(120);
    buttonCancel = new QPushButton(this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttons->addWidget(buttonOk);
    buttons->addWidget(buttonCancel);
    top->addLayout(buttons);

    QWidget* order[] = {ReportListWidget, tbDescription, dateEdit1,  dateEdit2,        leAnalyteIDs,     pbAnalyteIDs, cbCollection,
                        cbUseSelectedOnly, cbAliasID,    cbOutputFormat, cbDeliveryMethod, buttonOk, buttonCancel};
    for (size_t i = 1; i < sizeof(order) / sizeof(order[0]); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(ReportListWidget, &QListWidget::currentRowChanged, this, &XServerReportDialog::ReportChanged);
    connect(cbCollection, &QComboBox::currentTextChanged, this, &XServerReportDialog::CollectionChanged);
    connect(cbDeliveryMethod, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &XServerReportDialog::deliveryMethodChanged);
    connect(pbAnalyteIDs, &QPushButton::clicked, this, &XServerReportDialog::pbAnalyteIDClicked);
    connect(buttonOk, &QPushButton::clicked, this, &XServerReportDialog::OKClicked);
    connect(buttonCancel, &QPushButton::clicked, this, &XServerReportDialog::CancelClicked);
    UpdateCreateButton();
}

// Sets the texts and refills the two fixed combo boxes, keeping the choice in each by position,
// since the entries' texts change with the language.
void XServerReportDialog::languageChange()
{
    setWindowTitle(tr("Reports"));
    gbReport->setTitle(tr("Reports"));
    ReportListWidget->setToolTip(tr("This is a list of available reports"));
    ReportListWidget->setWhatsThis(tr("This is a list of available reports"));
    gbReportDetails->setTitle(tr("Report Details"));
    gbDescription->setTitle(tr("Description"));
    tbDescription->setToolTip(tr("Description of the selected report"));
    gbParameterValues->setTitle(tr("Parameter Values"));
    gbParameterValues->setToolTip(tr("Defines the parameter values to be used to generate report"));
    labelTimeSpan->setText(tr("Time Span:"));
    LabelDate1->setText(tr("Start"));
    dateEdit1->setToolTip(tr("Start date of the time span."));
    LabelDate2->setText(tr("   End:"));
    dateEdit2->setToolTip(tr("End date of the time span"));
    dateEdit2->setWhatsThis(tr("End date of the time span."));
    LabelAnalyteID->setText(tr("Analyte IDs:"));
    leAnalyteIDs->setToolTip(tr("A list of comma-separated values of AnalyteID's \nthat should be used in the report."));
    pbAnalyteIDs->setText(tr("..."));
    pbAnalyteIDs->setToolTip(tr("Click to select analytes"));
    cbCollection->setToolTip(tr("Select a collection of wells/stations to be used in the report."));
    cbCollection->setWhatsThis(tr("Select a collection to be used in the report."));
    cbUseSelectedOnly->setText(tr("Generate Report for Selected Wells/Stations Only."));
    cbUseSelectedOnly->setToolTip(
        tr("Check this box if only the selected wells/stations should be included in the report"));
    LabelAliasID->setText(tr("Show Well ID As:"));
    cbAliasID->setToolTip(tr("Select a type of well identifier to be displayed in the report"));
    gbReportDelivery->setTitle(tr("Report Delivery"));
    gbReportDelivery->setToolTip(tr("Define the output format of the report and how it should be delivered."));
    labelOutputFormat->setText(tr("Output Format:"));
    {
        const QSignalBlocker block(cbOutputFormat);
        // Read before clear(), which drops the index to -1. On the first call the box is empty and
        // -1 becomes 0, so PDF is chosen; with Excel chosen, index 1 is put back after the refill.
        const int index = qMax(0, cbOutputFormat->currentIndex());
        cbOutputFormat->clear();
        cbOutputFormat->addItems({tr("PDF"), tr("Excel"), tr("CSV (Comma delimited)"), tr("MHTML (web archive)"),
                                  tr("Word")});
        cbOutputFormat->setCurrentIndex(index);
    }
    cbOutputFormat->setToolTip(tr("Output format of the report. "));
    labelDeliveryMethod->setText(tr("Delivery Method:"));
    {
        const QSignalBlocker block(cbDeliveryMethod);
        const int index = qMax(0, cbDeliveryMethod->currentIndex());
        cbDeliveryMethod->clear();
        // The positions carry meaning: deliveryMethodChanged() and OKClicked() take index 1 as
        // e-mail, and the per-report settings keep the index, not the text.
        cbDeliveryMethod->addItems({tr("Display when Ready"), tr("E-Mail")});
        cbDeliveryMethod->setCurrentIndex(index);
    }
    cbDeliveryMethod->setToolTip(tr("Delivery method of the report. "));
    labelRecipients->setText(tr("Recipient(s):"));
    leRecipients->setToolTip(tr("Report recipients' e-mail addresses (separated by semicolons)."));
    buttonOk->setText(tr("&Create Report"));
    // setText() replaces the button's shortcut with the one marked by "&" in the text, so a
    // shortcut set before it would be lost.
    buttonOk->setShortcut(QKeySequence(tr("Alt+C")));
    buttonOk->setToolTip(tr("Click this button to generate a report base on the \nspecified report parameter values."));
    buttonCancel->setText(tr("&Close"));
    buttonCancel->setToolTip(tr("Click this button to close the dialog"));
}

XFolder* XServerReportDialog::CollectionFolder() const
{
    return m_twin.groundwater ? XWellsState::Current().wellsFolder : XReportsState::Current().StationsFolder();
}

// Finds the collection in two steps: the name gives a position among the checked collections, and
// the GUID at that position gives the tree item. With "A" and "B" checked, "B" gives position 1
// and so the child with guids[1]. If two checked collections share a name, the first in tree order
// is taken. Null when nothing matches.
XItem* XServerReportDialog::CheckedCollection(const QString& name) const
{
    XFolder* folder = CollectionFolder();
    if (!folder)
        return nullptr;
    // The tree names and the data GUIDs of the checked collections, in step.
    QStringList names;
    QStringList guids;
    for (XItem* child : folder->Children()) {
        XObjectItem* item = child->AsObjectItem();
        if (!item || !item->Data() || !child->IsChecked())
            continue;
        names << child->text(0);
        guids << item->Data()->guid;
    }
    const int at = names.indexOf(name);
    if (at < 0)
        return nullptr;
    for (XItem* child : folder->Children()) {
        XObjectItem* item = child->AsObjectItem();
        if (item && item->Data() && item->Data()->guid == guids[at])
            return child;
    }
    return nullptr;
}

// Gives the ids the report is to cover, as text. Hidden stations are left out in either case: with
// 7 shown, 8 hidden and 9 shown and selected, the result is 7 and 9, or just 9 with selectedOnly.
// For stations an unknown collection also gives an empty list.
QStringList XServerReportDialog::CollectionIDs(const QString& name, bool selectedOnly) const
{
    if (m_twin.groundwater)
        return XUtility::GetWellIDsOfCollection(name, selectedOnly);
    XItem* child = CheckedCollection(name);
    XObjectItem* item = child ? child->AsObjectItem() : nullptr;
    const auto* data = item ? dynamic_cast<const ZSWStationData*>(item->Data()) : nullptr;
    QStringList ids;
    if (!data)
        return ids;
    // Keyed by the id as text: the collection's own order.
    for (const SWStationData& station : data->stations)
        if (station.IsShown && (!selectedOnly || station.IsSelected))
            ids << QString::number(station.SWStationID);
    return ids;
}

// Goes from the row's text to the GUID and from there to the report. Row -1 has no item and gives
// null. The pointer leads into the state's report table, so it must not be kept across another
// FetchReports().
const ReportData* XServerReportDialog::ReportOfRow(int row) const
{
    QListWidgetItem* entry = ReportListWidget->item(row);
    if (!entry)
        return nullptr;
    const DBReportTable& reports = XReportsState::Current().Reports();
    const QString guid = reports.ReportGUIDs.value(entry->text());
    // A name missing from the map gives an empty GUID, which must not match a report that has
    // none.
    for (const ReportData& r : reports.Reports)
        if (r.GUID == guid && !guid.isEmpty())
            return &r;
    return nullptr;
}

void XServerReportDialog::UpdateCreateButton()
{
    buttonOk->setEnabled(ReportListWidget->currentItem() != nullptr);
}

// Fills the form from the application state. The steps depend on their order: the collections,
// aliases and dates must be in place before the last used report is selected, because that
// selection loads stored values over them.
void XServerReportDialog::initialize()
{
    XReportsState& state = XReportsState::Current();
    // A failed fetch is reported but does not stop the dialog: it goes on with whatever Reports()
    // holds.
    if (!state.FetchReports())
        XMessageSink::Show(XMessageSink::Warning, tr(kNoReportsMessage), state.appTitle);

    labelCollection->setText(m_twin.collectionLabel);
    {
        // Blocked so that CollectionChanged() does not run while the box is half filled; it is
        // called once by hand further down.
        const QSignalBlocker block(cbCollection);
        cbCollection->clear();
        if (XFolder* folder = CollectionFolder()) {
            for (XItem* child : folder->Children()) {
                XObjectItem* item = child->AsObjectItem();
                if (item && item->Data() && child->IsChecked())
                    cbCollection->addItem(child->text(0));
            }
        }
    }

    LabelAliasID->setEnabled(true);
    cbAliasID->setEnabled(true);
    cbAliasID->clear();
    // This first entry has no alias source behind it; OKClicked() sends "0" for it. The pairs that
    // follow hold the source's id in first and its name in second.
    cbAliasID->addItem(tr("QM ID"));
    for (const auto& source : XWellsState::Current().OrderedWellAliasSources())
        cbAliasID->addItem(source.second);

    {
        // Blocked because clearing and refilling could call ReportChanged(). Row -1 then leaves
        // nothing chosen unless the remembered report is found below.
        const QSignalBlocker block(ReportListWidget);
        ReportListWidget->clear();
        ReportListWidget->addItems(state.Reports().GetReportNames(m_twin.reportType));
        ReportListWidget->setCurrentRow(-1);
    }

    // The current period's dates; today for both when the period is not
    // one the project gave.
    QDateTime start;
    QDateTime end;
    if (state.CurrentTimePeriod(&start, &end)) {
        dateEdit1->setDate(start.date());
        dateEdit2->setDate(end.date());
    } else {
        dateEdit1->setDate(QDate::currentDate());
        dateEdit2->setDate(QDate::currentDate());
    }

    // Reselects the report remembered from last time. Its GUID is matched first and the list is
    // then searched for its name, so a report that is gone from the table leaves the list without
    // a choice.
    for (const ReportData& r : state.Reports().Reports) {
        if (r.GUID != currentReportGUID || currentReportGUID.isEmpty())
            continue;
        const QList<QListWidgetItem*> found =
            ReportListWidget->findItems(r.ReportName, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (!found.isEmpty()) {
            // Runs ReportChanged(), which loads the report's stored values. The first time round
            // initialized is still false, so StoreReportSetting() does nothing and the fresh
            // form's values do not overwrite the stored ones.
            ReportListWidget->setCurrentItem(found.first());
            found.first()->setSelected(true);
        }
    }

    if (m_twin.groundwater) {
        deliveryMethodChanged(cbDeliveryMethod->currentIndex());
        CollectionChanged(cbCollection->currentText());
    } else {
        CollectionChanged(cbCollection->currentText());
        deliveryMethodChanged(cbDeliveryMethod->currentIndex());
        // The alias row is for wells. ReportChanged() may enable these two again, but they stay
        // hidden.
        LabelAliasID->setEnabled(false);
        cbAliasID->setEnabled(false);
        LabelAliasID->hide();
        cbAliasID->hide();
    }
    UpdateCreateButton();
    // From here on StoreReportSetting() writes, so this must stay the last step.
    initialized = true;
}

// Switches the form to another report: saves the fields for the one being left, enables the inputs
// the new one asks for, then loads its stored values. The enabled state doubles as the mark of
// which fields a report uses; both this method and StoreReportSetting() go by it.
void XServerReportDialog::ReportChanged(int row)
{
    // Must come first, while currentReportGUID and the enabled states still belong to the report
    // being left; later, its values would be stored under the new report.
    StoreReportSetting();
    UpdateCreateButton();
    const ReportData* report = ReportOfRow(row);
    if (!report)
        return;
    currentReportGUID = report->GUID;
    tbDescription->setText(report->comments);

    const bool dates = report->NeedDatetime != 0;
    for (QWidget* w : std::initializer_list<QWidget*>{labelTimeSpan, LabelDate1, dateEdit1, LabelDate2, dateEdit2})
        w->setEnabled(dates);
    const bool analytes = (m_twin.groundwater ? report->NeedAnalyteIDsGW : report->NeedAnalyteIDsSW) != 0;
    for (QWidget* w : std::initializer_list<QWidget*>{LabelAnalyteID, leAnalyteIDs, pbAnalyteIDs})
        w->setEnabled(analytes);
    const bool members = (m_twin.groundwater ? report->NeedWells : report->NeedStations) != 0;
    for (QWidget* w : std::initializer_list<QWidget*>{labelCollection, cbCollection, cbUseSelectedOnly})
        w->setEnabled(members);
    const bool alias = report->NeedAliasSourceID != 0;
    cbAliasID->setEnabled(alias);
    LabelAliasID->setEnabled(alias);
    cbUseSelectedOnly->setText(m_twin.selectedOnlyText);

    QMap<QString, ReportSetting>& settings = XReportsState::Current().ReportSettings();
    auto it = settings.find(currentReportGUID);
    if (it == settings.end())
        return;
    ReportSettingFields stored(*it, m_twin.groundwater);
    cbOutputFormat->setCurrentIndex(XUtility::FindComboBoxIndex(cbOutputFormat, stored.outputFormat));
    if (dateEdit1->isEnabled()) {
        // A stored date not after 1 January 1755 counts as unset and leaves the date in the form
        // alone. Each end is tested by itself, so one may be replaced without the other.
        if (stored.startDate > kNoDate)
            dateEdit1->setDate(stored.startDate);
        if (stored.endDate > kNoDate)
            dateEdit2->setDate(stored.endDate);
    }
    // The collection goes in before the alias: changing it runs CollectionChanged(), which picks
    // the collection's own alias, and the stored alias has to win over that.
    if (cbCollection->isEnabled())
        cbCollection->setCurrentIndex(XUtility::FindComboBoxIndex(cbCollection, stored.collection));
    if (cbAliasID->isEnabled())
        cbAliasID->setCurrentIndex(XUtility::FindComboBoxIndex(cbAliasID, stored.aliasSource));
    if (leAnalyteIDs->isEnabled())
        leAnalyteIDs->setText(stored.analyteIDs);
    // An index outside the list, such as -1 or 2 with the two entries, is ignored and the current
    // method stays. A change also runs deliveryMethodChanged(), which enables or disables the
    // recipients.
    if (stored.deliveryMethod >= 0 && stored.deliveryMethod < cbDeliveryMethod->count())
        cbDeliveryMethod->setCurrentIndex(stored.deliveryMethod);
    leRecipients->setText(stored.recipients);
    showSelectedAnalytesOnly = stored.showSelectedAnalytesOnly != 0;
    if (cbUseSelectedOnly->isEnabled()) {
        cbUseSelectedOnly->setChecked(stored.selectedOnly != 0);
        analyteGroupGUID = stored.analyteGroupGUID;
    }
}

// Copies the fields into the current report's entry of the settings map. Inputs that are disabled
// are skipped, so a value the report does not use stays in its entry as it was. Called when
// another report is chosen and when a report is created.
void XServerReportDialog::StoreReportSetting()
{
    // Before initialize() has finished the fields may hold mere defaults, and with no GUID there
    // is no entry to write to.
    if (!initialized || currentReportGUID.isEmpty())
        return;
    QMap<QString, ReportSetting>& settings = XReportsState::Current().ReportSettings();
    auto it = settings.find(currentReportGUID);
    if (it == settings.end())
        return; // the report list makes the entries, never the dialog
    ReportSettingFields stored(*it, m_twin.groundwater);
    stored.outputFormat = cbOutputFormat->currentText();
    if (leAnalyteIDs->isEnabled())
        stored.analyteIDs = leAnalyteIDs->text();
    if (dateEdit1->isEnabled()) {
        if (dateEdit1->date() > kNoDate)
            stored.startDate = dateEdit1->date();
        if (dateEdit2->date() > kNoDate)
            stored.endDate = dateEdit2->date();
    }
    if (cbUseSelectedOnly->isEnabled())
        stored.selectedOnly = cbUseSelectedOnly->isChecked() ? 1 : 0;
    if (cbAliasID->isEnabled())
        stored.aliasSource = cbAliasID->currentText();
    if (cbCollection->isEnabled())
        stored.collection = cbCollection->currentText();
    stored.showSelectedAnalytesOnly = showSelectedAnalytesOnly ? 1 : 0;
    stored.analyteGroupGUID = analyteGroupGUID;
    stored.deliveryMethod = cbDeliveryMethod->currentIndex();
    stored.recipients = leRecipients->text();
}

// Sets the alias box to the well collection's own alias source: the id in its filtration options,
// say 3, is looked up as the text "3" to get the source's name, and the box is searched for that
// name. If either search fails, the choice stays.
void XServerReportDialog::CollectionChanged(const QString& name)
{
    // isHidden() is false for a child that merely waits for its window to open, so the call from
    // initialize() gets through, where a test of isVisible() would stop it.
    if (cbAliasID->isHidden() || !m_twin.groundwater)
        return;
    bool cursor = XUtility::SetWaitCursor();
    XItem* child = CheckedCollection(name);
    XObjectItem* item = child ? child->AsObjectItem() : nullptr;
    if (const auto* data = item ? dynamic_cast<const ZStationData*>(item->Data()) : nullptr) {
        const QString source = XWellsState::Current().wellAliasSources.value(
            QString::number(data->wellFiltrationOptionsData.SelectedWellAliasID));
        const int at = source.isEmpty() ? -1 : cbAliasID->findText(source, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (at >= 0)
            cbAliasID->setCurrentIndex(at);
    }
    XUtility::RestoreCursor(&cursor);
}

// Recipients matter for e-mail alone, entry 1 of the box; for the other entry, and for -1, the
// field is disabled but keeps its text.
void XServerReportDialog::deliveryMethodChanged(int index)
{
    labelRecipients->setEnabled(index == 1);
    leRecipients->setEnabled(index == 1);
}

// Passes the analyte text, the box state and the group to the selection dialog and takes all three
// back on OK. They must be set before the dialog's initialize(), and on cancel none of them
// changes here.
void XServerReportDialog::pbAnalyteIDClicked()
{
    SelectAnalytesDialog dialog(XReportsState::Current().MainWindow(),
                                Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog.analyteIDs = leAnalyteIDs->text().simplified();
    dialog.cbShowSelectedAnalytesOnly->setChecked(showSelectedAnalytesOnly);
    dialog.analyteGroupGUID = analyteGroupGUID;
    dialog.initialize();
    if (dialog.exec() != QDialog::Accepted)
        return;
    leAnalyteIDs->setText(dialog.analyteIDs);
    showSelectedAnalytesOnly = dialog.cbShowSelectedAnalytesOnly->isChecked();
    analyteGroupGUID = dialog.analyteGroupGUID;
}

// Checks the input, builds the parameter lists and closes the dialog as accepted. A failed check
// returns with the dialog still open and the members and stored settings untouched. The outcome is
// left in reportPath, reportName, parameterNames and parameterValues.
void XServerReportDialog::OKClicked()
{
    XReportsState& state = XReportsState::Current();
    const QString title = state.appTitle;
    // The dates are never hidden (a report without a time span only disables
    // them), so reversed dates are refused whatever the report.
    if (!dateEdit1->isHidden() && !dateEdit2->isHidden() && dateEdit2->date() < dateEdit1->date()) {
        XMessageSink::Show(XMessageSink::Warning, tr(kReversedDates), title);
        return;
    }
    QListWidgetItem* current = ReportListWidget->currentItem();
    const ReportData* report = nullptr;
    if (current) {
        for (const ReportData& r : state.Reports().Reports) {
            // The type is compared as well, because the table may hold a report of another type
            // with the same name.
            if (r.ReportName == current->text() && r.ReportType == m_twin.reportType) {
                report = &r;
                break;
            }
        }
    }
    if (!report)
        return; // nothing chosen: the button is disabled then
    const bool needAnalytes = (m_twin.groundwater ? report->NeedAnalyteIDsGW : report->NeedAnalyteIDsSW) != 0;
    const QString analytes = leAnalyteIDs->text().simplified();
    // Empty text passes and simply means that the analyte parameter is left out below.
    if (needAnalytes && !analytes.isEmpty() && !AnalyteIdsRead(analytes)) {
        XMessageSink::Show(XMessageSink::Warning, tr(kBadAnalytes), title);
        return;
    }

    bool cursor = XUtility::SetWaitCursor();
    QStringList names{QStringLiteral("DatabaseName")};
    QStringList values{state.DatabaseName()};
    if ((m_twin.groundwater ? report->NeedWells : report->NeedStations) != 0) {
        const QStringList ids = CollectionIDs(cbCollection->currentText(), cbUseSelectedOnly->isChecked());
        if (ids.isEmpty()) {
            // This early return skips the restore further down, and the message should not appear
            // under a wait cursor.
            XUtility::RestoreCursor(&cursor);
            XMessageSink::Show(XMessageSink::Warning, m_twin.noIdsMessage, title);
            return;
        }
        names << m_twin.idParameter;
        values << ids.join(QLatin1Char(','));
    }
    if (m_twin.groundwater && report->NeedAliasSourceID != 0) {
        QString id = QStringLiteral("0"); // "QM ID", the wells' own ids
        // The box holds names, so the chosen name is turned back into its source id; "0" stays
        // when none matches.
        for (const auto& source : XWellsState::Current().OrderedWellAliasSources())
            if (source.second == cbAliasID->currentText()) {
                id = source.first;
                break;
            }
        names << QStringLiteral("WellAliasSourceID");
        values << id;
    }
    if (needAnalytes && !analytes.isEmpty()) {
        names << m_twin.analyteParameter;
        values << analytes;
    }
    if (report->NeedDatetime != 0) {
        // One element carries two names, and the value below carries two dates joined the same
        // way, so the final joined lists still match place by place.
        names << QStringLiteral("StartDate;EndDate");
        values << dateEdit1->date().toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char(';')
                      + dateEdit2->date().toString(QStringLiteral("MM/dd/yyyy"));
    }
    if (m_twin.groundwater) {
        names << QStringLiteral("UnitSystemID");
        values << QString::number(state.UnitSystem());
    }
    reportPath = report->ReportPath;
    reportName = report->ReportName;
    // With database "Demo", wells 7 and 9, no alias source and analytes "12, 14", the names start
    // "DatabaseName;WellIDs;AnalyteIDsGW" and the values "Demo;7,9;12, 14". Lists inside one value
    // use commas, since a ";" would begin the next parameter.
    parameterNames = names.join(QLatin1Char(';'));
    parameterValues = values.join(QLatin1Char(';'));
    XUtility::RestoreCursor(&cursor);

    // The hint's box can switch it off for later runs as well, so showHint has to be updated
    // before saveSettings() writes it.
    if (showHint) {
        XMeessageDialog hint(this);
        hint.message->setText(cbDeliveryMethod->currentIndex() == 1
                                  ? tr("The report will be generated and sent to the recipient(s).")
                                  : tr("The report will be generated in the background. You can continue using "
                                       "Quillmere\nand will be informed when the report is ready."));
        hint.exec();
        showHint = !hint.cbDoNotShowAgain->isChecked();
    }
    StoreReportSetting();
    saveSettings();
    accept();
}

// Keeps the window layout, the hint flag and the last report, but does not call
// StoreReportSetting(): edits made since the current report was chosen do not reach the settings
// map.
void XServerReportDialog::CancelClicked()
{
    saveSettings();
    reject();
}

// Closing from the title bar does not come through CancelClicked(), so the window settings are
// saved here too.
void XServerReportDialog::closeEvent(QCloseEvent* event)
{
    saveSettings();
    XDialog::closeEvent(event);
}

// Restores what saveSettings() wrote. The last report cannot be selected yet, as the list is
// empty; its GUID waits in currentReportGUID for initialize().
void XServerReportDialog::loadSettings()
{
    const QString& group = m_twin.settingsGroup;
    RestoreWidgetGeometry(this, group);
    const QVariant spv0 = XSettings::Value(Key(group, "spv0"));
    const QVariant spv1 = XSettings::Value(Key(group, "spv1"));
    splitter->setSizes({spv0.isValid() ? spv0.toInt() : gbReport->width(),
                        spv1.isValid() ? spv1.toInt() : gbReportDetails->width()});
    const QVariant hint = XSettings::Value(Key(group, "showHint"));
    // On a first run there is no stored value and the hint is shown.
    showHint = hint.isValid() ? hint.toBool() : true;
    currentReportGUID = XSettings::Value(Key(group, "LatestReportGUID")).toString();
    // Comes after the geometry is restored: the saved position may lie on a screen that is no
    // longer there.
    EnsureWidgetOnScreen(this);
}

// Writes the keys that loadSettings() reads, within the twin's group, so the well and station
// dialogs keep separate values. sizes.value() gives 0 for a missing pane instead of failing.
void XServerReportDialog::saveSettings()
{
    const QString& group = m_twin.settingsGroup;
    SaveWidgetGeometry(this, group);
    const QList<int> sizes = splitter->sizes();
    XSettings::SetValue(Key(group, "spv0"), sizes.value(0));
    XSettings::SetValue(Key(group, "spv1"), sizes.value(1));
    XSettings::SetValue(Key(group, "showHint"), showHint);
    XSettings::SetValue(Key(group, "LatestReportGUID"), currentReportGUID);
}
