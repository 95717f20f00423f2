#pragma once
// The shape of the single-site Piper dialogs: one control-table row per
// sample of the current time period (on, highlight, colour, symbol, sample
// id, date, comments), the settings kept in the collection's per-sample
// symbol map and the site's colour-ramp index in its record, so both come
// back with the document. A click in the diagram selects its sample's row;
// a pick on the map switches the site. No timer, no sort, no ready flag.
//
// Opened with no picked site the dialog is not built; it builds itself on
// the first site picked and does nothing before.

#include "charts/pipersymbol.h"
#include "layers/piper/xpiperdialogframe.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class DBPiperDiagramData;
class PiperOptions;
class PiperSiteRecords;
class PiperWorkbookVariant;
class XPiperSamplesPlot;

class XPiperSamplesDialog : public XPiperDialogFrame
{
    Q_OBJECT
public:
    enum Column { OnColumn = 0, HighlightColumn = 1, ColorColumn = 2, SymbolColumn = 3, SampleIdColumn = 4,
                  DateColumn = 5, CommentsColumn = 6 };

    struct Kind
    {
        Frame frame;
        int ignoredCallerId = 0;
        int commentsWidth = 80;
        // Whether the Symbol header offers its chooser.
        bool symbolHeader = true;
        // The header whose click colours every row (the map layer's: the
        // Sample ID header).
        int colorHeader = ColorColumn;
        // Whether the label names a site whose samples cannot be fetched.
        bool labelWithoutSamples = false;
    };

    ~XPiperSamplesDialog() override;

    // The symbol names of the control table, index 0 to 7.
    static QStringList SymbolNames();

    XPiperSamplesPlot* Plot() const { return m_plot; }
    QString CurrentSiteId() const { return m_currentSiteId; }
    QString ShownSiteId() const { return m_shownSiteId; }

    // A pick announced by the collection.
    void SitePicked(const QString& id, int callerId);
    // Shows the site in the label and the data table.
    void SetSite(const QString& id, bool force);

public slots:
    void PopulateControlTable(QString id);
    void ControlTableValueChanged(int row, int column);
    void ControlTableHeaderClicked(int section);
    bool SetCurrentRowOnControlTable(QString SampleID);
    void ColorRampComboBoxClicked(int i);
    void Options_Clicked();
    virtual void Export_Clicked();
    void RepaintDiagram();

protected:
    XPiperSamplesDialog(QWidget* parent, Qt::WindowFlags flags, const Kind& kind,
                        std::unique_ptr<PiperSiteRecords> records);

    void Initialize(const QString& pickedId) override;

    // The data table's label of a site.
    virtual QString LabelText(const QString& id) const;
    virtual XPiperSamplesPlot* MakePlot(QWidget* parent) = 0;
    // The workbook's rules for this dialog.
    virtual PiperWorkbookVariant ExportVariant() const = 0;
    QImage PlotImage() override;

private:
    void FillRow(int row, const QString& sampleId, double milliseconds, const PiperSymbol& symbol);
    QString RowSampleId(int row) const;
    void SetRowColor(int row, const QColor& color);

    Kind m_kind;
    QString m_currentSiteId;
    QString m_shownSiteId;
    XPiperSamplesPlot* m_plot = nullptr;
    QStringList m_symbolNames;
};
