# SPDX-License-Identifier: GPL-3.0-or-later
# What an install puts in place: the programs, their data, desktop entry, AppStream
# metadata, icons, manual pages, the copyright file and changelog. The dates come from
# SOURCE_DATE_EPOCH (by default the last commit's), so two builds of one commit are the same.

set(VIVA_APP_ID org.vivagame.Viva)
file(GLOB VIVA_DATA_FILES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/data/*.bin ${CMAKE_SOURCE_DIR}/data/*.chr
  ${CMAKE_SOURCE_DIR}/data/*.pic ${CMAKE_SOURCE_DIR}/data/*.pct
  ${CMAKE_SOURCE_DIR}/data/SOURCES.md)
set(VIVA_MAINTAINER "Viva developers <maintainers@users.noreply.c-seed-d16cef79.example>"
    CACHE STRING "The package's maintainer, NAME <ADDRESS>")
# Where the AppStream screenshots (dist/screenshots/) are published.
set(VIVA_SCREENSHOT_URL "https://vivagame.org/screenshots"
    CACHE STRING "The web folder holding dist/screenshots/")

if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(VIVA_SOURCE_DATE "$ENV{SOURCE_DATE_EPOCH}")
else()
  execute_process(COMMAND git -C "${CMAKE_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE VIVA_SOURCE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET RESULT_VARIABLE git_failed)
  if(git_failed OR VIVA_SOURCE_DATE STREQUAL "")
    string(TIMESTAMP VIVA_SOURCE_DATE "%s" UTC)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${VIVA_SOURCE_DATE}")
endif()
string(TIMESTAMP VIVA_DATE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP VIVA_DATE_ISO "%Y-%m-%d" UTC)
string(TIMESTAMP VIVA_YEAR "%Y" UTC)

# Text files with the version, dates and folders filled in.
set(VERSION ${PROJECT_VERSION})
set(DATE ${VIVA_DATE_ISO})
set(MAINTAINER ${VIVA_MAINTAINER})
configure_file(dist/viva.metainfo.xml.in ${CMAKE_BINARY_DIR}/dist/${VIVA_APP_ID}.metainfo.xml
               @ONLY)
set(DATE ${VIVA_DATE_RFC2822})
configure_file(dist/changelog.in ${CMAKE_BINARY_DIR}/dist/changelog @ONLY)

# The copyright file lists every picture from data/SOURCES.md; made when CMake runs, and
# again when its sources change.
set(copyright_inputs dist/copyright.sh dist/copyright.in data/SOURCES.md
    tools/pictures/pictures.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${copyright_inputs}
             ${VIVA_DATA_FILES})
execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/dist/copyright.sh ${CMAKE_SOURCE_DIR}
                        "${VIVA_MAINTAINER}" ${VIVA_YEAR}
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/dist/copyright RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "dist/copyright.sh failed: every picture needs its row in data/SOURCES.md")
endif()

# The folders an install makes are readable by all whatever the umask (CMake makes them
# with the umask's bits): those missing before are noted here and opened up at the end.
set(VIVA_INSTALL_DIRS ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DATADIR}/viva
    ${CMAKE_INSTALL_DATADIR}/applications ${CMAKE_INSTALL_DATADIR}/metainfo
    ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps ${CMAKE_INSTALL_DOCDIR}
    ${CMAKE_INSTALL_MANDIR}/man6)
foreach(size 16 22 24 32 48 64 128 256 512)
  list(APPEND VIVA_INSTALL_DIRS ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(CODE "
  set(viva_new_dirs)
  foreach(dir ${VIVA_INSTALL_DIRS})
    if(IS_ABSOLUTE \"\${dir}\")
      set(path \"\$ENV{DESTDIR}\${dir}\")
    else()
      set(path \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${dir}\")
    endif()
    while(NOT EXISTS \"\${path}\" AND NOT path MATCHES \"^/?$\")
      list(APPEND viva_new_dirs \"\${path}\")
      get_filename_component(path \"\${path}\" DIRECTORY)
    endwhile()
  endforeach()")

install(TARGETS viva-headless RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET viva)
  install(TARGETS viva RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${VIVA_DATA_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/viva)
install(FILES dist/${VIVA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/dist/${VIVA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES dist/icons/viva.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256 512)
  install(FILES dist/icons/viva-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME viva.png)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/dist/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual pages name the data folder of the install they belong to, wherever that is.
# A package wants them and the changelog compressed (VIVA_GZIP_DOCS, set by make deb).
option(VIVA_GZIP_DOCS "Install the manual pages and the changelog gzipped" OFF)
install(CODE "
  set(gzip ${VIVA_GZIP_DOCS})
  set(out \"${CMAKE_BINARY_DIR}/dist\")
  foreach(page viva.6 viva-headless.6)
    file(READ \"${CMAKE_SOURCE_DIR}/dist/\${page}\" text)
    string(REPLACE \"/usr/share/viva\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/viva\"
           text \"\${text}\")
    string(REPLACE \"@VERSION@\" \"${PROJECT_VERSION}\" text \"\${text}\")
    string(REPLACE \"@DATE@\" \"${VIVA_DATE_ISO}\" text \"\${text}\")
    file(WRITE \"\${out}/\${page}\" \"\${text}\")
    if(gzip)
      execute_process(COMMAND gzip -9nf \"\${out}/\${page}\" COMMAND_ERROR_IS_FATAL ANY)
      set(page \"\${page}.gz\")
    endif()
    file(INSTALL \"\${out}/\${page}\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man6\")
  endforeach()
  set(log \"\${out}/changelog\")
  if(gzip)
    execute_process(COMMAND gzip -9nc \"\${log}\" OUTPUT_FILE \"\${log}.gz\" COMMAND_ERROR_IS_FATAL ANY)
    set(log \"\${log}.gz\")
  endif()
  file(INSTALL \"\${log}\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}\")")

install(CODE "
  foreach(dir \${viva_new_dirs})
    file(CHMOD \"\${dir}\" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endforeach()")
