#pragma once
// A modal progress dialog as the service-side helpers (downloads, the
// reference-file list) use it. The widget side installs the factory; without
// one (no GUI, a worker thread) no dialog is made and the work goes on.

#include <QString>

#include <functional>
#include <memory>

class QObject;

class XProgressDialog
{
public:
    struct Options
    {
        QObject* parent = nullptr; // a widget, or null
        QString title;
        QString label;
        int maximum = 0;
        bool cancelButton = true;
        int fixedWidth = 0;        // 0: the dialog's own width
        int minimumDurationMs = 0; // shown only when the work lasts longer
    };
    using Factory = std::function<std::unique_ptr<XProgressDialog>(const Options& options)>;

    virtual ~XProgressDialog();
    virtual void SetLabel(const QString& text) = 0;
    virtual void SetValue(int value) = 0;
    virtual bool WasCanceled() const = 0;
    virtual void Hide() = 0;

    // A dialog from the installed factory, or null (none installed, or not
    // on the application's thread).
    static std::unique_ptr<XProgressDialog> Make(const Options& options);
    // Installs a factory (null removes it) and returns the previous one.
    static Factory SetFactory(Factory factory);
};
