#include "layers/wells/crosssectionbaseline.h"

#include "layers/wells/zstationdata.h"

#include <QUuid>

CrossSectionBaseline::CrossSectionBaseline() : id(QUuid::createUuid().toString()) {}

CrossSectionBaseline::~CrossSectionBaseline() = default;

void CrossSectionBaseline::UpdateGeometry()
{
    if (owner) {
        for (ZVertex2D& v : vertices) {
            if (v.wellId == 0)
                continue;
            const auto it = owner->wellDataMap.constFind(QString::number(v.wellId));
            if (it == owner->wellDataMap.constEnd())
                continue;
            v.x = it->MapX;
            v.y = it->MapY;
        }
    }
    profileStale = true;
    wellDataStale = true;
}
