/*
 * Builds a modal box whose widgets are created and laid out by hand in the constructor, in five
 * rows of one outer grid. The constructor fills in the fixed texts through languageChange() and
 * then connects the two buttons. The version label is the exception: it stays blank until the
 * caller runs SetVersion(), so that call belongs between construction and showing the box. The
 * licences button opens a text file that is looked up beside the executable.
 */
#include "app/aboutquilldialog.h"

#include "data/xutility.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

AboutQuillDialog::AboutQuillDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setObjectName(QStringLiteral("AboutQuillDialog"));
    resize(561, 368);
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    setSizeGripEnabled(false);
    setModal(true);

    auto* gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(6);
    gridLayout->setContentsMargins(0, 0, 0, 0);

    pixmapLabel2 = new QLabel(this);
    pixmapLabel2->setObjectName(QStringLiteral("pixmapLabel2"));
    pixmapLabel2->setPixmap(QPixmap(QStringLiteral(":/images/qmx.png")));
    pixmapLabel2->setScaledContents(true);
    pixmapLabel2->setWordWrap(false);
    gridLayout->addWidget(pixmapLabel2, 0, 0);

    auto* gridLayout2 = new QGridLayout;
    gridLayout2->setObjectName(QStringLiteral("gridLayout2"));
    gridLayout2->setSpacing(1);
    gridLayout2->setContentsMargins(6, 6, 6, 6);
    textLabel3 = new QLabel(this);
    textLabel3->setObjectName(QStringLiteral("textLabel3"));
    gridLayout2->addWidget(textLabel3, 0, 0);
    gridLayout2->addItem(new QSpacerItem(207, 16, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    labelVersion = new QLabel(this);
    labelVersion->setObjectName(QStringLiteral("labelVersion"));
    gridLayout2->addWidget(labelVersion, 1, 0);
    labelVersion_2 = new QLabel(this);
    labelVersion_2->setObjectName(QStringLiteral("labelVersion_2"));
    gridLayout2->addWidget(labelVersion_2, 2, 0, 1, 2);
    gridLayout->addLayout(gridLayout2, 1, 0);

    gridLayout->addItem(new QSpacerItem(16, 50, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);

    auto* line1 = new QFrame(this);
    line1->setObjectName(QStringLiteral("line1"));
    line1->setFrameShape(QFrame::HLine);
    line1->setFrameShadow(QFrame::Sunken);
    gridLayout->addWidget(line1, 3, 0);

    auto* gridLayout1 = new QGridLayout;
    gridLayout1->setObjectName(QStringLiteral("gridLayout1"));
    gridLayout1->setSpacing(11);
    gridLayout1->setContentsMargins(6, 6, 6, 6);
    textLabel2 = new QLabel(this);
    textLabel2->setObjectName(QStringLiteral("textLabel2"));
    textLabel2->setFont(QFont(QStringLiteral("Segoe UI"), 8));
    textLabel2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    textLabel2->setWordWrap(true);
    // The licence text spans two rows so that the two buttons can stack beside it in column 1.
    gridLayout1->addWidget(textLabel2, 0, 0, 2, 1);
    buttonLicenses = new QPushButton(this);
    buttonLicenses->setObjectName(QStringLiteral("buttonLicenses"));
    // Push buttons in a dialog are auto-default unless told otherwise. With that off, Enter still
    // goes to OK when this button has the focus.
    buttonLicenses->setAutoDefault(false);
    gridLayout1->addWidget(buttonLicenses, 0, 1, Qt::AlignBottom);
    buttonOk = new QPushButton(this);
    buttonOk->setObjectName(QStringLiteral("buttonOk"));
    buttonOk->setAutoDefault(true);
    buttonOk->setDefault(true);
    gridLayout1->addWidget(buttonOk, 1, 1);
    gridLayout->addLayout(gridLayout1, 4, 0);

    // Must come after the last widget is created, because it writes to the labels and buttons
    // through their member pointers.
    languageChange();
    connect(buttonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttonLicenses, &QPushButton::clicked, this, &AboutQuillDialog::ShowThirdPartyLicenses);
}

AboutQuillDialog::~AboutQuillDialog() = default;

// Can be run again to retranslate the box. It leaves labelVersion alone, so a version set earlier
// survives.
void AboutQuillDialog::languageChange()
{
    setWindowTitle(tr("About Quillmere Explorer"));
    textLabel3->setText(tr("Quillmere Explorer"));
    labelVersion_2->setText(tr("Copyright (C) The Quillmere Explorer developers"));
    textLabel2->setText(
        tr("Quillmere Explorer is free software: you can redistribute it and/or modify it under the terms of the "
           "GNU General Public License as published by the Free Software Foundation, either version 3 of the "
           "License, or (at your option) any later version. It is distributed in the hope that it will be useful, "
           "but WITHOUT ANY WARRANTY; without even the implied warranty of MERCHANTABILITY or FITNESS FOR A "
           "PARTICULAR PURPOSE. See the file LICENSE beside the program for the full licence, and the "
           "third-party licences for the libraries it is built on. Use of the data service is subject to its "
           "terms of service."));
    buttonLicenses->setText(tr("Third-Party &Licenses..."));
    buttonOk->setText(tr("&OK"));
    // setText() derives an Alt+O shortcut from the ampersand, so the shortcut can be emptied only
    // after the text is set. Swapping the two lines would bring it back.
    buttonOk->setShortcut(QKeySequence());
}

// The numbers fill the markers in order, so 4, 12 and 305 show as "Version 4.12.305". The text
// does not go through tr() and reads the same in each language.
void AboutQuillDialog::SetVersion(int major, int minor, int build)
{
    labelVersion->setText(QStringLiteral("Version %1.%2.%3").arg(major).arg(minor).arg(build));
}

// Built from the executable's folder and not the working directory, so it does not matter where
// the program was started from. The application object must exist by then. Being static, it can be
// asked for without opening the box.
QString AboutQuillDialog::ThirdPartyLicensesPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/THIRD-PARTY-LICENSES.txt");
}

void AboutQuillDialog::ShowThirdPartyLicenses()
{
    XUtility::OpenLocalFile(ThirdPartyLicensesPath());
}
