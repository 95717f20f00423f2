#include "service/xprogressdialog.h"

#include <QCoreApplication>
#include <QThread>

namespace {
XProgressDialog::Factory& InstalledFactory()
{
    static XProgressDialog::Factory factory;
    return factory;
}
} // namespace

XProgressDialog::~XProgressDialog() = default;

std::unique_ptr<XProgressDialog> XProgressDialog::Make(const Options& options)
{
    const QCoreApplication* app = QCoreApplication::instance();
    // Widgets live on the application's thread only.
    if (!app || QThread::currentThread() != app->thread() || !InstalledFactory())
        return nullptr;
    return InstalledFactory()(options);
}

XProgressDialog::Factory XProgressDialog::SetFactory(Factory factory)
{
    Factory previous = std::move(InstalledFactory());
    InstalledFactory() = std::move(factory);
    return previous;
}
