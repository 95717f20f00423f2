/*
 * Moves the fields of a PiperOptions record into the form's widgets and back. The constructor
 * builds the form and fills the line style lists and colour pickers, so that SetData has entries
 * to select. Accepting the dialog does not write the record; the edits reach it only through
 * GetData. Frame width and line styles count from 1 in the record but from 0 in their lists, while
 * the symbol and highlight choices are stored as plain list indices.
 */
#include "swpiperdiagramoptions.h"

#include "penstylepixmap.h"
#include "piperoptions.h"

swPiperDiagramOptions::swPiperDiagramOptions(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setupUi(this);
    FillPenStyleCombo(comboMajorLineStyle);
    FillPenStyleCombo(comboMinorLineStyle);
    // init is virtual, but called from the constructor it runs this class's version even for a
    // subclass.
    init();
}

swPiperDiagramOptions::~swPiperDiagramOptions() = default;

void swPiperDiagramOptions::init()
{
    for (QtColorPicker* picker :
         {cpBackgroundColor, cpMajorColor, cpMinorColor, cpFrameColor, cpTextColor, cpHighlightLineColor})
        picker->AddStandardColors();
}

void swPiperDiagramOptions::OKClicked()
{
    accept();
}

void swPiperDiagramOptions::SetData(PiperOptions* options)
{
    if (!options)
        return;
    // Width 1 selects entry 0; a stored 0 gives index -1, no selection, which GetData turns back
    // into 0.
    comboFramePenWidth->setCurrentIndex(options->framePenWidth - 1);
    comboSymbolSize->setCurrentIndex(options->symbolSize);
    cbMajor->setChecked(options->majorGridVisible);
    cbMinor->setChecked(options->minorGridVisible);
    cbShowID->setChecked(options->showID);
    cbShowSampleDate->setChecked(options->showSampleDate);
    comboMajorLineStyle->setCurrentIndex(options->majorPenStyle - 1);
    comboMinorLineStyle->setCurrentIndex(options->minorPenStyle - 1);
    cpBackgroundColor->setCurrentColor(options->backgroundColor);
    cpMajorColor->setCurrentColor(options->majorGridColor);
    cpMinorColor->setCurrentColor(options->minorGridColor);
    comboSymbolStyle->setCurrentIndex(options->symbolStyle);
    cpFrameColor->setCurrentColor(options->frameColor);
    cpTextColor->setCurrentColor(options->textColor);
    cbShowComments->setChecked(options->showComments);
    cpHighlightLineColor->setCurrentColor(options->highlightLineColor);
    comboHighlightedPenWidth->setCurrentIndex(options->highlightPenWidth);
    cbShowHighlightedOnly->setChecked(options->showHighlightedOnly);
}

// Must undo each offset SetData applies. Widgets the caller has hidden are read too, so without
// SetData first their fields would take the form's initial values.
void swPiperDiagramOptions::GetData(PiperOptions* options)
{
    if (!options)
        return;
    options->framePenWidth = comboFramePenWidth->currentIndex() + 1;
    options->symbolSize = comboSymbolSize->currentIndex();
    options->majorGridVisible = cbMajor->isChecked();
    options->minorGridVisible = cbMinor->isChecked();
    options->showID = cbShowID->isChecked();
    options->showSampleDate = cbShowSampleDate->isChecked();
    options->majorPenStyle = comboMajorLineStyle->currentIndex() + 1;
    options->minorPenStyle = comboMinorLineStyle->currentIndex() + 1;
    options->backgroundColor = cpBackgroundColor->currentColor();
    options->majorGridColor = cpMajorColor->currentColor();
    options->minorGridColor = cpMinorColor->currentColor();
    options->symbolStyle = comboSymbolStyle->currentIndex();
    options->frameColor = cpFrameColor->currentColor();
    options->textColor = cpTextColor->currentColor();
    options->showComments = cbShowComments->isChecked();
    options->highlightLineColor = cpHighlightLineColor->currentColor();
    options->highlightPenWidth = comboHighlightedPenWidth->currentIndex();
    options->showHighlightedOnly = cbShowHighlightedOnly->isChecked();
}

void swPiperDiagramOptions::languageChange()
{
    // Puts the form's own texts back, so widgets a caller has relabelled need relabelling
    // afterwards.
    retranslateUi(this);
}
