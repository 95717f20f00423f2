/*
 * Moves a chartOptions record into the form, keeps dependent fields in step while the user edits,
 * and writes the form back. SetData also copies the data limits, the period and both right-axis
 * titles into members, from which the mode handlers refill fields in the automatic and
 * synchronised modes. OKClicked accepts only what InvalidInput passes, and GetData is meant to run
 * after that. EditViewerOptions shows the whole sequence: SetData, exec, GetData, then the plot.
 */
#include "hydrographoptiondialog.h"

#include "chartoptions.h"
#include "charts/xtimeseriesplot.h"
#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "penstylepixmap.h"

#include <QRadioButton>

#include <cmath>

namespace {
// Six significant digits: 1234567 is shown as 1.23457e+06, and that text is what Read later
// parses.
QString Number(double value)
{
    return QString::number(value, 'g', 6);
}

// A text that is no number reads as 0, as the record has always stored it;
// OKClicked refuses such texts before they get here.
double Read(const QLineEdit* edit)
{
    return edit->text().trimmed().toDouble();
}

// Checks the button at index, or none when index is outside the list (an
// exclusive group cannot be cleared while exclusive).
void CheckOnly(const QList<QRadioButton*>& buttons, int index)
{
    // Each button is set on its own, so index 5 in a list of two unchecks both.
    for (int i = 0; i < buttons.size(); ++i) {
        QRadioButton* button = buttons.at(i);
        button->setAutoExclusive(false);
        button->setChecked(i == index);
        button->setAutoExclusive(true);
    }
}

// The Y axes' automatic step: the smallest multiple of 5 that is at least a
// tenth of the data range.
double YStep(double low, double high)
{
    // For 0 to 120 a tenth is 12; 12 / 5 = 2.4 rounds up to 3, giving a step of 15. A range of
    // zero gives a step of 0.
    return std::ceil((high - low) / 10 / 5) * 5;
}

// One numeric field with its untranslated label, which goes through tr() only when a message is
// built.
struct NumberField
{
    const QLineEdit* edit;
    const char* name;
};
} // namespace

HydrographOptionDialog::HydrographOptionDialog(QWidget* parent, const QString& kind, Qt::WindowFlags flags)
    : QDialog(parent, flags), kindText(kind)
{
    setupUi(this);
    // Nothing in this class enables this combo again. The right-axis group, by contrast, follows
    // the combo's index through YRightAxisChanged.
    cbAuxCurve->setEnabled(false);
    groupBoxYRight->setEnabled(false);
    // The style combos need their items before SetData, which selects them by index.
    FillPenStyleCombo(comboMajorLineStyle);
    FillPenStyleCombo(comboMinorLineStyle);
    init();
}

