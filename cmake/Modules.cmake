# The module folders, bottom-up. src/, tests/ and bench/ hold a folder of the same name for each
# module that has code, tests or benchmarks; every folder owns its CMakeLists.txt.
set(PELLWICK_CORE_MODULES splitting/core splitting/tool)
set(PELLWICK_PLATFORM_MODULES
  platform/engine platform/ecs platform/tween platform/reactive platform/spline platform/prefs
  platform/input platform/physics platform/render platform/ui platform/camera platform/anim
  platform/sdk splitting)
# The game's folders build into one library (src/CMakeLists.txt); their tests are folders of their own.
set(PELLWICK_GAME_FOLDERS core running obstacles menus services tools)

# Adds every folder of `folders` below the current source directory that has a CMakeLists.txt.
function(pellwick_add_folders)
  foreach(folder IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      add_subdirectory(${folder})
    endif()
  endforeach()
endfunction()
