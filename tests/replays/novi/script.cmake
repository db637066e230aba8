# NORMAL from boot, story off, NOVI (card 1) type A, not invulnerable: shots mashed in spells of
# 800 frames, each followed by the shot button held 90 frames (the orb comet), the ship sweeping
# left and right, a bomb every 400 frames. The lives are lost in stage 1; the continue offer is
# taken with START (frame 4601, 20 frames after it opens); the continue's lives are lost too
# and, the second offer left to run out, GAME OVER ends the game. The START press must meet the
# offer: a change of play before it moves the offer (see where the trace shows player 1's entry
# state 3 and move the press there).
set(REPLAY_FRAMES 12000)
set(REPLAY_KEYS
    --press 300:Return --press 420:Return --press 560:Return --press 600:Return --press 720:Z
    --press 835:Right --press 850:Z
    --press 940:Down --press 985:Z
    --press 4601:Return)
foreach(spell RANGE 0 9)
  math(EXPR first "1100 + 1000 * ${spell}")
  math(EXPR last "${first} + 800")
  math(EXPR hold "${last} + 50")
  list(APPEND REPLAY_KEYS --mash ${first}:${last}:Z --press ${hold}:Z:90)
endforeach()
replay_keys_in_turn(REPLAY_KEYS 1100 12000 42 Right:40 Left:40)
replay_keys_in_turn(REPLAY_KEYS 1300 12000 400 X)
