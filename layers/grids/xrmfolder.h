#pragma once
// The folder "Gridded Map": the gridded maps of the document. It adds a map
// through the raster map dialog (a document with a file only), restores maps
// from document rows by their class key, counts the maps that show the
// current time step and refreshes the picked cell's properties when the
// project's period changes. Which data object, item and visual stand for a
// dialog data type or a document class key is one table (Kinds); each
// gridded kind adds its row.
//
// Library quillmere_grids.

#include "layers/grids/xgridsfolder.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QMenu;
class XRMItem;
class ZRM;

class XRMFolder : public XGridsFolder
{
    Q_OBJECT
public:
    // One gridded kind: the dialog's data types it stands for, its class key
    // in documents, its data object and its item.
    struct Kind
    {
        QList<int> dataTypes;
        QString classKey;
        std::function<std::unique_ptr<ZRM>()> makeData;
        std::function<XRMItem*(XRMFolder*, std::unique_ptr<ZRM>)> makeItem;
        // The kind that reads grid files has this: a new item of an
        // imported file (null when the user gave up).
        std::function<XRMItem*(XRMFolder*)> importItem;
    };
    static const QList<Kind>& Kinds();
    // A kind's row; a row of the same class key is replaced.
    static void AddKind(const Kind& kind);
    // Null when no kind has it; an empty class key is the gridded map's.
    static const Kind* KindOfDataType(int dataType);
    static const Kind* KindOfClassKey(const QString& classKey);

    XRMFolder(XFolder* parent, const QString& name);
    ~XRMFolder() override;

    // Puts the folder in its row of the object tree; call before the tree
    // is made.
    static void Register();

    int TypeId() override { return 3021; }
    QMenu* MakeContextMenu() override;
    void TimePeriodChanged(int timePeriodId) override;

    std::unique_ptr<ZObjectData> CreateData(const QString& key) override;
    XObjectItem* MakeItem(std::unique_ptr<ZObjectData> data) override;

    // The checked maps (with all their folders) that show a current-step
    // display.
    int CountTimeStepItems();
    // "<base> #1", or " #2" and up while a child other than self has it.
    QString NewMapName(const QString& base, const XItem* self) const;

    // The map the dialog made last (valid and kept), for the caller.
    XRMItem* LastAdded() const { return m_lastAdded; }

public slots:
    void AddXItem() override;
    void ImportXItem() override;

private:
    XRMItem* m_lastAdded = nullptr;
    bool m_toldTypesUnread = false;
};
