# The showcase's in-process run, for the tests and the benchmark (whichever
# folder is configured first defines it).
if(NOT TARGET showcase_run)
  set(_showcase_dir ${PROJECT_SOURCE_DIR}/tests/showcase)
  add_library(showcase_run STATIC ${_showcase_dir}/ShowcaseRun.cpp)
  target_include_directories(showcase_run PUBLIC ${_showcase_dir} ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(showcase_run PUBLIC pellwick_game)
  target_compile_definitions(showcase_run PRIVATE PELLWICK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
