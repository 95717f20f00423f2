// Removing and changing a collection's wells, legend groups shown and
// hidden, and the baselines as the map picks and exports them.
#include "layers/wells/zstationdata.h"

#include "layers/common/xsiteset.h"

#include <QSet>

// Changes which wells a collection holds and shows, and answers which baseline a picked cell
// belongs to. Wells live in two places, the ordered wellIdList and the records in wellDataMap, and
// adding or erasing must keep both in step. CodeInField ties a well to a legend group:
// SetGroupShown turns its code into a group name and derives the shown flags from groupVisibility.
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
    return XSiteIdSet::KeysWhere(wellDataMap, [](const WellData& well) { return well.IsSelected; });
}

QStringList ZStationData::UnselectedWellIds() const
{
    return XSiteIdSet::KeysWhere(wellDataMap, [](const WellData& well) { return !well.IsSelected; });
}

QStringList ZStationData::GroupWellIds(int code) const
{
    // Outside 0 to 4 LegendCode gives -1 for every well, so without this check a code of -1 would
    // match the whole collection.
    if (legendField < 0 || legendField > 4)
        return QStringList();
    return XSiteIdSet::KeysWhere(wellDataMap, [&](const WellData& well) { return LegendCode(well) == code; });
}

void ZStationData::EraseWells(const QStringList& ids)
{
    XSiteIdSet::Erase(wellIdList, wellDataMap, ids);
}

void ZStationData::CompareWellList(const QStringList& newList, QStringList* removed, QStringList* added) const
{
    XSiteIdSet::CompareLists(wellIdList, newList, removed, added);
}

bool ZStationData::AddWells(const QStringList& ids)
{
    if (ids.isEmpty())
        return true;
    // Loading comes first so that a failure leaves wellIdList as it was. The append does not look
    // for duplicates; the caller passes ids not yet listed.
    if (!LoadStationData(ids))
        return false;
    wellIdList << ids;
    return true;
}

QStringList ZStationData::SetGroupShown(int field, const QString& groupName, bool shown)
{
    QStringList selected;
    // The field indexes groupVisibility, which has five entries.
    if (field < 0 || field > 4)
        return selected;
    QMap<QString, qint32>& groups = groupVisibility[field];
    groups[groupName] = shown ? 1 : 0;
    // Every well is derived again, not just those of the named group, because the present flags
    // may come from another legend field.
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
    // Cells are numbered through the shown baselines in list order, one per vertex. With shown
    // baselines of 3 and 4 vertices, cell 5 is vertex 2 of the second and cell 7 belongs to none.
    // Hidden baselines take up no numbers.
    int start = 0;
    for (CrossSectionBaseline& baseline : baselines) {
        if (!baseline.shown)
            continue;
        const int n = baseline.vertices.size();
        if (cell >= start && cell < start + n) {
            *vertex = cell - start;
            // Points into baselines, so it must not be kept across a change to that list.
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
        // A shown baseline without vertices still adds an empty line, so the lines match the shown
        // baselines one to one.
        lines << line;
    }
    return lines;
}
