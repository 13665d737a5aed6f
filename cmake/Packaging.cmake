# Packages of the installed program (cpack in a build folder): a .deb of the Linux desktop program,
# a .zip of tolvik.exe with its sample dictionary for Windows. The Windows setup program is the
# `installer` target (cmake/installer).
set(CPACK_PACKAGE_NAME tolvik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tolvik")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Vocabulary drill with a Russian interface")
set(CPACK_PACKAGE_DESCRIPTION
    "Flashes the lines of a word=translation dictionary at a chosen pace: in a floating window over the desktop, scattered over a full-screen board, or in the main window.")
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES ON) # the program without its debugging symbols
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  else()
    set(CPACK_SYSTEM_NAME win32)
  endif()
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tolvik developers")
  set(CPACK_DEBIAN_PACKAGE_SECTION education)
  # The libraries the program links come from dpkg-shlibdeps; Qt's X11 platform plugin, libcurl
  # and eSpeak NG are opened at run time, so they are named here.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libcurl4, libespeak-ng1")
  # The Tahoma-metric window font, and Qt's own dialogs in the user's language.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine, qt6-translations-l10n")
endif()

include(CPack)

if(WIN32)
  add_subdirectory(${PROJECT_SOURCE_DIR}/cmake/installer ${CMAKE_BINARY_DIR}/installer)
endif()
