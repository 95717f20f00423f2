/*
 * Routes the pauses between an action's tries into the progress widget while that is visible.
 */
#include "service/xserviceaction.h"

#include "service/retrieverprogress.h"

XServiceAction::XServiceAction(RetrieverProgress* progress)
    : m_pauser([progress](qint64 ms) { return progress && progress->IsVisible() && progress->PauseWithStop(ms); })
{
}

XServiceAction::~XServiceAction() = default;
