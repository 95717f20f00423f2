/*
 * Draws the fixed decorations over the map as 2D actors and one logo widget. The constructor makes
 * the widget, and the captions come with Create, Rebuild or UpdateCaptions. Each of these first
 * takes the old actors off the overlay renderer and then builds new ones, because positions are
 * worked out in pixels from the current window size. The date caption can also be replaced alone.
 * The renderers and the window come from the shared XMapState, and whatever needs a missing one is
 * skipped.
 */
#include "map/vlogo.h"

#include "map/qimagevtk.h"
#include "map/xmapstate.h"

#include <QDate>
#include <QImage>

#include <vtkActor2D.h>
#include <vtkImageData.h>
#include <vtkLogoRepresentation.h>
#include <vtkLogoWidget.h>
#include <vtkNew.h>
#include <vtkProperty2D.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTextMapper.h>
#include <vtkTextProperty.h>

namespace {
constexpr double kGrey[3] = {0.4, 0.4, 0.4};
// The backing is blended twice on its way to the screen (into the caption's
// picture, then onto the map): 0.5 covers about three quarters of what lies
// beneath.
constexpr double kCaptionBacking = 0.5;

// The caller gets a mapper that can be measured straight away: font size and backing are already
// set. Characters outside Latin-1 don't survive the conversion.
vtkSmartPointer<vtkTextMapper> TextMapper(const QString& text, int fontSize)
{
    auto mapper = vtkSmartPointer<vtkTextMapper>::New();
    const QByteArray latin1 = text.toLatin1();
    mapper->SetInput(latin1.constData());
    mapper->GetTextProperty()->SetFontSize(fontSize);
    // The captions lie over whatever the map draws there (wells, lines, a
    // base map's own lettering): a pale backing keeps them readable above
    // it, and what lies beneath still shows faintly through. Set before the
    // caption is measured: the backing is part of its size.
    mapper->GetTextProperty()->SetBackgroundColor(1.0, 1.0, 1.0);
    mapper->GetTextProperty()->SetBackgroundOpacity(kCaptionBacking);
    return mapper;
}

vtkSmartPointer<vtkActor2D> GreyCaption(vtkTextMapper* mapper, double x, double y)
{
    mapper->GetTextProperty()->SetColor(kGrey[0], kGrey[1], kGrey[2]);
    auto actor = vtkSmartPointer<vtkActor2D>::New();
    actor->SetMapper(mapper);
    // The text property gives the letters their grey; the actor's colour
    // tints the whole caption, backing included, so it stays white.
    actor->GetProperty()->SetColor(1.0, 1.0, 1.0);
    actor->SetPosition(x, y);
    return actor;
}

// The window size (width, height) of the main renderer's window.
bool WindowSize(int& width, int& height)
{
    vtkRenderer* renderer = XMapState::Get()->renderer;
    vtkRenderWindow* window = renderer ? renderer->GetRenderWindow() : nullptr;
    // Without a renderer or window the two outputs keep the caller's values, so the result must be
    // tested before they are used.
    if (!window)
        return false;
    const int* size = window->GetSize();
    width = size[0];
    height = size[1];
    return true;
}
} // namespace

VLogo::VLogo()
{
    CreateLogoWidget();
}

VLogo::~VLogo()
{
    // The overlay renderer holds references of its own, so the captions would stay on the map
    // after this object has gone.
    RemoveCaptions();
    if (m_widget)
        m_widget->Off();
}

QString VLogo::NoticeText()
{
    return QStringLiteral("(c) the Quillmere Explorer authors; GNU GPL 3 or later.\n"
                          "For exploration only; see Help for the terms of use.");
}

QString VLogo::AttributionText()
{
    return QStringLiteral("(c) OpenStreetMap (and) contributors, CC-BY-SA.");
}

QString VLogo::PeriodText(const QDate& from, const QDate& to)
{
    return QStringLiteral("%1 - %2").arg(from.toString(QStringLiteral("MM/dd/yyyy")),
                                         to.toString(QStringLiteral("MM/dd/yyyy")));
}

// Can be called again: each part is made only while its pointer is null. If the overlay renderer
// or the interactor is not there yet, nothing is made and a later call can do it.
void VLogo::CreateLogoWidget()
{
    XMapState* state = XMapState::Get();
    if (!state->overlayRenderer || !state->interactor)
        return;
    if (!m_representation) {
        m_representation = vtkSmartPointer<vtkLogoRepresentation>::New();
        vtkNew<vtkImageData> image;
        // The picture's surround is drawn in the key colour (5, 5, 5), which
        // becomes transparent on the map.
        QImageVtk::ToImageData(QImage(QStringLiteral(":/images/qmlogo.png")), image, true, QColor(5, 5, 5), 5);
        m_representation->SetImage(image);
        m_representation->SetRenderer(state->overlayRenderer);
        m_representation->ProportionalResizeOn();
        m_representation->SetShowBorderToOff();
        m_representation->BuildRepresentation();
        // Fractions of the viewport: the box starts at 0.83 and is 0.17 wide, so it ends at the
        // right edge, and it takes up the lowest tenth of the height.
        m_representation->SetPosition(0.83, 0.0);
        m_representation->SetPosition2(0.17, 0.1);
        m_representation->GetImageProperty()->SetOpacity(0.85);
    }
    if (!m_widget) {
        m_widget = vtkSmartPointer<vtkLogoWidget>::New();
        m_widget->SetInteractor(state->interactor);
        m_widget->SetCurrentRenderer(state->overlayRenderer);
        m_widget->SetRepresentation(m_representation);
        m_widget->ResizableOff();
        m_widget->SelectableOn();
        // The logo is only shown: with event processing off, the widget does not react to the
        // mouse.
        m_widget->ProcessEventsOff();
        // Has to follow SetInteractor, since a widget without an interactor can't be switched on.
        m_widget->On();
        m_widget->Render();
    }
}

