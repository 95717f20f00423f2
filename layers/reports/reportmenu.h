#pragma once
// The "&Report" menu of the main window: "&Groundwater..." and "&Surface
// Water..." open the report dialogs; an accepted dialog's request goes to a
// report thread (ReportCreator, a child of this object), and the thread's
// answer comes back as a ReportCreatedEvent: a failure is told, a built
// report is opened or saved. Several reports may be under way at once; each
// is answered in the order they finish. A thread is released once it has
// finished and its answer has been handled.
//
// Lives as long as the main window, without a parent; its actions are the
// main window's children.

#include <QObject>
#include <QSet>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;
class ReportCreatedEvent;
class ReportCreator;

class ReportMenu : public QObject
{
    Q_OBJECT
public:
    explicit ReportMenu(QMainWindow* mainWindow);
    ~ReportMenu() override;

    QMenu* reportMenu = nullptr;
    QAction* groundwaterAction = nullptr;
    QAction* surfaceWaterAction = nullptr;

    // Groundwater enabled exactly when the Wells folder holds a collection
    // and the report list last fetched holds a groundwater report; surface
    // water likewise. Never fetches.
    void UpdateActions();

    // The save dialog's filter and the file's suffix of a format as sent
    // (in capitals); empty for a format without either.
    static QString FilterOf(const QString& format);
    static QString SuffixOf(const QString& format);

public slots:
    void reportGW();
    void reportSW();

protected:
    void customEvent(QEvent* event) override;

private:
    void Order(bool groundwater);
    void Deliver(const ReportCreatedEvent& event);
    void Save(const ReportCreatedEvent& event);
    void Discard(const QString& path);
    void Finished(ReportCreator* creator);

    QMainWindow* m_mainWindow = nullptr;
    // Answers being shown: a thread that finishes meanwhile may be the one
    // whose answer is on screen, so it waits until none is.
    int m_answering = 0;
    QSet<ReportCreator*> m_finished;
};
