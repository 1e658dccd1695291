# libvterm 0.1.4 as the target tambrix_vterm, linked statically into the tests (the terminal of
# their drivers), the benchmarks and the fuzz targets (the oracle the shadow screen is compared
# with), never into the programs. Its known faults are tabled where the oracle is read, so the
# very version they were tabled against is built.
#
# Debian 12's libvterm-dev (0.1.4) ships libvterm.a: that one serves. Where the system has another
# version, or none, the build takes the 0.1.4 source: the tarball TAMBRIX_VTERM_TARBALL names (a
# cache or environment variable), else the one the system's own package tools bring
# (`apt-get source`, which needs deb-src lines), checked by its SHA-256, and builds it here.
# TAMBRIX_FUZZ builds the source too, under the fuzzers' sanitizers, since the system's library
# is not instrumented and its own out-of-bounds writes would go unseen.
set(TAMBRIX_VTERM_VERSION 0.1.4)
set(TAMBRIX_VTERM_DEBIAN_VERSION 0.1.4-1)
set(TAMBRIX_VTERM_SHA256 bc70349e95559c667672fc8c55b9527d9db9ada0fb80a3beda533418d782d3dd)
if(NOT DEFINED TAMBRIX_VTERM_TARBALL)
  set(TAMBRIX_VTERM_TARBALL "$ENV{TAMBRIX_VTERM_TARBALL}")
endif()
set(TAMBRIX_VTERM_TARBALL "${TAMBRIX_VTERM_TARBALL}" CACHE FILEPATH
    "libvterm_0.1.4.orig.tar.gz, built when the system's libvterm is not 0.1.4")

# Sets `result` to the unpacked 0.1.4 source folder, or to nothing when no source could be had.
function(tambrix_vterm_source result)
  set(folder ${CMAKE_BINARY_DIR}/libvterm-${TAMBRIX_VTERM_VERSION})
  set(${result} "" PARENT_SCOPE)
  if(NOT EXISTS ${folder}/src/parser.c)
    set(tarball "${TAMBRIX_VTERM_TARBALL}")
    if(NOT tarball)
      set(download ${CMAKE_BINARY_DIR}/libvterm-source)
      set(tarball ${download}/libvterm_${TAMBRIX_VTERM_VERSION}.orig.tar.gz)
      find_program(TAMBRIX_APT_GET apt-get)
      if(NOT EXISTS ${tarball} AND TAMBRIX_APT_GET)
        file(MAKE_DIRECTORY ${download})
        message(STATUS "libvterm ${TAMBRIX_VTERM_VERSION}: apt-get source libvterm=${TAMBRIX_VTERM_DEBIAN_VERSION}")
        execute_process(COMMAND ${TAMBRIX_APT_GET} source --download-only libvterm=${TAMBRIX_VTERM_DEBIAN_VERSION}
                        WORKING_DIRECTORY ${download} OUTPUT_QUIET ERROR_QUIET)
      endif()
    endif()
    if(NOT EXISTS "${tarball}")
      return()
    endif()
    file(SHA256 "${tarball}" sum)
    if(NOT sum STREQUAL TAMBRIX_VTERM_SHA256)
      message(FATAL_ERROR "${tarball} is not libvterm ${TAMBRIX_VTERM_VERSION}'s source: its SHA-256 is ${sum}, not ${TAMBRIX_VTERM_SHA256}")
    endif()
    file(ARCHIVE_EXTRACT INPUT "${tarball}" DESTINATION ${CMAKE_BINARY_DIR})
  endif()
  set(${result} ${folder} PARENT_SCOPE)
endfunction()

pkg_check_modules(VTERM QUIET vterm)
if(VTERM_FOUND AND VTERM_VERSION VERSION_EQUAL TAMBRIX_VTERM_VERSION)
  find_library(TAMBRIX_VTERM_ARCHIVE NAMES libvterm.a HINTS ${VTERM_LIBRARY_DIRS})
endif()

set(vterm_source "")
if(TAMBRIX_FUZZ OR NOT TAMBRIX_VTERM_ARCHIVE)
  tambrix_vterm_source(vterm_source)
endif()

if(vterm_source)
  enable_language(C)
  file(GLOB vterm_sources ${vterm_source}/src/*.c)
  add_library(tambrix_vterm STATIC ${vterm_sources})
  target_include_directories(tambrix_vterm SYSTEM PUBLIC ${vterm_source}/include)
  target_compile_options(tambrix_vterm PRIVATE -w -std=c99)
elseif(TAMBRIX_VTERM_ARCHIVE)
  if(TAMBRIX_FUZZ)
    message(WARNING "libvterm ${TAMBRIX_VTERM_VERSION}'s source is not at hand: fuzzing against the system's library")
  endif()
  add_library(tambrix_vterm STATIC IMPORTED)
  set_target_properties(tambrix_vterm PROPERTIES IMPORTED_LOCATION ${TAMBRIX_VTERM_ARCHIVE}
                        INTERFACE_INCLUDE_DIRECTORIES "${VTERM_INCLUDE_DIRS}")
else()
  if(NOT VTERM_FOUND)
    set(VTERM_VERSION none)
  endif()
  message(FATAL_ERROR "libvterm ${TAMBRIX_VTERM_VERSION} is needed (this system has ${VTERM_VERSION}): install Debian 12's libvterm-dev, or add deb-src lines so that apt-get source finds libvterm=${TAMBRIX_VTERM_DEBIAN_VERSION}, or pass -DTAMBRIX_VTERM_TARBALL=<libvterm_${TAMBRIX_VTERM_VERSION}.orig.tar.gz>")
endif()
