#include "layers/groundwater/xgwreportdialog.h"

#include "charts/chartoptions.h"
#include "data/book/book.h"
#include "data/book/font.h"
#include "data/book/format.h"
#include "data/book/sheet.h"
#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/groundwater/xgroundwaterstate.h"
#include "layers/wells/wellreportdata.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "service/retrievercontext.h"
#include "service/retrieverprogress.h"
#include "tree/xtreestate.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QFileInfo>
#include <QPushButton>
#include <QUrl>

#include <exception>

using Spreadsheet::Book;
using Spreadsheet::Format;
using Spreadsheet::Sheet;

namespace {
constexpr double kMissing = -999999;

QString Simplified(const QString& text) { return text.simplified(); }

// The progress display of the main window, when there is one.
class ExportProgress
{
public:
    explicit ExportProgress(int maximum) : m_progress(RetrieverContext::Current().progress)
    {
        if (!m_progress)
            return;
        m_progress->SetText(QStringLiteral("Exporting Data..."));
        m_progress->SetRange(0, maximum);
        m_progress->SetValue(0);
        m_progress->Show();
        m_progress->ProcessEvents();
    }
    ~ExportProgress() { End(); }
    // One step; a maximum above 0 restarts the bar at 0 with that range.
    void Advance(int maximum)
    {
        if (!m_progress)
            return;
        if (maximum > 0) {
            m_progress->SetRange(0, maximum);
            m_progress->SetValue(0);
        } else {
            m_progress->Step(1);
        }
        m_progress->ProcessEvents();
    }
    void End()
    {
        if (m_progress)
            m_progress->Hide();
        m_progress = nullptr;
    }

private:
    RetrieverProgress* m_progress;
};
} // namespace

XGWReportDialog::XGWReportDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

XGWReportDialog::~XGWReportDialog() = default;

void XGWReportDialog::SetStationItem(XStationItem* item)
{
    m_item = item;
    m_data = item ? item->StationData() : nullptr;
}

QWidget* XGWReportDialog::CreatePeriodGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Reporting Period"), this);
    group->setObjectName(QStringLiteral("groupBox"));
    auto* layout = new QHBoxLayout(group);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    auto* start = new QLabel(QStringLiteral("Start:"), group);
    start->setObjectName(QStringLiteral("textLabel1_3"));
    dateEdit1 = new QDateEdit(group);
    dateEdit1->setObjectName(QStringLiteral("dateEdit1"));
    auto* end = new QLabel(QStringLiteral("End:"), group);
    end->setObjectName(QStringLiteral("textLabel1_3_2"));
    dateEdit2 = new QDateEdit(group);
    dateEdit2->setObjectName(QStringLiteral("dateEdit2"));
    layout->addWidget(start);
    layout->addWidget(dateEdit1);
    layout->addItem(new QSpacerItem(16, 16, QSizePolicy::Fixed, QSizePolicy::Minimum));
    layout->addWidget(end);
    layout->addWidget(dateEdit2);
    layout->addItem(new QSpacerItem(176, 16, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return group;
}

QGridLayout* XGWReportDialog::CreateGrid()
{
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    return grid;
}

QHBoxLayout* XGWReportDialog::CreateButtonRow()
{
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("hboxLayout"));
    buttons->setSpacing(6);
    return buttons;
}

void XGWReportDialog::WriteHeaderRow(Sheet* sheet, int row, const QStringList& titles, const Formats& formats)
{
    for (int c = 0; c < titles.size(); ++c)
        sheet->WriteStr(row, c, titles.at(c), formats.header);
}

void XGWReportDialog::CreateControls()
{
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    setSizeGripEnabled(true);
    cbDisplayResult = new QCheckBox(QStringLiteral("View Export File"), this);
    cbDisplayResult->setObjectName(QStringLiteral("cbDisplayResult"));
    buttonSaveReport = new QPushButton(QStringLiteral("&Export Data"), this);
    buttonSaveReport->setObjectName(QStringLiteral("buttonSaveReport"));
    buttonSaveReport->setShortcut(QKeySequence(QStringLiteral("Alt+E")));
    buttonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttonCancel->setShortcut(QKeySequence());
    for (QPushButton* button : {buttonSaveReport, buttonCancel}) {
        button->setAutoDefault(true);
        button->setDefault(true); // in this order: "Cancel" ends up the default
    }
    connect(buttonSaveReport, &QPushButton::clicked, this, &XGWReportDialog::CreateReportClicked);
    connect(buttonCancel, &QPushButton::clicked, this, &XGWReportDialog::Cancel_Clicked);
}

