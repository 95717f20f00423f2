# The SQL and run-time log helpers are tested against a stand-in service built
# on the generated server skeleton.
foreach(name tst_xutilityservicesql tst_xutilityruntimelog)
  set(QMX_TEST_LIBS_${name} qmx_soap_server)
  set(QMX_TEST_SOURCES_${name} ${CMAKE_CURRENT_SOURCE_DIR}/data/fakedataservice.cpp
                               ${CMAKE_CURRENT_SOURCE_DIR}/data/fakedataservice.h)
endforeach()
