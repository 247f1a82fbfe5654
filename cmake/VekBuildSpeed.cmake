# How the sources are compiled and linked, for a short cold build (CI starts
# from nothing on two cores). None of this changes which targets are built or
# which tests run. tools/test shows the settings CI uses.

# Unity build: a library compiles its sources in batches, one compiler run per
# batch, so the common headers are parsed and their inline code generated once
# per batch instead of once per file. A file whose file-local names (an
# anonymous namespace, a static function) clash with another file's stays out
# of the batches: list it in cmake/VekUnitySkip.cmake. Off by default, so that
# an edit recompiles one file; tools/test (and so CI) turns it on.
option(VEK_UNITY "Compile the libraries in batches of sources (unity build)" OFF)
set(VEK_UNITY_BATCH 16 CACHE STRING "Sources per unity batch of a library")
include(${CMAKE_CURRENT_LIST_DIR}/VekUnitySkip.cmake)

# Precompiled header for the test executables: GoogleTest and the standard
# headers nearly every test includes, compiled once and shared by all of them.
option(VEK_PCH "Precompile the common headers of the test executables" ON)
set(VEK_TEST_PCH_HEADERS
  <gtest/gtest.h>
  <algorithm> <atomic> <chrono> <cmath> <cstdint> <cstring> <filesystem>
  <functional> <map> <memory> <mutex> <set> <string> <thread> <vector>)

# Flags for the test executables' own sources only (a list, after the common
# flags; the libraries under test keep the common ones). tools/test gives -Og.
set(VEK_TEST_CXX_FLAGS "" CACHE STRING "Extra compile flags for the test sources")
# The same for the benchmarks' own sources: the sanitizer build of tools/test
# only compiles them (tools/bench runs them, optimised), so there -O0.
set(VEK_BENCH_CXX_FLAGS "" CACHE STRING "Extra compile flags for the benchmark sources")

# Linker: lld links the large sanitized executables about twice as fast as the
# default bfd (Debian package lld). VEK_LINKER=default keeps the compiler's own
# choice.
set(VEK_LINKER "lld" CACHE STRING "Linker passed as -fuse-ld= (lld, mold, gold, or default)")
if(NOT VEK_LINKER STREQUAL "default" AND NOT VEK_LINKER STREQUAL "")
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=${VEK_LINKER}" VEK_HAVE_LINKER_${VEK_LINKER})
  if(VEK_HAVE_LINKER_${VEK_LINKER})
    add_link_options(-fuse-ld=${VEK_LINKER})
  else()
    message(STATUS "Linker ${VEK_LINKER} not usable; linking with the compiler's default")
  endif()
endif()

# Nothing here generates headers that another target includes, so a target's
# moc step need not wait until every library it links is built; without this,
# each library boundary is a barrier that leaves cores idle.
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)

# vek_unity(TARGET BATCH SOURCES): batches the target's sources, but for the
# files listed in VEK_UNITY_SKIP. Call from the directory that made TARGET.
# Which files share a batch shifts as files come and go, so a clash could hide
# until then: TARGET_unity_check puts every batched source of the target into
# one file and compiles it for syntax only (a few seconds), which finds every
# clash at once.
function(vek_unity target batch sources)
  if(NOT VEK_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  set(batched "")
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    if(relative IN_LIST VEK_UNITY_SKIP)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    elseif(source MATCHES "\\.cpp$")
      list(APPEND batched ${source})
    endif()
  endforeach()
  if(batched)
    add_library(${target}_unity_check OBJECT ${batched})
    target_link_libraries(${target}_unity_check PRIVATE ${target})
    target_compile_options(${target}_unity_check PRIVATE ${VEK_WARNINGS})
    set_target_properties(${target}_unity_check PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0 AUTOMOC OFF
      CXX_COMPILER_LAUNCHER "sh;${CMAKE_CURRENT_FUNCTION_LIST_DIR}/vek-syntax-only;--unity")
  endif()
endfunction()

# vek_test_pch_target(): makes VekTestPch, the target whose precompiled header
# every test executable reuses. Call once, before the first vek_test.
function(vek_test_pch_target)
  if(NOT VEK_PCH)
    return()
  endif()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/VekTestPch.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Compiles the precompiled header the test executables share.\n")
  add_library(VekTestPch OBJECT ${source})
  target_link_libraries(VekTestPch PRIVATE GTest::gtest)
  target_compile_options(VekTestPch PRIVATE ${VEK_WARNINGS} ${VEK_TEST_CXX_FLAGS})
  # One header serves every test, with Qt (which asks for -fPIC) or without.
  set_target_properties(VekTestPch PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF)
  target_precompile_headers(VekTestPch PRIVATE ${VEK_TEST_PCH_HEADERS})
endfunction()

# vek_test_flags(TARGET): the test executable's own compile flags and the
# shared precompiled header.
function(vek_test_flags target)
  target_compile_options(${target} PRIVATE ${VEK_TEST_CXX_FLAGS})
  if(VEK_PCH)
    target_compile_options(${target} PRIVATE -fPIC)
    target_precompile_headers(${target} REUSE_FROM VekTestPch)
  endif()
endfunction()
