/*
 * Opens, saves and clears a map document held as tables in a SQLite file, and looks after its lock
 * file and backups. Opening checks the lock, probes the file, reads the rows into memory, restores
 * the global data record and then builds the layers in the tree. Saving writes new tables under
 * temporary names and swaps them in within one transaction. The steps share the path, flags and
 * access result in the XDocumentState that State() picks, and report progress through m_window.
 * "Rasters" holds the saved pieces and "tempRasters" the working copy: saving copies the working
 * copy to the saved one, while opening and clearing copy the other way.
 */
#include "store/filemenu.h"

#include "data/xmessagesink.h"
#include "data/xserviceoutage.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "data/zobjectdata.h"
#include "store/documentprobe.h"
#include "store/objectstore.h"
#include "store/xdocumentstate.h"
#include "store/xdocumenttree.h"
#include "store/xdocumentwindow.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextCodec>
#include <QTextStream>

#include <algorithm>
#include <utility>

namespace {
const QString kObjects = QStringLiteral("Objects");
const QString kVersionControl = QStringLiteral("VersionControl");
const QString kTempObjects = QStringLiteral("tempObjects");
const QString kTempVersionControl = QStringLiteral("tempVersionControl");
const QString kRasters = QStringLiteral("Rasters");
const QString kTempRasters = QStringLiteral("tempRasters");
const QString kGlobalData = QStringLiteral("GlobalData");

// One window shared by every FileMenu that was given none. The constructor and SetWindow fall back
// to it, which is why the rest of the code calls m_window without a null check.
XDocumentWindow& HeadlessWindow()
{
    static XDocumentWindow window;
    return window;
}

// User input is held back because this runs in the middle of loading and saving, where a click
// could start another command on a half-built document. Timers, repaints and queued calls still
// run, so state can change across a call.
void ProcessEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Only an empty path or exactly "untitled" counts; "/maps/untitled" is an ordinary file. Such a
// document has no file, so no lock is removed and no working copy is restored for it.
bool IsUntitled(const QString& path)
{
    return path.isEmpty() || path == QLatin1String("untitled");
}

// Whether the working copy "tempRasters" holds exactly the rows of
// "Rasters". Between sessions the working copy is kept equal to the saved
// pieces, so that a document that is only opened and closed again is read,
// never written.
bool WorkingCopyIsCurrent(ObjectStore& store)
{
    // With either table absent there is nothing to compare, and the answer is false. ClearDocument
    // relies on this to reach its branch for a document without saved pieces.
    if (!store.TableExists(kRasters) || !store.TableExists(kTempRasters))
        return false;
    // Starts at 0 so that a failed query reads as "not current", which costs a needless copy but
    // never skips a needed one.
    double same = 0;
    // The join finds saved rows that are absent or different in the working copy; the counts catch
    // extra rows there. With Rasters {a, b} and tempRasters {a, b, c} the join finds nothing, but
    // 2 = 3 is false, so the result is 0. IS NOT is used because it compares NULL as a value: two
    // NULL Data fields count as equal, whereas <> would yield NULL.
    return store.QueryNumber(QStringLiteral("SELECT (SELECT count(*) FROM Rasters) = (SELECT count(*) FROM "
                                            "tempRasters) AND NOT EXISTS (SELECT 1 FROM Rasters AS r LEFT JOIN "
                                            "tempRasters AS w ON w.GuidKey = r.GuidKey WHERE w.GuidKey IS NULL OR "
                                            "w.Data IS NOT r.Data)"),
                             same)
           && same == 1;
}

// Whether two files hold the same bytes.
bool SameContent(const QString& a, const QString& b)
{
    QFile first(a), second(b);
    // Comparing sizes first settles most differences without reading. Two empty files pass here,
    // skip the loop and count as equal; a file that cannot be opened counts as different.
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    constexpr qint64 kChunk = 1 << 20;
    while (!first.atEnd()) {
        const QByteArray x = first.read(kChunk), y = second.read(kChunk);
        // An empty chunk before the end means that reading failed. Without this test two failing
        // reads would compare equal and the loop would not advance.
        if (x != y || x.isEmpty())
            return false;
    }
    return true;
}
} // namespace

