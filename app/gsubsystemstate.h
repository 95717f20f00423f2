#pragma once
// Base of the program's per-subsystem states. A library below app/ reaches
// the program only through a state interface of its own (XTreeState,
// XWellsState, XMapState, ...), with a default that answers when no program
// runs (tests install their own). The program implements each interface in
// one object here, made over GAppData (GTreeState, GWellsState,
// MapAndTree::MapState), and installs it for as long as the main window
// lives. A subsystem added later brings its interface and its state object
// the same way; its members do not join GAppData.

class GAppData;

class GSubsystemState
{
public:
    explicit GSubsystemState(GAppData& app) : m_app(app) {}
    virtual ~GSubsystemState() = default;
    GSubsystemState(const GSubsystemState&) = delete;
    GSubsystemState& operator=(const GSubsystemState&) = delete;

protected:
    // The application-wide state that the subsystem's answers come from.
    GAppData& m_app;
};
