# The program's libraries stand in layers: data, store and service at the
# bottom (no widgets, no rendering), then the widget layers up to app; the
# site collections' shared bases (layers/common) stand below the data kinds. A
# library names the layer it belongs to; each may link only libraries of
# lower layers, and the lower layers may not reach a widget or rendering
# library at all, directly or through another target. Both rules are checked
# when the build is configured (qmx_check_layers) and again on the built
# files by a test (tests/layers).

# The data kinds (layers: wells, surface-water and weather stations, grids,
# ...) stand side by side on the shared bases: none links another. The
# kinds' viewer core (layers/common, siteviewer) stands on the site bases and
# the charts, just below the kinds. What uses several kinds stands above
# them: the viewers over a kind's collections and the Piper layer over the
# wells' and stations' samples (collectionviews), the Stiff layer built on
# the Piper layer's request and state (chemistrymaps), the chart windows,
# and the cross sections (layers/crosssection), which draw a well
# collection's baselines.
set(QMX_LAYER_ORDER data store service map tree charts sites siteviewer layers collectionviews chemistrymaps
    chartwindows sections app)
# What a lower layer must never link.
set(QMX_WIDGET_LIBRARY_PATTERN "^(Qt5::Widgets|Qt5::OpenGL|Qt5::PrintSupport|Qt5::Svg|VTK::|QCustomPlot|PkgConfig::QWT)")
set(QMX_LOWER_LAYERS data store service)
set_property(GLOBAL PROPERTY QMX_LAYER_TARGETS "")

# Warnings for our own code; the generated code and the tools set their own.
set(QMX_WARNING_FLAGS -Wall -Wextra)
option(QMX_WARNINGS_AS_ERRORS "Treat warnings in our own code as errors" ON)
if(QMX_WARNINGS_AS_ERRORS)
  list(APPEND QMX_WARNING_FLAGS -Werror)
endif()

# qmx_add_library(<target> LAYER <layer> SOURCES ... [PUBLIC ...] [PRIVATE ...])
function(qmx_add_library target)
  cmake_parse_arguments(ARG "" "LAYER" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  list(FIND QMX_LAYER_ORDER "${ARG_LAYER}" index)
  if(index LESS 0)
    message(FATAL_ERROR "${target}: unknown layer '${ARG_LAYER}'")
  endif()
  add_library(${target} SHARED ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  target_compile_options(${target} PRIVATE ${QMX_WARNING_FLAGS})
  # A symbol of our own that no lower layer defines fails the link here,
  # not in some program that happens to link everything.
  # (Not with clang's sanitizers: their run-time comes with the program.)
  if(NOT (QMX_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
    target_link_options(${target} PRIVATE LINKER:--no-undefined)
  endif()
  set_target_properties(${target} PROPERTIES QMX_LAYER ${ARG_LAYER})
  # A precompiled header costs about as much as a few sources: the larger
  # libraries only.
  list(FILTER ARG_SOURCES INCLUDE REGEX "\\.cpp$")
  list(LENGTH ARG_SOURCES count)
  if(count GREATER_EQUAL QMX_PCH_MIN_SOURCES)
    qmx_precompile_headers(${target})
  endif()
  set_property(GLOBAL APPEND PROPERTY QMX_LAYER_TARGETS ${target})
endfunction()

# Every target a target links, through the whole chain.
function(_qmx_link_closure target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen)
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
    get_target_property(type ${current} TYPE)
    set(props INTERFACE_LINK_LIBRARIES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND props LINK_LIBRARIES)
    endif()
    foreach(prop ${props})
      get_target_property(libs ${current} ${prop})
      if(libs)
        foreach(lib ${libs})
          # $<LINK_ONLY:x> and other generator expressions around a name.
          string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
          if(NOT lib MATCHES "^\\$<" AND NOT lib MATCHES "^-")
            list(APPEND queue ${lib})
          endif()
        endforeach()
      endif()
    endforeach()
  endwhile()
  list(REMOVE_ITEM seen ${target})
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(qmx_check_layers)
  get_property(targets GLOBAL PROPERTY QMX_LAYER_TARGETS)
  foreach(target ${targets})
    get_target_property(layer ${target} QMX_LAYER)
    list(FIND QMX_LAYER_ORDER ${layer} own)
    _qmx_link_closure(${target} linked)
    foreach(lib ${linked})
      if(TARGET ${lib})
        get_target_property(other ${lib} QMX_LAYER)
        if(other)
          list(FIND QMX_LAYER_ORDER ${other} theirs)
          if(NOT theirs LESS own AND NOT lib STREQUAL target)
            message(FATAL_ERROR "${target} (layer ${layer}) links ${lib} (layer ${other}): "
                                "a library may use only the layers below it.")
          endif()
        endif()
      endif()
      if(layer IN_LIST QMX_LOWER_LAYERS AND lib MATCHES "${QMX_WIDGET_LIBRARY_PATTERN}")
        message(FATAL_ERROR "${target} (layer ${layer}) links ${lib}: the ${layer} layer stays free "
                            "of widget and rendering libraries.")
      endif()
    endforeach()
  endforeach()
endfunction()