FileMenu::FileMenu(QObject* parent) : QObject(parent), m_window(&HeadlessWindow()) {}

FileMenu::~FileMenu() = default;

// A null window brings back the shared headless one. The window is not owned here, since the
// pointer may be that of a static object, so a window passed in must outlive its use or be
// replaced first.
void FileMenu::SetWindow(XDocumentWindow* window)
{
    m_window = window ? window : &HeadlessWindow();
}

// The settings group is the application version, so each version keeps its own entries, with "0.0"
// standing in when none is set. For version "2.1" the last document is kept under
// "2.1/MainWindow/mostRecentQuillFile".
QString FileMenu::SettingsGroup()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("0.0") : version;
}

// The cast to int makes the text signed: 0xA0A00200 is 2694840832, which less 2^32 is written as
// "-1600126464". Readers match this text, so dropping the cast would change the file format.
QString FileMenu::MagicNumberText()
{
    return QString::number(int(0xA0A00200u));
}

QString FileMenu::LockFilePath(const QString& path)
{
    const QFileInfo info(path);
    return info.absolutePath() + QLatin1Char('/') + info.fileName() + QStringLiteral(".~lock~");
}

int FileMenu::IsDocumentDatabase(const QString& path)
{
    // Opening a store would add the document tables to any SQLite file; the
    // answer is the same without touching the file.
    const DocumentProbe probe(path);
    // A result of 1 says less than that OpenDocument will accept the file: damaged, truncated and
    // newer databases also come to the default branch. There a file counts if its permanent tables
    // are all present, or if it is writable so that absent ones could be added.
    switch (probe.Result()) {
    case DocumentProbe::Missing:
    case DocumentProbe::NotADatabase:
        return 0;
    default:
        return (probe.HasAllTables() || XUtility::IsWritable(path)) ? 1 : 0;
    }
}

namespace {
// Stands in when no application state is installed: documents can still be
// read and written, with an empty global data record.
class DetachedDocumentState : public XDocumentState
{
public:
    // Reading takes nothing from the stream, so its status stays Ok and OpenDocument does not take
    // an empty record for a damaged one.
    void WriteGlobalData(QDataStream&) override {}
    void ReadGlobalData(QDataStream&) override {}
    void SetDefaultFolderStates() override {}
    void SetStopLoading(bool stop) override { stopLoading = stop; }
    void WaitForThreads() override {}
};
} // namespace

// A state set on this object goes first, then the installed one, then a static fallback. The
// fallback is shared by all callers that reach it, so values such as documentPath persist from
// call to call.
XDocumentState& FileMenu::State() const
{
    if (m_state)
        return *m_state;
    if (XDocumentState* installed = XDocumentState::Installed())
        return *installed;
    static DetachedDocumentState detached;
    return detached;
}

// ---------------------------------------------------------------------------
// Lock files

void FileMenu::CreateLockFile(const QString& path)
{
    QFile file(LockFilePath(path));
    // Failing to create the lock, as in a read-only folder, is passed over silently: the document
    // still opens, but without a lock that others could see.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    // IsLockedByOtherUser reads these lines by position after the marker: format version, time,
    // hardware address, host name, login name. A change of order or a new line in between has to
    // be made there too. The local 8-bit encoding likewise matches the locale codec used for
    // reading.
    const QStringList lines = {QStringLiteral("#QMX_Lockfile"),
                               QStringLiteral("1.0"),
                               QDateTime::currentDateTime().toString(Qt::ISODate),
                               State().hardwareAddress,
                               State().hostName,
                               State().systemUserName};
    QByteArray text;
    for (const QString& line : lines)
        text += line.toLocal8Bit() + "\r\n";
    file.write(text);
    file.close();
}

bool FileMenu::RemoveLockFile(const QString& path)
{
    if (IsUntitled(path))
        return false;
    return QFile::remove(LockFilePath(path));
}

