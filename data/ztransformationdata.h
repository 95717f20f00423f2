#pragma once
// A transformation record that every data object carries. Nothing in the
// program interprets it; it is kept so that documents round-trip unchanged.

#include <QtGlobal>

class ZTransformationData
{
public:
    ZTransformationData();
    ZTransformationData(const ZTransformationData&) = default;
    ZTransformationData& operator=(const ZTransformationData&) = default;
    virtual ~ZTransformationData();

    double t1 = 0.0, t2 = 0.0, t3 = 0.0, t4 = 1.0, t5 = 0.0, t6 = 0.0, t7 = 0.0;
    double t8 = 0.0, t9 = 0.0, t10 = 0.0, t11 = 1.0, t12 = 0.0, t13 = 0.0, t14 = 0.0;
    qint32 integer = 0;
};
