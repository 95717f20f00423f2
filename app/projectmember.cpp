/*
 * Fills a two-column table with the members of the current project, fetched from the data service
 * while the dialog is being constructed. init() lays out the headers before it asks, so a failed
 * call still leaves a well-formed, empty table. Calling init() again empties the table and fetches
 * anew.
 */
#include "app/projectmember.h"

#include "app/gappdata.h"
#include "app/userdata.h"
#include "service/dataserviceclient.h"
#include "service/xservicecontext.h"
#include "service/xserviceaction.h"
#include "service/zproject.h"

#include "ui_ProjectMember.h"

#include <QHeaderView>
#include <QTableWidgetItem>

ProjectMember::ProjectMember(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), ui(new Ui::ProjectMember)
{
    ui->setupUi(this);
    connect(ui->buttonOk, &QPushButton::clicked, this, &ProjectMember::accept);
    init();
}

ProjectMember::~ProjectMember() = default;

void ProjectMember::languageChange()
{
    ui->retranslateUi(this);
}

void ProjectMember::init()
{
    // The application state and its user data must exist before the dialog is built.
    UserData& user = *gAppData->userData;
    if (ZProject* project = gAppData->m_DBProject.GetProject(user.projectID))
        ui->labelProjectName->setText(project->Name);

    QTableWidget* table = ui->pTableWidget;
    // clear() removes items and headers but keeps the dimensions, so the rows are dropped
    // separately. The columns must exist before the labels are set, or horizontalHeaderItem()
    // below would return null.
    table->clear();
    table->setRowCount(0);
    table->setColumnCount(2);
    table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Email")});
    for (int c = 0; c < 2; ++c)
        table->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->setColumnWidth(0, 150);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);

    const XServiceContext context = XServiceContext::Current();
    DataServiceAccount account = context.Account();
    QVector<DataServiceClient::ProjectUserItem> members;
    // One try, bounded like every action's: a service that does not answer
    // costs the dialog one short wait and is named once; a refusal leaves
    // the headers alone without a word.
    const XServiceAction action(nullptr);
    if (context.Client()->GetProjectUsers(account, user.projectID, &members) != DataServiceClient::Outcome::Ok) {
        action.TellUser(windowTitle());
        return;
    }
    // The rows must exist before setItem(), which stores nothing outside the table's bounds. The
    // table then owns the items.
    table->setRowCount(members.size());
    for (int row = 0; row < members.size(); ++row) {
        const QString cells[2] = {members[row].firstName + QLatin1Char(' ') + members[row].lastName,
                                  members[row].email};
        for (int c = 0; c < 2; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Enabled alone: the default flags that make a cell selectable and editable are
            // dropped.
            item->setFlags(Qt::ItemIsEnabled);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            table->setItem(row, c, item);
        }
    }
    table->resizeRowsToContents();
}
