#pragma once
// The single-shot timer that re-renders the map canvas once the docks around
// it have been resized: each resize restarts it (GAppData::StartUpdateTimer),
// and when it fires it renders only if the canvas's size really changed.

#include <QSize>
#include <QTimer>

class GAppData;

class XUpdateTimer : public QTimer
{
    Q_OBJECT
public:
    explicit XUpdateTimer(GAppData* parent);

    QSize LastSize() const { return m_lastSize; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    GAppData* m_state;
    QSize m_lastSize{0, 0};
};
