#pragma once
// A main window for the tests of the tree's map kinds: the canvas in the
// middle, the object tree and the setting dock beside it, with the document
// and tree states of the tree's tests installed for its life.

#include "map/xcanvas3d.h"
#include "tests/tree/standinkind.h"
#include "tree/xsettingdockwindow.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QtTest>

#include <vtkRenderWindow.h>

class MapWindowApplication : public QApplication
{
public:
    MapWindowApplication(int& argc, char** argv) : QApplication((XCanvas3D::PrepareSurfaceFormat(), argc), argv) {}
};

class MapWindow
{
public:
    MapWindow()
    {
        window.setCentralWidget(canvas);
        window.addDockWidget(Qt::LeftDockWidgetArea, treeDock);
        treeDock->setWidget(tree);
        window.addDockWidget(Qt::RightDockWidgetArea, settingDock);
        window.resize(900, 500);
        window.show();
    }
    // Waits until the window is on the screen and the canvas has rendered.
    bool Shown()
    {
        if (!QTest::qWaitForWindowExposed(&window, 30000))
            return false;
        canvas->GetRenderWindow()->Render();
        return true;
    }

    standin::DocumentState document;
    standin::TreeState state;
    QMainWindow window;
    XCanvas3D* canvas = new XCanvas3D(&window);
    XSettingDockWindow* settingDock = new XSettingDockWindow(QStringLiteral("Settings"), &window);
    XObjectList* tree = new XObjectList(&window);
    QDockWidget* treeDock = new QDockWidget(&window);
};
