# NORMAL from boot, story off, TEMO (card 0) type A, not invulnerable: shot mashed at first,
# then held 120 frames in every 200 (the familiar hunts), the ship sweeping left and right, a
# bomb every 250 frames. The lives are lost in stage 1; the continue offer is taken with START
# (20 frames after it opens); the lives of the continue are lost too and, the second offer left
# to run out, GAME OVER ends the game. A change of play before the press moves the offer: see
# where the trace shows player 1's entry state 3 and move the press there.
set(REPLAY_FRAMES 10900)
set(REPLAY_KEYS
    --press 300:Return --press 420:Return --press 560:Return --press 600:Return --press 720:Z
    --press 835:Right --press 850:Z
    --press 985:Z
    --mash 1000:1500:Z
    --press 4794:Return)
replay_keys_in_turn(REPLAY_KEYS 1100 12000 42 Right:40 Left:40)
replay_keys_in_turn(REPLAY_KEYS 1500 12000 200 Z:120)
replay_keys_in_turn(REPLAY_KEYS 1300 12000 250 X)
