/*
 * Merges render requests into one draw. Render() marks a frame as pending and queues a single
 * DrawPending(); whichever draw comes first clears the mark in DrawNow(), so a queued call left
 * over finds nothing to do. A counter raised by DrawScope and by DrawNow() itself sends requests
 * straight to drawing.
 */
#include "map/xmaprenderwindow.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <vtkObjectFactory.h>

vtkStandardNewMacro(XMapRenderWindow);

XMapRenderWindow::XMapRenderWindow() : m_context(std::make_unique<QObject>()) {}

XMapRenderWindow::~XMapRenderWindow() = default;

void XMapRenderWindow::Render()
{
    // Without an application object there is no event loop to deliver a queued draw.
    if (m_immediate > 0 || !QCoreApplication::instance() || QThread::currentThread() != m_context->thread()) {
        DrawNow();
        return;
    }
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(
        m_context.get(), [this] { DrawPending(); }, Qt::QueuedConnection);
}

void XMapRenderWindow::DrawPending()
{
    if (m_pending)
        DrawNow();
}

void XMapRenderWindow::DrawNow()
{
    m_pending = false;
    ++m_immediate; // what VTK renders from inside its own render comes now
    vtkGenericOpenGLRenderWindow::Render();
    --m_immediate;
}

XMapRenderWindow::DrawScope::DrawScope(vtkRenderWindow* window) : m_window(XMapRenderWindow::SafeDownCast(window))
{
    if (m_window)
        ++m_window->m_immediate;
}

XMapRenderWindow::DrawScope::~DrawScope()
{
    if (m_window)
        --m_window->m_immediate;
}

void XMapViewWidget::paintGL()
{
    XMapRenderWindow* window = XMapRenderWindow::SafeDownCast(renderWindow());
    // Covers the base paint too, so a render request made there draws now instead of queueing
    // another frame.
    const XMapRenderWindow::DrawScope scope(window);
    if (window)
        window->DrawPending();
    QVTKOpenGLNativeWidget::paintGL();
}
