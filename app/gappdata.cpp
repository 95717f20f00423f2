#include "app/gappdata.h"

#include "app/userdata.h"

#include <QHostInfo>
#include <QNetworkInterface>

GAppData* gAppData = nullptr;

namespace {
QString FirstHardwareAddress()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        if (!(iface.flags() & QNetworkInterface::IsLoopBack))
            return iface.hardwareAddress();
    }
    return QString();
}

QString LoginName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    return name.left(1024);
}
} // namespace

GAppData::GAppData()
{
    gAppData = this;
    userData = new UserData;
    appVersion = QStringLiteral("0.00");
    SetDefaultFolderStates();
    hostName = QHostInfo::localHostName();
    hardwareAddress = FirstHardwareAddress();
    systemUserName = LoginName();
    blinkTimer.setInterval(1000);
}

GAppData::~GAppData()
{
    delete userData;
    if (gAppData == this)
        gAppData = nullptr;
}

QMap<QString, QString> GAppData::GetDatabases(const QString& userName, const QString& password)
{
    if (!service.databases)
        return {};
    return service.databases(userName, password);
}

void GAppData::SwitchProject(int databaseID, int projectID)
{
    userData->databaseID = databaseID;
    userData->projectID = projectID;
}

void GAppData::SetStopLoading(bool stop)
{
    stopLoading = stop;
}

void GAppData::WaitForThreads()
{
    // No tile download threads run yet.
}
