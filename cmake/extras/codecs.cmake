# The payload and content codecs: gzip inflate/deflate and the scrambling of
# service content. They depend on QtCore and zlib alone, so the local data
# service links the same code as the program does.
set(QMX_CODECS_SOURCES
    ${CMAKE_SOURCE_DIR}/data/xgzipcodec.cpp
    ${CMAKE_SOURCE_DIR}/data/xgzipcodec.h
    ${CMAKE_SOURCE_DIR}/data/xscramblecodec.cpp
    ${CMAKE_SOURCE_DIR}/data/xscramblecodec.h)
add_library(quillmere_codecs STATIC ${QMX_CODECS_SOURCES})
set_target_properties(quillmere_codecs PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
target_include_directories(quillmere_codecs PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quillmere_codecs PUBLIC Qt5::Core PRIVATE ZLIB::ZLIB)

list(APPEND QMX_CORE_EXCLUDED_SOURCES ${QMX_CODECS_SOURCES})
list(APPEND QMX_CORE_EXTRA_LIBS quillmere_codecs)
