#pragma once
// The tree's busy flag set for a scope and put back as it was on every way
// out: the tile passes of the base maps and aerial photographs hold it while
// they run.

#include "tree/xtreestate.h"

class BusyFlag
{
public:
    BusyFlag() : m_was(XTreeState::Current().IsBusy()) { XTreeState::Current().SetBusy(true); }
    ~BusyFlag() { XTreeState::Current().SetBusy(m_was); }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    bool m_was;
};
