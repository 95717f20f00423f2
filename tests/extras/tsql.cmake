# The T-SQL bridge's tests link its library.
set(QMX_TEST_LIBS_tst_tsqlbridge qmx_tsql)
set(QMX_TEST_LIBS_tst_tsqlcorpus qmx_tsql)
