#pragma once
// The base-map folder's choice of the project's web-tile base maps, grouped
// by base-map type, titled "Base Maps"; OK stores each check box's value in
// the map's IsDisplayed flag unchanged.

#include "layers/common/xserverlistselectiondialog.h"

class OSMData;

class XOSMSelectionDialog : public XServerListSelectionDialog
{
    Q_OBJECT
public:
    explicit XOSMSelectionDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XOSMSelectionDialog() override;

    static Kind DialogKind();
    // The list must outlive the dialog.
    void Fill(QList<OSMData>& maps);
};
