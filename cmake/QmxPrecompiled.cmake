# Precompiled headers. Most of a source's compile time goes into parsing the
# same standard library, Qt, Qwt, VTK and gSOAP headers again; each large
# library precompiles the ones it can reach once, and the test and benchmark
# programs share one set, precompiled for the tests' support library.
#
# Only system headers (<...>) go into these lists: the precompiled header then
# names no folder of this checkout, so the compiler cache (CCACHE_BASEDIR,
# CCACHE_SLOPPINESS=pch_defines,time_macros) serves it, and every object built
# on it, to a clone in another folder. CMake compiles the users with
# -Winvalid-pch, which our -Werror turns into a failed build: a precompiled
# header the compiler refuses is never silently parsed again for each source.
option(QMX_PRECOMPILED_HEADERS "Precompile the common system headers" ON)
# Libraries with fewer sources parse the headers fewer times than it takes
# to precompile them.
set(QMX_PCH_MIN_SOURCES 6)

set(QMX_PCH_STD
    <algorithm> <cmath> <cstring> <functional> <limits> <map> <memory> <set> <string>
    <unordered_map> <utility> <vector>)
set(QMX_PCH_QTCORE
    <QByteArray> <QCoreApplication> <QDataStream> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo>
    <QHash> <QList> <QMap> <QObject> <QPointer> <QRegularExpression> <QSet> <QSettings> <QString>
    <QStringList> <QTimer> <QVariant> <QVector>)
set(QMX_PCH_QTGUI <QColor> <QIcon> <QImage> <QPainter> <QPixmap>)
set(QMX_PCH_QTWIDGETS
    <QAction> <QApplication> <QCheckBox> <QComboBox> <QDateEdit> <QDialog> <QGridLayout>
    <QGroupBox> <QHBoxLayout> <QHeaderView> <QLabel> <QLineEdit> <QMenu> <QMessageBox>
    <QPushButton> <QSplitter> <QTableView> <QTableWidget> <QVBoxLayout> <QWidget>)
set(QMX_PCH_QWT
    <qwt_plot.h> <qwt_plot_curve.h> <qwt_plot_renderer.h> <qwt_plot_zoomer.h> <qwt_scale_draw.h>
    <qwt_symbol.h> <qwt_text.h>)
set(QMX_PCH_VTK
    <vtkActor.h> <vtkCamera.h> <vtkCellArray.h> <vtkNew.h> <vtkPoints.h> <vtkPolyData.h>
    <vtkProperty.h> <vtkRenderWindow.h> <vtkRenderer.h> <vtkSmartPointer.h>)
set(QMX_PCH_SOAP <stdsoap2.h> <soapH.h>)
set(QMX_PCH_TEST <QSignalSpy> <QTemporaryDir> <QtTest>)

# Every target whose headers the target's sources can include: what it links
# itself, then what those pass on to their users, through the whole chain.
function(_qmx_usage_closure target out)
  get_target_property(queue ${target} LINK_LIBRARIES)
  if(NOT queue)
    set(queue "")
  endif()
  set(seen "")
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen OR current MATCHES "^\\$<" OR current MATCHES "^-")
      continue()
    endif()
    list(APPEND seen ${current})
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      list(APPEND queue ${aliased})
    endif()
    get_target_property(libs ${current} INTERFACE_LINK_LIBRARIES)
    if(libs)
      list(APPEND queue ${libs})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# qmx_precompile_headers(<target> [TEST] [SOAP]): precompiles, for the
# target's own sources, the lists above that the libraries it links reach
# (call it after target_link_libraries). TEST adds the Qt Test headers, SOAP
# the generated SOAP messages (for targets whose sources nearly all use them).
function(qmx_precompile_headers target)
  if(NOT QMX_PRECOMPILED_HEADERS)
    return()
  endif()
  cmake_parse_arguments(ARG "TEST;SOAP" "" "" ${ARGN})
  set(headers ${QMX_PCH_STD})
  _qmx_usage_closure(${target} linked)
  if("Qt5::Core" IN_LIST linked)
    list(APPEND headers ${QMX_PCH_QTCORE})
  endif()
  if("Qt5::Gui" IN_LIST linked)
    list(APPEND headers ${QMX_PCH_QTGUI})
  endif()
  if("Qt5::Widgets" IN_LIST linked)
    list(APPEND headers ${QMX_PCH_QTWIDGETS})
  endif()
  if("PkgConfig::QWT" IN_LIST linked)
    list(APPEND headers ${QMX_PCH_QWT})
  endif()
  if("VTK::RenderingCore" IN_LIST linked)
    list(APPEND headers ${QMX_PCH_VTK})
  endif()
  if(ARG_SOAP)
    list(APPEND headers ${QMX_PCH_SOAP})
  endif()
  if(ARG_TEST)
    list(APPEND headers ${QMX_PCH_TEST})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# qmx_add_precompiled_headers(<target> <header>...): more system headers for
# the target's own precompiled header.
function(qmx_add_precompiled_headers target)
  if(QMX_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# qmx_reuse_precompiled_headers(<target> <from>): the target's sources use the
# headers precompiled for <from>. Both must compile with the same options and
# agree on every macro those headers look at.
function(qmx_reuse_precompiled_headers target from)
  if(NOT QMX_PRECOMPILED_HEADERS)
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${from})
  # Such a program's own moc output nearly always goes into its source
  # (#include "tst_x.moc"), which leaves the collected moc file empty; loading
  # the precompiled header would cost it more than it could ever save.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
                              PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
