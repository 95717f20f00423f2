#pragma once
// The progress display of the main window's status bar: a main label and bar
// for an operation and a nested label and bar for one of its steps. Long work
// all over the program reports through it (the retrievers through the
// RetrieverProgress side), and it processes pending events itself so the
// display moves while the work runs synchronously.

#include "service/retrieverprogress.h"

#include <QWidget>

class QKeyEvent;
class QLabel;
class QProgressBar;
class QPushButton;

class XProgressBar : public QWidget, public RetrieverProgress
{
    Q_OBJECT
public:
    explicit XProgressBar(QWidget* parent = nullptr);
    ~XProgressBar() override;

    virtual void SetProgress(int value, int maximum);
    virtual void SetValue(int value) override;
    virtual void SetMaximum(int maximum);
    virtual void StepProgress(int step);
    virtual void SetSecondaryMaximum(int maximum);
    virtual void SetSecondaryProgress(int value, int maximum);
    virtual void SetSecondaryValue(int value);
    virtual void StepSecondaryProgress(int step);
    virtual void ShowPrimary(bool show);
    void ShowSecondary(bool show) override;

    void SetText(const QString& text) override;
    void SetSecondaryText(const QString& text) override;

    QLabel* PrimaryLabel() const { return m_primaryLabel; }
    QProgressBar* PrimaryBar() const { return m_primaryBar; }
    QLabel* SecondaryLabel() const { return m_secondaryLabel; }
    QProgressBar* SecondaryBar() const { return m_secondaryBar; }
    // Shown while a pause before another try runs, and while a fetch offers
    // to be stopped.
    QPushButton* StopButton() const { return m_stopButton; }

    // What the retrievers and the project-data initialisation call.
    bool IsVisible() const override { return isVisible(); }
    void Show() override { show(); }
    void Hide() override { hide(); }
    void ShowMainBar(bool show) override;
    void SetSecondaryRange(int value, int maximum) override { SetSecondaryProgress(value, maximum); }
    void StepSecondary(int steps) override { StepSecondaryProgress(steps); }
    void SetRange(int value, int maximum) override { SetProgress(value, maximum); }
    void Step(int steps) override { StepProgress(steps); }
    void ProcessEvents() override;
    // Waits with the Stop button shown; only the button takes user input
    // meanwhile. False when it was pressed.
    bool PauseWithStop(qint64 milliseconds) override;
    // Shows Stop while a long fetch runs; a press calls stop.
    void OfferStop(const std::function<void()>& stop) override;

public slots:
    // Hides the nested pair and the widget and empties the main bar.
    virtual void hide();
    virtual void updateProgress(int step, int totalStep, QString label);

protected:
    // Escape must not reach the main window while work runs.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Pending events processed: repaints and timers, and while Stop is
    // offered its click (no other input).
    void ProcessPending();

    QLabel* m_primaryLabel;
    QProgressBar* m_primaryBar;
    QLabel* m_secondaryLabel;
    QProgressBar* m_secondaryBar;
    QPushButton* m_stopButton;
    bool m_pausing = false;
    QMetaObject::Connection m_offeredStop;
};
