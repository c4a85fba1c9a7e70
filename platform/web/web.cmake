# The browser build: the game's core over the web backend (platform/web), linked with the SDL
# family and FreeType that scripts/web_toolchain.sh built from Debian's sources. Included from the
# top CMakeLists.txt when configured with emcmake.
set(HOISTLING_WEB_PREFIX "" CACHE PATH "The prefix scripts/web_toolchain.sh printed")
if(NOT HOISTLING_WEB_PREFIX)
  message(FATAL_ERROR "Set HOISTLING_WEB_PREFIX to the folder scripts/web_toolchain.sh printed")
endif()
if(NOT HOISTLING_ASSETS_FROM)
  message(FATAL_ERROR "Set HOISTLING_ASSETS_FROM to a native build's assets folder")
endif()

# Only the JSON header folder, never all of /usr/include (the host's C library headers).
set(WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${WEB_INCLUDE})
file(CREATE_LINK /usr/include/nlohmann ${WEB_INCLUDE}/nlohmann SYMBOLIC)

# The game's folders, built into the page's program.
file(GLOB_RECURSE WEB_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/model/*.cpp ${CMAKE_SOURCE_DIR}/game/*.cpp
  ${CMAKE_SOURCE_DIR}/tower/*.cpp ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/day/*.cpp
  ${CMAKE_SOURCE_DIR}/manage/*.cpp ${CMAKE_SOURCE_DIR}/front/*.cpp)
# The desktop's entry gives way to the page's (app/web/main.cpp).
list(REMOVE_ITEM WEB_SOURCES ${CMAKE_SOURCE_DIR}/app/main.cpp)
list(FILTER WEB_SOURCES EXCLUDE REGEX "/app/web/")

set(P ${HOISTLING_WEB_PREFIX})
# By path: the -l forms would pull Emscripten's downloading ports in.
set(WEB_LIBS ${P}/lib/libSDL2_ttf.a ${P}/lib/libSDL2_mixer.a ${P}/lib/libSDL2_image.a ${P}/lib/libSDL2.a
  ${P}/lib/libfreetype.a)
if(EXISTS ${P}/lib/libSDL2main.a)
  list(APPEND WEB_LIBS ${P}/lib/libSDL2main.a)
endif()

# What every library of the page is compiled with.
add_library(hoistling_web_flags INTERFACE)
target_include_directories(hoistling_web_flags INTERFACE ${CMAKE_SOURCE_DIR} ${WEB_INCLUDE})
target_compile_definitions(hoistling_web_flags INTERFACE HOISTLING_VERSION="${PROJECT_VERSION}"
  HOISTLING_AMAZON_BUILD=$<BOOL:${HOISTLING_AMAZON_BUILD}>)
# SDL's headers only for the backends that use it (as on the desktop): the game's code above the
# platform does not compile with an SDL include.
add_library(hoistling_web_sdl INTERFACE)
target_include_directories(hoistling_web_sdl INTERFACE ${P}/include ${P}/include/SDL2)

# The platform as the desktop's has it: the SDL-free core, the SDL pieces a page shares with the
# desktop (drawing, sound, the window loop), and the page's own backend over them, each a library.
# The desktop's libcurl network and its backend record give way to the page's.
file(GLOB WEB_PLATFORM_CORE CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/core/*.cpp)
add_library(hoistling_platform_core STATIC ${WEB_PLATFORM_CORE})
target_link_libraries(hoistling_platform_core PUBLIC hoistling_web_flags)
file(GLOB WEB_PLATFORM_SDL CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/sdl/*.cpp)
list(REMOVE_ITEM WEB_PLATFORM_SDL ${CMAKE_SOURCE_DIR}/platform/sdl/network.cpp
  ${CMAKE_SOURCE_DIR}/platform/sdl/backend_native.cpp)
add_library(hoistling_platform_sdl STATIC ${WEB_PLATFORM_SDL})
target_link_libraries(hoistling_platform_sdl PUBLIC hoistling_web_flags)
target_link_libraries(hoistling_platform_sdl PRIVATE hoistling_web_sdl)
add_library(hoistling_platform_web STATIC ${CMAKE_SOURCE_DIR}/platform/web/backend.cpp
  ${CMAKE_SOURCE_DIR}/platform/web/network.cpp
  ${CMAKE_SOURCE_DIR}/platform/web/files.cpp ${CMAKE_SOURCE_DIR}/platform/web/frame.cpp
  ${CMAKE_SOURCE_DIR}/platform/web/assets.cpp ${CMAKE_SOURCE_DIR}/platform/web/page.cpp)
target_link_libraries(hoistling_platform_web PUBLIC hoistling_web_flags)
target_link_libraries(hoistling_platform_web PRIVATE hoistling_web_sdl)

add_executable(hoistling ${WEB_SOURCES} ${CMAKE_SOURCE_DIR}/app/web/main.cpp)
set_target_properties(hoistling PROPERTIES SUFFIX ".html")
# The core calls the backend (platformBackend, waitForFrame, awaitAsset) and the backend calls the
# core: the linker finds symbols across these archives in any order.
target_link_libraries(hoistling PRIVATE hoistling_platform_web hoistling_platform_sdl hoistling_platform_core
  ${WEB_LIBS})
set(WEB_DIR ${CMAKE_SOURCE_DIR}/platform/web)
# The JavaScript helpers SDL's audio and timers call (their names start with a dollar sign, so
# they go in through a file rather than the shell).
file(WRITE ${CMAKE_BINARY_DIR}/web-js-funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]")
target_link_options(hoistling PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  # The driver's wait and the network yield to the browser (fetch and IndexedDB finish there).
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=[FS,callMain,UTF8ToString,stringToUTF8,lengthBytesUTF8]
  -sEXPORTED_FUNCTIONS=[_main,_malloc,_free]
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-js-funcs.json
  -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sMINIFY_HTML=0
  --shell-file ${WEB_DIR}/shell.html --pre-js ${WEB_DIR}/page.js)
set_property(TARGET hoistling APPEND PROPERTY LINK_DEPENDS ${WEB_DIR}/shell.html ${WEB_DIR}/page.js)

# The assets in three packages (shell.html): two the page loads before the game starts, the second
# only for a display that picks the plain-resolution art; the third after the first frame (page.js).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB_RECURSE WEB_ASSET_FILES CONFIGURE_DEPENDS ${HOISTLING_ASSETS_FROM}/*)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/hoistling-assets.data ${CMAKE_BINARY_DIR}/hoistling-1x.data
  ${CMAKE_BINARY_DIR}/hoistling-later.data
  COMMAND ${Python3_EXECUTABLE} ${WEB_DIR}/pack_assets.py ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py
    ${HOISTLING_ASSETS_FROM} ${CMAKE_BINARY_DIR}
  DEPENDS ${WEB_DIR}/pack_assets.py ${WEB_ASSET_FILES}
  COMMENT "Packing the assets for the page")
add_custom_target(web_assets ALL DEPENDS ${CMAKE_BINARY_DIR}/hoistling-assets.data)
add_dependencies(hoistling web_assets)
