/*
 * Moves cross-section display options between a CrossSectionOption record and the dialog's
 * controls. SetData fills the controls, the slots keep dependent ones in step while the user
 * edits, and GetData copies the result into a record. The colours have no fields of their own:
 * they live in the palettes of the swatch frames. Page size depends on two lists, output size and
 * orientation, whose slots both write the width and height boxes, so the order in which those are
 * set matters.
 */
#include "layers/crosssection/xsectionoptiondialog.h"

#include "layers/crosssection/xcrosssectionstate.h"
#include "layers/wells/crosssectionoption.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <utility>

XSectionOptionDialog::XSectionOptionDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setupUi(this);
    setWindowTitle(tr("Cross Section Options"));
    // One validator serves both range fields and belongs to the dialog. It restrains typing only;
    // setText in SetData is not checked against it.
    auto* validator = new QDoubleValidator(-10000, 50000, 5, this);
    leY0->setValidator(validator);
    leY1->setValidator(validator);
    // The names must be in the list before SetData runs, since selecting an index in an empty list
    // has no effect.
    cbGeophysicalLogType->addItems(XCrossSectionState::Current().GeophysicalLogTypeNames());
    // These connections are matched by name at run time, so renaming a slot or changing its
    // parameters still compiles but breaks the link.
    connect(buttonWellScreenColor, SIGNAL(released()), this, SLOT(WellScreenColorButtonReleased()));
    connect(buttonGeophysicalLogColor, SIGNAL(released()), this, SLOT(GeophysicalLogColorButtonReleased()));
    connect(buttonGridlineColor, SIGNAL(released()), this, SLOT(GridlineColorButtonReleased()));
    connect(radioYRangeAuto, SIGNAL(clicked()), this, SLOT(YAxisModeChanged()));
    connect(radioYRangeDefined, SIGNAL(clicked()), this, SLOT(YAxisModeChanged()));
    connect(buttonOk, SIGNAL(clicked()), this, SLOT(accept()));
    connect(buttonCancel, SIGNAL(clicked()), this, SLOT(reject()));
    connect(cbOutputSize, SIGNAL(currentIndexChanged(int)), this, SLOT(OutputSizeChanged(int)));
    connect(cbOrientation, SIGNAL(currentIndexChanged(int)), this, SLOT(OrientationChanged(int)));
    // Custom, the first page, shows its unit before any record is shown.
    OutputSizeChanged(cbOutputSize->currentIndex());
}

XSectionOptionDialog::~XSectionOptionDialog() = default;

QColor XSectionOptionDialog::SwatchColor(const QFrame* frame)
{
    // The Window colour shows because the form turns on autoFillBackground for the swatches.
    return frame->palette().color(QPalette::Window);
}

void XSectionOptionDialog::SetSwatchColor(QFrame* frame, const QColor& color)
{
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, color);
    frame->setPalette(palette);
}

void XSectionOptionDialog::SetData(const CrossSectionOption& o)
{
    cbCaption->setChecked(o.captionShown);
    leXTitle->setText(o.xTitle);
    leYTitle->setText(o.elevationTitle);
    cbLabel->setChecked(o.labelsShown);
    // The two buttons exclude each other. Unchecking the checked one is ignored, and checking the
    // other one unchecks it, so going from mode 0 to 1 is completed by the second line. A mode
    // other than 0 or 1 leaves the earlier choice standing.
    radioYRangeAuto->setChecked(o.yRangeMode == 0);
    radioYRangeDefined->setChecked(o.yRangeMode == 1);
    leY0->setText(QString::number(double(o.yRangeFrom), 'g', 6));
    leY1->setText(QString::number(double(o.yRangeTo), 'g', 6));
    cbGetGSElevation->setChecked(o.onlineGroundSurface);
    cbWaterLevel->setChecked(o.waterLevelShown);
    cbLegend->setChecked(o.legendShown);
    cbGridline->setChecked(o.gridLinesShown);
    cbWellScreen->setChecked(o.wellScreenShown);
    cbWellScreenWidth->setCurrentIndex(o.wellScreenWidthIndex);
    cbLithologyLog->setChecked(o.lithologyLogShown);
    cbGeophysicalLog->setChecked(o.geophysicalLogShown);
    cbGridlineWidth->setCurrentIndex(o.gridLineWidthIndex);
    cbLithologicalLogWidth->setCurrentIndex(o.lithologyLogWidthIndex);
    cbGeophysicalLogWidth->setCurrentIndex(o.geophysicalLogWidthIndex);
    // Type ids start at 1 and list positions at 0. An id of 0 gives -1, no selection, which
    // GetData turns back into 0.
    cbGeophysicalLogType->setCurrentIndex(o.geophysicalLogTypeId - 1);
    cbResolution->setCurrentIndex(o.resolutionIndex);
    // Orientation goes first because OutputSizeChanged reads it. The size follows, and its slot
    // also sets the unit and the upper limit of the boxes; page values set before that could be
    // cut off, such as 297 mm at the inch limit of 99.99.
    cbOrientation->setCurrentIndex(o.orientationIndex);
    cbOutputSize->setCurrentIndex(o.outputSizeIndex);
    // The stored page wins over the standard size the index change set.
    sbWidth->setValue(o.pageWidth);
    sbHeight->setValue(o.pageHeight);
    SetSwatchColor(frameWellScreenColor, o.wellScreenColor);
    SetSwatchColor(frameGeophysicalLogColor, o.geophysicalLogColor);
    SetSwatchColor(frameGridlineColor, o.gridLineColor);
    // setChecked does not emit clicked(), so the slot has to be called by hand to enable or
    // disable the range fields.
    YAxisModeChanged();
}

