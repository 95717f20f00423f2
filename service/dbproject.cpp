#include "service/dbproject.h"

#include "data/xutility.h"
#include "service/dataservice2soapproxy.h"

DBProject::DBProject() = default;

DBProject::~DBProject() = default;

ZProject* DBProject::GetProject(int projectID)
{
    for (ZProject& project : Projects) {
        if (project.ProjectID == projectID)
            return &project;
    }
    return nullptr;
}

void DBProject::run()
{
    TakeContext();
    const QString identity =
        QString::fromUtf8(Context().databaseName) + QStringLiteral("_DBProject_") + QString::number(Context().userID);
    KeepPreviousOnFailure(std::tie(Projects), identity, [this] { getAllFields(); });
    emit actionEnds(status);
}

void DBProject::getAllFields()
{
    Projects.clear();
    RetrieverContext& context = Context();
    DataService2SoapProxy* client = context.client;
    int count = 0;
    if (!client || !CountWithTries(
                       [&](int* result) {
                           _ns1__GetNumberOfProjects request;
                           context.Fill(request);
                           _ns1__GetNumberOfProjectsResponse response;
                           const bool ok = client->GetNumberOfProjects(&request, response) == SOAP_OK;
                           *result = response.GetNumberOfProjectsResult;
                           client->destroy();
                           return ok;
                       },
                       &count)) {
        status = Failed;
        return;
    }
    status = Running;
    const bool answered = CallWithTries(
        [&] {
            _ns1__GetProjects request;
            context.Fill(request);
            _ns1__GetProjectsResponse response;
            const bool ok = client->GetProjects(&request, response) == SOAP_OK && response.GetProjectsResult;
            if (ok) {
                for (const ns1__Project* item : response.GetProjectsResult->Project) {
                    if (!item)
                        continue;
                    ZProject project;
                    project.ProjectID = item->ProjectID;
                    project.Name = QString::fromUtf8(item->Name ? item->Name : "");
                    project.isActive = item->isActive;
                    project.nZoomSteps = item->nZoomSteps;
                    project.CoordinateSystemID = item->CoordinateSystemID;
                    double x0 = item->xmin, y0 = item->ymin, x1 = item->xmax, y1 = item->ymax;
                    if (XUtility::ProjectToMapCoordinates(project.CoordinateSystemID, &x0, &y0, true) != 0
                        || XUtility::ProjectToMapCoordinates(project.CoordinateSystemID, &x1, &y1, true) != 0)
                        continue;
                    project.xmin = project.XMin2 = x0;
                    project.ymin = project.YMin2 = y0;
                    project.xmax = project.XMax2 = x1;
                    project.ymax = project.YMax2 = y1;
                    Projects.append(project);
                }
            }
            client->destroy();
            return ok;
        },
        true);
    if (!answered) {
        if (status == Running)
            status = Failed;
        Projects.clear();
        return;
    }
    if (status == Running)
        status = Done;
}
