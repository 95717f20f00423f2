/*
 * Builds the preferences window in code, fills it from the current settings and, on OK, writes the
 * edited values back and saves them. The constructor creates the widgets, loads them and then
 * connects the buttons. Four settings exist twice, in the application data and in the global
 * preferences record: the unit system, the non-detect option and the two standards. OK gathers the
 * boxes into the record, copies those four to the application data and then has the record send
 * itself to the data service. The animation delay and the label size go to the application data
 * alone, and Cancel writes nothing.
 */
#include "app/preferencesdialog.h"

#include "app/cleardownloadeddatadialog.h"
#include "app/gappdata.h"
#include "app/preferencesdata.h"
#include "app/userdata.h"
#include "service/xutility_service.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// One row of default symbols: its label, the object names of its two boxes
// and the preferences they edit.
struct SymbolRow
{
    const char* label;
    const char* symbolBox;
    const char* sizeBox;
    // Pointers to members let one loop load or store every row without naming the fields; they are
    // applied to the global record at the time of use.
    qint32 PreferencesData::*symbol;
    qint32 PreferencesData::*size;
};

// The order here is the order on the tab. The bound comes from the class, so SymbolRows must
// change together with this table: a missing entry would be filled with null pointers, which the
// loops would then use.
const SymbolRow kSymbolRows[PreferencesDialog::SymbolRows] = {
    {"Groundwater Level:", "cbDefaultGWLSymbol", "cbDefaultGWLSymbolSize", &PreferencesData::GWLSymbolID,
     &PreferencesData::GWLSymbolSizeID},
    {"Groundwater Parameter:", "cbDefaultGWQSymbol", "cbDefaultGWQSymbolSize", &PreferencesData::GWQSymbolID,
     &PreferencesData::GWQSymbolSizeID},
    {"Well Efficiency:", "cbDefaultWESymbol", "cbDefaultWESymbolSize", &PreferencesData::WESymbolID,
     &PreferencesData::WESymbolSizeID},
    {"Stream Flow:", "cbDefaultSFSymbol", "cbDefaultSFSymbolSize", &PreferencesData::SFSymbolID,
     &PreferencesData::SFSymbolSizeID},
    {"Effluent/Water Supply:", "cbDefaultEFSymbol", "cbDefaultEFSymbolSize", &PreferencesData::EFSymbolID,
     &PreferencesData::EFSymbolSizeID},
    {"Surface Water Parameter:", "cbDefaultSWQSymbol", "cbDefaultSWQSymbolSize", &PreferencesData::SWQSymbolID,
     &PreferencesData::SWQSymbolSizeID},
    {"All Others:", "cbDefaultTimeSeriesSymbol", "cbDefaultTimeSeriesSymbolSize",
     &PreferencesData::TimeSeriesSymbolID, &PreferencesData::TimeSeriesSymbolSizeID},
};

// The position is the stored id: Diamond at index 3 is saved as 3. Inserting or moving a name
// would change the meaning of ids already saved, so new symbols go at the end.
const char* const kSymbols[] = {"None",    "Circle",   "Square",            "Diamond", "Star",
                                "Hexagon", "Triangle", "Downward Triangle", "Cross"};
// Here too the position is the id; the default size 2 is Small.
const char* const kSizes[] = {"Bit", "Tiny", "Small", "Regular", "Large", "Extra Large"};

QComboBox* MakeCombo(QWidget* parent, const char* objectName)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    return box;
}

void SelectId(QComboBox* box, int id)
{
    // The item data holds ids as text, so the number is turned into text to match. An id that
    // isn't in the list gives -1, which leaves the box with nothing selected.
    box->setCurrentIndex(box->findData(QString::number(id)));
}

int SelectedId(const QComboBox* box)
{
    // With nothing selected the id is 0; otherwise the item's text, such as "12", becomes the
    // number 12.
    return box->currentIndex() < 0 ? 0 : box->currentData().toString().toInt();
}
} // namespace

