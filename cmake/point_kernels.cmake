# The block point engine's vector kernels (figure/point_kernels_*.cpp): on
# x86-64 each file is compiled for its own instruction set, and only those
# files; figure/point_engine.cpp chooses one at run time, so one binary serves
# every x86-64 machine. The web page's build has the SIMD128 kernel, chosen
# when it is built (WebAssembly has no run-time choice). Elsewhere the files
# compile to nothing and the engine has only today's exact code.
#
#   include(cmake/point_kernels.cmake)   # after the figure layer is made
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$" AND CMAKE_SIZEOF_VOID_P EQUAL 8 AND NOT EMSCRIPTEN
   AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set_source_files_properties(${CMAKE_SOURCE_DIR}/figure/point_kernels_avx2.cpp PROPERTIES COMPILE_OPTIONS "-mavx2;-mfma")
  set_source_files_properties(${CMAKE_SOURCE_DIR}/figure/point_kernels_avx512.cpp PROPERTIES COMPILE_OPTIONS "-mavx512f")
  target_compile_definitions(orbitweave_figure PRIVATE ORBITWEAVE_VECTOR_KERNELS=1)
endif()
# SIMD128 has no fused multiply-add, and the whole build has -ffp-contract=off:
# the unfused kernel's proof rounds every product.
if(EMSCRIPTEN)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/figure/point_kernels_wasm.cpp PROPERTIES COMPILE_OPTIONS "-msimd128")
  target_compile_definitions(orbitweave_figure PRIVATE ORBITWEAVE_WASM_KERNEL=1)
endif()
