# EASY from boot, story off, MARVET (card 3) type A, invulnerable: shot mashed through the three
# stages (the bosses go down to the shots), the closing picture, the game's end.
# From boot: START on the title, ARCADE MODE, GAME START, START on the company screen, the
# game-start menu confirmed; EASY (down) with the story off (right) confirmed; card 3 confirmed.
set(REPLAY_FRAMES 63100)
set(REPLAY_DEVFLAGS 0x40)
set(REPLAY_KEYS
    --press 300:Return --press 420:Return --press 560:Return --press 600:Return --press 720:Z
    --press 805:Down --press 820:Right --press 850:Z
    --press 940:Down --press 955:Down --press 970:Down --press 985:Z
    --mash 1100:60000:Z)
