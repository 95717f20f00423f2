// The document's global data record: writer, reader, the folder-state
// defaults and the access check run before a document is opened.
#include "app/gappdata.h"

#include "app/mainform.h"

#include "app/userdata.h"
#include "data/xmessagesink.h"
#include "data/xserviceoutage.h"
#include "data/zobjectdata.h"
#include "store/documentprobe.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QDataStream>
#include <QMutex>

#include <cmath>

#include <proj.h>
#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

namespace {
// Versions are compared as doubles, where a parsed 1.09 may differ from the literal in its last
// bits. The gates lie 0.01 apart, so 1e-9 absorbs the rounding without letting 1.08 pass for 1.09.
constexpr double kVersionEpsilon = 1e-9;

bool AtLeast(double v, double gate)
{
    return v >= gate - kVersionEpsilon;
}

bool AtMost(double v, double gate)
{
    return v <= gate + kVersionEpsilon;
}

// Gate of each folder slot, in the order of FolderSlot (0: always present).
const double kFolderGates[GAppData::FolderSlotCount] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // wells ... product folder
    1.09, 1.09, 1.09, 1.10, 1.11, 1.14, 1.15, 1.16, 1.17, 1.18, 1.18, 1.21, 1.20, 1.23, 1.25};

// The checked run crosses the surface-water stations and the base maps.
int CheckedRunSlot(int position)
{
    // A swap that undoes itself: writer and reader both pass each position through it, so both
    // ticks come back to their own slots. Used on one side alone, the two ticks would change
    // places.
    if (position == GAppData::SWStationFolder)
        return GAppData::OSMFolder;
    if (position == GAppData::OSMFolder)
        return GAppData::SWStationFolder;
    return position;
}

void WriteFlag(QDataStream& out, bool flag)
{
    out << qint8(flag ? 1 : 0);
}

// Takes one byte, with any nonzero value counting as true. The caller has to skip a slot that an
// older record lacks, since this call would eat the byte of the next field.
void ReadFlag(QDataStream& in, bool& flag)
{
    qint8 value = flag ? 1 : 0;
    in >> value;
    flag = value != 0;
}

// Goes through qint32 so that the record holds four bytes whatever the width of int; QDataStream
// picks the byte count from the variable's type.
void ReadInt(QDataStream& in, int& target)
{
    qint32 value = target;
    in >> value;
    target = value;
}

void ReadUInt(QDataStream& in, unsigned int& target)
{
    quint32 value = target;
    in >> value;
    target = value;
}

// Doubles each apostrophe and wraps the text in apostrophes, so O'Brien becomes 'O''Brien' and
// stays one SQL string.
QString SqlLiteral(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Documents up to version 1.03 kept the camera in UTM zone 11 north on the
// NAD 27 (CONUS) datum with the northing lowered by 3000000. Setting up the
// PROJ transformation (a context, a look-up in PROJ's database) costs far more
// than using it, so it is made once, on first use, and shared; a PROJ object
// must not be used by two threads at once, hence the lock.
class OldCameraTransform
{
public:
    static OldCameraTransform& Instance()
    {
        static OldCameraTransform transform;
        return transform;
    }

    // Converts in place, in metres. On false both x and y keep their old values, since they are
    // assigned only after both results have proved finite.
    bool ToMap(double& x, double& y)
    {
        if (!m_transform)
            return false;
        PJ_COORD r;
        {
            QMutexLocker lock(&m_mutex);
            // Puts back the 3000000 taken off the northing: a stored 800000 enters PROJ as
            // 3800000. PROJ reports a failed point as infinity, which the finite test below
            // catches.
            r = proj_trans(m_transform, PJ_FWD, proj_coord(x, y + 3000000.0, 0, 0));
        }
        if (!std::isfinite(r.xy.x) || !std::isfinite(r.xy.y))
            return false;
        x = r.xy.x;
        y = r.xy.y;
        return true;
    }

private:
    OldCameraTransform() : m_context(proj_context_create())
    {
        // Null when PROJ cannot build the transformation; ToMap then returns false on every call,
        // as nothing tries again.
        m_transform = proj_create_crs_to_crs(
            m_context, "+proj=utm +zone=11 +ellps=clrk66 +towgs84=-8,160,176,0,0,0,0 +units=m +no_defs +type=crs",
            "+proj=merc +lon_0=0 +k=1 +x_0=0 +y_0=0 +datum=WGS84 +units=m +no_defs +type=crs", nullptr);
    }
    // The transformation was made in this context, so it is destroyed first and the context last.
    ~OldCameraTransform()
    {
        if (m_transform)
            proj_destroy(m_transform);
        proj_context_destroy(m_context);
    }
    OldCameraTransform(const OldCameraTransform&) = delete;
    OldCameraTransform& operator=(const OldCameraTransform&) = delete;

    QMutex m_mutex;
    PJ_CONTEXT* m_context;
    PJ* m_transform = nullptr;
};

// From 1.13 on the stored id counts, except that project 79 stored with database 1 is moved to 2;
// 79 with database 3 stays at 3. Earlier records hold no id, so project 79 gives 2 and any other
// project 1.
int DatabaseIDFor(double v, int storedDatabaseID, int projectID)
{
    if (AtLeast(v, 1.13))
        return (storedDatabaseID == 1 && projectID == 79) ? 2 : storedDatabaseID;
    return projectID == 79 ? 2 : 1;
}
} // namespace

