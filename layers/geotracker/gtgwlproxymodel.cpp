/*
 * Gives the base proxy a table that pairs columns 0 to 8 with the kind of comparison each sorts
 * by, and adds no comparing code of its own.
 */
#include "layers/geotracker/gtgwlproxymodel.h"

GTGWLProxyModel::GTGWLProxyModel(QObject* parent)
    : GWColumnSortProxyModel(parent, {{0, Number},
                                      {1, Number},
                                      {2, Number},
                                      {5, Number},
                                      {6, Number},
                                      {7, Number},
                                      {8, Integer},
                                      {3, Base},
                                      {4, Base}})
{
}

GTGWLProxyModel::~GTGWLProxyModel() = default;
