# Each library of the program has an include folder of its own in the build
# tree, holding links to its own headers under their paths from the source
# root ("store/DiaryStorage.h"). There is no include folder for the whole tree:
# a file sees the headers of its own library and of the libraries it links,
# and an include of any other folder fails to compile. docs/ARCHITECTURE.md
# lists which folder may use which; tests/layering_test.cpp holds every
# include to that list.

# dayvell_header_root(<target> <folder> [EXCEPT <headers>...])
#   <target> publishes the headers directly in <folder> (not those of its
#   subfolders, which are libraries of their own), less EXCEPT.
# dayvell_header_root(<target> HEADERS <headers>...)
#   <target> publishes exactly these headers (paths from the source root).
function(dayvell_header_root target)
  cmake_parse_arguments(H "" "" "HEADERS;EXCEPT" ${ARGN})
  if(H_HEADERS)
    set(headers ${H_HEADERS})
  else()
    list(GET H_UNPARSED_ARGUMENTS 0 folder)
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    if(H_EXCEPT)
      list(REMOVE_ITEM headers ${H_EXCEPT})
    endif()
  endif()
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  foreach(header IN LISTS headers)
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${header})
      message(FATAL_ERROR "${target}: no header ${header}")
    endif()
    get_filename_component(folder_of_header ${header} DIRECTORY)
    file(MAKE_DIRECTORY ${root}/${folder_of_header})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${header} ${root}/${header} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
