# Read by ctest (script mode) before it runs: registers one test per GoogleTest suite of a test
# program. A process per suite, not per case: a test program's start (Qt, the QML module, the
# session bus) cost several times the cases themselves, and a suite's cases share their fixtures'
# set-up as they would when the program runs whole. The list is made again when the program is
# newer than it.
function(vimbo_add_gtest_suites executable list_file)
  if(NOT EXISTS "${list_file}" OR NOT "${list_file}" IS_NEWER_THAN "${executable}")
    set(ENV{QT_QPA_PLATFORM} offscreen)
    execute_process(COMMAND "${executable}" --gtest_list_tests
      OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${executable} --gtest_list_tests failed (${status}): ${errors}")
    endif()
    get_filename_component(folder "${executable}" DIRECTORY)
    string(REPLACE "\n" ";" lines "${listing}")
    set(script "")
    foreach(line IN LISTS lines)
      # A suite's line starts in the first column and ends with its dot, before any "# TypeParam".
      if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.")
        set(suite "${CMAKE_MATCH_1}")
        if(suite MATCHES "(^|/)DISABLED_")
          continue()
        endif()
        string(APPEND script
          "add_test([=[${suite}]=] [==[${executable}]==] [==[--gtest_filter=${suite}.*]==])\n"
          "set_tests_properties([=[${suite}]=] PROPERTIES WORKING_DIRECTORY [==[${folder}]==]"
          " ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 900)\n")
      endif()
    endforeach()
    file(WRITE "${list_file}" "${script}")
  endif()
  include("${list_file}")
endfunction()
