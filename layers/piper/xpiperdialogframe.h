#pragma once
// The frame every collection Piper dialog stands in: on the left a
// "Settings" page with the control table, on the right the "Piper Diagram"
// and "Data" pages (the diagram and the current site's samples), the colour
// ramp list above, the buttons below; the cells of the control table, the
// options dialog, printing, saving the image, closing, and the window
// geometry kept in the settings file ("x", "y", "width", "height", "sp0",
// restored only when all five are there). The multi-site and the per-sample
// dialogs fill it in.

#include "charts/xpiperviewerdialog.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class DBPiperDiagramData;
class PiperWorkbookSite;
class PiperWorkbookVariant;
class GWPiperModel;
class GWPiperProxyModel;
class PiperOptions;
class PiperSiteRecords;
class QLabel;
class QSplitter;
class QTableWidgetItem;
class XColorPicker;
class XPiperPlotWidget;
class XTableView;
class XTableWidget;
class XTabWidget;

class XPiperDialogFrame : public XPiperViewerDialog
{
    Q_OBJECT
public:
    struct Frame
    {
        QString siteWord;      // "Well", "Station"
        QString geometryGroup; // "XMwPiperDiagramDialogGeometry"
        QString printName;     // "MwPiperDiagram"
        QString rampToolTip;   // "Assign colors to selected wells."
        QList<int> splitterSizes;
    };

    ~XPiperDialogFrame() override;

    // The eight symbol names, index 0 to 7; the multi-site dialogs' list
    // spells code 6 "Fiiled Triangle", as their stored choices show it.
    static QStringList SymbolNamesOf(bool multiSite);

    bool IsBuilt() const { return m_built; }
    XTableWidget* ControlTable() const { return m_controlTable; }
    GWPiperModel* DataModel() const { return m_dataModel; }
    QLabel* SiteLabel() const { return m_siteLabel; }
    // The samples fetched for a site so far (never fetching); none without
    // records.
    virtual const DBPiperDiagramData* KeptPiperData(const QString& id) const;
    // The same asked by a widget inside such a dialog; null outside one.
    static const DBPiperDiagramData* KeptSamplesOf(const QWidget* widget, const QString& id);

    // Shows the wait cursor unless it is already shown; restores what it set.
    class WaitCursor
    {
    public:
        WaitCursor();
        ~WaitCursor();
        WaitCursor(const WaitCursor&) = delete;
        WaitCursor& operator=(const WaitCursor&) = delete;

    private:
        bool m_set = false;
    };

    // Where "&Export Data" asks for its file ("Save File", the two workbook
    // filters) and how it opens the written file; replaceable for tests.
    static std::function<QString(QWidget* parent)>& ExportFileChooser();
    static std::function<void(const QUrl& file)>& ExportFileOpener();

public slots:
    void Save_Clicked();
    void Print_Clicked();
    void OK_Clicked();

signals:
    void dialogClosed();

protected:
    XPiperDialogFrame(QWidget* parent, Qt::WindowFlags flags, const Frame& frame);
    // records: where the dialog's sites, their records and samples are.
    XPiperDialogFrame(QWidget* parent, Qt::WindowFlags flags, const Frame& frame,
                      std::unique_ptr<PiperSiteRecords> records);

    PiperSiteRecords& Records() const { return *m_records; }
    // The site picked on the map, empty without one.
    static QString MapPick();

    // Builds splitter, pages, control table and data table; returns the
    // "Piper Diagram" page, for the plot.
    QWidget* BuildFrame();
    // Item 0 "Random", then the 58 ramps; index selected.
    void FillColorRampComboBox(int index);
    // Headers (icons on the two check columns), widths, the symbol
    // delegate, the item delegate, edit triggers, selection and style.
    void SetUpControlTable(const QStringList& headers, const QList<int>& widths, const QStringList& symbolNames);
    // Widens a control-table column whose header text it would cut off.
    void WidenToHeader(int column);
    // Wires the plot and the buttons; the plot's release goes to slot.
    void ConnectFrame(XPiperPlotWidget* plot, const char* releaseSlot);

    // Control-table cells.
    static QTableWidgetItem* CheckCell(int value);
    static QTableWidgetItem* SymbolCell(int value);
    static QTableWidgetItem* ReadOnlyCell(const QString& text);
    XColorPicker* PickerCell(int row, int column, const QColor& color);
    QColor PickerColor(int row, int column) const;
    // Whether the row's cell in the id column is selected.
    bool CellSelected(int row, int column) const;
    // The rows a ramp or random colours go to: the rows whose id cell is
    // selected when there are two or more, else every row.
    QList<int> RampRows(int idColumn) const;
    // The chosen ramp's colours over those rows (setColor takes each row's)
    // and the document modified.
    void ApplyRamp(int ramp, int idColumn, const std::function<void(int row, const QColor& color)>& setColor);
    // Where an edit of a control-table row goes: the first four columns of
    // every control table are on, highlight, colour and symbol.
    struct RowStore
    {
        std::function<void(int row, bool on, int value)> flag; // on (else highlight)
        std::function<void(int row, const QColor& color)> color;
        std::function<void(int row, int value)> symbol;
        std::function<void(int row, const QString& text)> comments;
    };
    // Applies the edit of cell (row, column) to its row and, when the row's
    // selectColumn cell is selected, to every other selected row (their
    // check and symbol cells shown anew; comments stay the row's own);
    // false for a column that holds no setting.
    bool ApplyCellEdit(int row, int column, int selectColumn, int commentsColumn, const RowStore& store);
    // The colour of position k of n on the chosen ramp ("Random": a random
    // standard colour).
    QColor RampOrRandomColor(int index, int k, int n);
    // The options dialog on the options, its style row hidden and the two
    // legend switches relabelled when labels are given; true when accepted.
    bool EditOptions(PiperOptions* options, const QString& idLabel, const QString& nameLabel);

    // The workbook frame: the file, the book by its suffix, the sheets, the
    // save, the file opened or the book's error shown; the book released
    // and the cursor restored on every path.
    void ExportWorkbook(const PiperWorkbookVariant& variant, const std::vector<PiperWorkbookSite>& sites);

    virtual QImage PlotImage() = 0;
    // Builds the window on its first site (nothing once built); the frame
    // alone builds nothing.
    virtual void Initialize(const QString& /*pickedId*/) {}
    // The start every map pick takes: false when the pick ends there (the
    // ignored caller, an empty id, the current site again). An unbuilt
    // window builds itself on the pick, which then ends there too.
    bool PickGoesOn(const QString& id, int callerId, int ignoredCallerId, const QString& currentId);
    // The owning collection becomes the current item.
    virtual void ActivateOwner();

    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void SaveSettings();
    void RestoreGeometry();
    static void SetModified();

    Frame m_frame;
    std::unique_ptr<PiperSiteRecords> m_records;
    XTableWidget* m_controlTable = nullptr;
    GWPiperModel* m_dataModel = nullptr;
    GWPiperProxyModel* m_proxyModel = nullptr;
    XTableView* m_dataView = nullptr;
    QLabel* m_siteLabel = nullptr;
    XTabWidget* m_leftTabs = nullptr;
    XTabWidget* m_rightTabs = nullptr;
    QSplitter* m_splitter = nullptr;
    bool m_built = false;
    bool m_closing = false;
};
