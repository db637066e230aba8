# NORMAL from boot, story off, YELVA (card 5) type A, not invulnerable: shot mashed, the special
# held 90 frames at 3000, the ship sweeping left and right, a bomb every 250 frames. The three
# lives are lost in stage 1; the continue offer is taken with START (frame 5856, 20 frames after
# it opens); the lives of the continue are lost too and, the second offer left to run out,
# GAME OVER ends the game. The START press must meet the offer: a change of play before it
# moves the offer (see where the trace shows player 1's entry state 3 and move the press there).
set(REPLAY_FRAMES 10900)
set(REPLAY_KEYS
    --press 300:Return --press 420:Return --press 560:Return --press 600:Return --press 720:Z
    --press 835:Right --press 850:Z
    --press 940:Down --press 955:Down --press 970:Down --press 985:Down --press 1000:Down --press 1015:Z
    --mash 1100:2990:Z --press 3000:Z:90 --mash 3100:12000:Z
    --press 5856:Return)
replay_keys_in_turn(REPLAY_KEYS 1200 12000 42 Right:40 Left:40)
replay_keys_in_turn(REPLAY_KEYS 1400 12000 250 X)
