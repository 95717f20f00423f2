#include "qmxtest.h"
class T : public QObject { Q_OBJECT private slots: void placeholder() { QVERIFY(true); } };
QMX_TEST_MAIN(T)
#include "tst_xdataviewerdialog.moc"