PreferencesDialog::StandardList PreferencesDialog::ProjectStandards(int matrixID)
{
    // Ids and names grow together, so the same index in both lists describes one standard.
    StandardList list;
    const QStringList rows = XUtility::GetContent(
        QStringLiteral("SELECT WQStandardID, [Name] from WQStandard where MatrixID = %1 order by [Name]")
            .arg(matrixID, 0, 10),
        2, true);
    for (const QString& row : rows) {
        const QStringList fields = row.split(QLatin1Char('\t'));
        // A row without both columns is left out of both lists, which keeps them in step.
        if (fields.size() < 2)
            continue;
        // The id is trimmed because SelectId later compares it as exact text; a stray blank would
        // stop the match.
        list.ids.append(fields.at(0).trimmed());
        list.names.append(fields.at(1));
    }
    return list;
}

PreferencesDialog::PreferencesDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    // Load writes into the widgets and reads nothing into them before they exist, so setupUi has
    // to come first.
    setupUi();
    Load();
    connect(pbOK, &QPushButton::clicked, this, &PreferencesDialog::OK_slot);
    connect(pbCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(pbClearDownloadedData, &QPushButton::clicked, this, &PreferencesDialog::clearDownloadedData_slot);
}

PreferencesDialog::~PreferencesDialog() = default;

