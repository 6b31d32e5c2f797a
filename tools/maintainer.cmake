# SPDX-License-Identifier: MIT
# The maintainer and bug address, "NAME <ADDRESS>", of the Maintainer field
# of a Debian control file (debian/control), into `out`.
function(kcfg_maintainer control out)
  file(STRINGS ${control} field REGEX "^Maintainer:")
  string(REGEX REPLACE "^Maintainer:[ \t]*" "" field "${field}")
  string(STRIP "${field}" field)
  if(NOT field MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
    message(FATAL_ERROR "${control}: no Maintainer field of the form NAME <ADDRESS>")
  endif()
  set(${out} "${field}" PARENT_SCOPE)
endfunction()
