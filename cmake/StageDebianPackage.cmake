# Run by cpack on its staging tree before the package is made, for what Debian
# asks of a package beyond the installed files: the manual pages and the changelog
# compressed with gzip -9n (no name, no time stamp, so that the same sources give
# the same package), the copyright file beside the changelog, lintian's overrides, and programs without
# the compilers' .comment and .note sections.
set(staged "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

# gzip_to SOURCE TARGET: TARGET is SOURCE compressed with gzip -9n, mode 0644.
function(gzip_to source target)
  execute_process(COMMAND gzip -9n -c "${source}" OUTPUT_FILE "${target}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${source} failed: ${status}")
  endif()
  file(CHMOD "${target}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

foreach(name lbcv.1 lbcv-records.1)
  set(page "${staged}/${CPACK_LBCV_MAN_DIR}/man1/${name}")
  if(NOT EXISTS "${page}")
    message(FATAL_ERROR "no manual page ${page} staged")
  endif()
  gzip_to("${page}" "${page}.gz")
  file(REMOVE "${page}")
endforeach()

set(doc_dir "${staged}/${CPACK_LBCV_DOC_DIR}")
gzip_to("${CPACK_LBCV_DEBIAN_DIR}/changelog" "${doc_dir}/changelog.Debian.gz")
file(COPY "${CPACK_LBCV_DEBIAN_DIR}/copyright" DESTINATION "${doc_dir}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(COPY "${CPACK_LBCV_DEBIAN_DIR}/lintian" DESTINATION "${staged}/${CPACK_LBCV_DATA_DIR}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                           WORLD_READ WORLD_EXECUTE)

foreach(program lbcv lbcv-records)
  set(binary "${staged}/${CPACK_LBCV_BIN_DIR}/${program}")
  execute_process(COMMAND "${CPACK_LBCV_STRIP}" --remove-section=.comment
                          --remove-section=.note "${binary}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CPACK_LBCV_STRIP} of ${binary} failed: ${status}")
  endif()
endforeach()