void PreferencesDialog::setupUi()
{
    setObjectName(QStringLiteral("PreferencesDialog"));
    setWindowTitle(tr("Preferences"));
    resize(596, 374);
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    auto* layout = new QVBoxLayout(this);
    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    layout->addWidget(tabWidget);

    // General
    auto* general = new QWidget(tabWidget);
    auto* generalLayout = new QVBoxLayout(general);
    auto* group = new QGroupBox(general);
    generalLayout->addWidget(group);
    generalLayout->addStretch();
    auto* form = new QFormLayout(group);
    cbUnitSystem = MakeCombo(group, "cbUnitSystem");
    // The stored unit ids start at 1 and the box at 0, so Load subtracts one and OK adds it;
    // swapping these two items would swap the systems.
    cbUnitSystem->addItems({tr("United States Customary System"), tr("Metric System")});
    form->addRow(tr("System of Units:"), cbUnitSystem);
    cbNonDetect = MakeCombo(group, "cbNonDetect");
    // The index is stored unchanged as the non-detect option. For a detection limit of 10, choices
    // 0, 1 and 2 stand for about 7.07, 5 and 0.
    cbNonDetect->addItems({tr("Method Detection Limit / SQRT(2)"), tr("Method Detection Limite / 2"), tr("0")});
    form->addRow(tr("Replace Non-Detect Values with:"), cbNonDetect);
    cbWQStandard = MakeCombo(group, "cbWQStandard");
    form->addRow(tr("Water Quality Standard:"), cbWQStandard);
    cbSoilStandard = MakeCombo(group, "cbSoilStandard");
    form->addRow(tr("Soil Standard:"), cbSoilStandard);
    const QString nonDetectTip =
        tr("<html><head/><body><p>If a sample analytical result is non-detect and the Method Detection Limit (MDL) "
           "is available, the analytical result can be replaced by MDL/SQRT(2), MDL/2, or 0. The replaced value is "
           "then used in the Data map, Piper diagram, and Stiff diagram. </p></body></html>");
    for (QComboBox* box : {cbNonDetect, cbWQStandard, cbSoilStandard})
        box->setToolTip(nonDetectTip);
    labelMapCache = new QLabel(tr(" Map Cache Limit:"), group);
    labelMapCache->setObjectName(QStringLiteral("labelMapCache"));
    sbMapCacheLimit = new QSpinBox(group);
    sbMapCacheLimit->setObjectName(QStringLiteral("sbMapCacheLimit"));
    // The spin box pulls values into its range, so a stored limit of 5 loads as 10 and is saved as
    // 10 on OK.
    sbMapCacheLimit->setRange(10, 10000);
    sbMapCacheLimit->setSingleStep(10);
    sbMapCacheLimit->setValue(50);
    labelMapCacheUnit = new QLabel(tr("MB"), group);
    labelMapCacheUnit->setObjectName(QStringLiteral("labelMapCacheUnit"));
    auto* cacheRow = new QHBoxLayout;
    cacheRow->addWidget(sbMapCacheLimit);
    cacheRow->addWidget(labelMapCacheUnit);
    cacheRow->addStretch();
    form->addRow(labelMapCache, cacheRow);
    tabWidget->addTab(general, tr("General"));

    // Default Time Series Symbols
    auto* symbols = new QWidget(tabWidget);
    auto* grid = new QGridLayout(symbols);
    // One index serves the table, both box arrays and the grid row, and Load and OK walk the rows
    // in the same way.
    for (int row = 0; row < SymbolRows; ++row) {
        const SymbolRow& r = kSymbolRows[row];
        grid->addWidget(new QLabel(tr(r.label), symbols), row, 0);
        symbolBoxes[row] = MakeCombo(symbols, r.symbolBox);
        // These items carry no data of their own, since the index already is the id.
        for (const char* symbol : kSymbols)
            symbolBoxes[row]->addItem(tr(symbol));
        grid->addWidget(symbolBoxes[row], row, 1);
        grid->addWidget(new QLabel(tr("  Size:"), symbols), row, 2);
        sizeBoxes[row] = MakeCombo(symbols, r.sizeBox);
        for (const char* size : kSizes)
            sizeBoxes[row]->addItem(tr(size));
        grid->addWidget(sizeBoxes[row], row, 3);
    }
    tabWidget->addTab(symbols, tr("Default Time Series Symbols"));

    // Animation
    auto* animation = new QWidget(tabWidget);
    auto* animationForm = new QFormLayout(animation);
    auto* delayLabel = new QLabel(tr("Frame Delay [milliseconds]:"), animation);
    sbFrameDelay = new QSpinBox(animation);
    sbFrameDelay->setObjectName(QStringLiteral("sbFrameDelay"));
    // The upper end is five minutes; the 2000 set below is shown only until Load puts in the
    // current delay.
    sbFrameDelay->setRange(0, 300000);
    sbFrameDelay->setSingleStep(100);
    sbFrameDelay->setValue(2000);
    const QString delayHelp = tr("The length of time that each of the frames will be displayed during the animation.");
    for (QWidget* widget : {static_cast<QWidget*>(delayLabel), static_cast<QWidget*>(sbFrameDelay)}) {
        widget->setToolTip(delayHelp);
        widget->setWhatsThis(delayHelp);
    }
    animationForm->addRow(delayLabel, sbFrameDelay);
    spTimeStepLabelFontSize = new QSpinBox(animation);
    spTimeStepLabelFontSize->setObjectName(QStringLiteral("spTimeStepLabelFontSize"));
    // A caption size outside 6 to 99 is likewise moved to the nearer end when Load sets it.
    spTimeStepLabelFontSize->setRange(6, 99);
    spTimeStepLabelFontSize->setValue(18);
    animationForm->addRow(tr("Font Size of the On-Map Time Step Label:"), spTimeStepLabelFontSize);
    tabWidget->addTab(animation, tr("Animation"));
    tabWidget->setCurrentIndex(0);

    auto* buttons = new QHBoxLayout;
    pbClearDownloadedData = new QPushButton(tr("   Clear Cache Data...   "), this);
    pbClearDownloadedData->setObjectName(QStringLiteral("pbClearDownloadedData"));
    pbOK = new QPushButton(tr("OK"), this);
    pbOK->setObjectName(QStringLiteral("pbOK"));
    pbCancel = new QPushButton(tr("Cancel"), this);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    buttons->addWidget(pbClearDownloadedData);
    buttons->addStretch();
    buttons->addWidget(pbOK);
    buttons->addWidget(pbCancel);
    for (QPushButton* button : {pbClearDownloadedData, pbOK, pbCancel})
        button->setMinimumHeight(24);
    layout->addLayout(buttons);
}