bool FileMenu::IsLockedByOtherUser(const QString& path, QString& hostName, QString& hardwareAddress,
                                   QString& loginName, QString& lockTime)
{
    QFile file(LockFilePath(path));
    if (!file.exists())
        return false;
    // A lock that exists but cannot be read counts as held by someone else. The output texts are
    // then left as the caller passed them.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return true;
    QTextStream in(&file);
    in.setCodec(QTextCodec::codecForLocale());
    auto nextLine = [&in]() { return in.atEnd() ? QString() : in.readLine(); };

    QString line;
    bool marked = false;
    // Skips blank lines and lines starting with '#', noting the marker on the way, and stops with
    // the first other line, the format version "1.0", in line. If the file ends first, line is
    // cleared and the fields read below come out empty.
    while (line.simplified().isEmpty() || line.simplified().startsWith(QLatin1Char('#'))) {
        if (in.atEnd()) {
            line.clear();
            break;
        }
        line = in.readLine();
        if (line.contains(QLatin1String("#QMX_Lockfile"), Qt::CaseInsensitive))
            marked = true;
    }
    // A file of this name without the marker is not taken for a lock, so it does not block
    // opening.
    if (!marked)
        return false;

    static const QRegularExpression separators(QStringLiteral("[,\\s\\t]"));
    // Takes the text up to the first comma or white space. An ISO time such as
    // "2024-05-01T10:20:30" contains neither and stays whole. Host and login names may contain
    // spaces, so they are only simplified.
    auto firstToken = [](const QString& text) {
        const QStringList tokens = text.split(separators, Qt::SkipEmptyParts);
        return tokens.isEmpty() ? QString() : tokens.first();
    };
    firstToken(line); // the lock file's format version, not used
    lockTime = firstToken(nextLine());
    hardwareAddress = firstToken(nextLine());
    hostName = nextLine().simplified();
    loginName = nextLine().simplified();
    // The lock is the user's own when both hardware address and login name match, so a lock left
    // behind by an earlier session does not shut him out. The host name is for display only and is
    // not compared.
    return !(hardwareAddress == State().hardwareAddress && loginName == State().systemUserName);
}

// ---------------------------------------------------------------------------
// Backups

void FileMenu::MakeBackup(const QString& path)
{
    const QFileInfo info(path);
    const QString prefix = info.fileName() + QStringLiteral(".~bak~");
    QFileInfoList backups;
    const QFileInfoList files = info.absoluteDir().entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : files) {
        if (file.fileName().startsWith(prefix))
            backups.append(file);
    }
    // Oldest first, so that the removal below starts with the oldest. Equal times fall back to the
    // name, which contains the time of the backup.
    std::stable_sort(backups.begin(), backups.end(), [](const QFileInfo& a, const QFileInfo& b) {
        if (a.lastModified() != b.lastModified())
            return a.lastModified() < b.lastModified();
        return a.fileName() < b.fileName();
    });
    // A file that has not changed since its newest backup is not copied
    // again: opening a document only to look at it adds no backup.
    QFileInfoList all = backups;
    for (const QFileInfo& file : files) {
        if (file.fileName().startsWith(info.fileName() + QStringLiteral(".bak_")))
            all.append(file);
    }
    const auto newest = std::max_element(all.cbegin(), all.cend(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() < b.lastModified();
    });
    // With no backups yet, max_element returns the end iterator, which must not be dereferenced;
    // the first test guards that.
    if (newest != all.cend() && SameContent(path, newest->filePath()))
        return;

    // Leaves at most four backups so that the new one makes five: of six, the two oldest go. After
    // a removal i stays put, because the next file has moved into its place; it advances only past
    // a file that cannot be deleted, so the loop ends even if none can.
    for (int i = 0; i < backups.size() && backups.size() >= 5;) {
        const QFileInfo& oldest = backups.at(i);
        if (oldest.exists() && oldest.isWritable() && QFile::remove(oldest.filePath()))
            backups.removeAt(i);
        else
            ++i;
    }

    QString name = path + QStringLiteral(".~bak~") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    // The first name is exact to the second, so a second backup within that second needs another
    // form. The loop takes the clock anew each time and goes on until a name is free.
    while (QFileInfo::exists(name))
        name = path + QStringLiteral(".bak_") + QDateTime::currentDateTime().toString(Qt::ISODate);
    XUtility::CopyFile(path, name);
}

