# Read by ctest (not by cmake) for each test executable: registers one CTest
# test per GoogleTest test suite, named FOLDER.SUITE and labelled FOLDER, that
# runs the executable with --gtest_filter=SUITE.*. A suite of more than
# VEK_SUITE_SHARD_CASES cases is split into shards (FOLDER.SUITE.shard-K-of-N,
# through GTEST_TOTAL_SHARDS/GTEST_SHARD_INDEX) so that one long suite does not
# leave the other cores idle at the end of the run.
#
# One process per suite instead of one per case: a case's set-up costs its
# suite's start once, not the executable's start (sanitizer runtime, static
# tables) each time. A failure is still named by case: ctest prints the suite's
# output with GoogleTest's "[  FAILED  ] Suite.Case" lines, and tools/test
# lists them again at the end.
#
# Inputs: VEK_SUITES_EXE, VEK_SUITES_FOLDER, VEK_SUITES_LIST (the generated
# list, rewritten when the executable is newer).

set(VEK_SUITE_SHARD_CASES 40)
# Suites that run several console processes at once (a multi-console group in
# network namespaces): each counts as this many of ctest's -j slots, so that
# the consoles get the cores their links' time-outs assume (on a machine with
# fewer cores such a suite runs alone).
set(VEK_PEER_SUITES MultiConsoleBridge MultiConsoleHeal MultiConsoleHeadless MultiConsoleFloodMasterClient
    MultiConsoleFloodWithBackup MultiConsoleMasterDies ShowTransferSync ShowTransferUpload
    ShowTransferUploadNames)
set(VEK_PEER_SUITE_PROCESSORS 4)
# Suites whose every case runs for minutes (a power cut modelled at each disk
# state of a whole save or compaction): each case is a shard of its own, so
# that the suite spreads over the cores and no shard nears ctest's time-out.
set(VEK_LONG_CASE_SUITES PowerCutFixture Errors/FailedCallFixture)

if(NOT EXISTS "${VEK_SUITES_EXE}")
  add_test("${VEK_SUITES_FOLDER}.NOT_BUILT" "${VEK_SUITES_EXE}")
  set_tests_properties("${VEK_SUITES_FOLDER}.NOT_BUILT" PROPERTIES LABELS "${VEK_SUITES_FOLDER}")
  return()
endif()

if(NOT EXISTS "${VEK_SUITES_LIST}" OR "${VEK_SUITES_EXE}" IS_NEWER_THAN "${VEK_SUITES_LIST}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${VEK_SUITES_LIST}")
  set(ENV{QT_QPA_PLATFORM} offscreen)
  execute_process(
    COMMAND "${VEK_SUITES_EXE}" --gtest_list_tests
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE listing_error
    RESULT_VARIABLE listing_result
    TIMEOUT 60)
  if(NOT listing_result EQUAL 0)
    # A test that fails and shows why, rather than losing the folder; no list
    # is kept, so the next ctest run tries again.
    file(REMOVE "${VEK_SUITES_LIST}")
    add_test("${VEK_SUITES_FOLDER}.LIST_FAILED" sh -c
      "echo 'listing the tests failed (exit ${listing_result}):'; \"$0\" --gtest_list_tests; exit 1"
      "${VEK_SUITES_EXE}")
    set_tests_properties("${VEK_SUITES_FOLDER}.LIST_FAILED" PROPERTIES LABELS "${VEK_SUITES_FOLDER}")
    return()
  endif()

  string(REPLACE ";" "," listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(count_${suite} 0)
    elseif(suite AND line MATCHES "^  [^ ]")
      math(EXPR count_${suite} "${count_${suite}} + 1")
    endif()
  endforeach()

  set(content "")
  foreach(suite IN LISTS suites)
    set(name "${VEK_SUITES_FOLDER}.${suite}")
    set(run "\"${VEK_SUITES_EXE}\" [=[--gtest_filter=${suite}.*]=] --gtest_color=no")
    set(properties "LABELS \"${VEK_SUITES_FOLDER}\"")
    list(FIND VEK_PEER_SUITES "${suite}" peer)
    if(NOT peer EQUAL -1)
      string(APPEND properties " PROCESSORS ${VEK_PEER_SUITE_PROCESSORS}")
    endif()
    math(EXPR shards "(${count_${suite}} + ${VEK_SUITE_SHARD_CASES} - 1) / ${VEK_SUITE_SHARD_CASES}")
    list(FIND VEK_LONG_CASE_SUITES "${suite}" long_cases)
    if(NOT long_cases EQUAL -1)
      set(shards ${count_${suite}})
    endif()
    if(shards LESS_EQUAL 1)
      string(APPEND content "add_test([=[${name}]=] ${run})\n"
        "set_tests_properties([=[${name}]=] PROPERTIES ${properties} ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
    else()
      math(EXPR last "${shards} - 1")
      foreach(index RANGE ${last})
        math(EXPR number "${index} + 1")
        set(shard "${name}.shard-${number}-of-${shards}")
        string(APPEND content "add_test([=[${shard}]=] ${run})\n"
          "set_tests_properties([=[${shard}]=] PROPERTIES ${properties} ENVIRONMENT "
          "[=[QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}]=])\n")
      endforeach()
    endif()
  endforeach()
  file(WRITE "${VEK_SUITES_LIST}" "${content}")
endif()
include("${VEK_SUITES_LIST}")
