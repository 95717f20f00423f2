#pragma once
// The shared part of the find-well and find-station tool windows: the user
// chooses what to search by (id, name, for wells also an alias source),
// picks a value from the sorted values of the sites that the checked
// collections show, and pans or zooms to it. Names and aliases are resolved
// to ids by the data service, restricted to the shown sites by a table of
// their ids sent with the query. The found site's collection becomes the
// current tree entry and the site its picked feature.

#include "app/sitecollections.h"
#include "map/xdialog.h"
#include "tree/xobjectlist.h"

#include <QSize>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

class FindSiteDialog : public XDialog
{
    Q_OBJECT
public:
    // What differs between the two kinds.
    struct Kind
    {
        QString objectName;
        QString title;
        QSize size;
        QString valueLabel;
        QString valueComboName;
        QStringList searchBy; // the id and name entries
        QString geometryGroup;
        XObjectList::FolderRow folder;
        SiteReader reader;
        // The table of shown ids: its declaration, one insert per id (%1),
        // and the name query that follows it (the quoted name appended).
        QString declareTable;
        QString insertId;
        QString nameQuery;
    };

    FindSiteDialog(const Kind& kind, QWidget* parent, Qt::WindowFlags flags);
    ~FindSiteDialog() override;

    QLabel* textLabel1_2_2 = nullptr;
    QComboBox* cbSearchBy = nullptr;
    QLabel* textLabel1_2 = nullptr;
    // cbWells or cbStations.
    QComboBox* valueList = nullptr;
    QPushButton* pbPanto = nullptr;
    QPushButton* pbZoomto = nullptr;
    QPushButton* pushButton = nullptr;

    // The sorted, distinct values of the shown sites for the search-by item.
    QStringList ListValues(int searchBy);
    // The id of the chosen value among the shown sites; empty when none.
    QString ResolveId(int searchBy, const QString& value);

signals:
    void closed();

public slots:
    void panto_clicked();
    void zoomto_clicked();
    virtual void initialize();
    void SearchByClicked(int index);
    void init() {}
    void accept() override;
    void saveSettings();
    void languageChange();

protected:
    void closeEvent(QCloseEvent* event) override;
    // The value list for the current search-by item.
    void SetupList();
    // Search-by items after the id and the name (the well-alias sources).
    virtual QStringList ExtraSearchBy() const { return {}; }
    // The alias of each site id for an extra search-by item; empty for none.
    virtual QMap<int, QString> Aliases(int searchBy) { Q_UNUSED(searchBy); return {}; }
    // The SQL that resolves an alias among the shown sites, after the table.
    virtual QString AliasQuery(int searchBy, const QString& alias) const
    {
        Q_UNUSED(searchBy);
        Q_UNUSED(alias);
        return QString();
    }
    // Where the found id goes in the application state.
    virtual void StoreFoundId(const QString& id) = 0;
    virtual int InitialSearchBy() const { return 0; }

private:
    void MoveTo(bool zoom);
    QString ShownIdTable(const QList<SiteCollection>& collections) const;

    Kind m_kind;
};

class FindWellDialog : public FindSiteDialog
{
    Q_OBJECT
public:
    FindWellDialog(QWidget* parent, Qt::WindowFlags flags);

    // The well-alias source id of a search-by item; empty when unknown.
    QString AliasSourceId(int searchBy) const;

public slots:
    void SetupWellList() { SetupList(); }

protected:
    QStringList ExtraSearchBy() const override;
    QMap<int, QString> Aliases(int searchBy) override;
    QString AliasQuery(int searchBy, const QString& alias) const override;
    void StoreFoundId(const QString& id) override;
    int InitialSearchBy() const override;
};

class FindStationDialog : public FindSiteDialog
{
    Q_OBJECT
public:
    FindStationDialog(QWidget* parent, Qt::WindowFlags flags);

public slots:
    void SetupStationList() { SetupList(); }

protected:
    void StoreFoundId(const QString& id) override;
};
