# Debian's JUCE 7 module sources, compiled once into one static library that every
# program and test links. The modules folder is a SYSTEM include so that the project's
# own warnings stay meaningful.

set(JUCE_MODULES_DIR "/usr/share/juce/modules" CACHE PATH "Folder holding the JUCE module sources")
if(NOT EXISTS "${JUCE_MODULES_DIR}/juce_core/juce_core.h")
  message(FATAL_ERROR "JUCE modules not found in ${JUCE_MODULES_DIR} (install juce-modules-source-data)")
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(JUCE_DEPS REQUIRED IMPORTED_TARGET freetype2 alsa libcurl libpng libjpeg zlib)

set(VQ_JUCE_MODULES
  juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
  juce_audio_basics juce_audio_devices juce_audio_formats juce_cryptography juce_dsp)

# The fuzz targets reach only these modules (the cabinet and impulse-response readers need the
# colour and FFT code); a fuzz build compiles no more of JUCE than that.
if(VQ_SANITIZE STREQUAL "fuzz")
  set(VQ_JUCE_MODULES juce_core juce_events juce_data_structures juce_cryptography juce_graphics
    juce_audio_basics juce_audio_formats juce_dsp)
endif()

# One static library of the given modules, with the definitions everything including JUCE shares.
function(vq_add_juce_library name)
  set(_sources)
  foreach(_m IN LISTS ARGN)
    list(APPEND _sources "${JUCE_MODULES_DIR}/${_m}/${_m}.cpp")
  endforeach()
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} SYSTEM PUBLIC "${JUCE_MODULES_DIR}")
  target_compile_options(${name} PRIVATE -w)
  target_compile_definitions(${name} PUBLIC
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_USE_CURL=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_USE_XRENDER=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    $<$<CONFIG:Debug>:DEBUG=1>
    $<$<CONFIG:Debug>:_DEBUG=1>
    $<$<NOT:$<CONFIG:Debug>>:NDEBUG=1>)
  foreach(_m IN LISTS ARGN)
    target_compile_definitions(${name} PUBLIC JUCE_MODULE_AVAILABLE_${_m}=1)
  endforeach()
  target_link_libraries(${name} PUBLIC PkgConfig::JUCE_DEPS Threads::Threads ${CMAKE_DL_LIBS} rt)
endfunction()

vq_add_juce_library(juce ${VQ_JUCE_MODULES})

# The generators the build runs (the artwork of both programs) are not under test. Drawing the
# pictures through an instrumented JUCE takes minutes in a sanitizer build (ThreadSanitizer: about
# nine) and delays every test binary waiting for the resources, so there they link an
# uninstrumented copy of the modules they draw with and are compiled without the sanitizers
# themselves (vq_build_tool). In other builds that copy is the one library.
if(VQ_SANITIZE STREQUAL "address" OR VQ_SANITIZE STREQUAL "thread")
  vq_add_juce_library(juce_tools juce_core juce_events juce_data_structures juce_graphics juce_gui_basics)
  target_compile_options(juce_tools PRIVATE -fno-sanitize=all)
  set(VQ_UNINSTRUMENTED_TOOLS ON)
else()
  add_library(juce_tools ALIAS juce)
  set(VQ_UNINSTRUMENTED_TOOLS OFF)
endif()

function(vq_build_tool target)
  target_link_libraries(${target} PRIVATE juce_tools)
  if(VQ_UNINSTRUMENTED_TOOLS)
    target_compile_options(${target} PRIVATE -fno-sanitize=all)
    target_link_options(${target} PRIVATE -fno-sanitize=all)
  endif()
endfunction()
