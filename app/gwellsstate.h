#pragma once
// The well collections' view of the application state: the signed-in user,
// the lookup lists with their symbols, the unit table, the marker pictures
// and the label font, and the Wells folder's flags, all GAppData's. Copied
// from GAppData whenever a collection is about to be made, since the lists
// change with the project. The import dialog's areas and period are read
// when it asks: the saved views of the tree's "Views" folder, the current
// project's extent and the current time period.

#include "app/gsitecollectionstate.h"
#include "layers/wells/xwellsstate.h"

class GWellsState : public GSiteCollectionState<XWellsState>
{
public:
    explicit GWellsState(GAppData& app);
    ~GWellsState() override;

    void Refresh() override;
    bool& WellsFolderExpanded() override;
    bool& WellsFolderChecked() override;
    void CollectionRenamed(const QString& oldName, const QString& newName) override;

private:
    // User, database and project of the accessible-well list.
    QString m_accessKey;
};
