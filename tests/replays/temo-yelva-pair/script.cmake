# NORMAL from boot, story off, TEMO (card 0) type A for player 1, not invulnerable: shot mashed.
# At 1600 the keyboard becomes pad 2: START joins player 2 mid-stage and the in-game select goes
# down from card 1 to YELVA (card 5), taken with the shot key; from then on the keyboard plays
# YELVA alone (shot mashed, the special held 90 frames in every 400, sweeping left and right, a
# bomb every 250 frames) while TEMO, left alone, loses its lives. YELVA's lives are lost too; its
# continue offer is taken with START (20 frames after it opens); the lives of the continue are
# lost and, the offers left to run out, GAME OVER ends the game. The START press must meet the
# offer: see where the trace shows player 2's entry state 3 and move the press there.
set(REPLAY_FRAMES 13200)
set(REPLAY_KEYS
    --press 300:Return --press 420:Return --press 560:Return --press 600:Return --press 720:Z
    --press 835:Right --press 850:Z
    --press 985:Z
    --mash 1000:1590:Z
    --player 1600:2 --press 1610:Return
    --press 1660:Down --press 1675:Down --press 1690:Down --press 1705:Down --press 1735:Z
    --mash 1800:14000:Z
    --press 7018:Return)
replay_keys_in_turn(REPLAY_KEYS 1900 14000 42 Right:40 Left:40)
replay_keys_in_turn(REPLAY_KEYS 2000 14000 400 Z:90)
replay_keys_in_turn(REPLAY_KEYS 2100 14000 250 X)
