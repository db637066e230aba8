# NORMAL from boot, story off, DRU (card 4: down four times) type B (right), not invulnerable:
# shot mashed with the shot button held twice for the wings (frames 2000 and 4000, 100 frames
# each), the ship sweeping left and right, a bomb every 250 frames. The lives are lost in stage
# 1 and, the continue offer left to run out, GAME OVER ends the game.
set(REPLAY_FRAMES 9000)
set(REPLAY_KEYS
    --press 300:Return --press 420:Return --press 560:Return --press 600:Return --press 720:Z
    --press 835:Right --press 850:Z
    --press 940:Down --press 955:Down --press 970:Down --press 985:Down --press 1000:Right --press 1015:Z
    --mash 1100:1990:Z --press 2000:Z:100 --mash 2110:3990:Z --press 4000:Z:100 --mash 4110:9000:Z)
replay_keys_in_turn(REPLAY_KEYS 1100 9000 42 Right:40 Left:40)
replay_keys_in_turn(REPLAY_KEYS 1300 9000 250 X)
