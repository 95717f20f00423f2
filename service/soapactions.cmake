# Writes the gSOAP directives that give the service description its address and
# every operation its SOAP action: the service namespace, a slash and the
# operation's name, as the program's client sends it, for every operation the
# contract declares; the address is the program's default endpoint.
#   cmake -DCONTRACT=... -DDEFAULTS=... -DOUTPUT=... -P soapactions.cmake
# The first group of `pattern` in the file, or a stop naming what is missing.
function(qmx_first_group out file pattern what)
  file(READ "${file}" text)
  string(REGEX MATCH "${pattern}" found "${text}")
  if(NOT found)
    message(FATAL_ERROR "${file} gives no ${what}")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
qmx_first_group(namespace "${CONTRACT}" "//gsoap ns1 service namespace: ([^\r\n]+)" "service namespace")
qmx_first_group(endpoint "${DEFAULTS}" "Endpoint\\[\\] = \"([^\"]+)\"" "default endpoint")
file(READ "${CONTRACT}" contract)
# The contract by its name alone: no folder of this checkout in the output.
get_filename_component(contract_name "${CONTRACT}" NAME)
set(text "// Generated from ${contract_name}; do not edit.\n//gsoap ns1 service port: ${endpoint}\n")
string(REGEX MATCHALL "\nint __ns1__[A-Za-z0-9]+\\(" operations "${contract}")
foreach(op IN LISTS operations)
  string(REGEX REPLACE "\nint __ns1__([A-Za-z0-9]+)\\(" "\\1" op "${op}")
  string(APPEND text "//gsoap ns1 service method-action: ${op} ${namespace}/${op}\n")
endforeach()
# Rewritten only when it changes, so the SOAP code is not generated again for nothing.
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "${text}" @ONLY)
