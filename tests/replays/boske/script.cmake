# NORMAL from boot, story off, BOSKE (card 6) type A, not invulnerable: the ship sweeping left
# and right, the shot held 50 frames every 97 (a burst of shots, then the familiar summoned and
# its orbs flung off at the release), a bomb every 250 frames. The three lives are lost in
# stage 1; the continue offer is taken with START (frame 4801, 20 frames after it opens); the lives of the
# continue are lost too and, the second offer left to run out, GAME OVER ends the game.
# The START press must meet the offer: a change of play before it moves the offer (see where
# the trace shows player 1's entry state 3 and move the press there).
set(REPLAY_FRAMES 12600)
set(REPLAY_KEYS
    --press 300:Return --press 420:Return --press 560:Return --press 600:Return --press 720:Z
    --press 835:Right --press 850:Z
    --press 940:Down --press 955:Down --press 970:Down --press 985:Down --press 1000:Down --press 1015:Down
    --press 1030:Z
    --press 4801:Return)
replay_keys_in_turn(REPLAY_KEYS 1100 12000 42 Right:40 Left:40)
replay_keys_in_turn(REPLAY_KEYS 1150 12000 97 Z:50)
replay_keys_in_turn(REPLAY_KEYS 1300 12000 250 X)
