#pragma once
// Support for the tests of object tree items on a canvas: the application
// whose surface format the canvas needs, and the tree's outside steps
// written down.

#include "map/xcanvas3d.h"
#include "tree/xtreestate.h"

#include <QApplication>
#include <QString>
#include <QStringList>

namespace qmxtest {

// The application made after the canvas's surface format is set.
class CanvasApplication : public QApplication
{
public:
    CanvasApplication(int& argc, char** argv) : QApplication((XCanvas3D::PrepareSurfaceFormat(), argc), argv) {}
};

// The tree's outside steps, written down; questions answered as told. The
// state installed before it comes back when it goes.
class RecordingTreeState : public XTreeState
{
public:
    RecordingTreeState() { m_previous = XTreeState::Install(this); }
    ~RecordingTreeState() override { XTreeState::Install(m_previous); }
    void WriteRunTimeLog(const QString& message) override { log << message; }
    bool AskYesNo(const QString& question) override
    {
        questions << question;
        return answer;
    }
    QStringList log;
    QStringList questions;
    bool answer = true;

private:
    XTreeState* m_previous = nullptr;
};

} // namespace qmxtest
