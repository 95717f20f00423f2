#include "layers/common/xsiteimportform.h"

#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QGroupBox>
#include <QSplitter>
#include <QToolBox>
#include <QVBoxLayout>

namespace Ui {

using namespace XSiteDialogForm;

QVBoxLayout* XSiteImportForm::SetupFilterPane(QDialog* dialog, const char* name, int width, int height,
                                              int splitterStretch)
{
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->resize(width, height);
    dialog->setFont(QFont(QStringLiteral("Segoe UI"), 9));
    dialog->setSizeGripEnabled(true);
    dialog->setModal(false);

    m_top = new QVBoxLayout(dialog);
    splitter = new QSplitter(Qt::Horizontal, dialog);
    splitter->setObjectName(QStringLiteral("splitter"));
    m_top->addWidget(splitter, splitterStretch);

    gbFilters = new QGroupBox(splitter);
    gbFilters->setObjectName(QStringLiteral("gbFilters"));
    return new QVBoxLayout(gbFilters);
}

void XSiteImportForm::AddToolbox(QVBoxLayout* filters)
{
    filterToolbox = new QToolBox(gbFilters);
    filterToolbox->setObjectName(QStringLiteral("filterToolbox"));
    filterToolbox->setFrameShape(QFrame::NoFrame);
    filters->addWidget(filterToolbox, 1);
}

QWidget* XSiteImportForm::AreaPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    cbArea = MakeCheck(page, "cbArea");
    comboArea = new QComboBox(page);
    comboArea->setObjectName(QStringLiteral("comboArea"));
    comboArea->addItem(QString());
    comboArea->addItem(QString());
    layout->addWidget(cbArea);
    layout->addWidget(comboArea);
    layout->addStretch(1);
    return page;
}

void XSiteImportForm::AddPages(const QList<QWidget*>& pages)
{
    for (QWidget* page : pages)
        filterToolbox->addItem(page, QString());
    filterToolbox->setCurrentIndex(0);
}

void XSiteImportForm::SetupSitePanes(QDialog* dialog, int columns, const SitePaneNames& names, bool spacerFirst)
{
    sitePanes = AddSitePanes(dialog, splitter, m_top, columns, names, spacerFirst);
    textLabelFW = sitePanes.filteredCount;
    pbAdd = sitePanes.add;
    textLabelWD = sitePanes.displayedCount;
    pbRemove = sitePanes.remove;
    pbSave = sitePanes.save;
    pbImport = sitePanes.import;
    pbOK = sitePanes.ok;
    pbCancel = sitePanes.cancel;
}

} // namespace Ui