// The record changes only after acceptance, so a cancelled dialog leaves both it and the plot
// untouched.
bool HydrographOptionDialog::EditViewerOptions(QWidget* parent, XTimeSeriesPlot* plot, chartOptions* o)
{
    HydrographOptionDialog dialog(parent, QString(), Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    dialog.SetData(o);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.GetData(o);
    plot->ApplyOptions(*o, QStringLiteral("Arial"));
    // xStep is in days while the axis runs in seconds: a step of 7 becomes 604800.
    plot->setAxisScale(QwtPlot::xBottom, o->x0, o->x1, o->xStep * 86400.0);
    // InvalidInput checks only user-defined ranges, so flat data in automatic mode can arrive here
    // as 5 to 5; it becomes 5 to 6, giving the axis a non-zero height.
    if (o->y0 == o->y1)
        o->y1 += 1;
    plot->setAxisScale(QwtPlot::yLeft, o->y0, o->y1, o->yStep);
    return true;
}

HydrographOptionDialog::~HydrographOptionDialog() = default;

void HydrographOptionDialog::init()
{
    if (kindText.simplified() != QStringLiteral("GW"))
        cbDisplayWellProfile->hide();
    // The standard colours go in before SetData picks the current ones; otherwise a plain black or
    // white would be entered under the name "Custom".
    for (QtColorPicker* picker : {cpBackgroundColor, cpMajorColor, cpMinorColor})
        picker->AddStandardColors();
}

// Tests the X axis, then the left and then the right Y axis, and reports the first problem found.
// Only ranges in "defined" mode are tested, because in the other modes the handlers fill the
// fields themselves.
QString HydrographOptionDialog::InvalidInput(QWidget** field) const
{
    struct Axis
    {
        bool defined;
        NumberField from, to, step;
    };
    // A disabled right axis cannot block OK, whatever its fields hold.
    const bool rightInUse = groupBoxYRight->isEnabled();
    const QList<Axis> axes{
        {radioYRangeDefined->isChecked(), {leY0, "Left Y-Axis From"}, {leY1, "Left Y-Axis To"},
         {leStepY, "Left Y-Axis Step"}},
        {rightInUse && radioYRightRangeDefined->isChecked(), {leYRight0, "Right Y-Axis From"},
         {leYRight1, "Right Y-Axis To"}, {leStepYRight, "Right Y-Axis Step"}}};
    // Hands the offending widget to a caller that asked for it and passes the message through, so
    // each check can return in one statement.
    auto fail = [field](QWidget* widget, const QString& text) {
        if (field)
            *field = const_cast<QWidget*>(widget);
        return text;
    };
    if (radioXRangeDefined->isChecked()) {
        bool ok = false;
        const double step = leStepX->text().trimmed().toDouble(&ok);
        if (!ok)
            return fail(leStepX, tr("X-Axis Step: \"%1\" is not a number.").arg(leStepX->text()));
        if (step <= 0)
            return fail(leStepX, tr("X-Axis Step must be greater than 0."));
        if (dtX1->dateTime() <= dtX0->dateTime())
            return fail(dtX1, tr("X-Axis: \"To\" must be later than \"From\"."));
    }
    for (const Axis& axis : axes) {
        if (!axis.defined)
            continue;
        double values[3];
        const NumberField fields[3] = {axis.from, axis.to, axis.step};
        // All three texts must parse before the comparisons below use them.
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            values[i] = fields[i].edit->text().trimmed().toDouble(&ok);
            if (!ok)
                return fail(const_cast<QLineEdit*>(fields[i].edit),
                            tr("%1: \"%2\" is not a number.").arg(tr(fields[i].name), fields[i].edit->text()));
        }
        // Equal ends are refused too: 10 to 10 fails, just as 10 to 5 does.
        if (values[1] <= values[0])
            return fail(const_cast<QLineEdit*>(axis.to.edit),
                        tr("%1 must be greater than %2.").arg(tr(axis.to.name), tr(axis.from.name)));
        if (values[2] <= 0)
            return fail(const_cast<QLineEdit*>(axis.step.edit), tr("%1 must be greater than 0.").arg(tr(axis.step.name)));
    }
    return QString();
}

void HydrographOptionDialog::OKClicked()
{
    // A range the plot cannot draw is refused here rather than stored: the
    // user keeps what was typed and is told which field to mend.
    QWidget* field = nullptr;
    const QString problem = InvalidInput(&field);
    if (!problem.isEmpty()) {
        XMessageSink::Show(XMessageSink::Warning, problem);
        if (field)
            field->setFocus();
        return;
    }
    // Ends exec() with Accepted, which is what lets EditViewerOptions read the form back.
    accept();
}

