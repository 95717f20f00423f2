#pragma once
// The program as main() builds it: the application state wired to the data
// service, and, once the user has signed in, the main window with the map,
// the tree and the program's states, and the document or default view it
// starts with. Tests that walk the whole program build it through the same
// functions, so what they drive is what a user runs.

#include <QString>

#include <memory>

class GAppData;
class MapAndTree;
class Mainform;

// The one application state, made from the version file's values, its
// document checks sent to the service through the SQL helpers, its online
// test run, and helper failures routed to the run-time log.
std::unique_ptr<GAppData> CreateApplicationState();

class ProgramShell
{
public:
    // The main window, its canvas and tree, the status-bar widgets and the
    // message boxes over the window; shown once built.
    explicit ProgramShell(GAppData* state);
    ~ProgramShell();
    ProgramShell(const ProgramShell&) = delete;
    ProgramShell& operator=(const ProgramShell&) = delete;

    // The document named at start-up, or the project's data, a trimmed map
    // cache and the project's default view.
    void OpenStartDocument(const QString& documentPath);

    Mainform* Window() const { return m_window.get(); }
    MapAndTree* MapTree() const { return m_mapAndTree.get(); }

private:
    GAppData* m_state;
    std::unique_ptr<Mainform> m_window;
    std::unique_ptr<MapAndTree> m_mapAndTree;
};
