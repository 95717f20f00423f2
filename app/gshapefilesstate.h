#pragma once
// The shapefile layers' view of the application state: the project's
// shapefile records, the per-user data folder of the download cache, the
// main window (parent of the download dialogs), its progress display,
// the tree's busy flag and the map-label font. Read when asked.

#include "app/gsubsystemstate.h"
#include "layers/shapefiles/xshapefilesstate.h"

class GShapefilesState : public GSubsystemState, public XShapefilesState
{
public:
    explicit GShapefilesState(GAppData& app);
    ~GShapefilesState() override;

    QList<ShapefileData> ProjectShapefiles() const override;
    QList<ShapefileData>* ProjectShapefileList() override;
    bool ProjectShapefilesLoaded() const override;
    bool MayImportShapefiles() const override;
    bool& FolderExpanded() override;
    bool& FolderChecked() override;
    QString DataFolder() const override;
    QObject* DialogParent() const override;
    RetrieverProgress* Progress() const override;
    void SetBusy(bool busy) override;
    bool Busy() const override;
    const XBitmapFont* LabelFont() const override;
    QImage LabelFontImage() const override;
};
