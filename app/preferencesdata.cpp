/*
 * Reads and writes one user's display preferences as SQL statements sent to the data service, and
 * holds the values in a single global record. Loading fills the members from the user's row or,
 * when no usable row comes back, deletes what is there and inserts a row built from the members.
 * Saving updates the row in place, so it counts on an earlier load or insert having made one. Both
 * paths end by looking up the display names of the two chosen standards. The statements pass
 * through three small helpers that prefer the callbacks in the record.
 */
#include "app/preferencesdata.h"

#include "service/xutility_service.h"

PreferencesData gPreferencesData;

namespace {
// Numbers enter the statements through this function; its wide parameter takes int and qint32
// without loss.
QString Number(qint64 value)
{
    return XUtility::IntegerLiteral(value);
}
} // namespace

PreferencesData::PreferencesData() = default;

PreferencesData::~PreferencesData() = default;

QString PreferencesData::StringValue(const QString& text) const
{
    // The callback is tested at each call, so each of the three can be set on its own and takes
    // effect with the next statement.
    return sql.stringValue ? sql.stringValue(text) : XUtility::GetStringValue(text);
}

QStringList PreferencesData::Content(const QString& text, int nValues) const
{
    return sql.content ? sql.content(text, nValues) : XUtility::GetContent(text, nValues, true);
}

int PreferencesData::ExecuteNonQuery(const QString& text) const
{
    return sql.executeNonQuery ? sql.executeNonQuery(text) : XUtility::ExecuteNonQuery(text);
}

void PreferencesData::UpdateUnitSystem(int unitSystemID, int userID) const
{
    ExecuteNonQuery(QStringLiteral("Update [User] set UnitSystemID = %1 where userid = %2")
                        .arg(Number(unitSystemID), Number(userID)));
}

void PreferencesData::Load(int userID)
{
    bool ok = false;
    // The unit system sits in another table, so it needs its own query before the row of 18
    // columns is read.
    UnitSystemID = StringValue(QStringLiteral("select UnitSystemID from [user] where userid = ") + Number(userID))
                       .trimmed()
                       .toInt(&ok);
    // Empty or non-numeric text leaves ok false and the member at 0. Any id but 1 or 2 becomes 1
    // and is written back, so a stored 3 turns into 1 both here and in the table.
    if (!ok || (UnitSystemID != 1 && UnitSystemID != 2)) {
        UnitSystemID = 1;
        UpdateUnitSystem(UnitSystemID, userID);
    }

    const QStringList rows = Content(
        QStringLiteral("select GWLSymbolID, GWQSymbolID, TimeSeriesSymbolID, WESymbolID, SFSymbolID, EFSymbolID, "
                       "SWQSymbolID, ")
            + QStringLiteral("GWLSymbolSizeID, GWQSymbolSizeID, TimeSeriesSymbolSizeID, WESymbolSizeID, "
                             "SFSymbolSizeID, EFSymbolSizeID, SWQSymbolSizeID, WQStandardID, SoilStandardID, "
                             "NonDetectOption, MapCacheLimit ")
            + QStringLiteral("from QMXPreferences where UserID = ") + Number(userID),
        18);

    // A NULL column comes back as empty text and drops out of the split, so
    // such a row is rewritten with the values held now.
    QStringList values;
    // No row, or more than one, leaves the list empty and so leads to the rewrite below.
    if (rows.size() == 1)
        values = rows.first().split(QLatin1Char('\t'), Qt::SkipEmptyParts);
    // The count must be exact because fields are matched by position: one dropped NULL gives 17
    // fields and would shift those after it into the wrong members.
    if (values.size() == 18) {
        // This order must follow the select list, not the declarations: TimeSeriesSymbolID is
        // third here but last among the symbol ids in the class.
        qint32* const targets[18] = {
            &GWLSymbolID,     &GWQSymbolID,     &TimeSeriesSymbolID,     &WESymbolID,     &SFSymbolID,
            &EFSymbolID,      &SWQSymbolID,     &GWLSymbolSizeID,        &GWQSymbolSizeID,
            &TimeSeriesSymbolSizeID, &WESymbolSizeID, &SFSymbolSizeID,   &EFSymbolSizeID, &SWQSymbolSizeID,
            &WQStandardID,    &SoilStandardID,  &NonDetectOption,        &MapCacheLimit};
        for (int i = 0; i < 18; ++i)
            *targets[i] = values[i].trimmed().toInt();
        LookUpSoilStandardName();
        LookUpWaterQualityStandardName();
        return;
    }

    // Deleting first keeps an incomplete row or duplicates from remaining beside the new one.
    ExecuteNonQuery(QStringLiteral("delete from QMXPreferences where UserID = ") + Number(userID));
    Insert(userID);
}

