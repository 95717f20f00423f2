/*
 * Gives gridded maps the grid types and data-type names of GAppData's table, the document path,
 * the folder flags, and two routes into the main window: saving the document and hearing of date
 * changes. Lookups read the table on each call, so their answers follow its reloads. Without a
 * main window, saving does nothing and connecting returns an empty connection.
 */
#include "app/ggridsstate.h"

#include "app/gappdata.h"
#include "app/mainform.h"
#include "app/viewmenu.h"
#include "app/xfilemenu.h"

GGridsState::GGridsState(GAppData& app) : GSiteCollectionState(app) {}

GGridsState::~GGridsState() = default;

bool GGridsState::GridType(int gridTypeId, GridTypeRecord* record) const
{
    // Keys are ids as text, so 12 is sought as "12". One search serves both the test and the read,
    // and a miss leaves the record untouched.
    const auto it = m_app.m_DBGridTypeTable.idToRecord.constFind(QString::number(gridTypeId));
    if (it == m_app.m_DBGridTypeTable.idToRecord.constEnd())
        return false;
    *record = it.value();
    return true;
}

QString GGridsState::DocumentPath() const
{
    return m_app.documentPath;
}

QList<GridTypeRecord> GGridsState::GridTypes() const
{
    const QVector<GridTypeRecord>& types = m_app.m_DBGridTypeTable.gridTypes;
    return QList<GridTypeRecord>(types.begin(), types.end());
}

QMap<int, QString> GGridsState::DataTypes() const
{
    QMap<int, QString> types;
    const QMap<QString, QString>& names = m_app.m_DBGridTypeTable.dataTypeNames;
    for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
        bool ok = false;
        // A key " 7 " is stored under 7, while "abc" or an empty key clears ok and is skipped
        // instead of landing under 0.
        const int id = it.key().trimmed().toInt(&ok);
        if (ok)
            types.insert(id, it.value());
    }
    return types;
}

bool GGridsState::GridTypesRead() const
{
    // The table's query tells no failure from an empty answer: without any
    // grid type the list counts as unread, so a document's maps are kept.
    return !m_app.m_DBGridTypeTable.gridTypes.isEmpty();
}

bool& GGridsState::FolderExpanded()
{
    return m_app.folderExpanded[GAppData::RMFolder];
}

bool& GGridsState::FolderChecked()
{
    return m_app.folderChecked[GAppData::RMFolder];
}

void GGridsState::SaveDocumentAs()
{
    if (m_app.mainWindow && m_app.mainWindow->fileMenu())
        m_app.mainWindow->fileMenu()->fileSaveAs();
}

QMetaObject::Connection GGridsState::ConnectDateChanged(QObject* receiver,
                                                        const std::function<void(QDate, QDate)>& slot)
{
    ViewMenu* menu = m_app.mainWindow ? m_app.mainWindow->ViewMenuObject() : nullptr;
    if (!menu || !receiver)
        return {};
    // The receiver doubles as context object, so its destruction ends the connection.
    return QObject::connect(menu, &ViewMenu::DateChanged, receiver, slot);
}
