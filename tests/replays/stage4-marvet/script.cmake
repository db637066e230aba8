# NORMAL from boot, story off, stage 4 alone (the single-stage option in config.dat's settings
# block), MARVET (card 3) type A, invulnerable: shot mashed, the ship sweeping left and right
# through the waves, the corridor and its mid-boss, the second waves and the boss with its
# weapon slots until its time limit; the game ends after the stage. The playback must hold the
# recorded single-stage option: the section results are shown without the grade in such a game.
# From boot: START on the title, ARCADE MODE, GAME START, START on the company screen, the
# game-start menu confirmed; NORMAL with the story off (right) confirmed; card 3 confirmed.
set(REPLAY_FRAMES 32000)
set(REPLAY_DEVFLAGS 0x40)
set(REPLAY_SETTINGS singleStage=4)
set(REPLAY_KEYS
    --press 300:Return --press 420:Return --press 560:Return --press 600:Return --press 720:Z
    --press 835:Right --press 850:Z
    --press 940:Down --press 955:Down --press 970:Down --press 985:Z
    --mash 1100:31000:Z)
replay_keys_in_turn(REPLAY_KEYS 1100 31000 42 Right:40 Left:40)