QString XGWReportDialog::LengthUnitText()
{
    return XWellsState::Current().unitSystem == 2 ? QStringLiteral("[m]") : QStringLiteral("[ft]");
}

bool XGWReportDialog::Organization14()
{
    return XWellsState::Current().organizationID == 14;
}

double XGWReportDialog::PeriodStart() const
{
    return XUtility::DateTimeToSeconds(QDateTime(dateEdit1->date(), QTime(0, 0)));
}

double XGWReportDialog::PeriodEnd() const
{
    return XUtility::DateTimeToSeconds(QDateTime(dateEdit2->date(), QTime(0, 0)));
}

void XGWReportDialog::initialize()
{
    ZStationData* data = m_data;
    if (!data)
        return;
    const WellReportData& options = ReportOptions(*data);
    if (options.secondOption != 0) {
        dateEdit1->setDate(XUtility::SecondsToDateTime(options.periodStart).date());
        dateEdit2->setDate(XUtility::SecondsToDateTime(options.periodEnd).date());
        cbDisplayResult->setChecked(options.firstOption != 0);
    } else {
        const chartOptions& window = DefaultWindow(*data);
        dateEdit1->setDate(XUtility::SecondsToDateTime(window.x0).date());
        dateEdit2->setDate(XUtility::SecondsToDateTime(window.x1).date());
        cbDisplayResult->setChecked(true);
    }
}

void XGWReportDialog::Cancel_Clicked()
{
    reject();
}

void XGWReportDialog::Date1Changed(QDate d)
{
    dateEdit2->setMinimumDate(d);
}

void XGWReportDialog::Date2Changed(QDate d)
{
    dateEdit1->setMaximumDate(d);
}

void XGWReportDialog::StoreOptions()
{
    ZStationData* data = m_data;
    if (!data)
        return;
    WellReportData& options = ReportOptions(*data);
    options.periodStart = PeriodStart();
    options.periodEnd = PeriodEnd();
    options.firstOption = cbDisplayResult->isChecked() ? 1 : 0;
    options.secondOption = 1;
    XTreeState::Current().SetDocumentModified();
}

QList<const WellData*> XGWReportDialog::ExportedWells(const ZStationData& data)
{
    const QString picked = data.pickedWell ? data.pickedWell() : QString();
    QList<const WellData*> wells;
    for (auto it = data.wellDataMap.constBegin(); it != data.wellDataMap.constEnd(); ++it) {
        if (it->IsShown && (it->IsSelected || (!picked.isEmpty() && it.key() == picked)))
            wells.append(&it.value());
    }
    return wells;
}

