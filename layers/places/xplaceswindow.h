#pragma once
// What a place collection's item asks of its open places dialog: its
// title, new and removed places mirrored into its table, the row of a
// picked place selected. The dialog registers its maker with the item
// class; until it does, "Manage Places..." opens nothing.

#include <QString>

#include <functional>

class POIRecord;
class QWidget;
class XPOIItem;

class XPlacesWindow
{
public:
    virtual ~XPlacesWindow();
    virtual QWidget* Widget() = 0;
    virtual void SetTitle(const QString& title) = 0;
    // A place appended to the collection (the table gains its row) or
    // removed from it by index.
    virtual void PlaceAppended(const POIRecord& place) = 0;
    virtual void PlaceRemoved(int index) = 0;
    // Loads the table from the collection and shows the window.
    virtual void LoadAndShow() = 0;

    // Makes the dialog of an item (parent: the main window); it emits
    // dialogClosed() when it closes.
    using Maker = std::function<XPlacesWindow*(XPOIItem* item)>;
    static Maker& Registered();
};
