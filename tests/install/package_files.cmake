# cmake -DSOURCE=... -DOUTPUT=... -DLIBDIR=... -DINCLUDEDIR=... -DVERSION=... -P package_files.cmake
# Writes the pkg-config file and the CMake package for another install layout.
include("${SOURCE}/cmake/package_files.cmake")
quillon_package_files("${OUTPUT}" "${LIBDIR}" "${INCLUDEDIR}" "${VERSION}")
