# NORMAL from boot, story off, BREXA (card 2) type A, not invulnerable: shot mashed with the
# special attack held for 70 frames twice, the ship sweeping left and right, a bomb every 330
# frames. The lives go in stage 1; the continue offer is left to run out and GAME OVER ends
# the game.
set(REPLAY_FRAMES 9000)
set(REPLAY_KEYS
    --press 300:Return --press 420:Return --press 560:Return --press 600:Return --press 720:Z
    --press 835:Right --press 850:Z
    --press 940:Down --press 955:Down --press 985:Z
    --mash 1000:1800:Z --press 1820:Z:70 --mash 1900:2800:Z --press 2820:Z:70 --mash 2900:8800:Z)
replay_keys_in_turn(REPLAY_KEYS 1100 8800 42 Right:40 Left:40)
replay_keys_in_turn(REPLAY_KEYS 1200 8800 330 X)
