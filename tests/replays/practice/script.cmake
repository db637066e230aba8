# Practice mode, which records no replay file: the keys themselves are played again. With the
# furthest section at 3 (stage 2 reached), MARVET (card 3) type A practises section 1_1 on
# NORMAL, not invulnerable: the shot mashed, the ship still, the run ends when its lives are
# gone and the mashed shot takes RETRY, again and again; then CANCEL, and EXIT back to the top
# menu.
set(REPLAY_FROM keys)
set(REPLAY_FRAMES 7600)
set(REPLAY_SETTINGS furthestSection=3)
set(REPLAY_KEYS
    --press 300:Return --press 400:Down --press 460:Return
    --press 560:Down --press 575:Down --press 590:Down --press 605:Z
    --press 770:Z --press 800:Z --mash 900:6500:Z
    --press 7000:Right --press 7020:Z --press 7050:Down --press 7060:Down --press 7070:Right --press 7090:Z)
