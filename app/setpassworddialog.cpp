/*
 * Takes a new password typed twice, checks it locally and asks the data service to change it, with
 * XServiceCall handling the repeated tries. A failed check clears both fields and leaves the
 * dialog open, while an attempt at the service closes it whether or not it succeeded. The
 * signed-in user's record in gAppData supplies the current password and takes the new one after a
 * success.
 */
#include "app/setpassworddialog.h"

#include "app/gappdata.h"
#include "app/userdata.h"
#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "service/dataserviceclient.h"
#include "service/xservicecall.h"

#include "ui_SetPasswordDialog.h"

namespace {
const QString kTitle = QStringLiteral("Quillmere Explorer");
} // namespace

SetPasswordDialog::SetPasswordDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), ui(new Ui::SetPasswordDialog)
{
    ui->setupUi(this);
    connect(ui->buttonOk, &QPushButton::clicked, this, &SetPasswordDialog::OK_Clicked);
    connect(ui->buttonCancel, &QPushButton::clicked, this, &SetPasswordDialog::reject);
}

// Defined where ui_SetPasswordDialog.h is included, because unique_ptr needs the complete form
// type to delete it.
SetPasswordDialog::~SetPasswordDialog() = default;

void SetPasswordDialog::languageChange()
{
    ui->retranslateUi(this);
}

void SetPasswordDialog::Refuse(const QString& text)
{
    XMessageSink::Show(XMessageSink::Warning, text, kTitle);
    ui->lePassword1->clear();
    ui->lePassword2->clear();
}

void SetPasswordDialog::OK_Clicked()
{
    const QString first = ui->lePassword1->text();
    const QString second = ui->lePassword2->text();
    if (first != second) {
        Refuse(QStringLiteral("Passwords do not match. Please reenter your new password."));
        return;
    }
    if (first.contains(QLatin1Char(' '))) {
        Refuse(QStringLiteral("Blank characters are not allowed. Please type the passwords again."));
        return;
    }
    // Five characters such as "abcde" are refused; six pass.
    if (first.size() < 6) {
        Refuse(QStringLiteral("A password must contain at least six characters. Please reenter your new password."));
        return;
    }

    UserData& user = *gAppData->userData;
    const QString newPassword = first.simplified();
    // Five fields joined by tabs: service user, service password, user name, current password, new
    // password. Built before user.password is overwritten below, since the service needs the old
    // one here.
    const QString content = QString::fromLatin1(gAppData->serviceUserName) + QLatin1Char('\t')
                            + QString::fromLatin1(gAppData->servicePassword) + QLatin1Char('\t') + user.userName
                            + QLatin1Char('\t') + user.password + QLatin1Char('\t') + newPassword;
    const QByteArray bytes = XUtility::ScrambledContent(content);

    XServiceCall call;
    const bool changed = call.Run([&](int) {
        bool result = false;
        const DataServiceClient::Outcome outcome = call.Client()->SetAllPassword(bytes, &result);
        // A call that was answered but reports false counts as a failed try and is repeated.
        if (outcome == DataServiceClient::Outcome::Ok)
            return result ? XRetryPolicy::Done : XRetryPolicy::TryAgain;
        // After a lost reply the change may have been made under the old
        // password; sending it again with that password would fail.
        return XServiceCall::WriteFailure(outcome);
    });
    if (changed) {
        // The project dialog and document checks sign in with this password.
        user.password = newPassword;
        XMessageSink::Show(XMessageSink::Information, QStringLiteral("Your password has been changed."), kTitle);
    } else {
        XMessageSink::Show(XMessageSink::Warning,
                           QStringLiteral("Failed to change the password on the server. Please try it later."),
                           kTitle);
    }
    accept();
}
