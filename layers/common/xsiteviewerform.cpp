/*
 * Builds the widget tree of a site viewer in code and fills the public members with it. BuildForm
 * does it all in one pass: the top row, the two tab panes in the splitter, the button row, then
 * the tab order, the texts and the signal connections. Two hooks let the deriving form take part:
 * AddChoices while the top row is made, and NameChoices once the common texts are set. The order
 * matters at the end, since connecting slots by name needs every widget to exist and be named.
 */
#include "layers/common/xsiteviewerform.h"

#include "charts/xtableview.h"
#include "charts/xtablewidget.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QPushButton* Button(QWidget* parent, QHBoxLayout* row, const char* name, bool isDefault)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(true);
    // With autoDefault set, the button that has the focus answers Enter; otherwise the default one
    // does, which here is buttonOk.
    button->setDefault(isDefault);
    row->addWidget(button);
    return button;
}

// Answers the pane and gives its layout and tab widget back through the pointers, so the form's
// members can be filled in one call. Panes join at the splitter's end, so the order of calls puts
// the chart above the data.
QWidget* TabPane(QSplitter* splitter, const char* name, QHBoxLayout** layout, QTabWidget** tabs, const char* tabsName)
{
    auto* pane = new QWidget(splitter);
    pane->setObjectName(QString::fromLatin1(name));
    *layout = new QHBoxLayout(pane);
    (*layout)->setSpacing(3);
    (*layout)->setContentsMargins(3, 3, 3, 3);
    *tabs = new QTabWidget(pane);
    (*tabs)->setObjectName(QString::fromLatin1(tabsName));
    (*tabs)->setTabPosition(QTabWidget::West);
    (*layout)->addWidget(*tabs);
    splitter->addWidget(pane);
    return pane;
}

QVBoxLayout* PageLayout(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    return layout;
}
} // namespace

