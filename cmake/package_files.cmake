# quillon_package_files(OUTPUT_DIR LIBDIR INCLUDEDIR VERSION): writes quillon.pc and the CMake
# package (quillonConfig.cmake, quillonConfigVersion.cmake) for an install whose library
# directory is LIBDIR and header directory INCLUDEDIR, both relative to the prefix (as
# GNUInstallDirs gives them) or absolute. The files find the prefix from where they are
# installed, so the tree may be moved or installed with another --prefix; they never assume
# a depth such as "lib" (a multiarch libdir is lib/x86_64-linux-gnu).
set(_quillon_package_templates "${CMAKE_CURRENT_LIST_DIR}")

function(quillon_package_files output_dir libdir includedir version)
  string(REGEX MATCH "^[0-9]+" PROJECT_VERSION_MAJOR "${version}")
  set(PROJECT_VERSION "${version}")
  # From each file's own folder up to the prefix.
  foreach(kind pc cmake)
    set(_from "${libdir}/pkgconfig")
    if(kind STREQUAL "cmake")
      set(_from "${libdir}/cmake/quillon")
    endif()
    if(IS_ABSOLUTE "${libdir}")
      set(_up_${kind} "")
    else()
      file(RELATIVE_PATH _up "/prefix/${_from}" "/prefix")
      set(_up_${kind} "${_up}")
    endif()
  endforeach()
  foreach(dir libdir includedir)
    if(IS_ABSOLUTE "${${dir}}")
      set(QUILLON_PC_${dir} "${${dir}}")
      set(QUILLON_CMAKE_${dir} "${${dir}}")
    else()
      set(QUILLON_PC_${dir} "\${prefix}/${${dir}}")
      set(QUILLON_CMAKE_${dir} "\${_quillon_prefix}/${${dir}}")
    endif()
  endforeach()
  set(QUILLON_PC_PREFIX "\${pcfiledir}/${_up_pc}")
  set(QUILLON_CMAKE_PREFIX "\${CMAKE_CURRENT_LIST_DIR}/${_up_cmake}")
  configure_file("${_quillon_package_templates}/quillon.pc.in" "${output_dir}/quillon.pc" @ONLY)
  configure_file("${_quillon_package_templates}/quillonConfig.cmake.in" "${output_dir}/quillonConfig.cmake" @ONLY)
  include(CMakePackageConfigHelpers)
  write_basic_package_version_file("${output_dir}/quillonConfigVersion.cmake"
                                   VERSION ${version} COMPATIBILITY SameMajorVersion)
endfunction()
