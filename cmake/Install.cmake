# What `cmake --install` puts where, and the .deb packages CPack makes of it.
#
# Programs go to bin/ and the read-only resources the program opens to
# share/vela-companion/: the program finds them as bin/../share/vela-companion,
# the same layout as the build tree, so these two folders are fixed here.
# The desktop gets an entry, icons and AppStream metadata under one desktop
# id; the udev rule opens the scanner's USB serial adapters to the user at
# the seat.
#
# Two install components, one package each: "companion", the program a user
# installs, and "simulators", the simulated scanner and web service, which
# are test tools (and the only ones that need Qt's HTTP server).
# `cmake --install DIR --component companion` installs the program alone.

set(VELA_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME companion)

install(TARGETS vela-companion RUNTIME DESTINATION bin)
install(TARGETS vela-scanner-sim vela-service-sim RUNTIME DESTINATION bin COMPONENT simulators)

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

# Each program's manual page is made from its --help by help2man, with the
# sections --help has no room for from packaging/<program>.h2m where there is
# one; gzip -n leaves the time out, so the page is the same from build to
# build.
find_program(VELA_HELP2MAN help2man REQUIRED)
find_program(VELA_GZIP gzip REQUIRED)
function(vela_manual_page target component summary)
  set(page ${CMAKE_BINARY_DIR}/man/${target}.1)
  set(sections ${VELA_PACKAGING_DIR}/${target}.h2m)
  if(EXISTS ${sections})
    set(include_sections --include ${sections})
  else()
    unset(sections)
  endif()
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    # A sanitizer build's leak report at exit must not fail --help.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            ${VELA_HELP2MAN} --no-info --name ${summary} --version-string ${PROJECT_VERSION}
            ${include_sections} --output ${page} $<TARGET_FILE:${target}>
    COMMAND ${VELA_GZIP} -9nf ${page}
    DEPENDS ${target} ${sections}
    COMMENT "Making the manual page of ${target}"
    VERBATIM)
  add_custom_target(${target}_manual_page ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION share/man/man1 COMPONENT ${component})
endfunction()
vela_manual_page(vela-companion companion "desktop companion of the Vela Scanner microchip reader")
vela_manual_page(vela-scanner-sim simulators "simulated Vela Scanner on a pseudo-terminal")
vela_manual_page(vela-service-sim simulators "stand-in for the Chip Sentinel web service")

# Each package's copyright file and changelog, as Debian wants them.
set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog)
add_custom_command(OUTPUT ${changelog}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${VELA_PACKAGING_DIR}/changelog ${changelog}
  COMMAND ${VELA_GZIP} -9nf ${changelog}
  DEPENDS ${VELA_PACKAGING_DIR}/changelog
  VERBATIM)
add_custom_target(vela_changelog ALL DEPENDS ${changelog}.gz)
foreach(component companion simulators)
  set(package vela-companion)
  if(component STREQUAL simulators)
    set(package vela-companion-simulators)
  endif()
  install(FILES ${VELA_PACKAGING_DIR}/copyright ${changelog}.gz DESTINATION share/doc/${package} COMPONENT ${component})
endforeach()

# `cpack` in the build folder makes vela-companion_<version>_<arch>.deb and
# vela-companion-simulators_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL companion simulators)
set(CPACK_PACKAGE_NAME vela-companion)
set(CPACK_PACKAGE_VENDOR "Chip Sentinel")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://www.chipsentinel.com/")
# A packager of their own build names themselves with -DVELA_PACKAGE_MAINTAINER="Name <address>".
set(VELA_PACKAGE_MAINTAINER "Chip Sentinel <support@chipsentinel.com>" CACHE STRING "Maintainer field of the packages")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELA_PACKAGE_MAINTAINER}")

set(CPACK_DEBIAN_COMPANION_PACKAGE_NAME vela-companion)
set(CPACK_DEBIAN_COMPANION_PACKAGE_SECTION utils)
string(CONCAT CPACK_DEBIAN_COMPANION_DESCRIPTION
       "desktop companion of the Vela Scanner microchip reader\n"
       "Downloads the animal microchip numbers read with a Vela Scanner, plugged in\n"
       "by USB, into its list; copies and saves them, types them into other\n"
       "applications in keyboard-wedge mode, keeps the owner's registration and\n"
       "checks for updates.")
# Help > User Guide opens the PDF through xdg-open.
set(CPACK_DEBIAN_COMPANION_PACKAGE_RECOMMENDS "xdg-utils")

set(CPACK_DEBIAN_SIMULATORS_PACKAGE_NAME vela-companion-simulators)
set(CPACK_DEBIAN_SIMULATORS_PACKAGE_SECTION devel)
string(CONCAT CPACK_DEBIAN_SIMULATORS_DESCRIPTION
       "simulated Vela Scanner and web service for the companion\n"
       "vela-scanner-sim behaves as a Vela Scanner behind a pseudo-terminal and\n"
       "vela-service-sim as the Chip Sentinel web service on the loopback\n"
       "address: test tools to try the Vela Scanner companion without hardware.")

find_program(VELA_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VELA_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_COMPANION_PACKAGE_DEPENDS
      "libc6, libstdc++6, libqt6core6, libqt6gui6, libqt6widgets6, libqt6network6, libqt6serialport6, libx11-6, libxtst6, libcurl4, libquazip1-qt6-1, libexpat1")
  set(CPACK_DEBIAN_SIMULATORS_PACKAGE_DEPENDS "libc6, libstdc++6, libqt6core6, libqt6network6, libqt6httpserver6")
endif()
include(CPack)
