# Helpers shared by every folder's CMakeLists.txt.

set(VEK_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(VEK_WERROR)
  list(APPEND VEK_WARNINGS -Werror)
endif()

# Sanitizers. One build serves the tests and the fuzz targets alike (tools/test):
# AddressSanitizer and UndefinedBehaviorSanitizer everywhere, and with
# VEK_FUZZ the libraries and fuzz targets also carry libFuzzer's coverage
# instrumentation (-fsanitize=fuzzer-no-link; the test executables link
# without the fuzzer's main). VEK_TSAN is ThreadSanitizer instead, in a build
# of its own (tools/test --tsan).
if(VEK_TSAN AND (VEK_SANITIZE OR VEK_FUZZ))
  message(FATAL_ERROR "VEK_TSAN cannot be combined with VEK_SANITIZE or VEK_FUZZ")
endif()
if(VEK_SANITIZE OR VEK_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VEK_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
set(VEK_FUZZ_COVERAGE "")
if(VEK_FUZZ)
  set(VEK_FUZZ_COVERAGE -fsanitize=fuzzer-no-link)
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
  target_compile_options(${name} PRIVATE ${VEK_WARNINGS} ${VEK_FUZZ_COVERAGE})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} Threads::Threads)
  vek_automoc(${name} "${sources}")
  foreach(component IN LISTS ARG_QT)
    target_link_libraries(${name} PUBLIC Qt6::${component})
  endforeach()
  vek_unity(${name} ${VEK_UNITY_BATCH} "${sources}")
endfunction()

# vek_program(TARGET OUTPUT_NAME name SOURCES source... DEPS lib...)
# A program of the console: an executable named name in the build's bin
# folder, from sources of a sub-folder of its library's folder (the library
# holds everything but main). tools/check-deps checks its includes against
# DEPS.
function(vek_program target)
  cmake_parse_arguments(ARG "" "OUTPUT_NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${VEK_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME}
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  vek_automoc(${target} "${ARG_SOURCES}")
endfunction()

# vek_automoc(TARGET SOURCES): Qt's moc runs only for a target whose sources
# declare a Q_OBJECT, Q_GADGET or Q_NAMESPACE (CMAKE_AUTOMOC stays off).
function(vek_automoc target sources)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} found REGEX "Q_(OBJECT|GADGET|NAMESPACE)" LIMIT_COUNT 1)
    if(found)
      set_target_properties(${target} PROPERTIES AUTOMOC ON)
      return()
    endif()
  endforeach()
endfunction()

# vek_test(FOLDER [DEPS lib...])
# One GoogleTest executable per test folder, every .cpp in it. CTest runs it
# once per GoogleTest test suite, as the test FOLDER.SUITE labelled FOLDER
# (cmake/VekTestSuites.cmake lists the suites when ctest starts and the
# executable is newer than the list).
function(vek_test folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(target test_${folder})
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${VEK_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} TestSupport GTest::gtest GTest::gmock GTest::gtest_main)
  vek_test_flags(${target})
  vek_automoc(${target} "${sources}")
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(VEK_SUITES_EXE \"$<TARGET_FILE:${target}>\")
set(VEK_SUITES_FOLDER \"${folder}\")
set(VEK_SUITES_LIST \"${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake\")
include(\"${CMAKE_SOURCE_DIR}/cmake/VekTestSuites.cmake\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# vek_fuzz(NAME SOURCE [DEPS lib...])
function(vek_fuzz name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(fuzz_${name} ${source})
  target_compile_options(fuzz_${name} PRIVATE ${VEK_WARNINGS} ${VEK_FUZZ_COVERAGE})
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# vek_autouic(TARGET FORM...): Qt's uic compiles the target's designer forms
# (.ui files of the calling folder) into ui_<form>.h headers that its
# sources include.
function(vek_autouic target)
  foreach(form IN LISTS ARGN)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${form})
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOUIC ON)
  # The unity check compiles the same sources: it reads the generated headers
  # too, once uic has made them.
  if(TARGET ${target}_unity_check)
    target_include_directories(${target}_unity_check PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/include)
    add_dependencies(${target}_unity_check ${target}_autogen)
  endif()
endfunction()
