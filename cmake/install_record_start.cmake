# Runs first in an install that keeps a record (TAMBRIX_INSTALL_RECORD names the file): notes the
# folders the install is about to make, so that uninstalling removes them again and no folder that
# was there before. TAMBRIX_INSTALL_FOLDERS holds the destinations, relative to the prefix or absolute.
set(tambrix_new_folders)
cmake_policy(VERSION 3.20)
if(DEFINED ENV{TAMBRIX_INSTALL_RECORD})
  foreach(folder IN LISTS TAMBRIX_INSTALL_FOLDERS)
    if(NOT IS_ABSOLUTE "${folder}")
      set(folder "${CMAKE_INSTALL_PREFIX}/${folder}")
    endif()
    set(folder "$ENV{DESTDIR}${folder}")
    while(NOT IS_DIRECTORY "${folder}" AND NOT folder IN_LIST tambrix_new_folders)
      list(APPEND tambrix_new_folders "${folder}")
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
  endforeach()
endif()
