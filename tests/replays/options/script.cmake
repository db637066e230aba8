# NORMAL from boot, story off, MARVET (card 3) type B, not invulnerable, with options other
# than the defaults in config.dat's settings block (no options screen sets them yet): the
# hardest difficulty, no life recovery, no continue, bullets at 120 % speed and 320/256 size,
# the tension range at 60 %. Shot mashed; the ship weaves (left, up, right, down, left) and
# bombs; the lives run out in stage 1 and, with continues off, the game ends there.
set(REPLAY_FRAMES 5400)
set(REPLAY_SETTINGS difficulty=4 lifeRecovery=0 continueOn=0 bulletSpeed=120 bulletSize=320 tensionRange=60)
set(REPLAY_KEYS
    --press 300:Return --press 420:Return --press 560:Return --press 600:Return --press 720:Z
    --press 835:Right --press 850:Z
    --press 940:Down --press 955:Down --press 970:Down --press 985:Right --press 1000:Z
    --mash 1100:11000:Z)
replay_keys_in_turn(REPLAY_KEYS 1100 11000 40 Left:30 Up:20 Right:60 Down:20 Left:30 X)
