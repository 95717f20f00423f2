#pragma once
// The projects of the signed-in user, in reply order, their extents converted
// to map coordinates; a project whose extent cannot be converted is left out.
// Not cached. A project left out that way does not fail the fetch: the list
// is complete for what the program can show (status 5).

#include "service/dataretriever.h"
#include "service/zproject.h"

#include <QVector>

class DBProject : public dataRetriever
{
    Q_OBJECT
public:
    DBProject();
    ~DBProject() override;

    QVector<ZProject> Projects;

    // The first project with that id, or null; valid until Projects changes.
    ZProject* GetProject(int projectID);

private:
    void getAllFields();

protected:
    void Fetch() override;
};
