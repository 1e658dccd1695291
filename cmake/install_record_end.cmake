# Runs last in an install that keeps a record: appends every file it put down and every folder it
# made, as the paths they have on this machine (DESTDIR included), to the record that uninstall.cmake
# reads. CMake's own install_manifest.txt will not do: each install and each cpack run overwrites it.
cmake_policy(VERSION 3.20)
if(DEFINED ENV{TAMBRIX_INSTALL_RECORD})
  set(record)
  foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    string(APPEND record "$ENV{DESTDIR}${file}\n")
  endforeach()
  foreach(folder IN LISTS tambrix_new_folders)
    string(APPEND record "${folder}\n")
  endforeach()
  file(APPEND "$ENV{TAMBRIX_INSTALL_RECORD}" "${record}")
endif()