bool GAppData::OldCameraPointToMap(double& x, double& y)
{
    return OldCameraTransform::Instance().ToMap(x, y);
}


void GAppData::SetDefaultFolderStates()
{
    // Expansion and tick start out equal. Every slot is set, so nothing of an earlier document's
    // state survives, and the tree is told only once the arrays are complete.
    for (int i = 0; i < FolderSlotCount; ++i) {
        const bool open = i == GTGroupFolder || i == NWISGroupFolder || i == WQPGroupFolder || i == ViewFolder
                          || i == QMFolder;
        folderExpanded[i] = open;
        folderChecked[i] = open;
    }
    if (XObjectList* tree = XTreeState::Current().tree)
        tree->RestoreFolderStates();
}

// The stream has no field names or lengths: order and integer widths are the format. This writes
// the newest layout only, so a field added here needs a new GlobalDataVersion and a gate at the
// same place in ReadGlobalData.
void GAppData::WriteGlobalData(QDataStream& out)
{
    globalDataVersion = GlobalDataVersion();
    out << documentFileName << documentPath << QString(QLatin1String("")) << globalDataVersion;
    out << qint32(userData->userID) << userData->fullName << qint32(userData->projectID)
        << qint32(userData->databaseID);
    out << actorFactors[0] << actorFactors[1] << actorFactors[2];
    out << qint32(imageFormat);
    out << spareDateTimes[0] << spareDateTimes[1] << spareDateTimes[0] << spareDateTimes[0];
    out << qint32(currentTimePeriodID) << qint32(timeStepIndex) << quint32(animationDelay) << periodStart
        << periodEnd << qint32(showPeriod) << quint32(dateCaptionSize);
    for (int i = 0; i < FolderSlotCount; ++i)
        WriteFlag(out, folderExpanded[i]);
    for (int i = 0; i < FolderSlotCount; ++i)
        WriteFlag(out, folderChecked[CheckedRunSlot(i)]);
    out << qint32(stationLoadID) << qint32(spareInt);

    vtkNew<vtkCamera> defaultCamera;
    // Without a camera a fresh VTK one supplies the values, so the record still gets its fourteen
    // doubles.
    vtkCamera* cam = camera ? camera : defaultCamera.GetPointer();
    double p[3], f[3], u[3], n[3];
    cam->GetPosition(p);
    cam->GetFocalPoint(f);
    cam->GetViewUp(u);
    cam->GetViewPlaneNormal(n);
    out << p[0] << p[1] << p[2] << f[0] << f[1] << f[2] << u[0] << u[1] << u[2] << cam->GetViewAngle() << n[0]
        << n[1] << n[2] << cam->GetParallelScale();

    for (int i = 0; i < 4; ++i)
        out << QString(QLatin1String(""));
    out << qint32(findLocationKind) << qint32(nonDetectOption) << qint32(wqStandardID) << qint32(0);
    out << findLocationX << findLocationY << 0.0 << 0.0;
    for (int choice : findLocationChoices)
        out << qint32(choice);
    out << qint32(zoomProjectValue);
    out << qint32(rulerUnits[0]) << qint32(rulerUnits[1]) << qint32(radiusUnit) << radius;
    out << spareTexts[0] << spareTexts[1] << spareTexts[2];
    out << reportSettings;
}

