# NORMAL from boot, story off, two players from the character select, both invulnerable: the
# keyboard becomes pad 2 on the select, START joins player 2 and the shot key takes NOVI (the
# card its cursor opens on); back on pad 1, down once to BREXA, taken. Through the five stages the
# keyboard feeds the two pads in turn, 1000 frames each: shot mashed, the ship sweeping left and
# right, a bomb every 1500 frames; to the game's end after stage 5, the ending, the staff roll
# and the result screen with both players (their name entries left to time out).
set(REPLAY_FRAMES 156000)
set(REPLAY_DEVFLAGS 0x40)
set(REPLAY_KEYS
    --press 300:Return --press 420:Return --press 560:Return --press 600:Return --press 720:Z
    --press 835:Right --press 850:Z
    --player 900:2 --press 905:Return --press 1030:Z
    --player 1060:1 --press 1070:Down --press 1133:Z
    --mash 1200:148000:Z)
foreach(frame RANGE 2000 148000 2000)
  math(EXPR back "${frame} + 1000")
  list(APPEND REPLAY_KEYS --player ${frame}:2 --player ${back}:1)
endforeach()
replay_keys_in_turn(REPLAY_KEYS 1300 148000 42 Right:40 Left:40)
replay_keys_in_turn(REPLAY_KEYS 2300 148000 1500 X)
