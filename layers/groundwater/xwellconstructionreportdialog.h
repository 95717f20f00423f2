#pragma once
// "Export Well Data": the construction data of a well collection's wells in
// two sheets, "Wells" (one row per well, with the level chosen for the
// current time period) and "Perforation_Details" (one row per perforated
// interval), lengths in the user's unit system.

#include "layers/groundwater/xgwreportdialog.h"

#include <initializer_list>

class XWellConstructionReportDialog : public XGWReportDialog
{
    Q_OBJECT
public:
    XWellConstructionReportDialog(QWidget* parent, Qt::WindowFlags flags);
    ~XWellConstructionReportDialog() override;

    // The wells to report: selected and shown, or with the box unchecked
    // every shown well; in the well map's order.
    QList<const WellData*> ReportedWells() const;

public slots:
    void initialize() override;

protected:
    // Refuses an empty choice and fetches the wells' perforations.
    bool PrepareExport(const QString& fileName) override;
    void WriteSheets(Spreadsheet::Book* book, const Formats& formats, QStringList* unconverted,
                     const std::function<void(int)>& advance) override;
    void StoreOptions() override;
    WellReportData& ReportOptions(ZStationData& data) const override;

private:
    void WriteWells(Spreadsheet::Book* book, const QList<const WellData*>& wells, const Formats& formats,
                    QStringList* unconverted);
    void WritePerforations(Spreadsheet::Book* book, const Formats& formats,
                           const std::function<void(int)>& advance);
    // "Well ID", the one or two id columns and "Well Name", "Owner",
    // "Status" of a well, from column 0; the next column.
    int WriteIdentity(Spreadsheet::Sheet* sheet, int row, const WellData& well, const QString& missingAgency,
                      bool statusBlank);
    QStringList IdentityTitles() const;
    // A sheet of that name with its column widths (the identity columns 18,
    // the others up to lastColumn, one more for organisation 14, 14) and its
    // header row: the identity titles, "Latitude", "Longitude", the length
    // titles with the user's unit, then the further titles; null when the
    // book refuses the sheet.
    Spreadsheet::Sheet* AddWellSheet(Spreadsheet::Book* book, const QString& name, int lastColumn,
                                     std::initializer_list<const char*> lengthTitles,
                                     const QStringList& furtherTitles, const Formats& formats);

    QCheckBox* cbExportSelectedWellsOnly = nullptr;
};
