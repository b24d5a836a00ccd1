# Run by cpack on its staging tree before the package is made: both manual
# pages there are compressed with gzip -9n (no name, no time stamp), so that
# the same sources give the same package.
set(staged_man_dir
    "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_LBCV_MAN_DIR}")
foreach(name lbcv.1 lbcv-records.1)
  set(page "${staged_man_dir}/man1/${name}")
  if(NOT EXISTS "${page}")
    message(FATAL_ERROR "no manual page ${page} staged")
  endif()
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${page} failed: ${status}")
  endif()
endforeach()
