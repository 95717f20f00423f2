#pragma once
// What a retriever does with the application's progress widget during a long
// fetch: a main text and bar, and a nested (secondary) bar for the chunks.
// The widget side implements it; retrievers see only this.

#include <QString>
#include <QtGlobal>

#include <functional>

class RetrieverProgress
{
public:
    virtual ~RetrieverProgress();
    virtual bool IsVisible() const = 0;
    virtual void SetText(const QString& text) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void ShowMainBar(bool show) = 0;
    virtual void ShowSecondary(bool show) = 0;
    virtual void SetSecondaryRange(int minimum, int maximum) = 0;
    virtual void SetSecondaryText(const QString& text) = 0;
    virtual void StepSecondary(int steps) = 0;
    // The main bar, for work of several steps (project initialisation).
    virtual void SetRange(int minimum, int maximum);
    virtual void SetValue(int value);
    virtual void Step(int steps);
    // Pending events are processed so timers and repaints keep running.
    virtual void ProcessEvents();
    // The pause before another try of a service that does not answer, with
    // Stop offered: false when the user stopped, or when the widget offers
    // no Stop (the base), so no pause is made at all.
    virtual bool PauseWithStop(qint64 milliseconds);
    // Offers Stop for as long as a long fetch runs: stop is called when the
    // user presses it; an empty function withdraws the offer. The base
    // offers nothing.
    virtual void OfferStop(const std::function<void()>& stop);
};
