# Compiler flags shared by every target of the project.
add_library(vantor_flags INTERFACE)
target_compile_options(vantor_flags INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic -Wnon-virtual-dtor>
  $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra>)
if(VANTOR_WERROR)
  target_compile_options(vantor_flags INTERFACE -Werror)
endif()

if(VANTOR_SANITIZE)
  string(REPLACE ";" "," _san "${VANTOR_SANITIZE}")
  add_compile_options(-fsanitize=${_san} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_san})
endif()

if(VANTOR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VANTOR_FUZZ needs clang (use the fuzz preset)")
  endif()
  # Every library is instrumented for coverage; only the fuzz targets link the fuzzer driver.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
