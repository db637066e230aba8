# NORMAL from boot, story off, TINNOMARV type B (right twice on card 3: the small variant, then
# type B), invulnerable: shot mashed through the five stages to the game's end after stage 5
# (stage 3 ends at about frame 68,000 and takes some 25,000; stage 4 about as long, its boss
# left to its time limit; stage 5's bosses too), the ending, the staff roll and the result.
set(REPLAY_FRAMES 150000)
set(REPLAY_DEVFLAGS 0x40)
set(REPLAY_KEYS
    --press 300:Return --press 420:Return --press 560:Return --press 600:Return --press 720:Z
    --press 835:Right --press 850:Z
    --press 940:Down --press 955:Down --press 970:Down --press 985:Right --press 1000:Right --press 1015:Z
    --mash 1100:148000:Z)