QString XGWReportDialog::ValidSheetName(const QString& wanted, const QStringList& used)
{
    QString name;
    for (const QChar c : wanted) {
        const bool refused = c.unicode() < 0x20 || QStringLiteral(":\\/?*[]").contains(c);
        name.append(refused ? QLatin1Char('_') : c);
    }
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    name = name.left(31);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    if (name.isEmpty())
        name = QStringLiteral("Sheet");
    auto taken = [&used](const QString& candidate) {
        for (const QString& u : used) {
            if (u.compare(candidate, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    if (!taken(name))
        return name;
    for (int n = 2;; ++n) {
        const QString suffix = QStringLiteral("_%1").arg(n);
        const QString candidate = name.left(31 - suffix.size()) + suffix;
        if (!taken(candidate))
            return candidate;
    }
}

void XGWReportDialog::CreateReportClicked()
{
    ZStationData* data = m_data;
    if (!data)
        return;
    if (!CanExport())
        return;
    XGroundwaterState& state = XGroundwaterState::Current();
    // Step 1: the file and the book for its suffix.
    QString fileName = state.SaveFileName(this, QStringLiteral("Save File"),
                                          QStringLiteral("Excel Workbook (*.xlsx);;Excel 97-2003 Workbook (*.xls)"),
                                          QStringLiteral("Excel Workbook (*.xlsx)"));
    if (!PrepareExport(fileName))
        return;
    if (fileName.isEmpty()) {
        StoreOptions();
        accept();
        return;
    }
    Book* book = XUtility::CreateSpreadsheetBook(fileName);
    if (!book)
        return;
    m_fileName = fileName;
    m_sheetNames.clear();
    bool cursor = XUtility::SetWaitCursor();
    QStringList unconverted;
    bool saved = false;
    QString failure;
    {
        ExportProgress progress(data->GetSelectedCount() + 1);
        try {
            // Step 2: fonts and formats, in this order.
            Formats formats;
            formats.titleFont = book->AddFont();
            formats.titleFont->SetBold(true);
            formats.titleFont->SetSize(16);
            formats.titleFont->SetColor(9);
            formats.boldFont = book->AddFont();
            formats.boldFont->SetBold(true);
            formats.header = book->AddFormat();
            formats.header->SetFont(formats.boldFont);
            formats.header->SetBorder(Spreadsheet::BorderStyle::Thin);
            formats.header->SetFillPattern(Spreadsheet::FillPattern::Solid);
            formats.header->SetPatternForegroundColor(13);
            formats.header->SetAlignH(Spreadsheet::AlignH::Center);
            formats.header->SetAlignV(Spreadsheet::AlignV::Center);
            formats.header->SetWrap(true);
            formats.title = book->AddFormat();
            formats.title->SetFont(formats.titleFont);
            formats.title->SetFillPattern(Spreadsheet::FillPattern::Solid);
            formats.title->SetPatternForegroundColor(32);
            formats.title->SetAlignH(Spreadsheet::AlignH::Left);
            formats.left = book->AddFormat();
            formats.left->SetAlignH(Spreadsheet::AlignH::Left);
            formats.date = MakeDateFormat(book);
            // Steps 4 to 6: the wells, their list and their sheets.
            WriteSheets(book, formats, &unconverted, [&progress](int maximum) { progress.Advance(maximum); });
            progress.End();
            // Step 7: save.
            saved = book->Save(fileName);
            if (!saved)
                failure = book->ErrorMessage();
        } catch (const std::exception& e) {
            progress.End();
            failure = QString::fromLocal8Bit(e.what());
        }
    }
    XUtility::RestoreCursor(&cursor);
    const QString title = XWellsState::Current().appTitle;
    if (saved) {
        if (!unconverted.isEmpty()) {
            unconverted.removeDuplicates();
            XMessageSink::Show(XMessageSink::Warning,
                               QStringLiteral("The unit table cannot convert the stored units of these wells to "
                                              "your unit system; their values are exported as stored: ")
                                   + unconverted.join(QStringLiteral(", ")),
                               title);
        }
        if (!ExportNotice().isEmpty())
            XMessageSink::Show(XMessageSink::Warning, ExportNotice(), title);
        if (cbDisplayResult->isChecked())
            state.OpenUrl(QUrl::fromLocalFile(fileName));
    } else {
        XMessageSink::Show(XMessageSink::Critical, failure, title);
    }
    book->Release();
    StoreOptions();
    accept();
}

Format* XGWReportDialog::MakeDateFormat(Book* book)
{
    Format* format = book->AddFormat();
    format->SetNumFormat(book->AddCustomNumFormat(QStringLiteral("mm/dd/yyyy hh:mm:ss")));
    return format;
}

const chartOptions& XGWReportDialog::DefaultWindow(const ZStationData& data) const
{
    return data.waterLevelChartOptions;
}

bool XGWReportDialog::WriteTable(Sheet*, int, const WellData&, const Formats&, QStringList*)
{
    return false;
}

bool XGWReportDialog::CanExport()
{
    return true;
}

bool XGWReportDialog::PrepareExport(const QString&)
{
    return true;
}

void XGWReportDialog::WriteSheets(Book* book, const Formats& formats, QStringList* unconverted,
                                  const std::function<void(int)>& advance)
{
    const QList<const WellData*> wells = ExportedWells(*m_data);
    WriteWellsSheet(book, wells, formats, unconverted);
    advance(0);
    const XGroundwaterState& state = XGroundwaterState::Current();
    int withoutXref = 0;
    for (const WellData* well : wells) {
        QString wanted = QString::number(well->WellID);
        if (Organization14()) {
            wanted = state.Name(XGroundwaterState::AgcyXrefIds, wanted);
            if (wanted.isEmpty())
                wanted = QStringLiteral("NA_%1").arg(withoutXref++);
        }
        WriteWellSheet(book, *well, wanted, formats, unconverted);
        advance(0);
    }
}

void XGWReportDialog::WriteWellsSheet(Book* book, const QList<const WellData*>& wells, const Formats& formats,
                                      QStringList* unconverted)
{
    Sheet* sheet = book->AddSheet(QStringLiteral("Wells"));
    if (!sheet)
        return;
    m_sheetNames.append(sheet->Name());
    const bool agency = Organization14();
    const XWellsState& wellsState = XWellsState::Current();
    const XGroundwaterState& state = XGroundwaterState::Current();
    sheet->SetCol(0, agency ? 12 : 11, 20);
    const QString unit = LengthUnitText();
    const ZStationData* data = m_data;
    const QString aliasSource =
        wellsState.wellAliasSources.value(QString::number(data->wellFiltrationOptionsData.SelectedWellAliasID));
    QStringList headers{QStringLiteral("Well ID")};
    if (agency)
        headers << QStringLiteral("AGCY ID") << QStringLiteral("AGCY XREF ID");
    else
        headers << aliasSource;
    headers << QStringLiteral("Name") << QStringLiteral("Owner") << QStringLiteral("Status")
            << QStringLiteral("Management Zone") << QStringLiteral("WL Measurement Frequency")
            << QStringLiteral("Latitude") << QStringLiteral("Longitude") << QStringLiteral("GS Elevation %1").arg(unit)
            << QStringLiteral("RP Elevation %1").arg(unit);
    WriteHeaderRow(sheet, 0, headers, formats);
    int row = 1;
    for (const WellData* well : wells) {
        const QString id = QString::number(well->WellID);
        int c = 0;
        sheet->WriteStr(row, c++, id);
        if (agency) {
            const QString agcy = state.Name(XGroundwaterState::AgcyIds, id);
            const QString xref = state.Name(XGroundwaterState::AgcyXrefIds, id);
            sheet->WriteStr(row, c++, agcy.isEmpty() ? QStringLiteral("NA") : agcy);
            sheet->WriteStr(row, c++, xref.isEmpty() ? QStringLiteral("NA_%1").arg(row - 1) : xref);
        } else {
            const QString alias = data->wellAliasList.idToName.value(id);
            sheet->WriteStr(row, c++, alias.isEmpty() ? QStringLiteral("N/A") : alias);
        }
        sheet->WriteStr(row, c++, Simplified(well->Name));
        sheet->WriteStr(row, c++, Simplified(well->Owner));
        sheet->WriteStr(row, c++, ZStationData::GetWellLookupName(well->StatusID, 0));
        sheet->WriteStr(row, c++, wellsState.managementZoneNames.value(QString::number(well->ManagementZoneID)));
        sheet->WriteStr(row, c++, ZStationData::GetWellLookupName(well->MeasurementFrequencyID, 1));
        double latitude = 0, longitude = 0;
        XUtility::MapToGeodetic(well->MapX, well->MapY, QStringLiteral("WGE"), latitude, longitude,
                                QStringLiteral("WGE"));
        sheet->WriteNum(row, c++, latitude);
        sheet->WriteNum(row, c++, longitude);
        bool converted = true;
        const double factor = ZStationData::LengthUnitFactor(well->LengthUnitID, &converted);
        if (!converted)
            unconverted->append(id);
        if (well->GroundSurfaceElevation != kMissing)
            sheet->WriteNum(row, c, well->GroundSurfaceElevation * factor);
        ++c;
        if (well->ReferencePointElevation != kMissing)
            sheet->WriteNum(row, c, well->ReferencePointElevation * factor);
        ++row;
    }
}

void XGWReportDialog::WriteElevationRows(Sheet* sheet, int* row, const WellData& well, const Formats& formats,
                                         QStringList* unconverted)
{
    const QString unit = LengthUnitText();
    bool converted = true;
    const double factor = ZStationData::LengthUnitFactor(well.LengthUnitID, &converted);
    if (!converted)
        unconverted->append(QString::number(well.WellID));
    WriteElevation(sheet, (*row)++, QStringLiteral("Ground Surface Elevation %1:").arg(unit),
                   well.GroundSurfaceElevation, factor, formats);
    WriteElevation(sheet, (*row)++, QStringLiteral("Reference Point Elevation %1:").arg(unit),
                   well.ReferencePointElevation, factor, formats);
}

void XGWReportDialog::WriteElevation(Sheet* sheet, int row, const QString& label, double value, double factor,
                                     const Formats& formats)
{
    sheet->WriteStr(row, 0, label);
    if (value != kMissing)
        sheet->WriteNum(row, 1, value * factor, formats.left);
}

void XGWReportDialog::WriteWellSheet(Book* book, const WellData& well, const QString& sheetName,
                                     const Formats& formats, QStringList* unconverted)
{
    // A name the book refuses (characters, length, used already) becomes a
    // valid unique one; no cell goes to a sheet the book did not make.
    Sheet* sheet = book->AddSheet(ValidSheetName(sheetName, m_sheetNames));
    if (!sheet)
        return;
    m_sheetNames.append(sheet->Name());
    const XGroundwaterState& state = XGroundwaterState::Current();
    const ZStationData* data = m_data;
    const int last = LastTitleColumn();
    sheet->SetCol(0, 0, 30);
    sheet->SetCol(1, LastWideColumn(), 20);
    sheet->SetMerge(0, 0, 0, last);
    sheet->WriteStr(0, 0, ReportTitle(), formats.title);
    sheet->WriteStr(1, 0, TimeRangeLabel());
    sheet->WriteStr(1, 1, dateEdit1->date().toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral(" to ")
                              + dateEdit2->date().toString(QStringLiteral("MM/dd/yyyy")));
    const QString id = QString::number(well.WellID);
    sheet->WriteStr(2, 0, QStringLiteral("Well ID:"));
    sheet->WriteStr(2, 1, id, formats.left);
    int row = 3;
    auto orNA = [](const QString& text) { return text.isEmpty() ? QStringLiteral("N/A") : text; };
    if (Organization14()) {
        sheet->WriteStr(row, 0, QStringLiteral("AGCY ID:"), formats.left);
        sheet->WriteStr(row++, 1, orNA(state.Name(XGroundwaterState::AgcyIds, id)), formats.left);
        sheet->WriteStr(row, 0, QStringLiteral("AGCY XREF ID:"), formats.left);
        sheet->WriteStr(row++, 1, orNA(state.Name(XGroundwaterState::AgcyXrefIds, id)), formats.left);
    } else {
        const QString aliasSource = XWellsState::Current().wellAliasSources.value(
            QString::number(data->wellFiltrationOptionsData.SelectedWellAliasID));
        sheet->WriteStr(row, 0, aliasSource + QStringLiteral(":"));
        sheet->WriteStr(row++, 1, orNA(data->wellAliasList.idToName.value(id)), formats.left);
    }
    sheet->WriteStr(row, 0, QStringLiteral("Well Name:"));
    sheet->WriteStr(row++, 1, orNA(Simplified(well.Name)), formats.left);
    sheet->WriteStr(row, 0, QStringLiteral("Well Owner:"));
    sheet->WriteStr(row++, 1, orNA(Simplified(well.Owner)), OwnerInLeftFormat() ? formats.left : nullptr);
    WriteElevationRows(sheet, &row, well, formats, unconverted);
    ++row; // one empty row before the table
    if (!WriteTable(sheet, row, well, formats, unconverted))
        sheet->WriteStr(row + 1, 0, QStringLiteral("no data"));
}