void XSectionOptionDialog::GetData(CrossSectionOption& o) const
{
    o.captionShown = cbCaption->isChecked();
    o.xTitle = leXTitle->text();
    o.elevationTitle = leYTitle->text();
    // In automatic mode the record keeps its earlier range numbers, and whatever the disabled
    // fields show is not copied.
    if (radioYRangeAuto->isChecked()) {
        o.yRangeMode = 0;
    } else {
        o.yRangeMode = 1;
        // toFloat gives 0 for text it cannot read, an empty field included.
        o.yRangeFrom = leY0->text().toFloat();
        o.yRangeTo = leY1->text().toFloat();
    }
    o.onlineGroundSurface = cbGetGSElevation->isChecked();
    o.labelsShown = cbLabel->isChecked();
    o.waterLevelShown = cbWaterLevel->isChecked();
    o.legendShown = cbLegend->isChecked();
    o.gridLinesShown = cbGridline->isChecked();
    o.wellScreenShown = cbWellScreen->isChecked();
    o.lithologyLogShown = cbLithologyLog->isChecked();
    o.geophysicalLogShown = cbGeophysicalLog->isChecked();
    o.gridLineWidthIndex = cbGridlineWidth->currentIndex();
    o.wellScreenWidthIndex = cbWellScreenWidth->currentIndex();
    o.lithologyLogWidthIndex = cbLithologicalLogWidth->currentIndex();
    o.geophysicalLogWidthIndex = cbGeophysicalLogWidth->currentIndex();
    o.geophysicalLogTypeId = cbGeophysicalLogType->currentIndex() + 1;
    o.wellScreenColor = SwatchColor(frameWellScreenColor);
    o.geophysicalLogColor = SwatchColor(frameGeophysicalLogColor);
    o.gridLineColor = SwatchColor(frameGridlineColor);
    o.resolutionIndex = cbResolution->currentIndex();
    o.orientationIndex = cbOrientation->currentIndex();
    o.outputSizeIndex = cbOutputSize->currentIndex();
    o.pageWidth = sbWidth->value();
    o.pageHeight = sbHeight->value();
}

void XSectionOptionDialog::PickColor(QFrame* frame)
{
    // Cancelling the colour dialog returns an invalid colour, and the swatch then keeps the one it
    // has.
    const QColor color = QColorDialog::getColor(SwatchColor(frame), nullptr);
    if (color.isValid())
        SetSwatchColor(frame, color);
}

void XSectionOptionDialog::WellScreenColorButtonReleased() { PickColor(frameWellScreenColor); }
void XSectionOptionDialog::GeophysicalLogColorButtonReleased() { PickColor(frameGeophysicalLogColor); }
void XSectionOptionDialog::GridlineColorButtonReleased() { PickColor(frameGridlineColor); }

void XSectionOptionDialog::OutputSizeChanged(int index)
{
    struct Page {
        double width, height;
        bool metric;
    };
    // In the order of the output size list, with portrait measures for the named sizes. Index 4,
    // A4, gives 210 x 297 mm.
    static const Page pages[] = {{11, 8.5, false},  {8.5, 11, false}, {8.5, 14, false}, {11, 17, false},
                                 {210, 297, true}, {297, 420, true}, {250, 353, true}};
    sbWidth->setEnabled(false);
    sbHeight->setEnabled(false);
    double width = 11, height = 8.5;
    // The list has one entry more than this table, and -1 means no selection; either one skips the
    // lookup and keeps 11 x 8.5.
    if (index >= 0 && index < int(sizeof(pages) / sizeof(pages[0]))) {
        const Page& page = pages[index];
        width = page.width;
        height = page.height;
        const QString suffix = page.metric ? QStringLiteral(" mm") : QStringLiteral("\"");
        const double maximum = page.metric ? 10000 : 99.99;
        // The limit has to be raised before setValue below: a box still limited to 99.99 would
        // turn 210 into 99.99.
        for (QDoubleSpinBox* box : {sbWidth, sbHeight}) {
            box->setSuffix(suffix);
            box->setMaximum(maximum);
        }
    }
    // Only Custom lets the user type a size, and it is not turned. For the others Landscape swaps
    // the sides, so A4 becomes 297 x 210.
    if (index == 0) {
        sbWidth->setEnabled(true);
        sbHeight->setEnabled(true);
    } else if (cbOrientation->currentIndex() == 1) {
        std::swap(width, height);
    }
    sbWidth->setValue(width);
    sbHeight->setValue(height);
}

void XSectionOptionDialog::OrientationChanged(int)
{
    // Saved first because the next line overwrites the width box. The swap works on whatever is
    // shown, a custom size included, and both boxes share one limit, so neither value is cut.
    const double width = sbWidth->value();
    sbWidth->setValue(sbHeight->value());
    sbHeight->setValue(width);
}

void XSectionOptionDialog::YAxisModeChanged()
{
    const bool defined = radioYRangeDefined->isChecked();
    // The list type is spelled out because labels and line edits are different pointer types with
    // QWidget as their common base.
    for (QWidget* widget : std::initializer_list<QWidget*>{labelY0, leY0, labelY1, leY1})
        widget->setEnabled(defined);
}
