# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack before it packs the staged tree: folders 0755, files 0644, programs 0755,
# whatever the umask the build ran under.
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(entry ${entries})
  if(IS_SYMLINK "${entry}")
  elseif(IS_DIRECTORY "${entry}" OR entry MATCHES "/(bin|games)/[^/]+$")
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