// ---------------------------------------------------------------------------
// Shared steps

void FileMenu::UpdateWindowTitle()
{
    // All four texts go in with one arg call. Chained calls would take a "%1" inside a project or
    // file name for a place to fill.
    m_window->SetWindowTitle(QStringLiteral("%1 - [%2] - [%3] - [%4]")
                                 .arg(State().appTitle, QString::fromLatin1(State().databaseName),
                                      m_window->CurrentProjectName(), State().documentFileName));
}

void FileMenu::RememberMostRecent(const QString& path)
{
    State().mostRecentDocument = path;
    XSettings::SetValue(SettingsGroup() + QStringLiteral("/MainWindow/mostRecentQuillFile"), path);
}

void FileMenu::MakeSureAutoVacuum(ObjectStore& store)
{
    // The value -1 stands for "not known", so nothing happens if the query fails. Mode 0 means
    // auto-vacuum is off, and SQLite changes that on a database with tables only through a VACUUM,
    // which rewrites the whole file. Other modes are left alone, so the cost is paid once per
    // file.
    double mode = -1;
    if (store.QueryNumber(QStringLiteral("PRAGMA auto_vacuum"), mode) && mode == 0)
        store.Exec(QStringLiteral("PRAGMA auto_vacuum = 1; VACUUM"));
}

// ---------------------------------------------------------------------------
// Opening

