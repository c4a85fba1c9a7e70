# The layers of the code. Each folder of the game is a static library that sees only the folders
# below it: hoistling_layer gives a target an include root of its own (in the build tree) holding
# links to just the folders it may include from, so an include that runs the wrong way does not
# compile. Nothing else puts the source root on a layer's include path; tests, benchmarks and tools
# add it themselves.
#
#   hoistling_layer(target folder...)   the target's own folder is one of the folders listed

function(hoistling_layer target)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  # Remade at every configure, so a folder dropped from the list is gone from the root too.
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(folder IN LISTS ARGN)
    if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${folder})
      message(FATAL_ERROR "hoistling_layer(${target}): no folder ${folder}")
    endif()
    # A folder inside another (platform/core) gets its parents made, holding nothing else.
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE ${root})
endfunction()

# A game folder as a library: its sources (every .cpp in it, or the ones given after SOURCES), the
# layers it links (PUBLIC, so whatever links it gets them too) and the folders it may include from.
#
#   hoistling_folder_library(target folder LINKS lib... SEES folder... [SOURCES file...])
function(hoistling_folder_library target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LINKS;SEES;SOURCES")
  if(arg_SOURCES)
    set(sources ${arg_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  endif()
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC ${arg_LINKS})
  hoistling_layer(${target} ${arg_SEES} ${folder})
endfunction()
