/*
 * Shows one caption as a VTK text widget on the map's overlay and ties it to its tree entry. The
 * entry owns the caption's data; Rebuild measures the text, settles size and position in that
 * data, and carries them to the representation and widget, which it makes on first use. Show and
 * Hide then switch the widget, with addedToMap recording the state. Positions and sizes are
 * fractions of the window.
 */
#include "layers/captions/xcaptionitem.h"

#include "layers/captions/xcaptionfolder.h"
#include "layers/captions/xcaptionsettingtable.h"
#include "layers/captions/xvtktextrepresentation.h"
#include "layers/captions/zcaptiondata.h"
#include "map/xmapstate.h"
#include "tree/xobjectlist.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xsettingdockwindow.h"
#include "tree/xtreestate.h"

#include <QCoreApplication>
#include <QCursor>
#include <QIcon>
#include <QMenu>

#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>
#include <vtkTextMapper.h>
#include <vtkTextProperty.h>

XCaptionItem::XCaptionItem(XCaptionFolder* folder, const QString& name) : XObjectItem(folder, name), m_folder(folder)
{
    auto data = std::make_unique<ZCaptionData>();
    // The plain pointer is taken before SetData receives ownership; m_caption does not own the
    // data.
    m_caption = data.get();
    SetData(std::move(data));

    // The new entry is already among the folder's children.
    m_caption->name = UniqueName(folder->Names(false), m_caption->name);

    // These are set before Rebuild, which switches the widget on for a caption with switchedOn
    // set. With addedToMap true, a later Show returns early.
    m_caption->switchedOn = true;
    m_caption->addedToMap = true;
    m_caption->itemExpanded = true;
    Rebuild();
    MakeSettingPane();
    SetValid(true);
    SetChecked(true, false);
    setText(0, m_caption->name);
}

XCaptionItem::XCaptionItem(XCaptionFolder* folder, std::unique_ptr<ZCaptionData> data)
    : XObjectItem(folder, data ? data->name : QString()), m_folder(folder)
{
    XTreeState::Current().SetDocumentModified();
    m_caption = data.get();
    SetData(std::move(data));
    // Without data the entry gets no widget and no pane, and SetValid is not called.
    if (!m_caption)
        return;
    Rebuild();
    SetValid(true);
    SetChecked(m_caption->switchedOn, false);
    MakeSettingPane();
}

// The representation points back to this entry. It is reference counted and may outlive it, so the
// link is cleared as well as the widget switched off.
XCaptionItem::~XCaptionItem()
{
    if (m_widget) {
        m_widget->Off();
        m_widget->SetRepresentation(nullptr);
    }
    if (m_representation)
        m_representation->SetItem(nullptr);
}

void XCaptionItem::MakeSettingPane()
{
    SetPanes(new XCaptionSettingTable(this, nullptr), nullptr);
}

XCaptionSettingTable* XCaptionItem::CaptionSettingPane() const
{
    return qobject_cast<XCaptionSettingTable*>(SettingPane());
}

