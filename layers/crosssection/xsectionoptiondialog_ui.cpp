/*
 * Builds the cross-section options form: a tab widget with pages for axes, plot options and output
 * options, and a row with OK and Cancel below it. Small helpers create named widgets, lists,
 * swatches and colour buttons, and setupUi arranges them in grids. Texts are translated once,
 * during creation. The order of the list entries is part of the contract with the dialog, which
 * stores list positions in the option record.
 */
#include "layers/crosssection/xsectionoptiondialog_ui.h"

#include "layers/crosssection/dialogform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The context must stay equal to the dialog's class name, since tr in that class looks up its
// texts under the same one.
QString Tr(const char* text)
{
    return QCoreApplication::translate("XSectionOptionDialog", text);
}

// Creates a widget, names it and optionally gives it a translated text. The parent may be null, as
// it is for the tab pages.
template <class T>
T* Make(QWidget* parent, const char* name, const char* text = nullptr)
{
    T* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    // Setting the text as a property lets the template compile for types without setText. On a
    // type that has no text property this would show nothing, which is why group boxes get their
    // titles through setTitle.
    if (text)
        widget->setProperty("text", Tr(text));
    return widget;
}

// Entries keep the order given, and the dialog saves the chosen position rather than the text.
// Inserting or moving an entry therefore changes what existing records mean; append new ones at
// the end.
QComboBox* Combo(QWidget* parent, const char* name, std::initializer_list<const char*> items)
{
    auto* combo = Make<QComboBox>(parent, name);
    for (const char* item : items)
        combo->addItem(Tr(item));
    return combo;
}

QFrame* Swatch(QWidget* parent, const char* name)
{
    auto* frame = Make<QFrame>(parent, name);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Plain);
    // Without this the frame would not paint its Window colour itself, and that colour is what the
    // dialog sets and reads as the user's choice.
    frame->setAutoFillBackground(true);
    frame->setMinimumSize(60, 15);
    return frame;
}

QPushButton* ColorButton(QWidget* parent, const char* name)
{
    auto* button = Make<QPushButton>(parent, name, "...");
    // The fixed policy and width keep the button small beside its swatch when the dialog grows.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setFixedWidth(25);
    button->setMinimumHeight(21);
    button->setMaximumHeight(25);
    return button;
}

} // namespace