void FileMenu::OpenDocument(const QString& path)
{
    XDocumentState& app = State();
    QString lockHost, lockAddress, lockLogin, lockTime;
    if (IsLockedByOtherUser(path, lockHost, lockAddress, lockLogin, lockTime)) {
        XMessageSink::Show(XMessageSink::Warning,
                           QStringLiteral("The selected file is being used by the user below and cannot be opened."
                                          "\nUsername: %1\nComputer: %2\r\n")
                               .arg(lockLogin, lockHost),
                           app.appTitle);
        return;
    }
    // A file that is not a document we can read is refused before anything
    // (lock, backup, working tables) is made for it.
    {
        const DocumentProbe probe(path);
        if (probe.Result() != DocumentProbe::Document) {
            XMessageSink::Show(XMessageSink::Warning, probe.Message(), app.appTitle);
            return;
        }
    }

    app.documentBusy = true;
    QDir::setCurrent(QFileInfo(path).absolutePath());
    // Comes before the store is opened, since opening may add tables: the backup holds the file as
    // it was found.
    MakeBackup(path);
    CreateLockFile(path);
    const bool cursorSet = m_window->SetWaitCursor();
    app.documentOpening = true;

    // One connection and one statement per table: the rows are read in one
    // pass and parsed afterwards, so no read is left open while events run.
    ObjectStore store(path);
    store.SetCloseAfterEachCall(false);
    QVector<ObjectStore::KeyedBlob> rows;
    store.ReadAllBlobs(kObjects, rows);
    QHash<QString, QString> versionTexts;
    store.ReadAllTexts(kVersionControl, versionTexts);
    const bool writable = XUtility::IsWritable(path);

    const QString magic = versionTexts.value(QStringLiteral("Magic Number"));
    const QString count = versionTexts.value(QStringLiteral("Number of Items"));
    // An absent or unreadable count becomes 0. It serves only as the progress range; the layers
    // loaded are decided by the rows themselves.
    const int itemCount = qMax(0, count.trimmed().toInt());
    const int streamVersion = DocumentProbe::StreamVersionFor(magic.trimmed());

    QByteArray globalBytes;
    for (const ObjectStore::KeyedBlob& row : rows) {
        if (row.key == kGlobalData)
            globalBytes = row.data;
    }
    // Kept before ReadGlobalData runs, because that call can replace these names; a refusal below
    // puts them back.
    const QString previousPath = app.documentPath;
    const QString previousFileName = app.documentFileName;
    bool damaged = false;
    // Whether the service could be reached while the document's project was
    // switched to; if not, the user has been told so, and that is the reason
    // for a refusal, not his rights.
    bool unreachable = false;
    {
        const XServiceOutage::Scope outage;
        QDataStream in(globalBytes);
        in.setVersion(streamVersion);
        app.ReadGlobalData(in);
        // Damage is looked at only when access was granted. A record whose reading ended in a
        // refusal is reported as a matter of rights or of the unreachable service, whatever state
        // the stream was left in.
        damaged = app.documentAccessGranted && in.status() != QDataStream::Ok;
        unreachable = outage.TellUser(app.appTitle);
    }
    m_window->SetProgressText(QStringLiteral("Opening project..."));
    m_window->SetProgressRange(0, itemCount);
    m_window->StepProgress(1);

    if (!app.documentAccessGranted || damaged) {
        m_window->RestoreCursor(cursorSet);
        if (damaged) {
            XMessageSink::Show(XMessageSink::Warning,
                               QStringLiteral("The file %1 is damaged: its document settings are incomplete. The "
                                              "file was not opened.")
                                   .arg(path),
                               app.appTitle);
        } else if (!unreachable) {
            XMessageSink::Show(XMessageSink::Warning,
                               QStringLiteral("The file contains project information that you are not authorized "
                                              "to access. ")
                                   + QStringLiteral("\n")
                                   + QStringLiteral("Please contact %1 for assistance.")
                                         .arg(XSettings::Value(QStringLiteral("Document/SupportContact")).toString()),
                               app.appTitle);
        }
        // The record's own names must not stand for the document still open.
        app.documentPath = previousPath;
        app.documentFileName = previousFileName;
        // Works on app.documentPath, so the previous path must be back by now: the working copy
        // restored and the lock removed are those of the document that was open before. The
        // refused file's own lock is therefore removed separately.
        ClearDocument();
        // The refused document is not held by this user.
        RemoveLockFile(path);
        m_window->LoadDefaultConfiguration();
        app.documentBusy = false;
        app.documentOpening = false;
        m_window->HideProgress();
        return;
    }

    // Only an accepted document gets its working tables.
    if (writable) {
        store.Exec(QStringLiteral("PRAGMA journal_mode = DELETE;"));
        if (store.TableExists(kRasters) && !WorkingCopyIsCurrent(store))
            store.CopyTable(kRasters, kTempRasters);
    }
    store.SetCloseAfterEachCall(true);

    app.documentFileName = QFileInfo(path).fileName();
    // Set before the layers are read, because DocumentRows finds its file through the documentPath
    // of the installed state. A layer asking for raster rows while it is read must reach this
    // file, not the previous one.
    app.documentPath = path;
    QStringList unreadable;
    // Starts at 1 for the global data record, which the stored item count includes: a document
    // with three layers has a count of 4.
    int progress = 1;
    for (ObjectStore::KeyedBlob& row : rows) {
        if (row.key == kGlobalData)
            continue;
        const QString& key = row.key;
        // Each record is released once read: the tree holds it from then on.
        const QByteArray bytes = std::exchange(row.data, QByteArray());
        if (bytes.isEmpty()) {
            unreadable.append(key);
        } else {
            QDataStream in(bytes);
            in.setVersion(streamVersion);
            QString typeKey;
            in >> typeKey;
            std::unique_ptr<ZObjectData> data = m_tree ? m_tree->CreateData(typeKey) : nullptr;
            if (data) {
                data->Read(in);
                // The status is checked only after the whole record was read, so one cut short
                // anywhere is caught. The incomplete object is then destroyed with its pointer
                // instead of reaching the tree, and loading goes on with the next row.
                if (in.status() == QDataStream::Ok)
                    m_tree->AddItem(typeKey, std::move(data));
                else
                    unreadable.append(key);
            }
        }
        ++progress;
        m_window->SetProgressRange(progress, itemCount);
        ProcessEvents();
    }

    m_window->RefreshCanvas();
    m_window->HideProgress();
    m_window->RestoreCursor(cursorSet);
    UpdateWindowTitle();
    m_window->RenderCanvas();
    app.stopLoading = false;
    app.documentBusy = false;
    app.documentModified = false;
    app.documentOpening = false;
    if (m_tree)
        m_tree->ShowCurrentPanes();
    RememberMostRecent(path);
    m_window->AddRecentFile(path);
    m_window->ReloadPreferences();

    // Reported once the document is open, since the other layers are usable. Path and key list go
    // in with one arg call, so percent signs in them stay plain text.
    if (!unreadable.isEmpty()) {
        XMessageSink::Show(XMessageSink::Warning,
                           QStringLiteral("%1 layer(s) of file %2 are damaged or were saved by a newer version of "
                                          "Quillmere Explorer and were not loaded:\n%3")
                               .arg(unreadable.size())
                               .arg(path, unreadable.join(QLatin1Char('\n'))),
                           app.appTitle);
    }
}