// Reads in the writer's order and uses the version to skip fields an older record lacks; those get
// a default or keep their present value. Both early returns leave the rest of the record unread
// and documentAccessGranted false, so a caller must look at that flag before reading on.
void GAppData::ReadGlobalData(QDataStream& in)
{
    QString ignored;
    in >> documentFileName >> documentPath >> ignored >> globalDataVersion;
    documentAccessGranted = true;
    const double v = ZObjectData::VersionNumber(globalDataVersion);
    if (v > ZObjectData::VersionNumber(GlobalDataVersion()) + kVersionEpsilon) {
        // A newer program wrote this record; its fields cannot be trusted.
        in.setStatus(QDataStream::ReadCorruptData);
        documentAccessGranted = false;
        return;
    }

    int projectID = 2;
    if (AtLeast(v, 1.03)) {
        // The user id and name only move the stream on; they are not copied into userData.
        qint32 userID = 0;
        QString fullName;
        qint32 project = 0;
        in >> userID >> fullName >> project;
        projectID = project;
    }
    qint32 storedDatabaseID = 1;
    if (AtLeast(v, 1.13))
        in >> storedDatabaseID;
    const int databaseID = DatabaseIDFor(v, storedDatabaseID, projectID);

    // The project switch and the levels below share one verdict on whether
    // the service can be reached.
    const XServiceOutage::Scope outage;
    const QString name = service.stringValue
                             ? service.stringValue(
                                 QStringLiteral("Use Quillmere; select [name] from [database] where [databaseid] = ")
                                 + QString::number(databaseID))
                             : QString();
    if (name.isEmpty()) {
        documentAccessGranted = false;
        outage.TellUser(appTitle);
        return;
    }
    // Set before the switch because the cache keys of the lookup lists begin with it, and
    // SwitchProject sets it only when the database changes.
    databaseName = name.toLatin1();
    // Loads the project's lists in the middle of the read, so that its time periods are there when
    // the current one is looked up below. It may also move currentTimePeriodID, which the record's
    // own value then replaces.
    SwitchProject(databaseID, projectID);

    in >> actorFactors[0] >> actorFactors[1] >> actorFactors[2];
    if (AtLeast(v, 1.24))
        ReadInt(in, imageFormat);
    else
        imageFormat = 1;
    QDateTime dropped;
    in >> spareDateTimes[0] >> spareDateTimes[1] >> dropped >> dropped;
    ReadInt(in, currentTimePeriodID);
    if (AtLeast(v, 1.22)) {
        ReadInt(in, timeStepIndex);
        ReadUInt(in, animationDelay);
        in >> periodStart >> periodEnd;
        ReadInt(in, showPeriod);
        ReadUInt(in, dateCaptionSize);
    }

    for (int i = 0; i < FolderSlotCount; ++i) {
        if (AtLeast(v, kFolderGates[i]))
            ReadFlag(in, folderExpanded[i]);
    }
    for (int i = 0; i < FolderSlotCount; ++i) {
        // The gate belongs to the slot, not to the position in the run: at the SWStationFolder
        // position the OSMFolder gate decides, because the flag stored there is that folder's.
        const int slot = CheckedRunSlot(i);
        if (AtLeast(v, kFolderGates[slot]))
            ReadFlag(in, folderChecked[slot]);
    }
    // Overrides the tick just read or kept, so it has to follow the loop; 1.12 and later are left
    // alone.
    if (AtLeast(v, 1.09) && AtMost(v, 1.11))
        folderChecked[NWISWellFolder] = true;
    if (AtMost(v, 1.07)) {
        folderExpanded[QMFolder] = true;
        folderChecked[QMFolder] = true;
    }

    ReadInt(in, stationLoadID);
    ReadInt(in, spareInt);

    // The normal n is read only to move the stream on: VTK works it out from position and focal
    // point.
    double p[3], f[3], u[3], n[3], angle = 30.0, parallelScale = 1.0;
    in >> p[0] >> p[1] >> p[2] >> f[0] >> f[1] >> f[2] >> u[0] >> u[1] >> u[2] >> angle >> n[0] >> n[1] >> n[2]
        >> parallelScale;
    // Only x and y are converted, the height is kept. A point that PROJ cannot convert stays as
    // stored.
    if (AtMost(v, 1.03)) {
        OldCameraPointToMap(p[0], p[1]);
        OldCameraPointToMap(f[0], f[1]);
    }
    if (camera) {
        camera->SetPosition(p);
        camera->SetFocalPoint(f);
        camera->SetViewUp(u);
        camera->SetViewAngle(angle);
        camera->SetParallelScale(parallelScale);
        camera->Modified();
    }

    for (int i = 0; i < 4; ++i)
        in >> ignored;
    qint32 dummy = 0;
    ReadInt(in, findLocationKind);
    ReadInt(in, nonDetectOption);
    // The integer is in the record either way; before 1.19 it is taken off the stream and
    // wqStandardID keeps its value.
    if (AtLeast(v, 1.19))
        ReadInt(in, wqStandardID);
    else
        in >> dummy;
    in >> dummy;
    double droppedReal = 0;
    in >> findLocationX >> findLocationY >> droppedReal >> droppedReal;
    if (AtLeast(v, 1.05)) {
        for (int& choice : findLocationChoices)
            ReadInt(in, choice);
        ReadInt(in, zoomProjectValue);
    } else {
        // Before 1.05 the first four choices follow from the kind: kind 1 ends as 2, 10, 0, 2 and
        // kind 0 as 0, 10, 0, 0. For other kinds the first and fourth keep what they held.
        zoomProjectValue = 80;
        if (findLocationKind == 0) {
            findLocationChoices[0] = findLocationChoices[2] = findLocationChoices[3] = 0;
        } else if (findLocationKind == 1) {
            findLocationChoices[0] = findLocationChoices[3] = 2;
        }
        findLocationChoices[1] = 10;
        findLocationChoices[2] = 0;
    }
    if (AtLeast(v, 1.06)) {
        ReadInt(in, rulerUnits[0]);
        ReadInt(in, rulerUnits[1]);
        ReadInt(in, radiusUnit);
        in >> radius;
    }
    if (AtLeast(v, 1.07)) {
        in >> spareTexts[0] >> spareTexts[1] >> spareTexts[2];
        in >> reportSettings;
    }
    // An exact match, not a gate: only 1.01 carries the symbols here, and trying to read them from
    // another version would run into whatever follows the record.
    if (qAbs(v - 1.01) < kVersionEpsilon)
        in >> sampleSymbols;

    // The project's time periods decide the current one.
    TimePeriod found;
    // Null when the project has no periods. The call may change currentTimePeriodID to the first
    // period, so everything that uses the id comes after it.
    const TimePeriod* current = CurrentTimePeriod(&found) ? &found : nullptr;
    if (!AtLeast(v, 1.22)) {
        timeStepIndex = 4;
        animationDelay = 1000;
        showPeriod = 0;
        if (current) {
            periodStart = current->start;
            // The period runs to the end of its starting year: a start of 15 March 2004 ends on 31
            // December 2004.
            periodEnd = QDate(current->start.year(), 12, 31);
        }
    }
    if (mainWindow)
        mainWindow->ShowCurrentTimePeriods();
    LoadCurrentPeriodLevels();
    if (mainWindow)
        mainWindow->ShowDocumentPeriod();
    // The folders take their saved ticks and expansion before the items are read.
    if (XObjectList* tree = XTreeState::Current().tree)
        tree->RestoreFolderStates();
    if (renderer)
        renderer->ResetCameraClippingRange();
    if (renderWindow)
        renderWindow->Render();
    outage.TellUser(appTitle);
}

