# The Debian package: `cpack -G DEB` in the build folder writes
# lbcv_VERSION-1_ARCH.deb with both programs, their manual pages and bash
# completions, the README, and the changelog and copyright file of a Debian package.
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
checks, shows and exports the record file, makes one without a screen (make),
and writes record files onto an AWS or HET tape image or a tape drive with IBM
or ANSI labels (tape), listing and reading them back (tape-list, tape-get).")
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
# A Debian revision: the package is made from these sources, not by Debian's tools
# from an upstream release, and its changelog is the packaging's.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(LBCV_DEBIAN_VERSION "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in debian/changelog @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in debian/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides debian/lintian/overrides/lbcv
               COPYONLY)
# The manual pages install uncompressed (cmake --install); the package holds
# them gzipped, as Debian policy asks of a package, with its changelog and copyright.
set(CPACK_LBCV_MAN_DIR "${CMAKE_INSTALL_MANDIR}")
set(CPACK_LBCV_DOC_DIR "${CMAKE_INSTALL_DOCDIR}")
set(CPACK_LBCV_BIN_DIR "${CMAKE_INSTALL_BINDIR}")
set(CPACK_LBCV_DATA_DIR "${CMAKE_INSTALL_DATADIR}")
set(CPACK_LBCV_DEBIAN_DIR "${CMAKE_BINARY_DIR}/debian")
set(CPACK_LBCV_STRIP "${CMAKE_STRIP}")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StageDebianPackage.cmake)

include(CPack)
