/*
 * Adds captions to the object tree, rebuilds them from document rows and snaps the edge of a
 * dragged caption to another's. For a row, CreateData makes empty data and MakeItem hands the data
 * to a new entry; AddXItem makes an entry with fresh data of its own.
 */
#include "layers/captions/xcaptionfolder.h"

#include "layers/captions/xcaptionitem.h"
#include "layers/captions/zcaptiondata.h"
#include "map/xmapstate.h"
#include "tree/xobjectlist.h"

#include <QMenu>

#include <vtkRenderer.h>

#include <cmath>

XCaptionFolder::XCaptionFolder(XObjectList* tree, const QString& name)
    : XRememberedFolder(tree, name, XTreeState::CaptionFolderFlag, 3026, true)
{
    m_folderKey = QStringLiteral("Caption");
}

XCaptionFolder::~XCaptionFolder() = default;

void XCaptionFolder::Register()
{
    RegisterClass<XCaptionFolder>("XCaptionFolder");
}

// Null tells the caller that the key is not this folder's.
std::unique_ptr<ZObjectData> XCaptionFolder::CreateData(const QString& key)
{
    if (key != m_folderKey)
        return nullptr;
    return std::make_unique<ZCaptionData>();
}

XObjectItem* XCaptionFolder::MakeItem(std::unique_ptr<ZObjectData> data)
{
    std::unique_ptr<ZCaptionData> caption(TakeData<ZCaptionData>(data));
    return caption ? new XCaptionItem(this, std::move(caption)) : nullptr;
}

void XCaptionFolder::AddXItem()
{
    auto* item = new XCaptionItem(this, QStringLiteral("Caption"));
    if (!item->IsValid()) {
        delete item;
        return;
    }
    ShowNewItem(item);
}

QMenu* XCaptionFolder::MakeContextMenu()
{
    return MakeFolderMenu(tr("Add Caption..."));
}

// The first caption in child order that is near enough wins, even if a later one is nearer. *value
// changes just when the answer is true.
bool XCaptionFolder::SnapCaptionEdge(int edge, XCaptionItem* moving, double* value, double tolerance)
{
    XTreeState::Current().SetDocumentModified();
    vtkRenderer* renderer = XMapState::Get()->renderer;
    if (!renderer || !value)
        return false;
    const int* size = renderer->GetSize();
    const double w = size[0], h = size[1];
    if (w == 0 || h == 0)
        return false;
    for (XItem* child : Children()) {
        auto* caption = qobject_cast<XCaptionItem*>(child);
        // The moving caption is skipped, as it would otherwise snap to its own stored edge.
        if (!caption || caption == moving || !caption->AllAncestorsChecked() || !caption->CaptionData())
            continue;
        const ZCaptionData* d = caption->CaptionData();
        double other = 0.0, extent = 0.0;
        switch (edge) {
        case 0: other = d->position.y + d->size.y; extent = h; break;
        case 1: other = d->position.x + d->size.x; extent = w; break;
        case 2: other = d->position.y; extent = h; break;
        case 3: other = d->position.x; extent = w; break;
        default: return false;
        }
        // Pixels become a fraction of the height for top and bottom, of the width for left and
        // right. A tolerance of 5 in a height of 1000 is 0.005, so 0.503 snaps to 0.5 and 0.506
        // does not.
        if (tolerance / extent > std::fabs(*value - other)) {
            *value = other;
            return true;
        }
    }
    return false;
}
