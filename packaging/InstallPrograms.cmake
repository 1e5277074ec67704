# Runs at install time, after the program folder has been copied: every
# program found in it gets a launcher (a relative symbolic link) in the
# binaries folder, and is stripped when the install asks for it.
# TX_PROGRAM_DIR, TX_BIN_DIR, TX_STRIP and TX_HELPERS (programs that only
# other programs start: no launcher) are set by the install rules.

set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(program_dir "${root}/${TX_PROGRAM_DIR}")
set(bin_dir "${root}/${TX_BIN_DIR}")

function(tx_is_program path result)
  set(${result} FALSE PARENT_SCOPE)
  if(IS_DIRECTORY "${path}" OR IS_SYMLINK "${path}")
    return()
  endif()
  file(READ "${path}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    set(${result} TRUE PARENT_SCOPE)
  endif()
endfunction()

# Programs at the top of the folder keep their names; the tools of Utils/
# are prefixed, their names being common words. (No policies are set while
# install scripts run: plain loops only.)
set(launchers)
foreach(place "top" "Utils")
  if(place STREQUAL "top")
    file(GLOB found LIST_DIRECTORIES false "${program_dir}/*")
    set(prefix "")
  else()
    file(GLOB found LIST_DIRECTORIES false "${program_dir}/Utils/*")
    set(prefix "tarvex-")
  endif()
  foreach(path ${found})
    tx_is_program("${path}" is_program)
    if(is_program)
      if(CMAKE_INSTALL_DO_STRIP AND TX_STRIP)
        execute_process(COMMAND "${TX_STRIP}" --strip-unneeded --remove-section=.comment
                                --remove-section=.note "${path}"
                        RESULT_VARIABLE stripped)
        if(NOT stripped EQUAL 0)
          message(FATAL_ERROR "cannot strip ${path}")
        endif()
      endif()
      get_filename_component(name "${path}" NAME)
      list(FIND TX_HELPERS "${name}" helper)
      if(helper EQUAL -1)
        list(APPEND launchers "${prefix}${name}=${path}")
      endif()
    endif()
  endforeach()
endforeach()

# The build leaves its own modes (the engine makes databases 0660): an
# installation is readable by everyone, and only the programs run.
file(GLOB_RECURSE everything LIST_DIRECTORIES true "${program_dir}/*")
foreach(path ${everything})
  if(IS_DIRECTORY "${path}")
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  elseif(NOT IS_SYMLINK "${path}")
    tx_is_program("${path}" is_program)
    if(is_program)
      file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    else()
      file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
  endif()
endforeach()

file(MAKE_DIRECTORY "${bin_dir}")
foreach(entry IN LISTS launchers)
  string(REGEX MATCH "^[^=]+" name "${entry}")
  string(REGEX REPLACE "^[^=]+=" "" path "${entry}")
  file(RELATIVE_PATH target "${bin_dir}" "${path}")
  message(STATUS "Launcher: ${bin_dir}/${name} -> ${target}")
  file(REMOVE "${bin_dir}/${name}")
  file(CREATE_LINK "${target}" "${bin_dir}/${name}" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${bin_dir}/${name}")
endforeach()
