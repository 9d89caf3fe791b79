# Project-wide warnings; third-party headers come in as SYSTEM includes and stay quiet.
add_compile_options(-Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
