# The data service's SOAP code, generated at build time from the contract in
# service/: the message classes and serialisers (soapStub.h, soapH.h,
# soapC.cpp) and the server skeleton (soapDataService2SoapService.*) come out
# of one soapcpp2 run. The client class DataService2SoapProxy is our own
# (service/dataservice2soapproxy.*): it takes its endpoint, namespace and
# time-outs from the settings, which a generated proxy would build in.
#
# Targets:
#   qmx_soap_messages  object library: soapC.cpp, compiled once for both sides
#   qmx_soap_server    static library for the local data service: the server
#                      skeleton, the serialisers and the gSOAP runtime; it does
#                      not depend on the core
set(QMX_SOAP_CONTRACT ${CMAKE_SOURCE_DIR}/service/dataservice2soap.gsoap.h)
set(QMX_SOAP_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated/soap)
set(QMX_SOAP_MESSAGE_OUTPUTS
    ${QMX_SOAP_GENERATED_DIR}/soapStub.h
    ${QMX_SOAP_GENERATED_DIR}/soapH.h
    ${QMX_SOAP_GENERATED_DIR}/soapC.cpp)
set(QMX_SOAP_SERVER_OUTPUTS
    ${QMX_SOAP_GENERATED_DIR}/soapDataService2SoapService.h
    ${QMX_SOAP_GENERATED_DIR}/soapDataService2SoapService.cpp
    ${QMX_SOAP_GENERATED_DIR}/DataService2Soap.nsmap)

file(MAKE_DIRECTORY ${QMX_SOAP_GENERATED_DIR})
# -i: classes derived from the soap context; -S: no generated client (ours is
# written by hand); -x: no sample messages; -L: no soapServerLib.
add_custom_command(
  OUTPUT ${QMX_SOAP_MESSAGE_OUTPUTS} ${QMX_SOAP_SERVER_OUTPUTS}
  COMMAND ${QMX_SOAPCPP2} -i -S -x -L -d${QMX_SOAP_GENERATED_DIR} -I${QMX_GSOAP_IMPORT_DIR}
          ${QMX_SOAP_CONTRACT}
  DEPENDS ${QMX_SOAP_CONTRACT}
  WORKING_DIRECTORY ${QMX_SOAP_GENERATED_DIR}
  COMMENT "Generating the data service's SOAP code"
  VERBATIM)
add_custom_target(qmx_soap_generate DEPENDS ${QMX_SOAP_MESSAGE_OUTPUTS} ${QMX_SOAP_SERVER_OUTPUTS})

# The serialisers are big; compile them once, without debug information (no
# one steps through them) and with light optimisation.
add_library(qmx_soap_messages OBJECT ${QMX_SOAP_GENERATED_DIR}/soapC.cpp)
add_dependencies(qmx_soap_messages qmx_soap_generate)
target_include_directories(qmx_soap_messages PUBLIC ${QMX_SOAP_GENERATED_DIR})
target_link_libraries(qmx_soap_messages PUBLIC PkgConfig::GSOAP)
target_compile_options(qmx_soap_messages PRIVATE -g0 -O1 -w)

# The gSOAP runtime wants one process-wide namespace table.
file(CONFIGURE OUTPUT ${QMX_SOAP_GENERATED_DIR}/qmx_soap_server_namespaces.cpp CONTENT
     "#include \"soapH.h\"\n#include \"DataService2Soap.nsmap\"\n")
add_library(qmx_soap_server STATIC
  ${QMX_SOAP_GENERATED_DIR}/soapDataService2SoapService.cpp
  ${QMX_SOAP_GENERATED_DIR}/qmx_soap_server_namespaces.cpp
  $<TARGET_OBJECTS:qmx_soap_messages>)
add_dependencies(qmx_soap_server qmx_soap_generate)
target_include_directories(qmx_soap_server PUBLIC ${QMX_SOAP_GENERATED_DIR})
target_link_libraries(qmx_soap_server PUBLIC PkgConfig::GSOAP)
target_compile_options(qmx_soap_server PRIVATE -g0 -O1 -w)

# The core gets the serialisers and the generated headers; the contract itself
# is soapcpp2 input, not C++.
list(APPEND QMX_CORE_EXCLUDED_SOURCES ${QMX_SOAP_CONTRACT})
list(APPEND QMX_CORE_EXTRA_SOURCES
     $<TARGET_OBJECTS:qmx_soap_messages>
     ${QMX_SOAP_GENERATED_DIR}/soapStub.h
     ${QMX_SOAP_GENERATED_DIR}/soapH.h)
list(APPEND QMX_CORE_EXTRA_INCLUDES ${QMX_SOAP_GENERATED_DIR})
set_source_files_properties(${QMX_SOAP_GENERATED_DIR}/soapStub.h ${QMX_SOAP_GENERATED_DIR}/soapH.h
  PROPERTIES GENERATED ON HEADER_FILE_ONLY ON SKIP_AUTOMOC ON SKIP_AUTOUIC ON)
set_target_properties(qmx_soap_messages qmx_soap_server PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
# Operations a service does not implement answer "no method" instead of
# leaving the link to fail; the service overrides the ones it serves.
target_compile_definitions(qmx_soap_server PUBLIC WITH_DEFAULT_VIRTUAL)
# libgsoap++ wants the table; ask for it up front, or the linker has passed
# the archive before it learns that.
target_link_options(qmx_soap_server INTERFACE "LINKER:--undefined=namespaces")
