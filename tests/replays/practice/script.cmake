# Practice mode, which records no replay file: the keys themselves are played again. With the
# furthest section at 3 (stage 2 reached), MARVET (card 3) type A practises section 1_1 on
# NORMAL, not invulnerable: the shot mashed, the ship still, the run ends when its lives are
# gone (the last under the mid-boss) and the mashed shot takes RETRY; the second run ends alike
# with the shot no longer mashed; then CANCEL, and EXIT back to the top menu.
set(REPLAY_FROM keys)
set(REPLAY_FRAMES 8600)
set(REPLAY_SETTINGS furthestSection=3)
set(REPLAY_KEYS
    --press 300:Return --press 400:Down --press 460:Return
    --press 560:Down --press 575:Down --press 590:Down --press 605:Z
    --press 770:Z --press 800:Z --mash 900:6500:Z
    --press 8000:Right --press 8020:Z --press 8050:Down --press 8060:Down --press 8070:Right --press 8090:Z)
