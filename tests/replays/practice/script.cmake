# Practice mode, which records no replay file: the keys themselves are played again. With the
# furthest section at 3 (stage 2 reached), MARVET (card 3) type A practises section 1_1 on
# NORMAL, not invulnerable: the shot mashed, the ship still, the run ends when its lives are
# gone (the last under the mid-boss) and the mashed shot takes RETRY; the second run ends alike
# with the shot no longer mashed; then CANCEL, and EXIT back to the top menu.
set(REPLAY_FROM keys)
set(REPLAY_FRAMES 9600)
set(REPLAY_SETTINGS furthestSection=3)
set(REPLAY_KEYS
    --press 300:Return --press 400:Down --press 460:Return
    --press 560:Down --press 575:Down --press 590:Down --press 605:Z
    --press 770:Z --press 800:Z --mash 900:6500:Z
    --press 8980:Right --press 9000:Z --press 9030:Down --press 9040:Down --press 9050:Right --press 9070:Z)