// Fills the form first and runs the mode handlers last, since they draw on the members copied
// here. In automatic mode they replace the range and step texts set from the record.
void HydrographOptionDialog::SetData(chartOptions* options)
{
    if (!options)
        return;
    leTitle->setText(options->title);
    leTitleX->setText(options->xTitle);
    leTitleY->setText(options->yTitle);
    comboSymbolSize->setCurrentIndex(options->symbolSize);
    dtX0->setDateTime(XUtility::SecondsToDateTime(options->x0));
    dtX1->setDateTime(XUtility::SecondsToDateTime(options->x1));
    leY0->setText(Number(options->y0));
    leY1->setText(Number(options->y1));
    cbMajorVertical->setChecked(options->majorVertical);
    cbMajorHorizontal->setChecked(options->majorHorizontal);
    cbMinorVertical->setChecked(options->minorVertical);
    cbMinorHorizontal->setChecked(options->minorHorizontal);
    leStepX->setText(Number(options->xStep));
    leStepY->setText(Number(options->yStep));
    // Pen styles count from 1 and combo items from 0: style 3 selects item 2, and GetData adds the
    // 1 back.
    comboMajorLineStyle->setCurrentIndex(options->majorLineStyle - 1);
    comboMinorLineStyle->setCurrentIndex(options->minorLineStyle - 1);
    cpBackgroundColor->setCurrentColor(options->backgroundColor);
    cpMajorColor->setCurrentColor(options->majorColor);
    cpMinorColor->setCurrentColor(options->minorColor);
    cbAuxCurve->setCurrentIndex(options->auxCurve);
    if (options->auxCurve == 0 || options->auxCurve == 1)
        leTitleYRight->setText(options->yRightTitle1);
    else if (options->auxCurve == 2)
        leTitleYRight->setText(options->yRightTitle2);
    leYRight0->setText(Number(options->yRight0));
    leYRight1->setText(Number(options->yRight1));
    leStepYRight->setText(Number(options->yRightStep));
    CheckOnly({radioYRightRangeAuto, radioYRightRangeDefined}, options->yRightRangeMode);

    periodStart = options->periodStart;
    periodEnd = options->periodEnd;
    dataX0 = options->dataX0;
    dataX1 = options->dataX1;
    dataY0 = options->dataY0;
    dataY1 = options->dataY1;
    dataYRight0 = options->dataYRight0;
    dataYRight1 = options->dataYRight1;
    // The list order carries the stored numbers: 0 synchronised, 1 automatic, 2 defined. GetData
    // must use the same ones.
    CheckOnly({radioXRangeSync, radioXRangeAuto, radioXRangeDefined}, options->xRangeMode);
    yRightTitle1Buffer = options->yRightTitle1;
    yRightTitle2Buffer = options->yRightTitle2;
    CheckOnly({radioYRangeAuto, radioYRangeDefined}, options->yRangeMode);
    cbDisplayWellProfile->setChecked(options->displayWellProfile);

    XRangeModeChanged();
    YRangeModeChanged();
    YRightRangeModeChanged();
    YRightAxisChanged();
}

// Reads every field whatever the range mode, so the record also receives the ranges and steps that
// the handlers computed.
void HydrographOptionDialog::GetData(chartOptions* options)
{
    if (!options)
        return;
    options->title = leTitle->text();
    options->xTitle = leTitleX->text();
    options->yTitle = leTitleY->text();
    options->symbolSize = comboSymbolSize->currentIndex();
    options->x0 = XUtility::DateTimeToSeconds(dtX0->dateTime());
    options->x1 = XUtility::DateTimeToSeconds(dtX1->dateTime());
    options->y0 = Read(leY0);
    options->y1 = Read(leY1);
    options->majorVertical = cbMajorVertical->isChecked();
    options->majorHorizontal = cbMajorHorizontal->isChecked();
    options->minorVertical = cbMinorVertical->isChecked();
    options->minorHorizontal = cbMinorHorizontal->isChecked();
    options->xStep = Read(leStepX);
    options->yStep = Read(leStepY);
    options->majorLineStyle = comboMajorLineStyle->currentIndex() + 1;
    options->minorLineStyle = comboMinorLineStyle->currentIndex() + 1;
    options->backgroundColor = cpBackgroundColor->currentColor();
    options->majorColor = cpMajorColor->currentColor();
    options->minorColor = cpMinorColor->currentColor();
    options->displayWellProfile = cbDisplayWellProfile->isChecked();
    options->auxCurve = cbAuxCurve->currentIndex();
    // The titles come from the buffers, not from the line edit, which shows only the selected
    // curve's title. Typed text gets into the buffers through PlotTitleYRightChanged.
    options->yRightTitle1 = yRightTitle1Buffer;
    options->yRightTitle2 = yRightTitle2Buffer;
    options->yRight0 = Read(leYRight0);
    options->yRight1 = Read(leYRight1);
    options->yRightStep = Read(leStepYRight);
    // If SetData met a mode outside 0 and 1, neither button is checked and the record keeps its
    // old mode. The X axis differs: with no button checked it is stored as 2.
    if (radioYRightRangeAuto->isChecked())
        options->yRightRangeMode = 0;
    else if (radioYRightRangeDefined->isChecked())
        options->yRightRangeMode = 1;
    if (radioXRangeAuto->isChecked())
        options->xRangeMode = 1;
    else if (radioXRangeSync->isChecked())
        options->xRangeMode = 0;
    else
        options->xRangeMode = 2;
    if (radioYRangeAuto->isChecked())
        options->yRangeMode = 0;
    else if (radioYRangeDefined->isChecked())
        options->yRangeMode = 1;
}

