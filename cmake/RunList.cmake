# What ./run.sh offers: every program a person may start, grouped by what it is, with one line on
# what it does. The build writes the list to <build>/run-list.txt (group, name and description,
# separated by tabs). Tests, fuzz replays and build tools are never listed.
#
#   vq_run_list(GROUP NAME DESCRIPTION)
#
# GROUP is one of "program", "demo" (a demonstration on the stand-ins), "stand-in" or "benchmark".
set_property(GLOBAL PROPERTY VQ_RUN_LIST "")

function(vq_run_list group name description)
  if(NOT group MATCHES "^(program|demo|stand-in|benchmark)$")
    message(FATAL_ERROR "vq_run_list: unknown group '${group}' for ${name}")
  endif()
  string(REPLACE "\t" " " description "${description}")
  set_property(GLOBAL APPEND PROPERTY VQ_RUN_LIST "${group}\t${name}\t${description}")
endfunction()

# Every executable defined below a folder (the benchmarks: whatever bench/ builds).
function(vq_executables_below folder out)
  get_property(_targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  set(_found "")
  foreach(_t IN LISTS _targets)
    get_target_property(_type ${_t} TYPE)
    if(_type STREQUAL "EXECUTABLE")
      list(APPEND _found ${_t})
    endif()
  endforeach()
  get_property(_subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subfolders)
    vq_executables_below(${_sub} _more)
    list(APPEND _found ${_more})
  endforeach()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()

# Writes the list once every folder has been read; a listed name that is no executable target
# is a mistake in the list, not something to leave out quietly.
function(vq_write_run_list)
  get_property(_entries GLOBAL PROPERTY VQ_RUN_LIST)
  set(_text "")
  foreach(_entry IN LISTS _entries)
    string(REPLACE "\t" ";" _fields "${_entry}")
    list(GET _fields 1 _name)
    if(NOT TARGET ${_name})
      message(FATAL_ERROR "The run list names '${_name}', which is not a target of this build")
    endif()
    string(APPEND _text "${_entry}\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/run-list.txt CONTENT "${_text}")
endfunction()
