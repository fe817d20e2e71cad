# The browser build: the whole game as one WebAssembly program, configured by emcmake from
# tools/web/build_web.sh. The libraries come from RUBBLE_WEB_PREFIX (tools/web/build_deps.sh);
# no tests or benchmarks, which run natively.
set(RUBBLE_WEB_PREFIX "" CACHE PATH "The browser build's libraries, from tools/web/build_deps.sh")
if(NOT EXISTS "${RUBBLE_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "RUBBLE_WEB_PREFIX (${RUBBLE_WEB_PREFIX}) holds no libraries: run tools/web/build_deps.sh")
endif()

# emcc's JavaScript optimiser needs Debian's node modules, which a node of another origin does
# not search: the link finds them however the build is started.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

file(GLOB_RECURSE _web_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
add_executable(rubblecity ${_web_srcs})
set(_p ${RUBBLE_WEB_PREFIX}/include)
target_include_directories(rubblecity PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_include_directories(rubblecity SYSTEM PRIVATE ${CMAKE_SOURCE_DIR}/tools/web/include ${_p} ${_p}/SDL2
  ${_p}/bullet ${_p}/recastnavigation)
target_compile_definitions(rubblecity PRIVATE RUBBLE_CONTENT_DIR="/content")
# Scene files report their errors by exceptions from the JSON parser; the browser build must
# catch them as the desktop does.
target_compile_options(rubblecity PRIVATE -fexceptions -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
  -Wno-unused-parameter)
if(RUBBLE_WERROR)
  target_compile_options(rubblecity PRIVATE -Werror)
endif()

rubble_build_settings(rubblecity)

set(_l ${RUBBLE_WEB_PREFIX}/lib)
target_link_libraries(rubblecity PRIVATE ${_l}/libSDL2_ttf.a ${_l}/libfreetype.a ${_l}/libSDL2_image.a
  ${_l}/libSDL2.a ${_l}/libBullet.a ${_l}/libRecast.a ${_l}/libsqlite3.a)

# The Latin font is packed with the content at the path the desktop finds it; the CJK fonts
# are a pack of their own (tools/web/build_web.sh), fetched only for the languages that need
# them.
set(_fonts /usr/share/fonts/truetype/dejavu)
set(_exports _main _rubble_frame _rubble_scene _rubble_errors _rubble_pref_has _rubble_pref _rubble_button
  _malloc _free)
list(JOIN _exports "," _exports)
target_link_options(rubblecity PRIVATE -fexceptions
  # The saves folder is mirrored into the browser's IndexedDB (src/platform/prefs/browser_saves.cpp).
  -lidbfs.js
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB
  -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=${_exports}
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,addRunDependency,removeRunDependency
  # SDL's own page code calls these without declaring them; a response file carries the list
  # past CMake's and Ninja's quoting of "$".
  @${CMAKE_SOURCE_DIR}/tools/web/link.rsp
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${_fonts}/DejaVuSans.ttf@${_fonts}/DejaVuSans.ttf"
  "SHELL:--preload-file ${_fonts}/DejaVuSans-Bold.ttf@${_fonts}/DejaVuSans-Bold.ttf")
set_target_properties(rubblecity PROPERTIES SUFFIX ".js")
# The pack is made at link time: content edits must relink.
file(GLOB_RECURSE _content CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
set_property(TARGET rubblecity APPEND PROPERTY LINK_DEPENDS ${_content})
