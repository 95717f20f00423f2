#pragma once
// A layer's child entries (its legend entries) made anew: the old ones
// deleted, then build makes the new ones, while the tree's signals are held
// so that the new entries' check boxes are not taken as clicks.

#include <functional>

class XObjectItem;

void RemakeChildEntries(XObjectItem* item, const std::function<void()>& build);
