#pragma once
// The View menu's selection tool: a left drag draws a band and the release
// selects the features of the tree's selected item inside it, or with Shift
// held deselects them. Otherwise it behaves as the zoom tool, with its own
// cursor; with the measure tool on, a click adds a ruler point wherever the
// cursor is.

#include "map/xinteractorstylerubberbandzoom.h"

class XInteractorStyleSelection : public XInteractorStyleRubberBandZoom
{
    Q_OBJECT
public:
    static XInteractorStyleSelection* New();
    vtkTypeMacro(XInteractorStyleSelection, XInteractorStyleRubberBandZoom);

    void UpdateCursor() override;
    void OnLeftButtonUp() override;

protected:
    XInteractorStyleSelection() = default;
    ~XInteractorStyleSelection() override = default;
    void ShowPressCursor() override;

private:
    XInteractorStyleSelection(const XInteractorStyleSelection&) = delete;
    void operator=(const XInteractorStyleSelection&) = delete;

    // The band's corners as map x and y ranges.
    void SelectInBand();
};
