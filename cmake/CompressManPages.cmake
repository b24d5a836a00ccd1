# Run by cpack on its staging tree before the package is made: every manual
# page there is compressed with gzip -9n (no name, no time stamp), so that
# the same sources give the same package.
set(staged_man_dir
    "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_LBCV_MAN_DIR}")
file(GLOB_RECURSE pages LIST_DIRECTORIES false "${staged_man_dir}/*")
list(FILTER pages EXCLUDE REGEX "\\.gz$")
if(NOT pages)
  message(FATAL_ERROR "no manual page staged under ${staged_man_dir}")
endif()
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${page} failed: ${status}")
  endif()
endforeach()
