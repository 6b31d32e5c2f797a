# SPDX-License-Identifier: MIT
# Writes the manual page to be installed from man/kcfg.1, with the
# maintainer and bug address of debian/control's Maintainer field in place
# of @MAINTAINER@: that field is the one place where a packager sets them,
# for the package, the manual page and --help alike.
#
#   cmake -DSOURCE=DIR -DOUTPUT=FILE -P tools/manual-page.cmake
include(${SOURCE}/tools/maintainer.cmake)
kcfg_maintainer(${SOURCE}/debian/control maintainer)
file(READ ${SOURCE}/man/kcfg.1 page)
string(REPLACE "@MAINTAINER@" "${maintainer}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
