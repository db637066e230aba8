# Properties of the whole-game tests (tests/wholegame_test.cpp) and of the longest stage play
# (tests/stage3_headless_test.cpp), read by ctest after the
# discovered tests.
foreach(name
    WholeGame.AGameOverOnStageOneGoesToTheResultNameEntryAndThePassword
    WholeGame.EasyFromBootThroughTheThreeStagesToTheClosingPictureTheResultNameEntryAndTheRanking
    Stage3Play.ThePuzzleIsSolvedAndTheTwinsAreShotDownToTheResults)
  set_tests_properties(${name} PROPERTIES LABELS wholegame TIMEOUT 2400 COST 10000)
endforeach()
