# The browser build's libraries: SDL2, Bullet and GoogleTest built with emcc, and the header-only
# ones, all under PELLWICK_WASM_PREFIX (scripts/wasm.sh makes it). GL is WebGL2 as OpenGL ES 3.0.
set(PELLWICK_WASM_PREFIX "" CACHE PATH "Where scripts/wasm.sh installed the WebAssembly libraries")
if(NOT IS_DIRECTORY "${PELLWICK_WASM_PREFIX}/include")
  message(FATAL_ERROR "PELLWICK_WASM_PREFIX (${PELLWICK_WASM_PREFIX}) holds no libraries: build with scripts/wasm.sh")
endif()
set(_prefix ${PELLWICK_WASM_PREFIX})

# Every object and link: threads (shared memory) and C++ exceptions must match across the link.
add_compile_options(-pthread -fexceptions -Wno-dollar-in-identifier-extension)
add_link_options(-pthread -fexceptions -sALLOW_MEMORY_GROWTH=1 -sSTACK_SIZE=1MB -Wno-pthreads-mem-growth)

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${_prefix}/include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${_prefix}/include)
add_library(stb INTERFACE)
target_include_directories(stb SYSTEM INTERFACE ${_prefix}/include/stb)

find_library(SDL2_STATIC SDL2 PATHS ${_prefix}/lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE ${_prefix}/include ${_prefix}/include/SDL2)
target_link_libraries(SDL2::SDL2 INTERFACE ${SDL2_STATIC})
target_link_options(SDL2::SDL2 INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE ${_prefix}/include/bullet)
foreach(_lib BulletSoftBody BulletDynamics BulletCollision LinearMath)
  find_library(BULLET_${_lib} ${_lib} PATHS ${_prefix}/lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  target_link_libraries(PkgConfig::BULLET INTERFACE ${BULLET_${_lib}})
endforeach()

# The GL entry points come with Emscripten's WebGL library; nothing to load.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)

# Programs run under node (the unit tests, the split tool) see the real file system and end with
# their exit code. The thread pool is made before main(), since a thread that is started later
# needs the main thread to yield first.
set(PELLWICK_NODE_LINK_OPTIONS -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sPTHREAD_POOL_SIZE=8 -sENVIRONMENT=node,worker)
# The tests skip binaryen's whole-program pass at the link (the code itself is compiled -O2): it
# takes a test's link from about 25 s to 3 s, and the tests are most of what the build links.
set(PELLWICK_TEST_LINK_OPTIONS ${PELLWICK_NODE_LINK_OPTIONS} -O1)
if(PELLWICK_TESTS)
  set(CMAKE_CROSSCOMPILING_EMULATOR node)
endif()

# Makes `target` the page: <dir>/pellwick.html (src/platform/web/pellwick.html) beside the
# script, the module and the data package (the content, and the fonts the game draws with).
function(pellwick_browser_page target dir)
  set(web ${PROJECT_SOURCE_DIR}/src/platform/web)
  set(fonts /usr/share/fonts/truetype/dejavu)
  foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
    if(NOT EXISTS ${fonts}/${font})
      message(FATAL_ERROR "${fonts}/${font} is missing: the page ships it (Debian package fonts-dejavu-core)")
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dir} OUTPUT_NAME pellwick SUFFIX .js)
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web,worker -sEXIT_RUNTIME=0 -sINITIAL_MEMORY=256MB -sFORCE_FILESYSTEM=1 -lidbfs.js
    # The worker pool and the cut threads start while the page runs: enough workers up front.
    "-sPTHREAD_POOL_SIZE=Math.max(4,navigator.hardwareConcurrency)+4"
    "SHELL:--pre-js ${web}/pre.js"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
    "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
    "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf")
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web}/pre.js ${content_files})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web}/pellwick.html ${dir}/pellwick.html)
endfunction()