// Opens the fields for editing only in "defined" mode. The other two modes overwrite them from the
// data or the period, and a switch to "defined" leaves those values as a starting point.
void HydrographOptionDialog::XRangeModeChanged()
{
    const bool defined = radioXRangeDefined->isChecked();
    dtX0->setEnabled(defined);
    dtX1->setEnabled(defined);
    leStepX->setEnabled(defined);
    auto show = [this](double from, double to) {
        dtX0->setDateTime(XUtility::SecondsToDateTime(from));
        dtX1->setDateTime(XUtility::SecondsToDateTime(to));
        // Seconds to whole days, rounded up: a span of 35 days gives 3.5 and so a step of 4.
        leStepX->setText(Number(std::ceil((to - from) / 10 / 86400)));
    };
    if (radioXRangeAuto->isChecked())
        show(dataX0, dataX1);
    else if (radioXRangeSync->isChecked())
        show(periodStart, periodEnd);
}

void HydrographOptionDialog::YRangeModeChanged()
{
    const bool defined = radioYRangeDefined->isChecked();
    for (QLineEdit* edit : {leY0, leY1, leStepY})
        edit->setEnabled(defined);
    if (radioYRangeAuto->isChecked()) {
        leY0->setText(Number(dataY0));
        leY1->setText(Number(dataY1));
        leStepY->setText(Number(YStep(dataY0, dataY1)));
    }
}

void HydrographOptionDialog::YRightRangeModeChanged()
{
    const bool defined = radioYRightRangeDefined->isChecked();
    for (QLineEdit* edit : {leYRight0, leYRight1, leStepYRight})
        edit->setEnabled(defined);
    if (radioYRightRangeAuto->isChecked()) {
        leYRight0->setText(Number(dataYRight0));
        leYRight1->setText(Number(dataYRight1));
        leStepYRight->setText(Number(YStep(dataYRight0, dataYRight1)));
    }
}

// Shows the title buffered for the newly selected curve. At index 0 the group is disabled and the
// old text stays visible.
void HydrographOptionDialog::YRightAxisChanged()
{
    const int curve = cbAuxCurve->currentIndex();
    groupBoxYRight->setEnabled(curve > 0);
    if (curve == 1)
        leTitleYRight->setText(yRightTitle1Buffer);
    else if (curve == 2)
        leTitleYRight->setText(yRightTitle2Buffer);
}

// Saves the text under the selected curve, so switching between curves 1 and 2 loses neither
// title. With any other selection nothing is stored.
void HydrographOptionDialog::PlotTitleYRightChanged()
{
    const int curve = cbAuxCurve->currentIndex();
    if (curve == 1)
        yRightTitle1Buffer = leTitleYRight->text();
    else if (curve == 2)
        yRightTitle2Buffer = leTitleYRight->text();
}

void HydrographOptionDialog::languageChange()
{
    retranslateUi(this);
}
