#pragma once
// The gridded maps' view of the application state: the signed-in user's unit
// system, the unit-conversion table, the project's grid types, the main
// window's progress widget and the open document's file, all GAppData's,
// read whenever a gridded map asks (they change with the user and project).

#include "app/gsitecollectionstate.h"
#include "layers/grids/xgridsstate.h"

class GGridsState : public GSiteCollectionState<XGridsState>
{
public:
    explicit GGridsState(GAppData& app);
    ~GGridsState() override;

    bool GridType(int gridTypeId, GridTypeRecord* record) const override;
    QString DocumentPath() const override;
    QList<GridTypeRecord> GridTypes() const override;
    QMap<int, QString> DataTypes() const override;
    bool GridTypesRead() const override;
    bool& FolderExpanded() override;
    bool& FolderChecked() override;
    void SaveDocumentAs() override;
    QMetaObject::Connection ConnectDateChanged(QObject* receiver,
                                              const std::function<void(QDate, QDate)>& slot) override;
};
