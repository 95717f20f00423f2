#pragma once
// The map's render window and the widget that shows it.
//
// Visuals ask the window to render after every change (a tile added, a layer
// hidden, a pick highlighted), and one user action often makes several such
// changes in a row. The screen shows a frame only when the widget paints,
// after the action has returned to the event loop, so every frame but the
// last of such a row was drawn for nobody. The window therefore draws a
// request once control is back in the event loop, or when the widget paints
// or is read back, whichever comes first: the map still renders once every
// change is done, and only once.
#include <QVTKOpenGLNativeWidget.h>

#include <memory>

#include <vtkGenericOpenGLRenderWindow.h>

class QObject;

class XMapRenderWindow : public vtkGenericOpenGLRenderWindow
{
public:
    static XMapRenderWindow* New();
    vtkTypeMacro(XMapRenderWindow, vtkGenericOpenGLRenderWindow);

    // Asks for a frame; drawn later on the GUI thread's event loop (at most
    // one frame however many requests came), at once inside a DrawScope and
    // on any other thread.
    void Render() override;

    // Draws a requested frame that is still to come, now.
    void DrawPending();

    // While one lives, Render() draws at once: painting, reading the frame
    // back, an animation whose every step is meant to be seen.
    class DrawScope
    {
    public:
        explicit DrawScope(vtkRenderWindow* window);
        ~DrawScope();
        DrawScope(const DrawScope&) = delete;
        DrawScope& operator=(const DrawScope&) = delete;

    private:
        XMapRenderWindow* m_window;
    };

protected:
    XMapRenderWindow();
    ~XMapRenderWindow() override;

private:
    void DrawNow();

    std::unique_ptr<QObject> m_context; // queued draws die with the window
    bool m_pending = false;
    int m_immediate = 0;
};

// The map widget: a paint always shows the latest request.
class XMapViewWidget : public QVTKOpenGLNativeWidget
{
public:
    using QVTKOpenGLNativeWidget::QVTKOpenGLNativeWidget;

protected:
    void paintGL() override;
};
