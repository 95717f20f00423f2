# The application state's database list is tested against a stand-in service
# built on the generated server skeleton; the preferences also go through the
# stand-in of the SQL helpers' tests.
set(QMX_TEST_LIBS_tst_gappdata qmx_soap_server)
set(QMX_TEST_LIBS_tst_preferencesdata qmx_soap_server)
set(QMX_TEST_SOURCES_tst_preferencesdata ${CMAKE_CURRENT_SOURCE_DIR}/data/fakedataservice.cpp
                                         ${CMAKE_CURRENT_SOURCE_DIR}/data/fakedataservice.h)
