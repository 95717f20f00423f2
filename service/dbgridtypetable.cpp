/*
 * Reads the current project's grid types with one query and the names of their data types with a
 * second, and builds lists, records and lookup maps from the rows. Everything is cleared first, so
 * a run never mixes two projects. Rows come as text with tabs between the columns, and a column is
 * known only by its position.
 */
#include "service/dbgridtypetable.h"

DBGridTypeTable::DBGridTypeTable() = default;

DBGridTypeTable::~DBGridTypeTable() = default;

void DBGridTypeTable::run(bool)
{
    dataRetriever::run();
}

void DBGridTypeTable::getAllFields()
{
    gridTypes.clear();
    idToName.clear();
    nameToId.clear();
    idToRecord.clear();
    names.clear();
    ids.clear();
    dataTypeNames.clear();

    const QString project = QString::number(Context().projectID);
    // The 15 is the number of selected columns, and the indexes 0 to 14 below follow their order.
    // A column added to the query changes all three places.
    const QStringList rows = Context().Content(
        QStringLiteral("select gt.GridTypeID, [Name], [Description], [xllcorner], [yllcorner], cellsize, nodata, ncols, nrows, ")
            + QStringLiteral("unitid, unitmultiplier, coordinateSystemID, AvailableData, AggregateSum, DataTypeID from GridType as gt, ")
            + QStringLiteral("ProjectGridType as p where p.GridTypeID = gt.GridTypeID and ")
            + QStringLiteral("p.ProjectID = %1").arg(project) + QStringLiteral(" order by gt.[Name]"),
        15);
    for (const QString& row : rows) {
        // Every column keeps its position, an empty one included.
        const QStringList parts = row.split(QLatin1Char('\t'));
        // A missing or unreadable number becomes 0, and a missing text stays empty.
        GridTypeRecord r;
        r.GridTypeID = parts.value(0).toInt();
        r.Name = parts.value(1);
        r.Description = parts.value(2);
        r.xllcorner = parts.value(3).toDouble();
        r.yllcorner = parts.value(4).toDouble();
        r.cellsize = parts.value(5).toDouble();
        r.nodata = parts.value(6).toDouble();
        r.ncols = parts.value(7).toInt();
        r.nrows = parts.value(8).toInt();
        r.unitid = parts.value(9).toInt();
        r.unitmultiplier = parts.value(10).toDouble();
        r.coordinateSystemID = parts.value(11).toInt();
        r.AvailableData = parts.value(12).toInt();
        r.AggregateSum = parts.value(13).toInt();
        r.DataTypeID = parts.value(14);
        gridTypes.append(r);
        // The id passes through a number and back, so "007" is stored under "7". Of two grid types
        // with the same name, the lists keep both, while nameToId keeps the later one.
        const QString id = QString::number(r.GridTypeID);
        idToName.insert(id, r.Name);
        nameToId.insert(r.Name, id);
        idToRecord.insert(id, r);
        names.append(r.Name);
        ids.append(id);
    }
    // Set even when no row came, and before the data type names are read, so it tells nothing of
    // how many were found.
    status = Done;

    // Several grid types can share a data type; the grouping gives one row for each. The ids stay
    // text as received, like DataTypeID in the records.
    const QStringList types = Context().Content(
        QStringLiteral("select distinct d.DataTypeID, d.Name from DataType as d, GridType as gt, ProjectGridType as p where ")
            + QStringLiteral("p.GridTypeID = gt.GridTypeID and d.DataTypeID = gt.DataTypeID and p.ProjectID = %1 group by d.DataTypeID, d.Name")
                  .arg(project),
        2);
    for (const QString& row : types) {
        const QStringList parts = row.split(QLatin1Char('\t'));
        dataTypeNames.insert(parts.value(0), parts.value(1));
    }
}