// Grants access only if four answers agree: the database is among the user's, it is active, the
// user has a row in it, and that user is listed for the project. A missing or empty answer leaves
// granted false.
bool GAppData::CheckDocumentAccess(const QString& path, const QString& userName, const QString& password)
{
    // Only this check runs here; the opener that follows owns the busy flag.
    const bool wasBusy = documentBusy;
    documentBusy = true;
    struct RestoreBusy
    {
        // A reference, so the destructor puts the old value back on every return path below.
        bool& flag;
        bool value;
        ~RestoreBusy() { flag = value; }
    } restore{documentBusy, wasBusy};

    const DocumentProbe probe(path);
    if (probe.Result() == DocumentProbe::NotADatabase) {
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("The format of file %1 is not supported.").arg(path),
                           appTitle);
        return false;
    }
    if (probe.Result() == DocumentProbe::MissingTables) {
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("Cannot open file %1 for reading").arg(path),
                           appTitle);
        return false;
    }
    if (probe.Result() != DocumentProbe::Document) {
        XMessageSink::Show(XMessageSink::Warning, probe.Message(), appTitle);
        return false;
    }

    const int databaseID = probe.DatabaseID();
    const int projectID = probe.ProjectID();
    bool granted = false;
    // A service out of reach is no verdict on the user's rights.
    const XServiceOutage::Scope outage;
    const QMap<QString, QString> databases = GetDatabases(userName, password);
    if (databases.contains(QString::number(databaseID)) && service.stringValue) {
        // Unlike the look-up in ReadGlobalData this asks for active databases only, so an inactive
        // one gives an empty name and no access.
        const QString name = service.stringValue(
            QStringLiteral("Use Quillmere; select [name] from [database] where IsActive = 1 and [databaseid] = ")
            + QString::number(databaseID));
        if (!name.isEmpty()) {
            const QString userID = service.stringValue(QStringLiteral("Use Quillmere; select userid from ") + name
                                                       + QStringLiteral(".[dbo].[user] where [password] = ")
                                                       + SqlLiteral(password)
                                                       + QStringLiteral(" and [username] = ")
                                                       + SqlLiteral(userName));
            bool isNumber = false;
            const int id = userID.trimmed().toInt(&isNumber);
            // An empty reply, as for an unknown user, is not a number, so the project question is
            // not asked.
            if (isNumber) {
                const QString count = service.stringValue(
                    QStringLiteral("Use ") + name
                    + QStringLiteral("; select count(*) from projectuser where userid = ") + QString::number(id)
                    + QStringLiteral(" and ProjectID = ") + QString::number(projectID));
                granted = count.trimmed().toInt() > 0;
            }
        }
    }
    // The order matters: when TellUser returns true the user has already had a message about the
    // service, and the one about rights is left out.
    if (!granted && !outage.TellUser(appTitle)) {
        XMessageSink::Show(XMessageSink::Warning,
                           QStringLiteral("The file contains project information that you are not authorized to "
                                          "access. ")
                               + QStringLiteral("\n")
                               + QStringLiteral("Please contact the database administrator for assistance. "
                                                "(databaseid = ")
                               + QString::number(databaseID) + QStringLiteral(", project id =")
                               + QString::number(projectID) + QStringLiteral(") "),
                           appTitle);
    }
    return granted;
}

// Copies the period whose id is currentTimePeriodID into the caller's struct, so period must not
// be null. On false both the struct and the id are unchanged.
bool GAppData::CurrentTimePeriod(TimePeriod* period)
{
    QList<TimePeriod> periods;
    if (service.timePeriods) {
        periods = service.timePeriods();
    } else {
        // Built from the project's own table when no service function is set; the times of day are
        // cut off here.
        for (const ZTimePeriod& entry : m_DBTimePeriod.timePeriods)
            periods.append({entry.TimePeriodID, entry.Name, entry.Start.date(), entry.End.date()});
    }
    for (const TimePeriod& entry : periods) {
        if (entry.id == currentTimePeriodID) {
            *period = entry;
            return true;
        }
    }
    // An unknown id falls back to the first period, which becomes current.
    if (periods.isEmpty())
        return false;
    *period = periods.first();
    currentTimePeriodID = period->id;
    return true;
}
