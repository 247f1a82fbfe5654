# Helpers shared by every folder's CMakeLists.txt.

set(VEK_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(VEK_WERROR)
  list(APPEND VEK_WARNINGS -Werror)
endif()

if(VEK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VEK_FUZZ)
  # Every library is instrumented for coverage; only the fuzz targets link the fuzzer main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Qt's lower-case keywords are macros (slots, signals, emit, foreach); the show
# data speaks of fixture "slots" everywhere. Qt code says Q_SLOTS, Q_SIGNALS,
# Q_EMIT instead.
add_compile_definitions(QT_NO_KEYWORDS)

include(${CMAKE_CURRENT_LIST_DIR}/VekBuildSpeed.cmake)

# vek_library(NAME [DEPS lib...] [QT component...])
# Builds the static library NAME from the .cpp/.h files of the calling folder
# (not its sub-folders: a sub-folder of the layout is a library of its own).
function(vek_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;QT" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${VEK_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} Threads::Threads)
  foreach(component IN LISTS ARG_QT)
    target_link_libraries(${name} PUBLIC Qt6::${component})
  endforeach()
  vek_unity(${name} ${VEK_UNITY_BATCH} "${sources}")
endfunction()

# vek_test(FOLDER [DEPS lib...])
# One GoogleTest executable per test folder, every .cpp in it; each test case
# becomes its own CTest test, labelled with the folder.
function(vek_test folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target test_${folder})
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${VEK_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} TestSupport GTest::gtest GTest::gmock GTest::gtest_main)
  vek_test_flags(${target})
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${folder} ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()

# vek_fuzz(NAME SOURCE [DEPS lib...])
function(vek_fuzz name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(fuzz_${name} ${source})
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
endfunction()
