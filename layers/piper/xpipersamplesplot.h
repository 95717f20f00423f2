#pragma once
// The Piper diagram of one site's samples, one symbol per sample: the rows
// of the dialog's sample table (model row i is control-table row i), drawn
// when the row's "On" cell is set, in the row's colour and symbol, the
// highlighted rows again on top; a title naming the site; the legend from
// the collection's per-sample symbol map; and the read-out of the nearest
// switched-on sample while a button is held (its sample id reported on
// release). A row the control table lacks is neither drawn nor picked.

#include "charts/pipersymbol.h"
#include "layers/piper/xpiperplotwidget.h"

#include <QMap>
#include <QPointer>

#include <functional>

#include "layers/groundwater/gwpipermodel.h"
#include <QTableWidget>

class XPiperSamplesPlot : public XPiperPlotWidget
{
    Q_OBJECT
public:
    // The collection's side, as the dialog's kind reaches it.
    struct Owner
    {
        std::function<const PiperOptions*()> options;
        std::function<QMap<QString, PiperSymbol>*()> symbols;
        // The samples the dialog holds for the site, of all dates.
        std::function<int(const QString&)> sampleCount;
        // The title lines under "... ID = <id>" (the wells' alias line).
        std::function<QString(const QString&)> secondTitleLine;
        // The title in place of "<site word> ID = <id>"; empty: none.
        std::function<QString(const QString&)> title;
    };

    // siteWord "Well" or "Station"; needsTable: nothing is drawn without
    // control-table rows (the wells' plot).
    XPiperSamplesPlot(QWidget* parent, const QString& siteWord, bool needsTable, const Owner& owner);
    ~XPiperSamplesPlot() override;

    void SetModel(GWPiperModel* model) { m_model = model; }
    void SetControlTable(QTableWidget* table) { m_table = table; }
    void SetSiteId(const QString& id) { m_siteId = id; }
    QString SiteId() const { return m_siteId; }

    void DrawFrame(QPainter* painter) override;
    void DrawSamples(QPainter* painter) override;
    void DrawSample(QPainter* painter, int row, const QColor& fill, const QColor& outline, int symbol,
                    int outlineWidth);
    void DrawLegend(QPainter* painter) override;
    void DrawReadOut(QPainter* painter) override;

protected:
    const PiperOptions& Options() const override;

private:
    bool HasRows() const;
    // The row's cells; false when the control table has no such row.
    bool RowOn(int row) const;
    bool RowHighlighted(int row) const;
    int RowSymbol(int row) const;
    QColor RowColor(int row) const;
    QString SampleIdOf(int row) const;
    double Value(int row, int column) const;

    QString m_siteWord;
    bool m_needsTable;
    Owner m_owner;
    QPointer<GWPiperModel> m_model;
    QPointer<QTableWidget> m_table;
    QString m_siteId;
};
