# Every library comes from a Debian package that scripts/setup.sh installs (the browser build: see
# cmake/Browser.cmake).
find_package(Threads REQUIRED)

if(PELLWICK_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  # The tests that also run under ThreadSanitizer; the tsan preset builds only these.
  add_custom_target(threaded_tests)
endif()
if(PELLWICK_BENCH)
  find_package(benchmark REQUIRED)
endif()

if(PELLWICK_GAME AND EMSCRIPTEN)
  include(cmake/Browser.cmake)
elseif(PELLWICK_GAME)
  find_package(PkgConfig REQUIRED)
  find_package(glm REQUIRED)
  find_package(nlohmann_json 3.10 REQUIRED)
  find_package(SDL2 REQUIRED)
  find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
  pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
  pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
  find_path(STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED)
  add_library(stb INTERFACE)
  target_include_directories(stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
endif()

# A module library rooted at src/, so that includes read "platform/engine/GameObject.h".
function(pellwick_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# One GoogleTest executable per module; tests carrying the label "threads" also run under TSan.
# SLOW_WORKERS: every test runs a second time as "<name>/slow_worker" with the workers of the test
# fixtures made slow on purpose (PELLWICK_TEST_WORKER_DELAY_MS, tests/support/WorkerDelay.h), so a
# test that hands work to the workers shows it does not depend on the machine's speed.
# SPAWNS: the gtest patterns (":"-separated) of the tests that start other processes; they carry the
# label "spawns", and the browser build, which cannot start processes, leaves them out.
function(pellwick_test name)
  cmake_parse_arguments(ARG "SLOW_WORKERS" "LABEL;SPAWNS" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${name} PRIVATE PELLWICK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_options(${name} PRIVATE ${PELLWICK_TEST_LINK_OPTIONS})
  set(labels ${ARG_LABEL})
  if(ARG_LABEL STREQUAL "threads")
    add_dependencies(threaded_tests ${name})
  endif()
  if(EMSCRIPTEN)
    pellwick_node_test(${name} "${ARG_SPAWNS}" "${labels}" ${ARG_SLOW_WORKERS})
    return()
  endif()
  set(filter "")
  if(ARG_SPAWNS)
    set(filter TEST_FILTER "-${ARG_SPAWNS}")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${ARG_SPAWNS}" PROPERTIES LABELS "spawns;${labels}")
  endif()
  if(labels)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 ${filter} PROPERTIES LABELS "${labels}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 ${filter})
  endif()
  if(ARG_SLOW_WORKERS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_SUFFIX "/slow_worker"
      PROPERTIES ENVIRONMENT "PELLWICK_TEST_WORKER_DELAY_MS=20" LABELS "slow_worker;${ARG_LABEL}")
  endif()
endfunction()

# The browser build's tests run under node, where a process costs half a second (the module and
# its thread pool): one CTest test per executable instead of one per case (the output names a case
# that fails), without the SPAWNS tests, since node cannot start the processes they start.
function(pellwick_node_test name spawns labels slow_workers)
  set(args "")
  if(spawns)
    set(args "--gtest_filter=-${spawns}")
  endif()
  add_test(NAME ${name} COMMAND ${name} ${args})
  if(labels)
    set_tests_properties(${name} PROPERTIES LABELS "${labels}")
  endif()
  if(slow_workers)
    add_test(NAME ${name}/slow_worker COMMAND ${name} ${args})
    set_tests_properties(${name}/slow_worker PROPERTIES ENVIRONMENT "PELLWICK_TEST_WORKER_DELAY_MS=20"
      LABELS "slow_worker;${labels}")
  endif()
endfunction()

function(pellwick_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark Threads::Threads)
  target_compile_definitions(${name} PRIVATE PELLWICK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()
