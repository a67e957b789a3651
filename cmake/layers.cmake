# One library per layer. A layer's include root holds only its own headers
# (as links under their usual paths), and it reaches the roots of the layers
# it links; nothing else is on its include path. An include that points up,
# or across to a layer not linked, therefore fails to compile: that is the
# check that holds. The layers are static libraries, so the linker sees only
# the final program's list: a call into a layer that the program links by
# another way links as well (a declaration written by hand gets that far),
# and only a call into a layer the program does not link at all fails.
#
#   orbitweave_layer(orbitweave_text FOLDERS services/text
#                    LINKS orbitweave_graphics orbitweave_keyboard)
#
# FOLDERS: source folders whose *.h and *.cpp belong to the layer (not
# recursive); SOURCES: further sources; HEADERS: further headers, as paths
# from the source root (for a layer that is only part of a folder);
# LINKS: the layers it stands on, public;
# PRIVATE_LINKS: libraries only its sources use. A layer without sources is
# an interface library.
function(orbitweave_layer name)
  cmake_parse_arguments(LAYER "" "" "FOLDERS;SOURCES;HEADERS;LINKS;PRIVATE_LINKS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  file(REMOVE_RECURSE ${root})
  set(sources ${LAYER_SOURCES})
  foreach(folder IN LISTS LAYER_FOLDERS)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
    file(MAKE_DIRECTORY ${root}/${folder})
    foreach(header IN LISTS headers)
      get_filename_component(header_name ${header} NAME)
      file(CREATE_LINK ${header} ${root}/${folder}/${header_name} SYMBOLIC)
    endforeach()
  endforeach()
  foreach(header IN LISTS LAYER_HEADERS)
    get_filename_component(header_folder ${header} DIRECTORY)
    file(MAKE_DIRECTORY ${root}/${header_folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${header} ${root}/${header} SYMBOLIC)
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${LAYER_LINKS} PRIVATE ${LAYER_PRIVATE_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${LAYER_LINKS})
  endif()
endfunction()