// Must run before the dialog touches any control, because the member pointers are assigned here.
// Widgets belong to their Qt parents, and the layouts pass their child layouts and spacers on in
// the same way, so nothing is deleted by hand.
void Ui::XSectionOptionDialog::setupUi(QDialog* dialog)
{
    PrepareDialogForm(dialog, "XSectionOptionDialog", 507, 547);
    dialog->setWindowTitle(Tr("Cross Section Options"));
    gridLayout_4 = new QGridLayout(dialog);
    gridLayout_4->setObjectName(QStringLiteral("gridLayout_4"));
    tabWidget = Make<QTabWidget>(dialog, "tabWidget");
    tabWidget->setTabShape(QTabWidget::Rounded);
    gridLayout_4->addWidget(tabWidget, 0, 0);

    // Axes
    tab = Make<QWidget>(nullptr, "tab");
    verticalLayout = new QVBoxLayout(tab);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    groupBox_3 = Make<QGroupBox>(tab, "groupBox_3");
    groupBox_3->setTitle(Tr("X-Axis"));
    gridLayout_5 = new QGridLayout(groupBox_3);
    gridLayout_5->setObjectName(QStringLiteral("gridLayout_5"));
    textLabel2_12 = Make<QLabel>(groupBox_3, "textLabel2_12", "Title:");
    textLabel2_12->setMinimumWidth(40);
    leXTitle = Make<QLineEdit>(groupBox_3, "leXTitle");
    gridLayout_5->addWidget(textLabel2_12, 0, 0);
    gridLayout_5->addWidget(leXTitle, 0, 1);
    verticalLayout->addWidget(groupBox_3);
    groupBox = Make<QGroupBox>(tab, "groupBox");
    groupBox->setTitle(Tr("Y-Axis"));
    gridLayout = new QGridLayout(groupBox);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    textLabel2_5 = Make<QLabel>(groupBox, "textLabel2_5", "Title:");
    textLabel2_5->setMinimumWidth(40);
    leYTitle = Make<QLineEdit>(groupBox, "leYTitle");
    gridLayout->addWidget(textLabel2_5, 0, 0);
    // Spans columns 1 to 4, so that the title runs across the two range fields, the label between
    // them and the spacer of row 2.
    gridLayout->addWidget(leYTitle, 0, 1, 1, 4);
    textLabel2_13 = Make<QLabel>(groupBox, "textLabel2_13", "Range:");
    textLabel2_13->setMinimumWidth(40);
    gridLayout->addWidget(textLabel2_13, 1, 0);
    horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    radioYRangeAuto = Make<QRadioButton>(groupBox, "radioYRangeAuto", "Auto");
    // Both radio buttons have the group box as parent, which makes them exclude each other. Auto
    // is the choice until SetData shows a record.
    radioYRangeAuto->setChecked(true);
    radioYRangeDefined = Make<QRadioButton>(groupBox, "radioYRangeDefined", "Defined below");
    horizontalLayout_3->addWidget(radioYRangeAuto);
    horizontalLayout_3->addWidget(radioYRangeDefined);
    horizontalLayout_3->addItem(new QSpacerItem(228, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    gridLayout->addLayout(horizontalLayout_3, 1, 1, 1, 4);
    labelY0 = Make<QLabel>(groupBox, "labelY0", "From:");
    leY0 = Make<QLineEdit>(groupBox, "leY0");
    leY0->setMinimumWidth(90);
    leY0->setMaximumWidth(100);
    labelY1 = Make<QLabel>(groupBox, "labelY1", "    To:");
    leY1 = Make<QLineEdit>(groupBox, "leY1");
    leY1->setMaximumWidth(100);
    gridLayout->addWidget(labelY0, 2, 0);
    gridLayout->addWidget(leY0, 2, 1);
    gridLayout->addWidget(labelY1, 2, 2);
    gridLayout->addWidget(leY1, 2, 3);
    // Takes up the spare width in column 4; the range fields stop growing at 100 pixels.
    gridLayout->addItem(new QSpacerItem(147, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 4);
    verticalLayout->addWidget(groupBox);
    verticalLayout->addItem(new QSpacerItem(20, 81, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // The page was created without a parent; addTab hands it to the tab widget, which then owns
    // it. The other two pages work the same way.
    tabWidget->addTab(tab, Tr("Axes"));

    // Plot Options
    tab_2 = Make<QWidget>(nullptr, "tab_2");
    gridLayout_2 = new QGridLayout(tab_2);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    cbCaption = Make<QCheckBox>(tab_2, "cbCaption", "Caption (Name of the Baseline)");
    cbLabel = Make<QCheckBox>(tab_2, "cbLabel", "Well/Place Label");
    cbLabel->setToolTip(Tr("Display Well/Place labels"));
    cbWaterLevel = Make<QCheckBox>(tab_2, "cbWaterLevel", "Water Level Symbol");
    cbWaterLevel->setToolTip(Tr("Display Water Level "));
    cbLegend = Make<QCheckBox>(tab_2, "cbLegend", "Legend");
    cbLegend->setToolTip(Tr("Display Legend"));
    cbGetGSElevation =
        Make<QCheckBox>(tab_2, "cbGetGSElevation", "Supplement the ground surface elevation data with online data");
    // The five full-width boxes take rows 0 to 4, each across all six columns that the rows below
    // divide up.
    int row = 0;
    for (QCheckBox* box : {cbCaption, cbLabel, cbWaterLevel, cbLegend, cbGetGSElevation})
        gridLayout_2->addWidget(box, row++, 0, 1, 6);
    cbLithologyLog = Make<QCheckBox>(tab_2, "cbLithologyLog", "Lithology Log");
    cbLithologyLog->setToolTip(Tr("Display Lithology Log"));
    textLabel2_6 = Make<QLabel>(tab_2, "textLabel2_6", "     Width:");
    cbLithologicalLogWidth = Combo(tab_2, "cbLithologicalLogWidth", {"Normal", "Wide", "Wider"});
    // Row 5 follows directly on the loop above. The lithology log has a width but no colour, so
    // columns 3 to 5 stay empty here.
    gridLayout_2->addWidget(cbLithologyLog, 5, 0);
    gridLayout_2->addWidget(textLabel2_6, 5, 1);
    gridLayout_2->addWidget(cbLithologicalLogWidth, 5, 2);
    cbGridline = Make<QCheckBox>(tab_2, "cbGridline", "Grid Lines");
    label = Make<QLabel>(tab_2, "label", "     Width:");
    cbGridlineWidth = Combo(tab_2, "cbGridlineWidth", {"Normal", "Thick", "Thicker"});
    label_2 = Make<QLabel>(tab_2, "label_2", "   Color:");
    frameGridlineColor = Swatch(tab_2, "frameGridlineColor");
    buttonGridlineColor = ColorButton(tab_2, "buttonGridlineColor");
    cbWellScreen = Make<QCheckBox>(tab_2, "cbWellScreen", "Well Screen");
    cbWellScreen->setToolTip(Tr("Display Well Screen"));
    textLabel2_8 = Make<QLabel>(tab_2, "textLabel2_8", "     Width:");
    cbWellScreenWidth = Combo(tab_2, "cbWellScreenWidth", {"Normal", "Wide", "Wider"});
    textLabel2_10 = Make<QLabel>(tab_2, "textLabel2_10", "   Color:");
    frameWellScreenColor = Swatch(tab_2, "frameWellScreenColor");
    buttonWellScreenColor = ColorButton(tab_2, "buttonWellScreenColor");
    cbGeophysicalLog = Make<QCheckBox>(tab_2, "cbGeophysicalLog", "Geophysical Log");
    textLabel2_7 = Make<QLabel>(tab_2, "textLabel2_7", "     Width:");
    cbGeophysicalLogWidth = Combo(tab_2, "cbGeophysicalLogWidth", {"Normal", "Wide", "Wider"});
    textLabel2_11 = Make<QLabel>(tab_2, "textLabel2_11", "   Color:");
    frameGeophysicalLogColor = Swatch(tab_2, "frameGeophysicalLogColor");
    buttonGeophysicalLogColor = ColorButton(tab_2, "buttonGeophysicalLogColor");
    // Each inner list is one grid row, and a widget's position in it is its column: check box,
    // width label, width list, colour label, swatch, button. Keeping the same order in all three
    // makes the columns line up.
    const QList<QList<QWidget*>> colourRows = {
        {cbGridline, label, cbGridlineWidth, label_2, frameGridlineColor, buttonGridlineColor},
        {cbWellScreen, textLabel2_8, cbWellScreenWidth, textLabel2_10, frameWellScreenColor, buttonWellScreenColor},
        {cbGeophysicalLog, textLabel2_7, cbGeophysicalLogWidth, textLabel2_11, frameGeophysicalLogColor,
         buttonGeophysicalLogColor}};
    // The colour rows fill rows 6 to 8. A further one would run into row 9, which is fixed below
    // for the log type, so that number and the spacer's row 10 would have to move too.
    row = 6;
    for (const QList<QWidget*>& widgets : colourRows) {
        for (int column = 0; column < widgets.size(); ++column)
            gridLayout_2->addWidget(widgets.at(column), row, column);
        ++row;
    }
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    textLabel2_9 = Make<QLabel>(tab_2, "textLabel2_9", "Geophysical Log Type:");
    // Left empty here; the dialog's constructor adds the names from the cross-section state.
    cbGeophysicalLogType = Make<QComboBox>(tab_2, "cbGeophysicalLogType");
    horizontalLayout->addWidget(textLabel2_9);
    horizontalLayout->addWidget(cbGeophysicalLogType);
    gridLayout_2->addLayout(horizontalLayout, 9, 0, 1, 6);
    gridLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 10, 0);
    tabWidget->addTab(tab_2, Tr("Plot Options"));

    // Output Options
    tab_3 = Make<QWidget>(nullptr, "tab_3");
    gridLayout_3 = new QGridLayout(tab_3);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    label_4 = Make<QLabel>(tab_3, "label_4", "Resolution:");
    cbResolution = Combo(tab_3, "cbResolution", {"Normal", "High", "Higher", "Highest"});
    label_9 = Make<QLabel>(tab_3, "label_9", "Orientation:");
    // Position 1, Landscape, is the value the dialog tests for when it swaps the sides of a
    // standard page.
    cbOrientation = Combo(tab_3, "cbOrientation", {"Portrait", "Landscape"});
    label_3 = Make<QLabel>(tab_3, "label_3", "Output Size:");
    // The first seven entries must match the page table in OutputSizeChanged one for one. Tabloid
    // is position 3 here and 11 x 17 inches there.
    cbOutputSize = Combo(tab_3, "cbOutputSize",
                         {"Custom", "Letter (8.5 x 11 inches)", "Legal (8.5 x 14 inches)", "Tabloid (11 x 17 inches)",
                          "A4 (210 x 297 mm)", "A3 (297 x 420 mm)", "B4 (250 x 353 mm)"});
    // An eighth entry without text, at position 7, one past the end of that page table.
    cbOutputSize->addItem(QString());
    label_5 = Make<QLabel>(tab_3, "label_5", "Width:");
    sbWidth = Make<QDoubleSpinBox>(tab_3, "sbWidth");
    // The height box is not given a precision because two decimals is also Qt's default.
    sbWidth->setDecimals(2);
    // Keeps the page from having a zero or negative side. The upper limit depends on the unit and
    // is set by OutputSizeChanged.
    sbWidth->setMinimum(1);
    label_6 = Make<QLabel>(tab_3, "label_6", "Height:");
    sbHeight = Make<QDoubleSpinBox>(tab_3, "sbHeight");
    sbHeight->setMinimum(1);
    sbHeight->setMinimumWidth(80);
    // The counter is reused from the previous page and starts over, since this grid is a different
    // one. The five pairs fill rows 0 to 4.
    row = 0;
    for (const auto& pair : QList<QPair<QWidget*, QWidget*>>{
             {label_4, cbResolution}, {label_9, cbOrientation}, {label_3, cbOutputSize}, {label_5, sbWidth},
             {label_6, sbHeight}}) {
        gridLayout_3->addWidget(pair.first, row, 0);
        gridLayout_3->addWidget(pair.second, row, 1);
        ++row;
    }
    // Shares row 4 with the height box but sits in column 2, where it absorbs the spare width of
    // the page.
    gridLayout_3->addItem(new QSpacerItem(290, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 4, 2);
    gridLayout_3->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 5, 0);
    tabWidget->addTab(tab_3, Tr("Output Options"));
    tabWidget->setCurrentIndex(0);

    // Created without a parent and adopted by the main grid in the last line.
    hboxLayout = new QHBoxLayout();
    hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
    hboxLayout->setSpacing(6);
    hboxLayout->setContentsMargins(0, 0, 0, 0);
    hboxLayout->addItem(new QSpacerItem(446, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonOk = Make<QPushButton>(dialog, "buttonOk", "&OK");
    // The ampersand in the text creates an Alt shortcut, and this empty key sequence removes it.
    // It has to come after the text is set, because setting the text would create the shortcut
    // again.
    buttonOk->setShortcut(QKeySequence());
    // Enter presses OK by default. As Cancel is an auto-default button too, it takes over that
    // role while it has the focus.
    buttonOk->setAutoDefault(true);
    buttonOk->setDefault(true);
    buttonCancel = Make<QPushButton>(dialog, "buttonCancel", "&Cancel");
    buttonCancel->setShortcut(QKeySequence());
    buttonCancel->setAutoDefault(true);
    hboxLayout->addWidget(buttonOk);
    hboxLayout->addWidget(buttonCancel);
    gridLayout_4->addLayout(hboxLayout, 1, 0);
}
