#pragma once
// Posted to an aerial photograph's tree item once a download thread has
// put one of its tiles into the layer's tile table.

#include <QEvent>

class ZTiledMapData;

class TransactionEndEvent : public QEvent
{
public:
    static constexpr QEvent::Type kType = QEvent::Type(65430);

    TransactionEndEvent(int tile, int level, ZTiledMapData* data)
        : QEvent(kType), tileNumber(tile), level(level), data(data)
    {
    }

    qint32 tileNumber;
    qint32 level;
    ZTiledMapData* data; // checked alive on the GUI thread before the item sees it
};
