# Finds every library the program is built on, as Debian 12 packages. A missing
# one stops the configure step with the name of the package that provides it.
include(FindPkgConfig)

function(qmx_missing what package)
  message(FATAL_ERROR "${what} was not found. Install the Debian package '${package}' "
                      "(or run scripts/install-deps.sh).")
endfunction()

macro(qmx_find_cmake name package)
  find_package(${name} ${ARGN} QUIET)
  if(NOT ${name}_FOUND)
    qmx_missing(${name} ${package})
  endif()
endmacro()

macro(qmx_find_pkg var module package)
  if(NOT PKG_CONFIG_FOUND)
    qmx_missing(pkg-config pkg-config)
  endif()
  pkg_check_modules(${var} QUIET IMPORTED_TARGET ${module})
  if(NOT ${var}_FOUND)
    qmx_missing(${module} ${package})
  endif()
endmacro()

find_package(Qt5 5.15 QUIET COMPONENTS Core Gui Widgets Network Xml Svg PrintSupport OpenGL Test)
if(NOT Qt5_FOUND)
  qmx_missing("Qt 5.15 (Core Gui Widgets Network Xml Svg PrintSupport OpenGL Test)" "qtbase5-dev libqt5svg5-dev libqt5opengl5-dev")
endif()
# Qt Test's package compiles the build folder into every program that links it
# (QT_TESTCASE_BUILDDIR, for QFINDTESTDATA, which our tests do not use; they
# find their folders at run time): a path of this machine in each test object,
# which the compiler cache could serve to no clone in another folder.
get_target_property(_qmx_test_definitions Qt5::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER _qmx_test_definitions EXCLUDE REGEX "^QT_TESTCASE_BUILDDIR=")
set_target_properties(Qt5::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${_qmx_test_definitions}")

# moc through a cache of our own, beside the compiler cache and like it: a
# fresh clone otherwise runs moc on every source again, which is most of a
# build whose compiles all come from the compiler cache (cmake/qmx-moc-cache.py).
find_program(QMX_PYTHON3 python3 HINTS /usr/bin)
get_target_property(QMX_REAL_MOC Qt5::moc IMPORTED_LOCATION)
if(CCACHE_PROGRAM AND QMX_PYTHON3)
  execute_process(COMMAND ${CCACHE_PROGRAM} -k cache_dir OUTPUT_VARIABLE _qmx_ccache_dir
    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _qmx_ccache_rc)
  set(_qmx_moc ${QMX_REAL_MOC})
  if(_qmx_ccache_rc EQUAL 0 AND _qmx_ccache_dir AND _qmx_moc)
    set(_qmx_moc_wrapper ${CMAKE_BINARY_DIR}/qmx-moc)
    file(CONFIGURE OUTPUT ${_qmx_moc_wrapper} CONTENT
"#!/bin/sh
exec \"${QMX_PYTHON3}\" \"${PROJECT_SOURCE_DIR}/cmake/qmx-moc-cache.py\" \"${_qmx_moc}\" \"${PROJECT_SOURCE_DIR}\" \"${CMAKE_BINARY_DIR}\" \"${_qmx_ccache_dir}/qmx-moc\" \"$@\"
")
    file(CHMOD ${_qmx_moc_wrapper} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
      WORLD_READ WORLD_EXECUTE)
    set_target_properties(Qt5::moc PROPERTIES IMPORTED_LOCATION ${_qmx_moc_wrapper})
  endif()
endif()

# VTK 9's Debian build refers to VTK::mpi, which needs MPI found for C first.
find_package(MPI QUIET COMPONENTS C)
if(NOT MPI_FOUND)
  qmx_missing(MPI mpi-default-dev)
endif()
set(QMX_VTK_COMPONENTS
    CommonCore CommonDataModel CommonTransforms CommonColor FiltersCore FiltersGeneral
    FiltersSources FiltersGeometry FiltersModeling FiltersExtraction ImagingCore
    IOImage IOGeometry InteractionStyle InteractionWidgets RenderingCore
    RenderingLOD RenderingOpenGL2 RenderingAnnotation RenderingFreeType RenderingLabel
    RenderingContext2D RenderingContextOpenGL2 GUISupportQt)
find_package(VTK 9.1 QUIET COMPONENTS ${QMX_VTK_COMPONENTS})
if(NOT VTK_FOUND)
  qmx_missing("VTK 9.1 with its Qt widget" "libvtk9-dev libvtk9-qt-dev")
endif()

qmx_find_cmake(QCustomPlot libqcustomplot-dev)
qmx_find_cmake(GDAL libgdal-dev)
qmx_find_cmake(PROJ libproj-dev)
qmx_find_cmake(SQLite3 libsqlite3-dev)
qmx_find_cmake(ZLIB zlib1g-dev)
qmx_find_cmake(PNG libpng-dev)
qmx_find_cmake(OpenSSL libssl-dev)
qmx_find_cmake(QuaZip-Qt5 libquazip1-qt5-dev)

qmx_find_pkg(QWT Qt5Qwt6 libqwt-qt5-dev)
qmx_find_pkg(GEOTRANS geotranz libgeotranz3-dev)
qmx_find_pkg(GSOAP gsoap++ libgsoap-dev)
qmx_find_pkg(XLSXWRITER xlsxwriter libxlsxwriter-dev)
# libxlsxwriter packs its workbooks with the system minizip; the workbook
# rewriter reads and writes those packages with it too.
qmx_find_pkg(MINIZIP minizip libminizip-dev)
qmx_find_pkg(LIBDEFLATE libdeflate libdeflate-dev)
qmx_find_pkg(ISAL libisal libisal-dev)
qmx_find_pkg(CAIRO cairo libcairo2-dev)

find_program(QMX_SOAPCPP2 soapcpp2)
if(NOT QMX_SOAPCPP2)
  qmx_missing(soapcpp2 gsoap)
endif()
find_path(QMX_GSOAP_IMPORT_DIR stlvector.h PATHS /usr/share/gsoap/import NO_DEFAULT_PATH)
if(NOT QMX_GSOAP_IMPORT_DIR)
  qmx_missing("gSOAP import folder (stlvector.h)" gsoap)
endif()
find_path(QMX_GEOTRANS_DATA_DIR 3_param.dat PATHS /usr/share/geotranz/data NO_DEFAULT_PATH)
if(NOT QMX_GEOTRANS_DATA_DIR)
  qmx_missing("GEOTRANS datum tables" geotranz)
endif()

# GEOTRANS: its headers include one another by bare name, so the code that
# uses them needs each of its header folders on the include path.
file(GLOB_RECURSE _qmx_geotrans_headers /usr/include/geotranz/*.h)
set(QMX_GEOTRANS_INCLUDE_DIRS)
foreach(_h ${_qmx_geotrans_headers})
  get_filename_component(_d ${_h} DIRECTORY)
  list(APPEND QMX_GEOTRANS_INCLUDE_DIRS ${_d})
endforeach()
list(REMOVE_DUPLICATES QMX_GEOTRANS_INCLUDE_DIRS)

# Debian's libgeotranz 3.7 refers to a Web Mercator class that it does not
# contain (the program never selects that projection). Programs would refuse
# to link against it, so they accept undefined symbols inside shared
# libraries; our own libraries are linked with --no-undefined (QmxLayers), so a
# missing symbol of ours still fails the build.
string(APPEND CMAKE_EXE_LINKER_FLAGS " -Wl,--allow-shlib-undefined")

# VTK's module system wants to see the targets that use its factories.
# VTK names its generated header by its full path in a compile definition;
# the definition here names the file alone, found through the include path,
# so that no compiled command holds this build's folder and the compiler
# cache serves the objects to a clone in another folder.
function(qmx_vtk_autoinit target)
  vtk_module_autoinit(TARGETS ${target} MODULES ${VTK_LIBRARIES})
  get_target_property(definitions ${target} COMPILE_DEFINITIONS)
  string(REPLACE "\"${CMAKE_BINARY_DIR}/CMakeFiles/vtkModuleAutoInit_" "\"vtkModuleAutoInit_"
         definitions "${definitions}")
  set_target_properties(${target} PROPERTIES COMPILE_DEFINITIONS "${definitions}")
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/CMakeFiles)
endfunction()
