#pragma once
// The project library: the reference files of the current project, narrowed
// by file type, provider, file name, description and the date they were
// added, at most "Max. Records:" of them; the chosen one is downloaded and
// opened with the desktop's program. The filters persist in the settings
// group "Dialogs/LibraryDialog" (no version prefix), written by Apply
// Filters and by automatic filtering only.

#include "layers/library/librarydialog_ui.h"
#include "map/xdialog.h"

#include <QDate>
#include <QString>

class LibraryModel;
class XLibraryProxyModel;

class LibraryDialog : public XDialog, public Ui::LibraryDialog
{
    Q_OBJECT
public:
    explicit LibraryDialog(QWidget* parent);
    ~LibraryDialog() override;

    // The filters the condition text is made from.
    struct Filters
    {
        bool name = false;
        QString namePattern;
        bool description = false;
        QString descriptionPattern;
        bool provider = false;
        QString providerPattern;
        bool after = false;
        QDate afterDate;
        bool before = false;
        QDate beforeDate;
    };
    // The extra conditions over the service's file alias rf: one clause per
    // ticked filter with a non-blank pattern (its literal quoted), the dates
    // as bounds that take in every file added on the days named, then every
    // "*" as "%".
    static QString ConditionText(const Filters& filters);
    Filters CurrentFilters() const;

    LibraryModel* Model() const { return m_model; }
    XLibraryProxyModel* Proxy() const { return m_proxy; }
    static QString SettingsGroup() { return QStringLiteral("Dialogs/LibraryDialog"); }

    virtual void LoadRecords();

protected slots:
    virtual void filterChanged();
    virtual void ApplyFiltersClicked();
    virtual void ResetFilterClicked();
    virtual void DownloadClicked();

public:
    virtual void SaveSettings();
    virtual void RestoreSettings();

private:
    QString m_group;
    bool m_constructed = false;
    LibraryModel* m_model = nullptr;
    XLibraryProxyModel* m_proxy = nullptr;
};
