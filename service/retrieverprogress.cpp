#include "service/retrieverprogress.h"

#include <QCoreApplication>

RetrieverProgress::~RetrieverProgress() = default;

void RetrieverProgress::SetRange(int, int) {}

void RetrieverProgress::SetValue(int) {}

void RetrieverProgress::Step(int) {}

void RetrieverProgress::ProcessEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool RetrieverProgress::PauseWithStop(qint64)
{
    return false;
}

void RetrieverProgress::OfferStop(const std::function<void()>&) {}
