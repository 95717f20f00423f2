#pragma once
// The surface-water reports' view of the application state: the lookup
// lists GAppData fetched for the project, read when asked (they change with
// the project), the file dialog of the reports and the desktop opening of a
// written workbook, the Surface Water Stations folder's remembered flags
// (kept with the document's global data) and the find tools' reader of
// station collections.

#include "app/gsitecollectionstate.h"
#include "layers/surfacewater/xsurfacewaterstate.h"

class DBGetMappedList;

class GSurfaceWaterState : public GSiteCollectionState<XSurfaceWaterState>
{
public:
    explicit GSurfaceWaterState(GAppData& app);
    ~GSurfaceWaterState() override;

    QString Name(List list, const QString& code) const override;
    QList<QString> Codes(List list) const override;
    bool& FolderExpanded() override;
    bool& FolderChecked() override;
    void CollectionRenamed(const QString& oldName, const QString& newName) override;

    // The reader of a surface-water station collection's stations for the
    // find tools (StationSiteReader).
    static void InstallSiteReader();

private:
    const DBGetMappedList* Source(List list) const;
};
