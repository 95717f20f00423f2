# GEOTRANS: its headers include one another by bare name, so the code that
# uses them needs each of its header folders on the include path.
file(GLOB_RECURSE _qmx_geotrans_headers /usr/include/geotranz/*.h)
set(_qmx_geotrans_dirs)
foreach(_h ${_qmx_geotrans_headers})
  get_filename_component(_d ${_h} DIRECTORY)
  list(APPEND _qmx_geotrans_dirs ${_d})
endforeach()
list(REMOVE_DUPLICATES _qmx_geotrans_dirs)
set_source_files_properties(${CMAKE_SOURCE_DIR}/data/xutility_coordinates.cpp
  PROPERTIES INCLUDE_DIRECTORIES "${_qmx_geotrans_dirs}")
# The tests compare against the engine directly.
set(QMX_GEOTRANS_INCLUDE_DIRS ${_qmx_geotrans_dirs})

# Debian's libgeotranz 3.7 refers to a Web Mercator class that it does not
# contain (the program never selects that projection). Executables would
# refuse to link against it, so they accept undefined symbols inside shared
# libraries; the core itself is linked with --no-undefined so that a missing
# symbol of our own still fails the build.
target_link_options(qmx_deps INTERFACE
  "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:LINKER:--allow-shlib-undefined>")
list(APPEND QMX_CORE_EXTRA_LIBS "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>:-Wl,--no-undefined>")
