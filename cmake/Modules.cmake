# The module folders, bottom-up. src/, tests/ and bench/ hold a folder of the same name for each
# module that has code, tests or benchmarks; every folder owns its CMakeLists.txt.
set(PELLWICK_CORE_MODULES platform/text splitting/core splitting/tool)
set(PELLWICK_PLATFORM_MODULES
  platform/files platform/engine platform/ecs platform/tween platform/reactive platform/spline platform/prefs
  platform/input platform/geometry platform/physics platform/render platform/ui platform/camera platform/anim
  platform/sdk platform/audio splitting)
# The game's folders, bottom-up: each is a library of its own (pellwick_game_module) that may use
# only the game folders it names and those below them; the build refuses any other include. The
# slicing demo and the debug panel (tools) sit below the root, which registers them; the bot
# (tools/autoplay) plays the whole game through the pointer and so stands above it.
set(PELLWICK_GAME_FOLDERS
  core/progress services core menus running
  obstacles/doors obstacles/collectables obstacles/gates obstacles/hats obstacles/saws obstacles/final
  tools game tools/autoplay)

# Adds every folder of `folders` below the current source directory that has a CMakeLists.txt.
function(pellwick_add_folders)
  foreach(folder IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      add_subdirectory(${folder})
    endif()
  endforeach()
endfunction()

# A game folder as a library (one per folder, its own files only; sub-folders are modules of
# their own). GAME_DEPS: the game modules it builds on, defined before it; DEPS: anything else.
# A build step checks every quoted include of the folder: it must name the folder itself, a game
# module reachable through GAME_DEPS, the engine layer (platform/) or the splitter (splitting/).
function(pellwick_game_module name)
  cmake_parse_arguments(ARG "" "" "GAME_DEPS;DEPS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(allowed ${folder})
  set(below "")
  foreach(dep IN LISTS ARG_GAME_DEPS)
    get_property(dep_folders GLOBAL PROPERTY PELLWICK_GAME_FOLDERS_OF_${dep})
    if(NOT dep_folders)
      message(FATAL_ERROR "${folder}/CMakeLists.txt: game module ${dep} is not defined yet; "
                          "game modules are added bottom-up (PELLWICK_GAME_FOLDERS)")
    endif()
    list(APPEND allowed ${dep_folders})
    list(APPEND below ${dep_folders})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_property(GLOBAL PROPERTY PELLWICK_GAME_FOLDERS_OF_${name} ${allowed})

  pellwick_module(${name} SOURCES ${sources} ${headers} DEPS ${ARG_GAME_DEPS} ${ARG_DEPS})

  set(config ${CMAKE_CURRENT_BINARY_DIR}/${name}_includes.cmake)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}_includes.checked)
  file(CONFIGURE OUTPUT ${config} CONTENT
    "set(MODULE [[${name}]])\nset(FOLDER [[${folder}]])\nset(ALLOWED [[${allowed}]])\nset(FILES [[${sources};${headers}]])\n")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DCONFIG=${config} -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/CheckGameIncludes.cmake
    DEPENDS ${sources} ${headers} ${config} ${PROJECT_SOURCE_DIR}/cmake/CheckGameIncludes.cmake
    COMMENT "Checking the includes of src/${folder}"
    VERBATIM)
  add_custom_target(${name}_includes DEPENDS ${stamp})
  add_dependencies(${name} ${name}_includes)
endfunction()
