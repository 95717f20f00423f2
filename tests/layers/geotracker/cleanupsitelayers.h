#pragma once
// What the tests of the cleanup-site layers in the object tree share: the
// local data service with a signed-in demo user, a canvas under Xvfb, the
// layers' and the tree's states, a new object tree per test, and the steps
// a user takes: a layer added through its folder's Add and the area
// dialog, its document record, a record read back, a pick on a layer.

#include "cleanupsitefixture.h"
#include "layers/geotracker/xcleanupsitedialog.h"
#include "layers/geotracker/xcleanupsiteitem.h"
#include "layers/geotracker/xcleanupsitepropertytable.h"
#include "layers/geotracker/xessitefolder.h"
#include "layers/geotracker/xgtsitefolder.h"
#include "layers/geotracker/zcleanupsitedata.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"
#include "service/dataserviceclient.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>

#include <vtkRenderWindow.h>

#include <algorithm>
#include <memory>

namespace cleanupsites {

class CanvasApplication : public QApplication
{
public:
    CanvasApplication(int& argc, char** argv) : QApplication((XCanvas3D::PrepareSurfaceFormat(), argc), argv) {}
};

class RecordingTreeState : public XTreeState
{
public:
    RecordingTreeState() { m_previous = XTreeState::Install(this); }
    ~RecordingTreeState() override { XTreeState::Install(m_previous); }
    void WriteRunTimeLog(const QString& message) override { log << message; }
    QStringList log;

private:
    XTreeState* m_previous = nullptr;
};

// The demo's sites lie inside this view; the other holds none.
constexpr double kDemoView[4] = {-13800000, 4400000, -13300000, 5000000};
constexpr double kEmptyView[4] = {0, 0, 10000, 10000};

class LayerTest : public QObject
{
protected:
    // initTestCase: the service, its user and the canvas.
    void StartAll()
    {
        QMX_REQUIRE(qmxtest::DataService::Built(),
                    "the local data service quillmere-dataservice is not built in this tree");
        m_server = std::make_unique<qmxtest::DataService>();
        QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
        m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
        m_user = std::make_unique<qmxtest::ServiceUser>(m_client.get(), 2);
        m_retrievers = std::make_unique<qmxtest::Retrievers>([this](RetrieverContext& context) {
            context.progress = &m_progress;
        });
        XGTSiteFolder::Register();
        XESSiteFolder::Register();
        m_canvas = std::make_unique<XCanvas3D>();
        m_canvas->resize(640, 480);
        m_canvas->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get(), 30000));
        m_canvas->GetRenderWindow()->Render();
        XMapState::Get()->UpdateViewScale();
    }
    // init: the states and a new tree with both folders checked.
    void StartTree()
    {
        m_state = std::make_unique<TestState>();
        m_tree = std::make_unique<RecordingTreeState>();
        m_list = std::make_unique<XObjectList>();
        QVERIFY(Folder(true) && Folder(false));
        Folder(true)->CheckWithAncestors(true);
        Folder(false)->CheckWithAncestors(true);
    }
    // cleanup
    void EndTree()
    {
        qmxtest::DisarmWhenShown();
        m_list.reset();
        m_tree.reset();
        m_state.reset();
        XMapState::Get()->pickedOwner = nullptr;
        XMapState::Get()->pickedFeatureID.clear();
    }
    // cleanupTestCase
    void EndAll()
    {
        m_canvas.reset();
        m_retrievers.reset();
        m_user.reset();
        m_client.reset();
        m_server.reset();
    }

    XCleanupSiteFolder* Folder(bool enviroStor) const
    {
        XFolder* folder = m_list->Folder(enviroStor ? XObjectList::ESSiteFolderRow : XObjectList::GTSiteFolderRow);
        return enviroStor ? static_cast<XCleanupSiteFolder*>(qobject_cast<XESSiteFolder*>(folder))
                          : qobject_cast<XGTSiteFolder*>(folder);
    }
    QList<XCleanupSiteItem*> Layers(bool enviroStor) const { return Folder(enviroStor)->ChildrenOf<XCleanupSiteItem>(); }
    // A layer through the folder's Add and the dialog's OK on the current
    // view; null when none was added.
    XCleanupSiteItem* AddLayer(bool enviroStor, const double* view)
    {
        std::copy(view, view + 4, m_state->view);
        const int before = Layers(enviroStor).size();
        bool answered = false;
        qmxtest::WhenShown<XCleanupSiteDialog>([&](XCleanupSiteDialog* dialog) {
            answered = true;
            dialog->cbArea->setCurrentIndex(0);
            dialog->pbOK->click();
        });
        Folder(enviroStor)->AddXItem();
        qmxtest::DisarmWhenShown();
        if (!answered)
            return nullptr;
        const QList<XCleanupSiteItem*> layers = Layers(enviroStor);
        return layers.size() > before ? layers.last() : nullptr;
    }
    QByteArray Record(XCleanupSiteItem* item) const
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        item->SiteData()->Write(out);
        return bytes;
    }
    // The record read back through the folder, as a document's row is.
    void Restore(bool enviroStor, const QByteArray& record)
    {
        QDataStream in(record);
        QString key;
        in >> key; // the document reader takes the key to choose the folder
        QCOMPARE(m_list->FolderForKey(key), static_cast<XFolder*>(Folder(enviroStor)));
        Folder(enviroStor)->CreateItemFromStream(in);
    }
    // The layer's property pane after a pick of the site.
    XCleanupSitePropertyTable* PickedPane(XCleanupSiteItem* item, int site)
    {
        item->FeaturePicked(QString::number(site));
        return qobject_cast<XCleanupSitePropertyTable*>(item->PropertyPane());
    }

    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
    std::unique_ptr<qmxtest::ServiceUser> m_user;
    std::unique_ptr<qmxtest::Retrievers> m_retrievers;
    RecordingProgress m_progress;
    std::unique_ptr<XCanvas3D> m_canvas;
    std::unique_ptr<TestState> m_state;
    std::unique_ptr<RecordingTreeState> m_tree;
    std::unique_ptr<XObjectList> m_list;
};

} // namespace cleanupsites
