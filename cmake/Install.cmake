# What `cmake --install` puts where, and the .deb CPack makes of it.
#
# Programs go to bin/ and the read-only resources the program opens to
# share/vela-companion/: the program finds them as bin/../share/vela-companion,
# the same layout as the build tree, so these two folders are fixed here.
# The desktop gets an entry, icons and AppStream metadata under one desktop
# id; the udev rule opens the scanner's USB serial adapters to the user at
# the seat.

set(VELA_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)

install(TARGETS vela-companion vela-scanner-sim RUNTIME DESTINATION bin)
if(TARGET vela-service-sim)
  install(TARGETS vela-service-sim RUNTIME DESTINATION bin)
endif()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION share/vela-companion)
install(FILES ${VELA_USER_GUIDE_PDF} DESTINATION share/vela-companion)

configure_file(${VELA_PACKAGING_DIR}/vela-companion.desktop.in
               ${CMAKE_BINARY_DIR}/packaging/${VELA_DESKTOP_ID}.desktop @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${VELA_DESKTOP_ID}.desktop DESTINATION share/applications)
configure_file(${VELA_PACKAGING_DIR}/vela-companion.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${VELA_DESKTOP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${VELA_DESKTOP_ID}.metainfo.xml DESTINATION share/metainfo)

# The application icon is the scanner-connected picture, in every size drawn.
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/scanner-on-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${VELA_DESKTOP_ID}.png)
endforeach()

install(FILES ${VELA_PACKAGING_DIR}/70-vela-scanner.rules DESTINATION lib/udev/rules.d)

# `cpack` in the build folder makes vela-companion_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vela-companion)
set(CPACK_PACKAGE_VENDOR "Chip Sentinel")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop companion of the Vela Scanner microchip reader")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Downloads the animal microchip numbers read with a Vela Scanner, plugged in\n"
       "by USB, into its list; copies and saves them, types them into other\n"
       "applications in keyboard-wedge mode, keeps the owner's registration and\n"
       "checks for updates. Includes the simulated scanner and web service used\n"
       "to try it without hardware.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://www.chipsentinel.com/")
# The maker's name; a packager adds the address with
# -DCPACK_DEBIAN_PACKAGE_MAINTAINER="Name <address>".
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Chip Sentinel" CACHE STRING "Maintainer field of the .deb")
# Help > User Guide opens the PDF through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
find_program(VELA_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VELA_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libstdc++6, libqt6core6, libqt6gui6, libqt6widgets6, libqt6network6, libqt6serialport6, libqt6httpserver6, libx11-6, libxtst6")
endif()
include(CPack)