void VLogo::RemoveCaptions()
{
    vtkRenderer* overlay = XMapState::Get()->overlayRenderer;
    if (!overlay)
        return;
    // The members keep their actors after this; the build methods are what let go of them.
    for (vtkActor2D* actor : {m_notice.GetPointer(), m_attribution.GetPointer(), m_date.GetPointer()})
        if (actor)
            overlay->RemoveActor2D(actor);
}

void VLogo::BuildCaptions()
{
    // Dropping the pointers does not take the actors off the overlay, so RemoveCaptions has to run
    // first; otherwise the old captions stay visible with nothing left to remove them by.
    m_notice = nullptr;
    m_attribution = nullptr;
    XMapState* state = XMapState::Get();
    int width = 0, height = 0;
    if (!state->overlayRenderer || !WindowSize(width, height))
        return;
    vtkRenderer* renderer = state->renderer;

    vtkSmartPointer<vtkTextMapper> notice = TextMapper(NoticeText(), 11);
    const int noticeWidth = notice->GetWidth(renderer);
    // Centred in whole pixels: a window 1000 wide and a notice 301 wide give x = 349.
    m_notice = GreyCaption(notice, int((width - noticeWidth) / 2), 6);
    state->overlayRenderer->AddActor2D(m_notice);
    state->overlayRenderer->ResetCameraClippingRange();

    if (state->BaseMapCount() > 0) {
        vtkSmartPointer<vtkTextMapper> attribution = TextMapper(AttributionText(), 11);
        const int attributionWidth = attribution->GetWidth(renderer);
        // Ends 3 pixels short of the right edge, on the same baseline height as the notice.
        m_attribution = GreyCaption(attribution, width - attributionWidth - 3, 6);
        state->overlayRenderer->AddActor2D(m_attribution);
    }
    BuildDateCaption();
}

void VLogo::BuildDateCaption()
{
    // As in BuildCaptions, the old actor must already be off the overlay. The member stays null
    // when there is nothing to show.
    m_date = nullptr;
    XMapState* state = XMapState::Get();
    const int display = state->TimeStepDisplayState();
    QDate from, to;
    int width = 0, height = 0;
    // DisplayedPeriod and WindowSize also fill in the values used below, so both must have
    // succeeded before the caption is made.
    if (display <= 0 || !state->overlayRenderer || !state->DisplayedPeriod(from, to) || !WindowSize(width, height))
        return;
    vtkSmartPointer<vtkTextMapper> mapper = TextMapper(PeriodText(from, to), state->DateCaptionFontSize());
    vtkTextProperty* property = mapper->GetTextProperty();
    property->BoldOn();
    property->SetShadow(display == 2);
    property->SetOpacity(1.0);
    // Display state 2 gives near-white letters with a shadow; any other positive state gives
    // near-black letters without one.
    const double shade = display == 2 ? 0.98 : 0.05;
    property->SetColor(shade, shade, shade);
    int size[2] = {0, 0};
    // Measured only after bold and shadow are set, because they change the size of the text.
    mapper->GetSize(state->renderer, size);
    m_date = vtkSmartPointer<vtkActor2D>::New();
    m_date->SetMapper(mapper);
    m_date->GetProperty()->SetColor(shade, shade, shade);
    // The position is the text's lower left corner. In a window of 1000 by 800, a caption of 180
    // by 20 goes to (810, 770), which leaves 10 pixels to the right and above.
    m_date->SetPosition(width - size[0] - 10, height - size[1] - 10);
    state->overlayRenderer->AddActor2D(m_date);
    state->overlayRenderer->ResetCameraClippingRange();
}

void VLogo::UpdateCaptions()
{
    RemoveCaptions();
    BuildCaptions();
    if (vtkRenderWindow* window = XMapState::Get()->renderWindow)
        window->Render();
}

void VLogo::UpdateDateCaption(bool render)
{
    vtkRenderer* overlay = XMapState::Get()->overlayRenderer;
    // Only the date is exchanged; the notice and attribution stay. With the time-step display off,
    // this removal is all that happens.
    if (overlay && m_date)
        overlay->RemoveActor2D(m_date);
    BuildDateCaption();
    if (render)
        if (vtkRenderWindow* window = XMapState::Get()->renderWindow)
            window->Render();
}

bool VLogo::Create(bool render, int /*reserved*/)
{
    // Both branches build the same captions; they differ in whether the window is rendered
    // afterwards.
    if (render) {
        UpdateCaptions();
        return true;
    }
    return Rebuild();
}

bool VLogo::Rebuild()
{
    RemoveCaptions();
    BuildCaptions();
    return true;
}

QString VLogo::GetClassName()
{
    return QStringLiteral("VLogo");
}
