# The Debian package: `cpack -G DEB` in the build folder writes zemplo_VERSION_ARCH.deb.
# Dependencies on libraries come from dpkg-shlibdeps (package dpkg-dev); the CJK font the
# window's texts need is named here, as no binary links it.
if(WIN32 OR NOT ZEMPLO_BUILD_UI)
  return()
endif()

set(ZEMPLO_DEB_MAINTAINER "Zemplo developers <zemplo@example.invalid>" CACHE STRING
    "The Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME zemplo)
set(CPACK_PACKAGE_VENDOR Zemplo)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "RC filter calculator with a frequency response plot")
set(CPACK_PACKAGE_DESCRIPTION
    "Zemplo computes seven resistor-capacitor filter circuits from their component values\n"
    "(gain, corner or centre frequency, Q) and plots their amplitude response. Its interface\n"
    "is Japanese. The command-line calculator zemplo-calc runs the same calculation for\n"
    "scripts: level tables, cascades of filter elements, filter synthesis, PNG and SVG plots.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZEMPLO_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The IPA fonts the program draws with (proportional, monospaced), or Noto Sans CJK JP in
# their place: see src/render/Fonts.cpp.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipaexfont-gothic | fonts-noto-cjk, fonts-ipafont-gothic | fonts-noto-cjk")
# Debian keeps manual pages compressed.
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/CompressManPages.cmake")

include(CPack)
