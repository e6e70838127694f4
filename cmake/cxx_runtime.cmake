# A program that starts often links the C++ library in: loaded as a shared
# library, binding its symbols at start (bind-now) cost nearly as much as
# the program's own work. Only the C libraries stay shared, so no C++ object
# crosses into another copy of the library. Sanitizer builds keep the shared
# one their runtime is made for.
function(kal_link_cxx_runtime_in target)
  if(NOT KAL_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc
      LINKER:--gc-sections LINKER:-O1 LINKER:--as-needed)
  endif()
endfunction()