// Does nothing before the overlay and window exist. The parameter is ignored: a caption that is
// switched on is rendered whenever there is an interactor.
void XCaptionItem::Rebuild(bool /*render*/)
{
    XMapState* state = XMapState::Get();
    if (!m_caption || !state->overlayRenderer || !state->renderWindow)
        return;
    ZCaptionData& d = *m_caption;
    const QByteArray text = d.DisplayText();
    const int family = d.DrawnFontFamily();

    vtkNew<vtkTextMapper> measure;
    measure->SetInput(text.constData());
    vtkTextProperty* mp = measure->GetTextProperty();
    mp->SetFontFamily(family);
    // The size is just for measuring: width and height go into the box as a ratio, not as pixels.
    mp->SetFontSize(50);
    mp->SetLineSpacing(1.0);
    mp->SetJustificationToLeft();
    mp->SetVerticalJustificationToBottom();
    int extent[2] = {0, 0};
    measure->GetSize(state->overlayRenderer, extent);
    const int* window = state->renderWindow->GetSize();
    const double rw = window[0] > 0 ? double(extent[0]) / window[0] : 0.0;
    const double rh = window[1] > 0 ? double(extent[1]) / window[1] : 0.0;
    // Empty text or a window without area gives no ratio, and the stored box is then left alone.
    if (rw > 0.0 && rh > 0.0) {
        if (d.sizeSet) {
            // The width is kept and the height follows the text. Moving y by the difference holds
            // the top edge: y 0.80 with height 0.10 becomes y 0.75 with height 0.15, top 0.90 both
            // times. y must change first, as it needs the old height.
            const double height = d.size.x * rh / rw;
            d.position.y -= height - d.size.y;
            d.size.y = height;
        } else {
            // First placement. Text of 400 by 100 pixels in a window of 1000 by 800 gives rw 0.4
            // and rh 0.125, so the box is 0.5 wide and 0.15625 high, and y becomes 0.82375, near
            // the top left corner.
            if (rw / rh > 0.5) {
                d.size.x = 0.5;
                d.size.y = 0.5 * rh / rw;
            } else {
                d.size.x = 0.5 * rw / rh;
                d.size.y = 0.5;
            }
            d.position.x = 0.02;
            d.position.y = 0.98 - d.size.y;
            d.sizeSet = true;
        }
    }

    if (!m_representation) {
        m_representation = vtkSmartPointer<XvtkTextRepresentation>::New();
        m_representation->SetItem(this);
        m_representation->SetRenderer(state->overlayRenderer);
        m_representation->ProportionalResizeOn();
    }
    m_representation->SetPosition(d.position.x, d.position.y);
    // The second position is relative to the first, so it takes the size and not the opposite
    // corner.
    m_representation->SetPosition2(d.size.x, d.size.y);

    vtkTextActor* actor = m_representation->GetTextActor();
    vtkTextProperty* tp = actor->GetTextProperty();
    tp->SetFontFamily(family);
    tp->SetBold(d.fontWeight == 1);
    tp->SetShadow(d.textShadow);
    tp->SetItalic(d.fontStyle == 1);
    tp->SetOpacity(d.opacity / 100.0);
    tp->SetColor(d.colour.redF(), d.colour.greenF(), d.colour.blueF());
    tp->SetJustification(d.alignment);
    tp->SetVerticalJustificationToBottom();
    actor->SetInput(text.constData());

    if (!m_widget) {
        m_widget = vtkSmartPointer<vtkTextWidget>::New();
        m_widget->SetCurrentRenderer(state->overlayRenderer);
        m_widget->SetInteractor(state->interactor);
        m_widget->SetRepresentation(m_representation);
    }
    // A VTK widget cannot be switched on without an interactor. With interaction off, the caption
    // is drawn without a border and ignores the mouse.
    if (d.switchedOn && state->interactor) {
        m_representation->SetShowBorder(d.interaction ? vtkBorderRepresentation::BORDER_ACTIVE
                                                      : vtkBorderRepresentation::BORDER_OFF);
        m_widget->SetResizable(d.interaction);
        m_widget->SetSelectable(!d.interaction);
        m_widget->SetProcessEvents(d.interaction);
        SwitchOn();
        m_widget->Render();
    }
}

void XCaptionItem::Show(bool render)
{
    if (!m_caption || m_caption->addedToMap || !m_widget)
        return;
    SwitchOn();
    if (render)
        m_widget->Render();
    m_caption->addedToMap = true;
}

// m_widget must exist; Rebuild and Show see to that before they call.
void XCaptionItem::SwitchOn()
{
    // Switching a widget off forgets its renderer, and switching it on
    // would then take the renderer under the mouse: the map's, since the
    // overlay takes no events.
    m_widget->SetCurrentRenderer(XMapState::Get()->overlayRenderer);
    m_widget->On();
}

void XCaptionItem::Hide(bool render)
{
    if (!m_caption || !m_caption->addedToMap || !m_widget)
        return;
    m_widget->Off();
    // The whole window is rendered so that the caption disappears from the picture.
    if (render)
        if (vtkRenderWindow* window = XMapState::Get()->renderWindow)
            window->Render();
    m_caption->addedToMap = false;
}

void XCaptionItem::SetVisible(bool visible)
{
    SwitchLayer(visible);
}

// Changes the actor alone, so the text is not measured again and the box stays where it is.
void XCaptionItem::UpdateOpacity()
{
    if (!m_widget || !m_representation || !m_caption)
        return;
    m_representation->GetTextActor()->GetTextProperty()->SetOpacity(m_caption->opacity / 100.0);
    m_widget->Render();
}

void XCaptionItem::MakeCurrent()
{
    if (IsChecked()) {
        XTreeState& state = XTreeState::Current();
        if (state.settingDock && state.settingDock->ShownWidget() != SettingPane())
            state.settingDock->SetTableWidget(SettingPane());
        // A caption has no property pane, so one left by another entry is taken away.
        if (state.propertyDock && state.propertyDock->ShownWidget())
            state.propertyDock->SetTableWidget(nullptr);
        XMapState::Get()->pickedOwner = nullptr;
        XRememberedFolder::MakeCurrentEntry(this);
    }
    // Lets pending repaints through but holds back clicks and keys, which could otherwise change
    // the selection in the middle of this call.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The caller owns the menu.
QMenu* XCaptionItem::MakeContextMenu()
{
    auto* menu = new QMenu;
    XRememberedFolder::AddRemoveAndMoveEntries(menu, this);
    return menu;
}

void XCaptionItem::ShowContextMenu()
{
    // exec returns when the menu closes, so the menu lives until the choice is made and is then
    // deleted.
    std::unique_ptr<QMenu> menu(MakeContextMenu());
    menu->exec(QCursor::pos());
}
