# The Debian package of the three programs, by CPack:
#
#   cmake --build build && cpack --config build/CPackConfig.cmake   # orbitweave_<version>_<arch>.deb
#
# ./build.sh package does this with Debian's hardening flags.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orbitweave)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ORBITWEAVE_MAINTAINER}")
set(CPACK_PACKAGE_VENDOR "The orbitweave developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Whatever the umask of the one who builds.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "draw the path of a satellite of a planet of a star")
# Debian shows the description as it stands: lines under 80 columns, and a
# line of its own between paragraphs.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Orbitweave draws the path of a point carried by three arms, each turning"
  "on the end of the one before, on a 640 x 480 screen of 16 colours. Type an"
  "angular increment in degrees, choose whether successive points are joined"
  "by lines, and watch the figure fill until a key is pressed. Depending on"
  "the increment, the points fill an area, close into a periodic figure, or"
  "wander without ever closing."
  ""
  "The package holds orbitweave, with English texts, baanweving, the same"
  "program with Dutch texts, and orbitweave-render. In the window the title"
  "tells the increment and the points drawn, the mouse wheel sets the pace"
  "and the right button saves the screen as a PNG picture."
  ""
  "orbitweave-render draws a run without a window, exactly as the screen"
  "shows it after a chosen number of points: a PNG picture, an animated GIF"
  "of the run filling, a contact sheet of many increments side by side, or a"
  "print at any size with smooth dots and lines, as PNG, SVG or PDF."
  ""
  "The sources also build the whole program as a web page that runs in a"
  "browser, drawing the same pixels.")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORBITWEAVE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
