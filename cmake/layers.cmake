# One library per layer. A layer's include root holds only its own headers
# (as links under their usual paths), and it reaches the roots of the layers
# it links; nothing else is on its include path. An include that points up,
# or across to a layer not linked, therefore fails to compile, and a call
# into such a layer fails to link.
#
#   orbitweave_layer(orbitweave_text FOLDERS services/text
#                    LINKS orbitweave_graphics orbitweave_keyboard)
#
# FOLDERS: source folders whose *.h and *.cpp belong to the layer (not
# recursive); EXCLUDE: file names in them that are not the layer's (a main);
# SOURCES: further sources; LINKS: the layers it stands on, public;
# PRIVATE_LINKS: libraries only its sources use. A layer without sources is
# an interface library.
function(orbitweave_layer name)
  cmake_parse_arguments(LAYER "" "" "FOLDERS;EXCLUDE;SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  file(REMOVE_RECURSE ${root})
  set(sources ${LAYER_SOURCES})
  foreach(folder IN LISTS LAYER_FOLDERS)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    foreach(excluded IN LISTS LAYER_EXCLUDE)
      list(REMOVE_ITEM folder_sources ${CMAKE_SOURCE_DIR}/${folder}/${excluded})
    endforeach()
    list(APPEND sources ${folder_sources})
    file(MAKE_DIRECTORY ${root}/${folder})
    foreach(header IN LISTS headers)
      get_filename_component(header_name ${header} NAME)
      file(CREATE_LINK ${header} ${root}/${folder}/${header_name} SYMBOLIC)
    endforeach()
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
