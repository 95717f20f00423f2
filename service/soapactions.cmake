# Writes the gSOAP directives that give the service description its address and
# every operation its SOAP action: the service namespace, a slash and the
# operation's name, as the program's client sends it, for every operation the
# contract declares; the address is the program's default endpoint.
#   cmake -DCONTRACT=... -DDEFAULTS=... -DOUTPUT=... -P soapactions.cmake
file(READ "${CONTRACT}" contract)
string(REGEX MATCH "//gsoap ns1 service namespace: ([^\r\n]+)" found "${contract}")
if(NOT found)
  message(FATAL_ERROR "${CONTRACT} names no service namespace")
endif()
set(namespace "${CMAKE_MATCH_1}")
file(READ "${DEFAULTS}" defaults)
string(REGEX MATCH "Endpoint\\[\\] = \"([^\"]+)\"" found "${defaults}")
if(NOT found)
  message(FATAL_ERROR "${DEFAULTS} gives no default endpoint")
endif()
set(text "// Generated from ${CONTRACT}; do not edit.\n//gsoap ns1 service port: ${CMAKE_MATCH_1}\n")
string(REGEX MATCHALL "\nint __ns1__[A-Za-z0-9]+\\(" operations "${contract}")
foreach(op IN LISTS operations)
  string(REGEX REPLACE "\nint __ns1__([A-Za-z0-9]+)\\(" "\\1" op "${op}")
  string(APPEND text "//gsoap ns1 service method-action: ${op} ${namespace}/${op}\n")
endforeach()
# Rewritten only when it changes, so the SOAP code is not generated again for nothing.
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "${text}" @ONLY)
