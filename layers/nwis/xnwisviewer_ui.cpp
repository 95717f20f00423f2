#include "layers/nwis/xnwisviewer_ui.h"

#include "charts/xtableview.h"
#include "charts/xtablewidget.h"

#include <QCheckBox>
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
    button->setDefault(isDefault);
    row->addWidget(button);
    return button;
}
} // namespace

void Ui_XNWISViewer::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("XNWISViewer"));
    dialog->resize(841, 599);
    dialog->setFont(QFont(QStringLiteral("Segoe UI"), 9));
    dialog->setSizeGripEnabled(true);

    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setSpacing(6);
    verticalLayout->setContentsMargins(11, 11, 11, 11);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    OptionsLayout = new QHBoxLayout();
    OptionsLayout->setSpacing(6);
    OptionsLayout->setObjectName(QStringLiteral("OptionsLayout"));
    labelAnalyte = new QLabel(dialog);
    labelAnalyte->setObjectName(QStringLiteral("labelAnalyte"));
    labelAnalyte->setWordWrap(false);
    OptionsLayout->addWidget(labelAnalyte);
    cbProperty = new QComboBox(dialog);
    cbProperty->setObjectName(QStringLiteral("cbProperty"));
    cbProperty->setMinimumSize(QSize(250, 0));
    OptionsLayout->addWidget(cbProperty);
    OptionsLayout->addItem(new QSpacerItem(6, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    cbShowManualValues = new QCheckBox(dialog);
    cbShowManualValues->setObjectName(QStringLiteral("cbShowManualValues"));
    OptionsLayout->addWidget(cbShowManualValues);
    OptionsLayout->addItem(new QSpacerItem(235, 16, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(OptionsLayout);

    splitter = new QSplitter(dialog);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setOrientation(Qt::Vertical);
    horizontalLayoutWidget = new QWidget(splitter);
    horizontalLayoutWidget->setObjectName(QStringLiteral("horizontalLayoutWidget"));
    horizontalLayout = new QHBoxLayout(horizontalLayoutWidget);
    horizontalLayout->setSpacing(3);
    horizontalLayout->setContentsMargins(3, 3, 3, 3);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    ChartTabWidget = new QTabWidget(horizontalLayoutWidget);
    ChartTabWidget->setObjectName(QStringLiteral("ChartTabWidget"));
    ChartTabWidget->setTabPosition(QTabWidget::West);
    horizontalLayout->addWidget(ChartTabWidget);
    splitter->addWidget(horizontalLayoutWidget);

    horizontalLayoutWidget_2 = new QWidget(splitter);
    horizontalLayoutWidget_2->setObjectName(QStringLiteral("horizontalLayoutWidget_2"));
    horizontalLayout_2 = new QHBoxLayout(horizontalLayoutWidget_2);
    horizontalLayout_2->setSpacing(3);
    horizontalLayout_2->setContentsMargins(3, 3, 3, 3);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    DataTabWidget = new QTabWidget(horizontalLayoutWidget_2);
    DataTabWidget->setObjectName(QStringLiteral("DataTabWidget"));
    DataTabWidget->setTabPosition(QTabWidget::West);
    siteTab = new QWidget();
    siteTab->setObjectName(QStringLiteral("siteTab"));
    verticalLayout_2 = new QVBoxLayout(siteTab);
    verticalLayout_2->setSpacing(6);
    verticalLayout_2->setContentsMargins(11, 11, 11, 11);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    pControlTable = new XTableWidget(siteTab);
    pControlTable->setObjectName(QStringLiteral("pControlTable"));
    verticalLayout_2->addWidget(pControlTable);
    DataTabWidget->addTab(siteTab, QString());
    dataTab = new QWidget();
    dataTab->setObjectName(QStringLiteral("dataTab"));
    verticalLayout_4 = new QVBoxLayout(dataTab);
    verticalLayout_4->setSpacing(6);
    verticalLayout_4->setContentsMargins(11, 11, 11, 11);
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    DataLabel = new QLabel(dataTab);
    DataLabel->setObjectName(QStringLiteral("DataLabel"));
    verticalLayout_4->addWidget(DataLabel);
    pDataTable = new XTableView(dataTab);
    pDataTable->setObjectName(QStringLiteral("pDataTable"));
    verticalLayout_4->addWidget(pDataTable);
    DataTabWidget->addTab(dataTab, QString());
    horizontalLayout_2->addWidget(DataTabWidget);
    splitter->addWidget(horizontalLayoutWidget_2);
    verticalLayout->addWidget(splitter);

    ButtonLayout = new QHBoxLayout();
    ButtonLayout->setSpacing(6);
    ButtonLayout->setObjectName(QStringLiteral("ButtonLayout"));
    ButtonLayout->addItem(new QSpacerItem(30, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pbPanto = Button(dialog, ButtonLayout, "pbPanto", false);
    pbGoto = Button(dialog, ButtonLayout, "pbGoto", false);
    pbOptions = Button(dialog, ButtonLayout, "pbOptions", false);
    pbAction = Button(dialog, ButtonLayout, "pbAction", false);
    buttonOk = Button(dialog, ButtonLayout, "buttonOk", true);
    verticalLayout->addLayout(ButtonLayout);

    QWidget::setTabOrder(cbProperty, cbShowManualValues);
    QWidget::setTabOrder(cbShowManualValues, ChartTabWidget);
    QWidget::setTabOrder(ChartTabWidget, DataTabWidget);
    QWidget::setTabOrder(DataTabWidget, pControlTable);
    QWidget::setTabOrder(pControlTable, pbPanto);
    QWidget::setTabOrder(pbPanto, pbGoto);
    QWidget::setTabOrder(pbGoto, pbOptions);
    QWidget::setTabOrder(pbOptions, pbAction);
    QWidget::setTabOrder(pbAction, buttonOk);
    QWidget::setTabOrder(buttonOk, pDataTable);

    retranslateUi(dialog);
    QObject::connect(buttonOk, &QPushButton::clicked, dialog, &QDialog::accept);
    ChartTabWidget->setCurrentIndex(-1);
    DataTabWidget->setCurrentIndex(0);
    QMetaObject::connectSlotsByName(dialog);
}

void Ui_XNWISViewer::retranslateUi(QDialog* dialog)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("XNWISViewer", text); };
    dialog->setWindowTitle(tr("Data Viewer"));
    labelAnalyte->setText(tr("Parameter:"));
    cbShowManualValues->setText(tr("Show Manually Measured Values"));
    DataTabWidget->setTabText(DataTabWidget->indexOf(siteTab), tr("Sites"));
    DataTabWidget->setTabText(DataTabWidget->indexOf(dataTab), tr("Data"));
    DataLabel->setText(tr("TextLabel"));
    pbPanto->setToolTip(tr("Go to the selected well"));
    pbPanto->setText(tr("&Pan To"));
    pbPanto->setShortcut(QKeySequence(tr("Alt+P")));
    pbGoto->setToolTip(tr("Go to the selected well"));
    pbGoto->setText(tr("&Zoom To"));
    pbGoto->setShortcut(QKeySequence(tr("Alt+Z")));
    pbOptions->setToolTip(tr("Set plot options"));
    pbOptions->setText(tr("Options"));
    pbOptions->setShortcut(QKeySequence());
    pbAction->setText(tr("More Actions"));
    buttonOk->setToolTip(tr("Go to the selected well"));
    buttonOk->setText(tr("&Close"));
    buttonOk->setShortcut(QKeySequence(tr("Alt+C")));
}
