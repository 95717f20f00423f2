#pragma once
// The shape every multi-site Piper dialog shares: on the left a control
// table with one row per site (on, highlight, colour, symbol, id, optional
// alias, name, comments), on the right the diagram and a data table of the
// current site's samples. Edits go straight into the sites' records (and so
// into the document); the colour ramp, bulk edits of selected rows, header
// choosers and sorts, the debounced data-table refresh, picks to and from
// the map and the saved geometry are the same for wells and stations. A
// subclass gives the records of its kind of collection (PiperSiteRecords).
//
// Opened with no picked site the dialog is not built: it builds itself on
// the first pick it is told of, and until then every call from the
// collection does nothing (and answers false).

#include "layers/piper/piperrecordfields.h"
#include "layers/piper/xpiperdialogframe.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class DBPiperDiagramData;
class PiperOptions;
class PiperSiteRecords;
class PiperWorkbookSite;
class PiperWorkbookVariant;
class QTimer;
class XPiperSitesPlot;

class XPiperSitesDialog : public XPiperDialogFrame
{
    Q_OBJECT
public:
    enum Column { OnColumn = 0, HighlightColumn = 1, ColorColumn = 2, SymbolColumn = 3, IdColumn = 4 };

    // What differs between the kinds of dialog, besides the records.
    struct Kind
    {
        Frame frame;
        int callerId = 0;
        bool aliasColumn = false;
        int commentsWidth = 80;
        // The Symbol column's names, when they differ from SymbolNames().
        QStringList delegateNames;
        QString symbolChooserTitle = QStringLiteral("Select Symbol");
        // Whether adding a row sets the ready flag (the stations' dialog).
        bool addSetsReady = false;
        // Header tool tips by column.
        QMap<int, QString> headerToolTips;
        // Zoom To and Pan To without a current row; empty: "Select a
        // <site word> first!".
        QString selectFirstText;
        // The word of the options' "Show ... ID" and "Show ... Name"; empty:
        // the site word.
        QString optionsWord;
    };

    ~XPiperSitesDialog() override;

    // The symbol names of the control table, index 0 to 7, as written.
    static QStringList SymbolNames();

    bool IsReady() const { return m_ready; }
    XPiperSitesPlot* Plot() const { return m_plot; }
    QString CurrentRowSiteId() const { return m_currentRowSiteId; }
    QString ShownSiteId() const { return m_shownSiteId; }
    int CallerId() const { return m_kind.callerId; }
    // The columns of the name and the comments.
    int NameColumn() const { return m_kind.aliasColumn ? 6 : 5; }
    int CommentsColumn() const { return NameColumn() + 1; }
    int ColumnCount() const { return CommentsColumn() + 1; }
    // Whether some row's id cell holds the id.
    bool HasSiteRow(const QString& id) const;
    // The rows' ids in table order.
    QStringList RowIds() const;
    // How many sites' samples the dialog holds.
    int CachedSiteCount() const;

    // What the collection calls (see the class comment for an unbuilt one).
    bool AddSite(const QString& id);
    bool RemoveSite(QString id, bool dropData) override;
    bool RemoveSites(QStringList ids, bool dropData) override;
    bool SelectSiteRow(const QString& id);
    void SetCurrentSite(const QString& id, bool force);
    void UpdateAliasColumn();
    void SynchronizeSites();
    // A pick announced by the collection.
    void SitePicked(const QString& id, int callerId);

public slots:
    void PiperMouseReleased(QString id);
    void ColorRampComboBoxClicked(int i);
    void Options_Clicked();
    virtual void Export_Clicked();
    void Goto_Clicked();
    void Panto_Clicked();
    void ControlTableCurrentChanged(int row, int column, int previousRow, int previousColumn);
    void ControlTableValueChanged(int row, int column);
    void ControlTableHeaderClicked(int section);
    void ControlTableClicked(int row, int column);
    void UpdateDataTable();
    // What the collection's selection steps ask of an open diagram.
    void RepaintDiagram();
    void RepaintLabel();
    void ShowDiagram();
    void HideDiagram();
    void ClearCurrentWell();

protected:
    XPiperSitesDialog(QWidget* parent, Qt::WindowFlags flags, const Kind& kind,
                      std::unique_ptr<PiperSiteRecords> records);

    // Builds the window around the picked site; nothing when id is empty.
    void Initialize(const QString& pickedId) override;

    virtual XPiperSitesPlot* MakePlot(QWidget* parent) = 0;
    // Fetches the samples of the sites (once each); the map layer's dialog
    // shows its progress.
    virtual void LoadSites(const QStringList& ids);
    // The data table's label of a site.
    virtual QString SiteLabelText(const QString& id) const;
    // The workbook's rules for this dialog.
    virtual PiperWorkbookVariant ExportVariant() const = 0;
    // What a dialog adds to the sheet of the site of control-table row r
    // (the wells' cross-reference row of organisation 14).
    virtual void CompleteWorkbookSite(PiperWorkbookSite& /*site*/, int /*row*/) const {}
    QImage PlotImage() override;

private:
    void BuildControlTable();
    void PopulateControlTable();
    bool AddControlTableRow(const QString& id);
    bool FillControlTableRow(int row, const QString& id);
    void RemoveRow(const QString& id, bool dropData);
    void UpdateButtons();
    void ConnectTable(bool cellChanged, bool currentChanged);
    void DisconnectTable(bool cellChanged, bool currentChanged);
    void RenumberPickers();
    void SetRowColor(int row, const QColor& color);
    QString RowId(int row) const;
    int RowOf(const QString& id) const;
    void FlyToCurrentRow(bool zoom);

    Kind m_kind;
    QString m_currentRowSiteId;
    QString m_shownSiteId;
    XPiperSitesPlot* m_plot = nullptr;
    bool m_sortDescending[8] = {false, false, false, false, false, false, false, false};
    QTimer* m_updateTimer = nullptr;
    QStringList m_symbolNames;
    bool m_ready = false;
};
