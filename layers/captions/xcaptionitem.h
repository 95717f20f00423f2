#pragma once
// One map caption in the tree: a VTK text widget on the overlay that the
// user can drag and resize, drawn from the caption's record and edited in
// its setting pane. It has no visual on the map renderer and no property
// pane.

#include "layers/captions/xvtktextrepresentation.h"
#include "tree/xobjectitem.h"

#include <vtkSmartPointer.h>
#include <vtkTextWidget.h>

#include <memory>

class QMenu;
class XCaptionFolder;
class XCaptionSettingTable;
class ZCaptionData;

class XCaptionItem : public XObjectItem
{
    Q_OBJECT
public:
    // A new caption, named "<name> #n" with the first n not taken.
    XCaptionItem(XCaptionFolder* folder, const QString& name);
    // A caption of a document record that has been read whole.
    XCaptionItem(XCaptionFolder* folder, std::unique_ptr<ZCaptionData> data);
    ~XCaptionItem() override;

    int TypeId() override { return 102; }
    // Builds the text widget on first use and brings it up to date.
    void Rebuild(bool render = true) override;
    void Show(bool render) override;
    void Hide(bool render) override;
    void SetVisible(bool visible) override;
    void MakeCurrent() override;
    void ShowContextMenu() override;
    QMenu* MakeContextMenu();
    void UpdateOpacity();

    ZCaptionData* CaptionData() const { return m_caption; }
    XCaptionFolder* Folder() const { return m_folder; }
    vtkTextWidget* TextWidget() const { return m_widget; }
    XvtkTextRepresentation* Representation() const { return m_representation; }
    XCaptionSettingTable* CaptionSettingPane() const;

private:
    void MakeSettingPane();
    void SwitchOn();

    vtkSmartPointer<vtkTextWidget> m_widget;
    vtkSmartPointer<XvtkTextRepresentation> m_representation;
    XCaptionFolder* m_folder = nullptr;
    ZCaptionData* m_caption = nullptr; // also the item's data object
};
