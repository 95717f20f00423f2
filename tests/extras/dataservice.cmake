# The data service's store is tested in-process against its own library.
set(QMX_TEST_LIBS_tst_dsstore qmx_dataservice SQLite::SQLite3)
