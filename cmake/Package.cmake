# The Debian package: `cpack -G DEB` in the build folder writes zemplo_VERSION-REVISION_ARCH.deb.
# Its dependencies on libraries come from dpkg-shlibdeps (package dpkg-dev), run on the staged
# programs by DebianPackageFiles.cmake, which fails when the tool is missing; the CJK fonts
# the window's texts need are named here, as no binary links them.
if(WIN32 OR NOT ZEMPLO_BUILD_UI)
  return()
endif()

set(CPACK_PACKAGE_NAME zemplo)
set(CPACK_PACKAGE_VENDOR Zemplo)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "RC filter calculator with a frequency response plot")
# Below the summary (which CPack puts first), paragraphs of lines of at most 80 characters
# with the blank Debian puts in front; an empty line between paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Zemplo computes seven resistor-capacitor filter circuits from their component\n"
    "values (gain, corner or centre frequency, Q) and plots their amplitude\n"
    "response. Its interface is Japanese.\n"
    "\n"
    "The command-line calculator zemplo-calc runs the same calculation for\n"
    "scripts: level tables, cascades of filter elements, filter synthesis, PNG and\n"
    "SVG plots.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZEMPLO_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# Off: CPack's own run adds ldconfig maintainer scripts for any library under /usr/lib, and
# the renderer module is private to zemplo-calc. DebianPackageFiles.cmake runs it instead.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
# The IPA fonts the program draws with (proportional, monospaced), or Noto Sans CJK JP in
# their place: see src/render/Fonts.cpp. The libraries are put in front of them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipaexfont-gothic | fonts-noto-cjk, fonts-ipafont-gothic | fonts-noto-cjk")
# Qt's own texts (menus of a field, the file and print dialogs) in Japanese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)

# What DebianPackageFiles.cmake adds to the staged files.
configure_file("${PROJECT_SOURCE_DIR}/data/debian/changelog.Debian.in" "${CMAKE_BINARY_DIR}/debian/changelog.Debian" @ONLY)
set(CPACK_ZEMPLO_CHANGELOG "${CMAKE_BINARY_DIR}/debian/changelog.Debian")
set(CPACK_ZEMPLO_LINTIAN_OVERRIDES "${PROJECT_SOURCE_DIR}/data/debian/lintian-overrides")
set(CPACK_ZEMPLO_STRIP "${CMAKE_STRIP}")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/CompressManPages.cmake"
                            "${CMAKE_CURRENT_LIST_DIR}/DebianPackageFiles.cmake")

include(CPack)