// Calls pure virtual hooks, so it may run from the deriving class's constructor or later, but not
// from this base's. It is meant for one call per dialog: another would build a second set of
// widgets and overwrite the members.
void XSiteViewerForm::BuildForm(QDialog* dialog, const QString& objectName, const QSize& size,
                                const QString& analyteLabel)
{
    // A name the dialog already has is kept, but the translation context is objectName either way.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(objectName);
    m_context = objectName;
    m_analyteLabel = analyteLabel;
    dialog->resize(size);
    dialog->setFont(QFont(QStringLiteral("Segoe UI"), 9));
    dialog->setSizeGripEnabled(true);

    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setSpacing(6);
    verticalLayout->setContentsMargins(11, 11, 11, 11);

    OptionsLayout = new QHBoxLayout();
    OptionsLayout->setSpacing(6);
    labelAnalyte = new QLabel(dialog);
    labelAnalyte->setObjectName(QStringLiteral("labelAnalyte"));
    labelAnalyte->setWordWrap(false);
    OptionsLayout->addWidget(labelAnalyte);
    cbProperty = new QComboBox(dialog);
    cbProperty->setObjectName(QStringLiteral("cbProperty"));
    cbProperty->setMinimumSize(QSize(250, 0));
    OptionsLayout->addWidget(cbProperty);
    // Called before the spacer is added, so the choices stand next to the parameter list and the
    // stretch stays on their right. The widget it answers is needed again for the tab order.
    QWidget* lastChoice = AddChoices(dialog, OptionsLayout);
    OptionsLayout->addItem(new QSpacerItem(235, 16, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(OptionsLayout);

    splitter = new QSplitter(dialog);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setOrientation(Qt::Vertical);
    horizontalLayoutWidget = TabPane(splitter, "horizontalLayoutWidget", &horizontalLayout, &ChartTabWidget,
                                     "ChartTabWidget");
    horizontalLayoutWidget_2 = TabPane(splitter, "horizontalLayoutWidget_2", &horizontalLayout_2, &DataTabWidget,
                                       "DataTabWidget");
    // Has no parent until addTab takes it over; the tab's text stays empty until the texts are set
    // further down.
    siteTab = new QWidget();
    siteTab->setObjectName(QStringLiteral("siteTab"));
    verticalLayout_2 = PageLayout(siteTab);
    pControlTable = new XTableWidget(siteTab);
    pControlTable->setObjectName(QStringLiteral("pControlTable"));
    verticalLayout_2->addWidget(pControlTable);
    DataTabWidget->addTab(siteTab, QString());
    dataTab = new QWidget();
    dataTab->setObjectName(QStringLiteral("dataTab"));
    verticalLayout_4 = PageLayout(dataTab);
    DataLabel = new QLabel(dataTab);
    DataLabel->setObjectName(QStringLiteral("DataLabel"));
    verticalLayout_4->addWidget(DataLabel);
    pDataTable = new XTableView(dataTab);
    pDataTable->setObjectName(QStringLiteral("pDataTable"));
    verticalLayout_4->addWidget(pDataTable);
    DataTabWidget->addTab(dataTab, QString());
    verticalLayout->addWidget(splitter);

    ButtonLayout = new QHBoxLayout();
    ButtonLayout->setSpacing(6);
    ButtonLayout->addItem(new QSpacerItem(30, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pbPanto = Button(dialog, ButtonLayout, "pbPanto", false);
    pbGoto = Button(dialog, ButtonLayout, "pbGoto", false);
    pbOptions = Button(dialog, ButtonLayout, "pbOptions", false);
    pbAction = Button(dialog, ButtonLayout, "pbAction", false);
    buttonOk = Button(dialog, ButtonLayout, "buttonOk", true);
    verticalLayout->addLayout(ButtonLayout);

    QWidget* previous = cbProperty;
    for (QWidget* next : {lastChoice, static_cast<QWidget*>(ChartTabWidget), static_cast<QWidget*>(DataTabWidget),
                          static_cast<QWidget*>(pControlTable), static_cast<QWidget*>(pbPanto),
                          static_cast<QWidget*>(pbGoto), static_cast<QWidget*>(pbOptions),
                          static_cast<QWidget*>(pbAction), static_cast<QWidget*>(buttonOk),
                          static_cast<QWidget*>(pDataTable)}) {
        // A null lastChoice leaves previous as it was, so the chain then runs from cbProperty
        // straight to ChartTabWidget.
        if (!next)
            continue;
        QWidget::setTabOrder(previous, next);
        previous = next;
    }

    // Held in a local because translate takes a plain char pointer, which must stay valid for each
    // call of tr.
    const QByteArray context = m_context.toLatin1();
    auto tr = [&context](const char* text) { return QCoreApplication::translate(context.constData(), text); };
    dialog->setWindowTitle(tr("Data Viewer"));
    labelAnalyte->setText(m_analyteLabel);
    // The tab is found by its page and not by a fixed number, so the text lands right wherever the
    // page stands.
    DataTabWidget->setTabText(DataTabWidget->indexOf(siteTab), tr("Sites"));
    DataTabWidget->setTabText(DataTabWidget->indexOf(dataTab), tr("Data"));
    DataLabel->setText(tr("TextLabel"));
    pbPanto->setToolTip(tr("Go to the selected well"));
    pbPanto->setText(tr("&Pan To"));
    // Has to follow setText, which sets a shortcut of its own from the ampersand and would replace
    // this one.
    pbPanto->setShortcut(QKeySequence(tr("Alt+P")));
    pbGoto->setToolTip(tr("Go to the selected well"));
    pbGoto->setText(tr("&Zoom To"));
    pbGoto->setShortcut(QKeySequence(tr("Alt+Z")));
    pbOptions->setToolTip(tr("Set plot options"));
    pbOptions->setText(tr("Options"));
    pbAction->setText(tr("More Actions"));
    buttonOk->setToolTip(tr("Go to the selected well"));
    buttonOk->setText(tr("&Close"));
    buttonOk->setShortcut(QKeySequence(tr("Alt+C")));
    NameChoices();

    QObject::connect(buttonOk, &QPushButton::clicked, dialog, &QDialog::accept);
    ChartTabWidget->setCurrentIndex(-1);
    DataTabWidget->setCurrentIndex(0);
    // Connects slots of the dialog named on_<object name>_<signal>, such as on_pbGoto_clicked, to
    // the child widgets of that name. Widgets added or renamed after this call are not reached and
    // must be connected by hand.
    QMetaObject::connectSlotsByName(dialog);
}
