# EXTREME from boot (the game-start menu's second item: no game select, the story off), DRU
# (card 4) type A, invulnerable: shot mashed through the five stages, DRU's shots and blades
# bringing the bosses down, to the game's end after stage 5, the staff roll and the result.
set(REPLAY_FRAMES 140000)
set(REPLAY_DEVFLAGS 0x40)
set(REPLAY_KEYS
    --press 300:Return --press 420:Return --press 560:Return --press 600:Return
    --press 700:Down --press 720:Z
    --press 850:Down --press 865:Down --press 880:Down --press 895:Down --press 910:Z
    --mash 1100:138000:Z)
