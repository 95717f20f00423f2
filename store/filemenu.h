#pragma once
// Reading, writing and releasing map documents (*.quill): SQLite files that
// hold the global data record and one record per layer item; the lock file
// that tells other users a document is in use, and the backups made when a
// document is opened. Messages go through XMessageSink; the tree and the
// window are reached through small interfaces so that all of this runs
// without a screen.

#include <QObject>
#include <QString>

class XDocumentState;
class XDocumentTree;
class XDocumentWindow;

class FileMenu : public QObject
{
    Q_OBJECT
public:
    explicit FileMenu(QObject* parent = nullptr);
    ~FileMenu() override;

    void SetTree(XDocumentTree* tree) { m_tree = tree; }
    void SetWindow(XDocumentWindow* window);
    // Null: the installed document state.
    void SetState(XDocumentState* state) { m_state = state; }

    void OpenDocument(const QString& path);
    // 0 written; 1 not written or written with errors.
    int WriteDocument(const QString& path);
    void ClearDocument();
    // 1 when the file exists and is a document store (or a SQLite file that
    // could become one), else 0. The file is never changed.
    static int IsDocumentDatabase(const QString& path);

    void CreateLockFile(const QString& path);
    bool RemoveLockFile(const QString& path);
    bool IsLockedByOtherUser(const QString& path, QString& hostName, QString& hardwareAddress, QString& loginName,
                             QString& lockTime);
    static QString LockFilePath(const QString& path);

    // The data-stream version of every record of a document.
    static constexpr int StreamVersion = 12;
    static QString MagicNumberText();
    // The settings group of the running version: the application version,
    // "0.0" when none is set.
    static QString SettingsGroup();

private:
    XDocumentState& State() const;
    void MakeBackup(const QString& path);
    void UpdateWindowTitle();
    void RememberMostRecent(const QString& path);
    void MakeSureAutoVacuum(class ObjectStore& store);
    // The new tables of a save and their swap for the old; false when any
    // row or step failed.
    bool WriteTables(ObjectStore& store, int itemCount);

    XDocumentState* m_state = nullptr;
    XDocumentTree* m_tree = nullptr;
    XDocumentWindow* m_window = nullptr;
};