void PreferencesData::Insert(int userID)
{
    // Same order as the column list below, which has UserID in front.
    const qint32 values[] = {GWLSymbolID,     GWQSymbolID,     TimeSeriesSymbolID, WESymbolID,
                             SFSymbolID,      EFSymbolID,      SWQSymbolID,        GWLSymbolSizeID,
                             GWQSymbolSizeID, TimeSeriesSymbolSizeID, WESymbolSizeID, SFSymbolSizeID,
                             EFSymbolSizeID,  SWQSymbolSizeID, WQStandardID,       SoilStandardID,
                             NonDetectOption, MapCacheLimit};
    QString text = QStringLiteral("Insert into QMXPreferences (UserID, GWLSymbolID, GWQSymbolID, TimeSeriesSymbolID, "
                                  "WESymbolID, SFSymbolID, EFSymbolID, SWQSymbolID, ")
                   + QStringLiteral("GWLSymbolSizeID, GWQSymbolSizeID, TimeSeriesSymbolSizeID, WESymbolSizeID, "
                                    "SFSymbolSizeID, EFSymbolSizeID, SWQSymbolSizeID, WQStandardID, "
                                    "SoilStandardID, NonDetectOption, MapCacheLimit) ")
                   + QStringLiteral("VALUES(") + Number(userID);
    // UserID is already in the text, so each value brings its own leading comma; user 7 with the
    // default values starts as VALUES(7,0,1,0.
    for (qint32 value : values)
        text += QLatin1Char(',') + Number(value);
    text += QLatin1Char(')');
    ExecuteNonQuery(text);
    LookUpWaterQualityStandardName();
    LookUpSoilStandardName();
}

void PreferencesData::Update(int userID)
{
    UpdateUnitSystem(UnitSystemID, userID);
    // Only the first prefix lacks a comma, so plain joining gives "GWLSymbolID = 0,GWQSymbolID =
    // 1" and so on; an added column belongs after the first entry.
    const struct
    {
        const char* prefix;
        qint32 value;
    } columns[] = {{"GWLSymbolID = ", GWLSymbolID},
                   {",GWQSymbolID = ", GWQSymbolID},
                   {",TimeSeriesSymbolID = ", TimeSeriesSymbolID},
                   {",WESymbolID = ", WESymbolID},
                   {",SFSymbolID = ", SFSymbolID},
                   {",EFSymbolID = ", EFSymbolID},
                   {",SWQSymbolID = ", SWQSymbolID},
                   {",GWLSymbolSizeID = ", GWLSymbolSizeID},
                   {",GWQSymbolSizeID = ", GWQSymbolSizeID},
                   {",TimeSeriesSymbolSizeID = ", TimeSeriesSymbolSizeID},
                   {",WESymbolSizeID = ", WESymbolSizeID},
                   {",SFSymbolSizeID = ", SFSymbolSizeID},
                   {",EFSymbolSizeID = ", EFSymbolSizeID},
                   {",SWQSymbolSizeID = ", SWQSymbolSizeID},
                   {",WQStandardID = ", WQStandardID},
                   {",SoilStandardID = ", SoilStandardID},
                   {",NonDetectOption = ", NonDetectOption},
                   {",MapCacheLimit = ", MapCacheLimit}};
    QString text = QStringLiteral("Update QMXPreferences set ");
    for (const auto& column : columns)
        text += QLatin1String(column.prefix) + Number(column.value);
    text += QStringLiteral(" where UserID = ") + Number(userID);
    ExecuteNonQuery(text);
    LookUpWaterQualityStandardName();
    LookUpSoilStandardName();
}

void PreferencesData::LookUpWaterQualityStandardName()
{
    WQStandardName = StringValue(QStringLiteral("select Name from WQStandard where WQStandardID = %1 and MatrixID = %2")
                                     .arg(Number(WQStandardID), Number(1)))
                         .trimmed();
    // No matching standard, or one with a blank name, shows as MCL while the id stays as it was.
    if (WQStandardName.isEmpty())
        WQStandardName = QStringLiteral("MCL");
}

void PreferencesData::LookUpSoilStandardName()
{
    // Both kinds of standard share one table; MatrixID 3 picks the soil ones and 1 the water ones.
    SoilStandardName = StringValue(QStringLiteral("select Name from WQStandard where WQStandardID = %1 and MatrixID = %2")
                                       .arg(Number(SoilStandardID), Number(3)))
                           .trimmed();
    if (SoilStandardName.isEmpty())
        SoilStandardName = QStringLiteral("N/A");
}