// ---------------------------------------------------------------------------
// Writing

int FileMenu::WriteDocument(const QString& path)
{
    XDocumentState& app = State();
    const QFileInfo target(path);
    if (target.exists() && !XUtility::IsWritable(path)) {
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("Unable to save. The current file is read-only."),
                           app.appTitle);
        return 1;
    }
    app.documentBusy = true;

    int itemCount = 1;
    const int folders = m_tree ? m_tree->FolderCount() : 0;
    for (int f = 0; f < folders; ++f)
        itemCount += m_tree->LayerData(f).size();

    const bool cursorSet = m_window->SetWaitCursor();
    if (target.exists()) {
        // An existing file that cannot serve as a store is removed, and the store made below
        // starts a new one. The braces close this probe before that store is opened.
        const ObjectStore probe(path);
        if (!probe.IsValid())
            QFile::remove(path);
    }
    m_window->SetProgressText(QStringLiteral("Saving file..."));
    m_window->SetProgressRange(0, itemCount);
    ProcessEvents();

    ObjectStore store(path);
    bool clean = store.IsValid() && store.Exec(QStringLiteral("PRAGMA journal_mode = DELETE;"));
    if (clean) {
        // The whole save is one transaction: the rows, then the swap of the
        // new tables for the old. A save cut short anywhere leaves the
        // previous document whole, and the file is synced once, not per row.
        // A failed save commits nothing, so its temporary tables go with it.
        ObjectStore::Batch batch(store);
        clean = WriteTables(store, itemCount);
        clean = clean && batch.Commit();
    }
    if (clean) {
        // Must stay outside the batch's block, because SQLite refuses VACUUM inside a transaction.
        MakeSureAutoVacuum(store);
        m_window->HideProgress();
        m_window->RestoreCursor(cursorSet);
        ProcessEvents();
        app.documentModified = false;
    } else {
        if (store.TableExists(kTempVersionControl))
            store.DropTable(kTempVersionControl);
        if (store.TableExists(kTempObjects))
            store.DropTable(kTempObjects);
        store.ClearTable(kTempRasters);
        MakeSureAutoVacuum(store);
        m_window->HideProgress();
        m_window->RestoreCursor(cursorSet);
        ProcessEvents();
        XMessageSink::Show(XMessageSink::Critical, QStringLiteral("Error(s) encountered during saving the file."),
                           app.appTitle);
    }
    app.documentBusy = false;
    app.stopLoading = false;

    if (!clean) {
        // The program keeps pointing at the document that is still whole.
        return 1;
    }
    // Releases the lock of the old path before documentPath changes, which matters when saving
    // under a new name. Saving to the same path removes the lock and writes it again with the
    // current time.
    RemoveLockFile(app.documentPath);
    app.documentFileName = target.fileName();
    app.documentPath = path;
    CreateLockFile(path);
    UpdateWindowTitle();
    RememberMostRecent(path);
    m_window->AddRecentFile(path);
    return 0;
}

