#pragma once
// One project the signed-in user may open, its extent in map coordinates.

#include <QString>

class ZProject
{
public:
    ZProject();
    virtual ~ZProject();

    qint32 ProjectID = 0;
    QString Name;
    qint32 isActive = 1;
    qint32 nZoomSteps = 20;
    double xmin = 0.0;
    double ymin = 0.0;
    double xmax = 0.0;
    double ymax = 0.0;
    double XMin2 = 0.0;
    double YMin2 = 0.0;
    double XMax2 = 0.0;
    double YMax2 = 0.0;
    qint32 CoordinateSystemID = 2;
};
