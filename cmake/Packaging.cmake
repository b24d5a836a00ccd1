# The Debian package: `cpack -G DEB` in the build folder writes
# lbcv_VERSION_ARCH.deb with both programs, their manual pages and the README.
include(GNUInstallDirs)

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(LBCV_PACKAGE_MAINTAINER "lbcv maintainers <lbcv@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lbcv)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "convert a label print file into a label record file for tape")
# Debian shows the description as it stands: its lines are kept under 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "lbcv converts mailing labels as a label-printing program wrote them (8 text
lines per label, ended by the printer's trailer) into one fixed-length record
per label: a 40-character header with sequence number and ZIP field, then the
8 lines padded to one length, ready to be written to tape. The operator works
through an 80x25 text screen, in a terminal or from a script. lbcv-records
checks and reads the record file.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LBCV_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# dpkg-shlibdeps (dpkg-dev) names the libraries' packages, with the versions
# that the built programs need.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Debian ships its programs stripped, and every folder 0755 whatever the umask.
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The manual pages install uncompressed (cmake --install); the package holds
# them gzipped, as Debian policy asks of a package.
set(CPACK_LBCV_MAN_DIR "${CMAKE_INSTALL_MANDIR}")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/CompressManPages.cmake)

include(CPack)
