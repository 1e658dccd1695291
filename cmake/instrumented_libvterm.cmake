# The fuzz targets run libvterm 0.1.4 built from Debian's source with the same sanitizers as our
# code: the system's library is not instrumented, so its own out-of-bounds writes (a stack array
# overrun, for one) would go unseen. Without the source (no network), the system's library serves.
set(VTERM_SOURCE_URL "https://deb.debian.org/debian/pool/main/libv/libvterm/libvterm_0.1.4.orig.tar.gz")
set(VTERM_SOURCE_SHA256 bc70349e95559c667672fc8c55b9527d9db9ada0fb80a3beda533418d782d3dd)
set(VTERM_ARCHIVE ${CMAKE_BINARY_DIR}/libvterm_0.1.4.orig.tar.gz)
set(VTERM_SOURCE_DIR ${CMAKE_BINARY_DIR}/libvterm-0.1.4)

if(NOT EXISTS ${VTERM_SOURCE_DIR}/src/parser.c)
  file(DOWNLOAD ${VTERM_SOURCE_URL} ${VTERM_ARCHIVE} EXPECTED_HASH SHA256=${VTERM_SOURCE_SHA256} STATUS status)
  list(GET status 0 code)
  if(code EQUAL 0)
    file(ARCHIVE_EXTRACT INPUT ${VTERM_ARCHIVE} DESTINATION ${CMAKE_BINARY_DIR})
  else()
    message(WARNING "libvterm's source could not be fetched (${status}): fuzzing against the system's library")
  endif()
endif()

if(EXISTS ${VTERM_SOURCE_DIR}/src/parser.c)
  enable_language(C)
  file(GLOB vterm_sources ${VTERM_SOURCE_DIR}/src/*.c)
  add_library(vterm_instrumented STATIC ${vterm_sources})
  target_include_directories(vterm_instrumented PUBLIC ${VTERM_SOURCE_DIR}/include)
  target_compile_options(vterm_instrumented PRIVATE -w -std=c99)
  set(TAMBRIX_VTERM vterm_instrumented)
endif()
