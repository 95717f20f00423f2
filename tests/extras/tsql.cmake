# The T-SQL bridge's tests link its library.
set(QMX_TEST_LIBS_tst_tsqlbridge qmx_tsql)
set(QMX_TEST_LIBS_tst_tsqlcorpus qmx_tsql)
set(QMX_TEST_SOURCES_tst_tsqlbridge ${CMAKE_CURRENT_SOURCE_DIR}/dataservice/tsqldemo.cpp)
set(QMX_TEST_SOURCES_tst_tsqlcorpus ${CMAKE_CURRENT_SOURCE_DIR}/dataservice/tsqldemo.cpp)
set(QMX_TEST_LIBS_tst_tsqlserverrules qmx_tsql)
