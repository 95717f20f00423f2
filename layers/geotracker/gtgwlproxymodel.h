#pragma once
// The order of the level viewer's data table: dates and lengths by their
// stored numbers (December before the next January), the tracking id as an
// integer, activity and datum as texts.
//
// Library quillmere_geotracker.

#include "layers/common/gwcolumnsortproxymodel.h"

class GTGWLProxyModel : public GWColumnSortProxyModel
{
    Q_OBJECT
public:
    explicit GTGWLProxyModel(QObject* parent = nullptr);
    ~GTGWLProxyModel() override;
};
