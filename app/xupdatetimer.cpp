#include "app/xupdatetimer.h"

#include "app/gappdata.h"

#include <vtkRenderWindow.h>

XUpdateTimer::XUpdateTimer(GAppData* parent) : QTimer(parent), m_state(parent) {}

void XUpdateTimer::timerEvent(QTimerEvent*)
{
    stop();
    // The main window publishes itself once it is ready; before that there
    // is no canvas worth rendering.
    if (!m_state->mainWindow || !m_state->renderWindow)
        return;
    const int* size = m_state->renderWindow->GetSize();
    const QSize current(size[0], size[1]);
    if (current == m_lastSize)
        return;
    m_state->renderWindow->Render();
    m_lastSize = current;
}
