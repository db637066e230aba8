# NORMAL from boot, story off, MARVET (card 3) type A, not invulnerable: shot mashed, the ship
# sweeping left and right, a bomb every 250 frames. The three lives are lost in stage 1; the
# continue offer is taken with START (frame 5309, 20 frames after it opens); the lives of the
# continue are lost too and, the second offer left to run out, GAME OVER ends the game.
# The START press must meet the offer: a change of play before it moves the offer, and the
# re-recorded game then ends at the first GAME OVER (see where the trace shows player 1's
# entry state 3 and move the press there).
set(REPLAY_FRAMES 12600)
set(REPLAY_KEYS
    --press 300:Return --press 420:Return --press 560:Return --press 600:Return --press 720:Z
    --press 835:Right --press 850:Z
    --press 940:Down --press 955:Down --press 970:Down --press 985:Z
    --mash 1000:12000:Z
    --press 5309:Return)
replay_keys_in_turn(REPLAY_KEYS 1100 12000 42 Right:40 Left:40)
replay_keys_in_turn(REPLAY_KEYS 1300 12000 250 X)
