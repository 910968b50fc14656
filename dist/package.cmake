# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package (make deb): what `make install` installs, under /usr, with the
# shared libraries it links declared as dependencies rather than bundled. make deb
# configures it as Debian's policy wants: the programs in /usr/games, the manual pages
# and changelog gzipped, Debian's build flags, the dates of SOURCE_DATE_EPOCH.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME viva)
set(CPACK_PACKAGE_VENDOR "Viva developers")
set(CPACK_PACKAGE_CONTACT "${VIVA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VIVA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "word-guessing game with a Russian interface")
# Lines of at most 80 characters.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Guess a run of secret Russian words, from ten letters down to three, trying\n"
  "letters or spelling the whole word; the fewer moves, the more of a hidden\n"
  "picture rises into view. An EGA game of 640 x 350 pixels in 16 colours with\n"
  "PC-speaker tunes, played in a window.\n"
  "\n"
  "Also viva-headless, the same game on a virtual clock for scripted runs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps names the libraries' packages (libsdl2, zlib, libstdc++ ...).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
