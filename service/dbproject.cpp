/*
 * Loads the user's projects and converts their extents to map coordinates. getAllFields makes a
 * counting call first, then fetches the whole list with one call that may be repeated. Fetch wraps
 * this in KeepPreviousOnFailure, with an identity made of database and user. GetProject searches
 * the loaded list and hands out a pointer into it.
 */
#include "service/dbproject.h"

#include "data/xutility.h"
#include "service/dataserviceclient.h"

DBProject::DBProject() = default;

DBProject::~DBProject() = default;

ZProject* DBProject::GetProject(int projectID)
{
    // The loop is over references, so the pointer returned refers to the element in the list and
    // not to a copy. If an id occurs twice, the first match wins.
    for (ZProject& project : Projects) {
        if (project.ProjectID == projectID)
            return &project;
    }
    return nullptr;
}

void DBProject::Fetch()
{
    const QString identity =
        QString::fromUtf8(Context().databaseName) + QStringLiteral("_DBProject_") + QString::number(Context().userID);
    KeepPreviousOnFailure(std::tie(Projects), identity, [this] { getAllFields(); });
}

void DBProject::getAllFields()
{
    Projects.clear();
    RetrieverContext& context = Context();
    DataServiceClient* client = context.client;
    int count = 0;
    if (!client || !CountWithTries(
                       [&](int* result) {
                           return client->GetNumberOfProjects(context.Account(), result)
                                  == DataServiceClient::Outcome::Ok;
                       },
                       &count)) {
        status = Failed;
        return;
    }
    // Marks the state before the call, so that the checks below can tell an untouched status from
    // one changed in the meantime.
    status = Running;
    const bool answered = CallWithTries(
        [&] {
            QVector<DataServiceClient::ProjectItem> items;
            // A failed call returns before anything is appended, so another try does not produce
            // duplicates.
            if (client->GetProjects(context.Account(), &items) != DataServiceClient::Outcome::Ok)
                return false;
            for (const DataServiceClient::ProjectItem& item : items) {
                ZProject project;
                project.ProjectID = item.projectID;
                project.Name = item.name;
                project.isActive = item.isActive;
                project.nZoomSteps = item.nZoomSteps;
                project.CoordinateSystemID = item.coordinateSystemID;
                double x0 = item.xmin, y0 = item.ymin, x1 = item.xmax, y1 = item.ymax;
                // Zero means converted. Both corners are converted in place, and if either fails,
                // the project is skipped and the loop goes on with the next one.
                if (XUtility::ProjectToMapCoordinates(project.CoordinateSystemID, &x0, &y0, true) != 0
                    || XUtility::ProjectToMapCoordinates(project.CoordinateSystemID, &x1, &y1, true) != 0)
                    continue;
                // The second set of extents starts out equal to the first.
                project.xmin = project.XMin2 = x0;
                project.ymin = project.YMin2 = y0;
                project.xmax = project.XMax2 = x1;
                project.ymax = project.YMax2 = y1;
                Projects.append(project);
            }
            return true;
        },
        true);
    if (!answered) {
        // Only a status that is still Running becomes Failed; one set during the call is kept.
        if (status == Running)
            status = Failed;
        Projects.clear();
        return;
    }
    // The same rule on success: Done does not overwrite a status that changed during the call.
    if (status == Running)
        status = Done;
}
