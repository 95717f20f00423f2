#pragma once
// A small data kind for the tree's tests: a data object that streams its
// name and one number after its key, a visual that counts what is asked of
// it, a layer item that owns both, and a folder that makes such items from
// its add command and from document rows. Counters and destruction flags let
// the tests see calls and ownership.

#include "data/zobjectdata.h"
#include "store/xdocumentstate.h"
#include "map/vobject.h"
#include "map/xmapstate.h"
#include "tree/xfolder.h"
#include "tree/xobjectitem.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QDataStream>
#include <QPointer>
#include <QStringList>

#include <memory>

namespace standin {

// Every call of interest, in order, as "<entry>:<call>".
inline QStringList& Log()
{
    static QStringList log;
    return log;
}

inline int& DataDestroyed()
{
    static int n = 0;
    return n;
}

inline int& VisualsDestroyed()
{
    static int n = 0;
    return n;
}

class StandInData : public ZObjectData
{
public:
    explicit StandInData(const QString& key, const QString& itemName = QString(), qint32 number = 0)
    {
        typeKey = key;
        name = itemName;
        value = number;
    }
    ~StandInData() override { ++DataDestroyed(); }
    void Write(QDataStream& out) override
    {
        out << typeKey << name << value;
        ZObjectData::Write(out);
    }
    void Read(QDataStream& in) override
    {
        in >> name >> value;
        ZObjectData::Read(in);
    }
    qint32 value = 0;
};

class StandInVisual : public VObject
{
public:
    explicit StandInVisual(ZObjectData* data) : VObject(data) {}
    ~StandInVisual() override { ++VisualsDestroyed(); }
    bool Create(bool, int) override
    {
        Log().append(GetData()->name + ":Create");
        ++creates;
        return createSucceeds;
    }
    QString GetFeatureID(vtkProp*, int) override { return featureId; }
    bool ShowFeatureLabel(QString id) override
    {
        labels.append(id);
        return true;
    }
    void BringToFront() override { ++broughtToFront; }
    int creates = 0;
    int broughtToFront = 0;
    bool createSucceeds = true;
    QString featureId;
    QStringList labels;
};

// A stand-in entry that only records what it is asked (legend entries and
// items of tests that need no data).
class Entry : public XItem
{
public:
    Entry(XItem* parent, const QString& name) : XItem(parent, name) { setCheckState(0, Qt::Unchecked); }
    Entry(QTreeWidget* tree, const QString& name) : XItem(tree, name) { setCheckState(0, Qt::Unchecked); }
    void Show(bool) override { Log().append(text(0) + ":Show"); }
    void Hide(bool) override { Log().append(text(0) + ":Hide"); }
    void OnRemove() override { Log().append(text(0) + ":OnRemove"); }
    void AbortWork() override { Log().append(text(0) + ":AbortWork"); }
};

class Item : public XObjectItem
{
public:
    Item(XItem* parent, std::unique_ptr<StandInData> data) : XObjectItem(parent, data->name)
    {
        StandInData* d = data.get();
        SetVisual(std::make_unique<StandInVisual>(d));
        SetData(std::move(data));
        setCheckState(0, Qt::Checked);
        SetValid(d->name != QLatin1String("invalid"));
    }
    StandInVisual* Drawn() const { return static_cast<StandInVisual*>(Visual()); }
    void Show(bool render) override
    {
        Log().append(text(0) + ":Show");
        XObjectItem::Show(render);
    }
    void Hide(bool render) override
    {
        Log().append(text(0) + ":Hide");
        XObjectItem::Hide(render);
    }
    void OnRemove() override { Log().append(text(0) + ":OnRemove"); }
    void AbortWork() override { Log().append(text(0) + ":AbortWork"); }
    void RemoveVisual(bool) override { Log().append(text(0) + ":RemoveVisual"); }
    void FeaturePicked(QString featureId, int a) override
    {
        Log().append(text(0) + ":FeaturePicked:" + featureId);
        XObjectItem::FeaturePicked(featureId, a);
    }
    int TypeId() override { return typeId; }
    using XObjectItem::SetPanes;
    int typeId = -1;
};

class Folder : public XFolder
{
public:
    Folder(XObjectList* tree, XFolder* parent, const QString& name, const QString& key, const QString& second,
           int typeId)
        : XFolder(parent, name), m_typeId(typeId)
    {
        Q_UNUSED(tree);
        m_folderKey = key;
        m_secondKey = second;
    }
    Folder(XObjectList* tree, const QString& name, const QString& key, const QString& second, int typeId)
        : XFolder(tree, name), m_typeId(typeId)
    {
        m_folderKey = key;
        m_secondKey = second;
    }
    int TypeId() override { return m_typeId; }
    std::unique_ptr<ZObjectData> CreateData(const QString& key) override
    {
        return std::make_unique<StandInData>(key == XObjectList::MyPlacesKey() ? m_folderKey : key);
    }
    XObjectItem* MakeItem(std::unique_ptr<ZObjectData> data) override
    {
        return new Item(this, std::unique_ptr<StandInData>(static_cast<StandInData*>(data.release())));
    }
    // Older documents' rows add their number to the "My Places" item.
    void MergeData(XObjectItem* item, std::unique_ptr<ZObjectData> data) override
    {
        static_cast<StandInData*>(item->Data())->value += static_cast<StandInData*>(data.get())->value;
        Log().append(item->text(0) + ":Merge:" + data->name);
    }
    // The add command: a new item named after the next free number.
    void AddXItem() override
    {
        auto data = std::make_unique<StandInData>(m_folderKey, nextName.isEmpty() ? Key() + " item" : nextName);
        AcceptNewItem(new Item(this, std::move(data)), QStringLiteral("StandIn::AddXItem"));
    }
    QString nextName;

private:
    int m_typeId;
};

// Registers the stand-in folder in the tree's rows for the given classes;
// the registrations go when the guard goes.
class Registration
{
public:
    explicit Registration(const QList<XObjectList::FolderRow>& rows) : m_rows(rows)
    {
        for (XObjectList::FolderRow row : rows) {
            const XObjectList::FolderEntry entry = XObjectList::Entry(row);
            XObjectList::RegisterFolder(
                QString::fromLatin1(entry.className), [entry](XObjectList* tree, XFolder* parent, const QString& name) {
                    const QString key = QString::fromUtf8(entry.key);
                    const QString second = QString::fromUtf8(entry.secondKey);
                    return parent ? static_cast<XFolder*>(new Folder(tree, parent, name, key, second, entry.typeId))
                                  : static_cast<XFolder*>(new Folder(tree, name, key, second, entry.typeId));
                });
        }
    }
    ~Registration()
    {
        for (XObjectList::FolderRow row : m_rows)
            XObjectList::RegisterFolder(QString::fromLatin1(XObjectList::Entry(row).className), nullptr);
    }

private:
    QList<XObjectList::FolderRow> m_rows;
};

// The document state of the tests: a global data record with the head every
// document has (names, version, user, project, database) and one text,
// access always granted; installed while it lives.
class DocumentState : public XDocumentState
{
public:
    DocumentState() { m_previous = XDocumentState::Install(this); }
    ~DocumentState() override { XDocumentState::Install(m_previous); }
    void WriteGlobalData(QDataStream& out) override
    {
        out << documentFileName << documentPath << QString() << GlobalDataVersion() << qint32(1) << QString()
            << qint32(2) << qint32(1) << globalText;
    }
    void ReadGlobalData(QDataStream& in) override
    {
        QString text, version;
        qint32 number = 0;
        in >> text >> text >> text >> version >> number >> text >> number >> number >> globalText;
        documentAccessGranted = true;
    }
    void SetDefaultFolderStates() override {}
    void SetStopLoading(bool stop) override { stopLoading = stop; }
    void WaitForThreads() override {}
    QString globalText;

private:
    XDocumentState* m_previous = nullptr;
};

// The tree's view of the application in the tests: questions answered from
// a list (an empty list answers "&No"), log lines and the selection tool
// recorded; installed while it lives.
class TreeState : public XTreeState
{
public:
    TreeState() { m_previous = XTreeState::Install(this); }
    ~TreeState() override { XTreeState::Install(m_previous); }
    bool AskYesNo(const QString& question) override
    {
        questions.append(question);
        return !answers.isEmpty() && answers.takeFirst();
    }
    void WriteRunTimeLog(const QString& message) override { runTimeLog.append(message); }
    void SetSelectionToolEnabled(bool enabled) override { selectionTool = enabled; }
    void UpdateReportActions() override { ++reportUpdates; }
    void DiscardData(ZObjectData* data) override { discarded.append(data); }
    QList<bool> answers;
    QStringList questions;
    QStringList runTimeLog;
    bool selectionTool = false;
    int reportUpdates = 0;
    QList<ZObjectData*> discarded;

private:
    XTreeState* m_previous = nullptr;
};

// Every data folder's row, for a tree whose folders all make stand-in items.
inline QList<XObjectList::FolderRow> DataFolderRows()
{
    QList<XObjectList::FolderRow> rows;
    for (int r = 0; r < XObjectList::FolderRowCount; ++r) {
        if (!XObjectList::Entry(XObjectList::FolderRow(r)).group)
            rows.append(XObjectList::FolderRow(r));
    }
    return rows;
}

} // namespace standin
