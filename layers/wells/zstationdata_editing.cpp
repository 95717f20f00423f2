// Removing and changing a collection's wells, legend groups shown and
// hidden, and the baselines as the map picks and exports them.
#include "layers/wells/zstationdata.h"

#include <QSet>

int ZStationData::CodeInField(const WellData& well, int field)
{
    switch (field) {
    case 0:
        return well.StatusID;
    case 1:
        return well.MeasurementFrequencyID;
    case 2:
        return well.UseID;
    case 3:
        return well.TypeID;
    case 4:
        return well.AccessModeID;
    default:
        return -1;
    }
}

QStringList ZStationData::SelectedWellIds() const
{
    QStringList ids;
    for (auto it = wellDataMap.constBegin(); it != wellDataMap.constEnd(); ++it)
        if (it->IsSelected)
            ids << it.key();
    return ids;
}

QStringList ZStationData::UnselectedWellIds() const
{
    QStringList ids;
    for (auto it = wellDataMap.constBegin(); it != wellDataMap.constEnd(); ++it)
        if (!it->IsSelected)
            ids << it.key();
    return ids;
}

QStringList ZStationData::GroupWellIds(int code) const
{
    QStringList ids;
    if (legendField < 0 || legendField > 4)
        return ids;
    for (auto it = wellDataMap.constBegin(); it != wellDataMap.constEnd(); ++it)
        if (LegendCode(*it) == code)
            ids << it.key();
    return ids;
}

void ZStationData::EraseWells(const QStringList& ids)
{
    for (const QString& id : ids) {
        wellIdList.removeAll(id);
        wellDataMap.remove(id);
    }
}

void ZStationData::CompareWellList(const QStringList& newList, QStringList* removed, QStringList* added) const
{
    removed->clear();
    added->clear();
    // Entries compare simplified both ways: a padded id in the dialog's table
    // is the same well, not one removed and then found already present.
    QSet<QString> wanted;
    for (const QString& entry : newList)
        wanted.insert(entry.simplified());
    for (const QString& id : wellIdList)
        if (!wanted.contains(id.simplified()))
            *removed << id;
    const QSet<QString> held(wellIdList.begin(), wellIdList.end());
    for (const QString& entry : newList) {
        const QString id = entry.simplified();
        if (!id.isEmpty() && !held.contains(id))
            *added << id;
    }
}

bool ZStationData::AddWells(const QStringList& ids)
{
    if (ids.isEmpty())
        return true;
    if (!LoadStationData(ids))
        return false;
    wellIdList << ids;
    return true;
}

QStringList ZStationData::SetGroupShown(int field, const QString& groupName, bool shown)
{
    QStringList selected;
    if (field < 0 || field > 4)
        return selected;
    QMap<QString, qint32>& groups = groupVisibility[field];
    groups[groupName] = shown ? 1 : 0;
    for (auto it = wellDataMap.begin(); it != wellDataMap.end(); ++it) {
        const QString wellGroup = GetWellLookupName(CodeInField(*it, field), field);
        // A name the map does not know yet is entered hidden.
        it->IsShown = groups[wellGroup] > 0;
        if (it->IsSelected && wellGroup == groupName)
            selected << it.key();
    }
    return selected;
}

CrossSectionBaseline* ZStationData::BaselineOfCell(int cell, int* vertex)
{
    *vertex = -1;
    int start = 0;
    for (CrossSectionBaseline& baseline : baselines) {
        if (!baseline.shown)
            continue;
        const int n = baseline.vertices.size();
        if (cell >= start && cell < start + n) {
            *vertex = cell - start;
            return &baseline;
        }
        start += n;
    }
    return nullptr;
}

bool ZStationData::HasShownBaseline() const
{
    for (const CrossSectionBaseline& baseline : baselines)
        if (baseline.shown)
            return true;
    return false;
}

QList<QList<ZPoint2D>> ZStationData::ShownBaselinePolylines() const
{
    QList<QList<ZPoint2D>> lines;
    for (const CrossSectionBaseline& baseline : baselines) {
        if (!baseline.shown)
            continue;
        QList<ZPoint2D> line;
        for (const ZVertex2D& v : baseline.vertices)
            line << ZPoint2D(v.x, v.y);
        lines << line;
    }
    return lines;
}