void PreferencesDialog::Load()
{
    // The standards must be in the boxes before their ids are selected below, or the search would
    // find nothing.
    const StandardList waterQuality = ProjectStandards(1);
    for (int i = 0; i < waterQuality.names.size(); ++i)
        cbWQStandard->addItem(waterQuality.names.at(i), waterQuality.ids.at(i));
    const StandardList soil = ProjectStandards(3);
    for (int i = 0; i < soil.names.size(); ++i)
        cbSoilStandard->addItem(soil.names.at(i), soil.ids.at(i));

    cbNonDetect->setCurrentIndex(gAppData->nonDetectOption);
    // Metric, id 2, becomes index 1.
    cbUnitSystem->setCurrentIndex(gAppData->userData->unitSystemID - 1);
    SelectId(cbWQStandard, gAppData->wqStandardID);
    SelectId(cbSoilStandard, gAppData->soilStandardID);

    // The limit is set although its widgets are hidden next, because OK reads the spin box all the
    // same; without this line the initial 50 would replace the user's limit.
    sbMapCacheLimit->setValue(gPreferencesData.MapCacheLimit);
    for (QWidget* widget : {static_cast<QWidget*>(labelMapCache), static_cast<QWidget*>(sbMapCacheLimit),
                            static_cast<QWidget*>(labelMapCacheUnit)})
        widget->hide();

    for (int row = 0; row < SymbolRows; ++row) {
        // Id and index are the same for symbols and sizes, so no search is needed, unlike for the
        // standards.
        symbolBoxes[row]->setCurrentIndex(gPreferencesData.*kSymbolRows[row].symbol);
        sizeBoxes[row]->setCurrentIndex(gPreferencesData.*kSymbolRows[row].size);
    }
    sbFrameDelay->setValue(int(gAppData->animationDelay));
    spTimeStepLabelFontSize->setValue(int(gAppData->dateCaptionSize));
}

void PreferencesDialog::OK_slot()
{
    PreferencesData& preferences = gPreferencesData;
    for (int row = 0; row < SymbolRows; ++row) {
        preferences.*kSymbolRows[row].symbol = symbolBoxes[row]->currentIndex();
        preferences.*kSymbolRows[row].size = sizeBoxes[row]->currentIndex();
    }
    preferences.UnitSystemID = cbUnitSystem->currentIndex() + 1;
    // The standards are listed by name, so their position says nothing about the id and the item
    // data is read instead.
    preferences.WQStandardID = SelectedId(cbWQStandard);
    preferences.SoilStandardID = SelectedId(cbSoilStandard);
    preferences.MapCacheLimit = sbMapCacheLimit->value();
    preferences.NonDetectOption = cbNonDetect->currentIndex();
    // The application data keeps its own copies of these settings, and Load fills the boxes from
    // them; if they weren't set here, reopening the window would show the old choices.
    gAppData->nonDetectOption = preferences.NonDetectOption;
    gAppData->wqStandardID = preferences.WQStandardID;
    gAppData->soilStandardID = preferences.SoilStandardID;
    gAppData->userData->unitSystemID = preferences.UnitSystemID;
    // Update writes the unit system and the whole row at once and renews the standards' names, so
    // every member must be set before this call.
    preferences.Update(gAppData->userData->userID);
    // These two aren't part of the preferences record, so Update doesn't store them. Their spin
    // boxes start at 0 and 6, so the conversion to unsigned can't wrap.
    gAppData->animationDelay = unsigned(sbFrameDelay->value());
    gAppData->dateCaptionSize = unsigned(spTimeStepLabelFontSize->value());
    accept();
}

void PreferencesDialog::clearDownloadedData_slot()
{
    // The dialog lives on the stack and exec returns only once it is closed. It runs apart from OK
    // and Cancel, and edits still pending in the preferences window stay in its boxes.
    ClearDownloadedDataDialog dialog(this, Qt::Window | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog.exec();
}
