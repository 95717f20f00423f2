/*
 * Carries the account's roles, ids and credentials as plain public fields without checks.
 */
#pragma once
// The signed-in user.

#include <QList>
#include <QMap>
#include <QString>

class UserData
{
public:
    UserData();
    virtual ~UserData();

    bool dataManager = false;
    QList<int> roleIDs;
    int userID = 0;
    int organizationID = 0;
    int projectID = 0;
    int defaultProjectID = 0;
    int databaseID = 1;
    int defaultDatabaseID = 1;
    // Keys are text while databaseID is an int, so convert before a lookup.
    QMap<QString, QString> databases; // database id (decimal text) -> name
    int unitSystemID = 1;
    QString fullName;
    QString userName;
    QString password;
};
