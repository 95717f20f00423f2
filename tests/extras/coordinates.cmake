# The coordinate tests check the closed-form map projection against the
# GEOTRANS engine itself, so they include its headers.
add_library(qmx_test_geotrans INTERFACE)
target_include_directories(qmx_test_geotrans INTERFACE ${QMX_GEOTRANS_INCLUDE_DIRS})
set(QMX_TEST_LIBS_tst_xutilitycoordinates qmx_test_geotrans)
