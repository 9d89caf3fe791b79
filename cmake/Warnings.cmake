# Project-wide warnings; third-party headers come in as SYSTEM includes and stay quiet.
add_compile_options(-Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
# In a unity batch every source file is an include, so GCC would take each file's own
# anonymous-namespace types for a header's.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-subobject-linkage)
endif()
