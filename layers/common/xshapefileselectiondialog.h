#pragma once
// The shapefile folder's choice of the project's server shapefiles, grouped
// by shapefile type in name order, whole rows selected; OK sets each
// shapefile's selected flag. The caller sets the title ("Shapefiles").

#include "layers/common/xserverlistselectiondialog.h"

class ShapefileData;

class XShapefileSelectionDialog : public XServerListSelectionDialog
{
    Q_OBJECT
public:
    explicit XShapefileSelectionDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XShapefileSelectionDialog() override;

    static Kind DialogKind();
    // The list must outlive the dialog.
    void Fill(QList<ShapefileData>& shapefiles);
};
