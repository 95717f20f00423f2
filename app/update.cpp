/*
 * Shows a fixed update notice and reports the choice only as the dialog's result: OK ends in
 * accept(), Cancel in reject(). Nothing is installed here.
 */
#include "app/update.h"

#include "data/xsettings.h"

#include "ui_Update.h"

Update::Update(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags), ui(new Ui::Update)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Quillmere Explorer Update"));
    // Shown when the release brings no notes of its own.
    const QString notes = XSettings::Value(QStringLiteral("Update/ReleaseNotesHost")).toString()
                          + QStringLiteral("/download/document/QMXReleaseNotes.htm");
    // The address lands inside a quoted href attribute, so it is HTML-escaped before it is
    // inserted.
    ui->msg->setHtml(QStringLiteral("<p>A required update of Quillmere Explorer 5.4.5 is available. "
                                    "Please read the <a href=\"%1\">release notes</a> to learn what has "
                                    "changed.</p><p>Click OK to install the update.</p>")
                         .arg(notes.toHtmlEscaped()));
    connect(ui->buttonOk, &QPushButton::clicked, this, &Update::OK_Clicked);
    connect(ui->buttonCancel, &QPushButton::clicked, this, &Update::Cancel_Clicked);
}

// Defined here because unique_ptr needs the complete Ui::Update to delete it, and the header only
// forward-declares that type.
Update::~Update() = default;

void Update::OK_Clicked()
{
    accept();
}

void Update::Cancel_Clicked()
{
    reject();
}
