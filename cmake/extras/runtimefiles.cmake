# The generator of the glyph atlas and the lithology patterns we ship in
# resources/runtime/. Not part of the default build; to draw them anew:
#   cmake --build build --target qmx-make-runtime-files
#   build/bin/qmx-make-runtime-files resources/runtime
add_executable(qmx-make-runtime-files EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tools/runtimefiles/makeruntimefiles.cpp)
set_target_properties(qmx-make-runtime-files PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
target_link_libraries(qmx-make-runtime-files PRIVATE Qt5::Gui)
