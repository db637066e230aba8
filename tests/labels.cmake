# Labels of the discovered vk_tests tests by the group of files their suite lives in
# (tests/CMakeLists.txt writes the groups to test_groups.cmake): "headless" for every test that
# plays the real program, and also "wholegame", with a time limit of its own and a head start
# in a parallel run, for the whole games. A parameterised suite's instance prefix ("Prefix/")
# is left out when looking its suite up.
foreach(test IN LISTS vk_tests_TESTS)
  string(REGEX REPLACE "\\..*$" "" suite "${test}")
  string(REGEX REPLACE "^.*/" "" suite "${suite}")
  list(FIND VK_WHOLEGAME_SUITES "${suite}" whole)
  list(FIND VK_HEADLESS_SUITES "${suite}" played)
  if(whole GREATER -1)
    set_tests_properties("${test}" PROPERTIES LABELS "headless;wholegame" TIMEOUT 2400 COST 10000)
  elseif(played GREATER -1)
    set_tests_properties("${test}" PROPERTIES LABELS headless)
  endif()
endforeach()