// Runs inside the transaction of WriteDocument. Any false return leaves the batch uncommitted, so
// "Objects" and "VersionControl" keep their former content.
bool FileMenu::WriteTables(ObjectStore& store, int itemCount)
{
    XDocumentState& app = State();
    // Temporary tables left in the file would mix old rows with new ones, so both are made afresh.
    if (store.TableExists(kTempObjects))
        store.DropTable(kTempObjects);
    if (store.TableExists(kTempVersionControl))
        store.DropTable(kTempVersionControl);
    if (!store.CreateTable(kTempObjects) || !store.CreateTextTable(kTempVersionControl))
        return false;
    // OpenDocument derives the stream version for every record from this "Magic Number". It must
    // select the same version as the StreamVersion set on the streams below, so the two can only
    // be changed together.
    if (!store.WriteText(MagicNumberText(), QStringLiteral("Magic Number"), kTempVersionControl)
        || !store.WriteText(app.appVersion, QStringLiteral("Version Number"), kTempVersionControl)
        || !store.WriteText(QString::number(itemCount), QStringLiteral("Number of Items"), kTempVersionControl))
        return false;
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(StreamVersion);
        app.WriteGlobalData(out);
        // Without its global data a document cannot be opened again.
        if (!store.WriteBlob(kGlobalData, bytes, kTempObjects))
            return false;
        m_window->StepProgress(1);
    }
    // A failing row ends its folder; the next folders are still written so
    // that every failing kind is named, but the write stays failed.
    bool clean = true;
    const int folders = m_tree ? m_tree->FolderCount() : 0;
    for (int f = 0; f < folders; ++f) {
        // A folder excluded here gets no rows, so its layers are not there when the document is
        // opened again.
        if (m_tree->IsExcludedFromDocument(f))
            continue;
        const QList<ZObjectData*> items = m_tree->LayerData(f);
        for (ZObjectData* data : items) {
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(StreamVersion);
            // OpenDocument reads a type key from the record before it calls Read, so what Write
            // puts out has to begin with that key.
            data->Write(out);
            if (!store.WriteBlob(data->guid, bytes, kTempObjects)) {
                clean = false;
                XMessageSink::Show(XMessageSink::Warning, QStringLiteral("failed to save %1").arg(data->typeName),
                                   app.appTitle);
                break;
            }
            m_window->StepProgress(1);
            ProcessEvents();
        }
    }
    if (!clean)
        return false;
    ProcessEvents();
    // Reached only when every row was written. Copying the working rasters to the saved ones makes
    // both tables equal, so the next opening finds the working copy current and need not write.
    return store.RenameTable(kTempVersionControl, kVersionControl) && store.RenameTable(kTempObjects, kObjects)
           && store.CopyTable(kTempRasters, kRasters);
}

// ---------------------------------------------------------------------------
// Clearing

void FileMenu::ClearDocument()
{
    XDocumentState& app = State();
    app.BeginClearingDocument();
    // Loading is told to stop before the wait, or the wait would last until the threads finish by
    // themselves. Both come before the raster tables are rewritten and the tree is emptied, as
    // running threads could still use them.
    app.SetStopLoading(true);
    app.WaitForThreads();
    // Delivers what the threads queued while the layers still exist. It returns once no events are
    // pending, or after about 15 seconds.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 15000);

    if (!IsUntitled(app.documentPath) && XUtility::IsWritable(app.documentPath)) {
        // The working copy goes back to the saved pieces, which is what the
        // next opening starts from; one that already holds them is left
        // alone, so the file is not written.
        ObjectStore store(app.documentPath);
        if (!WorkingCopyIsCurrent(store)) {
            // Without a saved "Rasters" table there is nothing to go back to, so the working copy
            // is emptied: its pieces belong to changes that were never saved.
            if (store.TableExists(kRasters))
                store.CopyTable(kRasters, kTempRasters);
            else
                store.ClearTable(kTempRasters);
        }
    }
    m_window->ResetViewTools();
    if (m_tree)
        m_tree->ClearFolders();
    app.SetDefaultFolderStates();
    m_window->RemoveCanvasOverlays();
    // Needs documentPath to still name the document being cleared, so it comes before
    // DocumentCleared. For an untitled document it does nothing.
    RemoveLockFile(app.documentPath);
    app.DocumentCleared();
}
