// The small-enemy wave data of the five stages: 9 normal and 6 EASY wave scripts with their
// spawn lists, enemy descriptors, moves, attack scripts and bullet patterns.
// Written by tools/zakogen/zakogen.py: change the generator and run it again
//     python3 tools/zakogen/zakogen.py > src/game/zakodata.cpp
// Field pixels: x -240..240 across, y -320..320 with +y ahead of the players (the top).
#include "src/game/zako.h"
#include "src/game/zakoatk.h"

#include "src/korun/krdeterm.h"

namespace {
constexpr int32_t TOP = ZAKO_EDGE_YPLUS, BOT = ZAKO_EDGE_YMINUS, XM = ZAKO_EDGE_XMINUS, XP = ZAKO_EDGE_XPLUS,
                  RX = ZAKO_EDGE_XRANDOM, RY = ZAKO_EDGE_YRANDOM, AIM = 0x30000;

// Bullet patterns, types 0-2: {type, angle code, count, bullet kind, speed A, speed B, spread,
//   volleys, volley step, interval, random range}; type 3 (beam): {3, aimed, angle, turn,
//   homing, endless, duration, -, size %}.
const int32_t P000[] = {0, AIM, 2, 0, 180, 180, 48, 1, 0, 8, 0};
const int32_t P001[] = {0, AIM, 2, 0, 200, 200, 56, 1, 0, 8, 0};
const int32_t P002[] = {0, AIM, 2, 1, 180, 200, 48, 1, 0, 10, 0};
const int32_t P003[] = {0, AIM, 2, 1, 200, 220, 56, 1, 0, 10, 0};
const int32_t P004[] = {0, AIM, 4, 6, 140, 220, 48, 2, 0, 16, 0};
const int32_t P005[] = {0, AIM, 4, 6, 150, 230, 56, 2, 0, 16, 0};
const int32_t P006[] = {1, 384, 5, 2, 160, 240, 80, 1, 0, 0, 512};
const int32_t P007[] = {0, AIM, 2, 0, 220, 220, 24, 2, 0, 6, 0};
const int32_t P008[] = {1, 384, 5, 2, 170, 250, 88, 1, 0, 0, 512};
const int32_t P009[] = {0, AIM, 2, 0, 230, 230, 24, 2, 0, 6, 0};
const int32_t P010[] = {1, 384, 5, 2, 180, 260, 96, 1, 0, 0, 512};
const int32_t P011[] = {0, AIM, 2, 0, 240, 240, 24, 2, 0, 6, 0};
const int32_t P012[] = {1, AIM, 6, 5, 120, 220, 96, 1, 0, 0, 0};
const int32_t P013[] = {0, 384, 7, 4, 120, 120, 160, 2, 16, 12, 1024};
const int32_t P014[] = {0, 384, 7, 4, 120, 120, 160, 2, 496, 12, 1024};
const int32_t P015[] = {0, AIM, 2, 7, 100, 100, 32, 1, 0, 0, 0};
const int32_t P016[] = {1, AIM, 6, 5, 130, 230, 96, 1, 0, 0, 0};
const int32_t P017[] = {0, 384, 7, 4, 130, 130, 160, 2, 16, 12, 1024};
const int32_t P018[] = {0, 384, 7, 4, 130, 130, 160, 2, 496, 12, 1024};
const int32_t P019[] = {0, AIM, 2, 7, 110, 110, 32, 1, 0, 0, 0};
const int32_t P020[] = {1, AIM, 6, 5, 140, 240, 96, 1, 0, 0, 0};
const int32_t P021[] = {0, 384, 7, 4, 140, 140, 160, 2, 16, 12, 1024};
const int32_t P022[] = {0, 384, 7, 4, 140, 140, 160, 2, 496, 12, 1024};
const int32_t P023[] = {0, AIM, 2, 7, 120, 120, 32, 1, 0, 0, 0};
const int32_t P024[] = {0, AIM, 4, 6, 160, 240, 48, 2, 0, 16, 0};
const int32_t P025[] = {0, AIM, 4, 6, 170, 250, 56, 2, 0, 16, 0};
const int32_t P026[] = {0, AIM, 4, 6, 180, 260, 64, 2, 0, 16, 0};
const int32_t P027[] = {0, AIM, 2, 1, 200, 220, 24, 1, 0, 10, 0};
const int32_t P028[] = {0, AIM, 2, 1, 220, 240, 32, 1, 0, 10, 0};
const int32_t P029[] = {0, AIM, 2, 0, 200, 200, 24, 1, 0, 8, 0};
const int32_t P030[] = {0, AIM, 2, 0, 220, 220, 32, 1, 0, 8, 0};
const int32_t P031[] = {1, 384, 5, 2, 180, 260, 80, 1, 0, 0, 512};
const int32_t P032[] = {1, 384, 5, 2, 190, 270, 88, 1, 0, 0, 512};
const int32_t P033[] = {0, AIM, 2, 0, 250, 250, 24, 2, 0, 6, 0};
const int32_t P034[] = {1, 384, 5, 2, 200, 280, 96, 1, 0, 0, 512};
const int32_t P035[] = {0, AIM, 2, 0, 260, 260, 24, 2, 0, 6, 0};
const int32_t P036[] = {1, AIM, 6, 5, 150, 250, 96, 1, 0, 0, 0};
const int32_t P037[] = {0, 384, 7, 4, 150, 150, 160, 2, 16, 12, 1024};
const int32_t P038[] = {0, 384, 7, 4, 150, 150, 160, 2, 496, 12, 1024};
const int32_t P039[] = {0, AIM, 2, 7, 130, 130, 32, 1, 0, 0, 0};
const int32_t P040[] = {0, AIM, 2, 0, 180, 180, 24, 1, 0, 8, 0};
const int32_t P041[] = {0, AIM, 2, 0, 190, 190, 28, 1, 0, 8, 0};
const int32_t P042[] = {0, 0, 2, 10, 150, 150, 256, 4, 21, 5, 0};
const int32_t P043[] = {0, 40, 2, 10, 160, 160, 256, 4, 22, 5, 0};
const int32_t P044[] = {0, AIM, 3, 1, 180, 200, 24, 1, 0, 10, 0};
const int32_t P045[] = {0, AIM, 3, 1, 190, 210, 28, 1, 0, 10, 0};
const int32_t P046[] = {0, 384, 10, 3, 140, 140, 461, 1, 8, 20, 2048};
const int32_t P047[] = {0, 384, 11, 3, 150, 150, 466, 1, 8, 20, 2048};
const int32_t P048[] = {2, 384, 4, 9, 40, 90, 128, 2, 0, 20, 0};
const int32_t P049[] = {0, AIM, 2, 0, 180, 180, 24, 1, 0, 0, 0};
const int32_t P050[] = {0, AIM, 2, 0, 190, 190, 24, 1, 0, 0, 0};
const int32_t P051[] = {0, AIM, 1, 0, 240, 240, 0, 2, 0, 8, 0};
const int32_t P052[] = {0, AIM, 1, 0, 250, 250, 0, 2, 0, 8, 0};
const int32_t P053[] = {2, AIM, 5, 6, 200, 280, 48, 2, 0, 16, 0};
const int32_t P054[] = {2, AIM, 5, 6, 210, 290, 56, 2, 0, 16, 0};
const int32_t P055[] = {0, AIM, 3, 1, 240, 260, 24, 2, 0, 10, 0};
const int32_t P056[] = {0, AIM, 3, 1, 250, 270, 28, 2, 0, 10, 0};
const int32_t P057[] = {0, 0, 2, 10, 210, 210, 256, 11, 21, 5, 0};
const int32_t P058[] = {0, 40, 2, 10, 220, 220, 256, 11, 22, 5, 0};
const int32_t P059[] = {1, AIM, 7, 5, 180, 280, 96, 1, 0, 0, 0};
const int32_t P060[] = {0, 384, 8, 4, 180, 180, 160, 2, 16, 12, 1024};
const int32_t P061[] = {0, 384, 8, 4, 180, 180, 160, 2, 496, 12, 1024};
const int32_t P062[] = {0, AIM, 1, 7, 160, 160, 0, 1, 0, 0, 0};
const int32_t P063[] = {1, AIM, 7, 5, 190, 290, 96, 1, 0, 0, 0};
const int32_t P064[] = {0, 384, 8, 4, 190, 190, 160, 2, 16, 12, 1024};
const int32_t P065[] = {0, 384, 8, 4, 190, 190, 160, 2, 496, 12, 1024};
const int32_t P066[] = {0, AIM, 1, 7, 170, 170, 0, 1, 0, 0, 0};
const int32_t P067[] = {1, 384, 6, 2, 220, 300, 80, 1, 0, 0, 512};
const int32_t P068[] = {0, AIM, 1, 0, 280, 280, 0, 2, 0, 6, 0};
const int32_t P069[] = {1, 384, 6, 2, 230, 310, 88, 1, 0, 0, 512};
const int32_t P070[] = {0, AIM, 1, 0, 290, 290, 0, 2, 0, 6, 0};
const int32_t P071[] = {0, 384, 12, 3, 200, 200, 470, 1, 8, 20, 2048};
const int32_t P072[] = {0, 384, 13, 3, 210, 210, 473, 1, 8, 20, 2048};
const int32_t P073[] = {2, 384, 5, 9, 40, 90, 128, 2, 0, 20, 0};
const int32_t P074[] = {0, AIM, 1, 0, 240, 240, 0, 1, 0, 0, 0};
const int32_t P075[] = {0, AIM, 1, 0, 250, 250, 0, 1, 0, 0, 0};
const int32_t P076[] = {0, 0, 3, 10, 230, 230, 256, 12, 21, 5, 0};
const int32_t P077[] = {0, 40, 3, 10, 240, 240, 256, 12, 22, 5, 0};
const int32_t P078[] = {0, AIM, 1, 0, 260, 260, 0, 2, 0, 8, 0};
const int32_t P079[] = {0, AIM, 1, 0, 270, 270, 0, 2, 0, 8, 0};
const int32_t P080[] = {2, AIM, 6, 6, 220, 300, 48, 2, 0, 16, 0};
const int32_t P081[] = {2, AIM, 6, 6, 230, 310, 56, 2, 0, 16, 0};
const int32_t P082[] = {0, 384, 14, 3, 220, 220, 476, 1, 8, 20, 2048};
const int32_t P083[] = {0, 384, 15, 3, 230, 230, 478, 1, 8, 20, 2048};
const int32_t P084[] = {2, 384, 6, 9, 40, 90, 128, 2, 0, 20, 0};
const int32_t P085[] = {0, AIM, 1, 0, 260, 260, 0, 1, 0, 0, 0};
const int32_t P086[] = {0, AIM, 1, 0, 270, 270, 0, 1, 0, 0, 0};
const int32_t P087[] = {0, AIM, 3, 1, 260, 280, 24, 2, 0, 10, 0};
const int32_t P088[] = {0, AIM, 3, 1, 270, 290, 28, 2, 0, 10, 0};
const int32_t P089[] = {1, AIM, 8, 5, 200, 300, 96, 1, 0, 0, 0};
const int32_t P090[] = {0, 384, 9, 4, 200, 200, 160, 2, 16, 12, 1024};
const int32_t P091[] = {0, 384, 9, 4, 200, 200, 160, 2, 496, 12, 1024};
const int32_t P092[] = {0, AIM, 1, 7, 180, 180, 0, 1, 0, 0, 0};
const int32_t P093[] = {1, AIM, 8, 5, 210, 310, 96, 1, 0, 0, 0};
const int32_t P094[] = {0, 384, 9, 4, 210, 210, 160, 2, 16, 12, 1024};
const int32_t P095[] = {0, 384, 9, 4, 210, 210, 160, 2, 496, 12, 1024};
const int32_t P096[] = {0, AIM, 1, 7, 190, 190, 0, 1, 0, 0, 0};
const int32_t P097[] = {3, 1, 4096, 112, 0, 0, 240, 0, 120};
const int32_t P098[] = {0, AIM, 6, 1, 260, 300, 40, 2, 0, 12, 0};
const int32_t P099[] = {3, 1, -4096, 112, 0, 0, 240, 0, 120};
const int32_t P100[] = {0, AIM, 6, 1, 270, 310, 40, 2, 0, 12, 0};
const int32_t P101[] = {1, 384, 7, 2, 240, 320, 80, 1, 0, 0, 512};
const int32_t P102[] = {0, AIM, 1, 0, 300, 300, 0, 2, 0, 6, 0};
const int32_t P103[] = {0, AIM, 1, 0, 280, 280, 0, 2, 0, 8, 0};
const int32_t P104[] = {0, AIM, 1, 0, 290, 290, 0, 2, 0, 8, 0};
const int32_t P105[] = {0, 0, 3, 10, 250, 250, 256, 13, 21, 5, 0};
const int32_t P106[] = {0, 40, 3, 10, 260, 260, 256, 13, 22, 5, 0};
const int32_t P107[] = {3, 1, 4096, 120, 0, 0, 250, 0, 125};
const int32_t P108[] = {0, AIM, 6, 1, 280, 320, 40, 2, 0, 12, 0};
const int32_t P109[] = {3, 1, -4096, 120, 0, 0, 250, 0, 125};
const int32_t P110[] = {0, AIM, 6, 1, 290, 330, 40, 2, 0, 12, 0};
const int32_t P111[] = {2, AIM, 6, 6, 240, 320, 48, 2, 0, 16, 0};
const int32_t P112[] = {2, AIM, 6, 6, 250, 330, 56, 2, 0, 16, 0};
const int32_t P113[] = {0, AIM, 3, 1, 280, 300, 24, 2, 0, 10, 0};
const int32_t P114[] = {0, AIM, 3, 1, 290, 310, 28, 2, 0, 10, 0};
const int32_t P115[] = {0, 384, 14, 3, 240, 240, 476, 2, 8, 20, 2048};
const int32_t P116[] = {0, 384, 15, 3, 250, 250, 478, 2, 8, 20, 2048};
const int32_t P117[] = {0, AIM, 1, 0, 280, 280, 0, 1, 0, 0, 0};
const int32_t P118[] = {0, AIM, 1, 0, 290, 290, 0, 1, 0, 0, 0};
const int32_t P119[] = {1, AIM, 8, 5, 220, 320, 96, 1, 0, 0, 0};
const int32_t P120[] = {0, 384, 9, 4, 220, 220, 160, 2, 16, 12, 1024};
const int32_t P121[] = {0, 384, 9, 4, 220, 220, 160, 2, 496, 12, 1024};
const int32_t P122[] = {0, AIM, 1, 7, 200, 200, 0, 1, 0, 0, 0};
const int32_t P123[] = {1, AIM, 8, 5, 230, 330, 96, 1, 0, 0, 0};
const int32_t P124[] = {0, 384, 9, 4, 230, 230, 160, 2, 16, 12, 1024};
const int32_t P125[] = {0, 384, 9, 4, 230, 230, 160, 2, 496, 12, 1024};
const int32_t P126[] = {0, AIM, 1, 7, 210, 210, 0, 1, 0, 0, 0};
const int32_t P127[] = {0, AIM, 1, 0, 300, 300, 0, 3, 0, 8, 0};
const int32_t P128[] = {0, AIM, 1, 0, 310, 310, 0, 3, 0, 8, 0};
const int32_t P129[] = {0, AIM, 3, 1, 300, 320, 24, 3, 0, 10, 0};
const int32_t P130[] = {0, AIM, 3, 1, 310, 330, 28, 3, 0, 10, 0};
const int32_t P131[] = {2, AIM, 7, 6, 260, 340, 48, 2, 0, 16, 0};
const int32_t P132[] = {2, AIM, 7, 6, 270, 350, 56, 2, 0, 16, 0};
const int32_t P133[] = {0, 384, 16, 3, 260, 260, 480, 2, 8, 20, 2048};
const int32_t P134[] = {0, 384, 17, 3, 270, 270, 482, 2, 8, 20, 2048};
const int32_t P135[] = {2, 384, 7, 9, 40, 90, 128, 2, 0, 20, 0};
const int32_t P136[] = {0, AIM, 1, 0, 300, 300, 0, 1, 0, 0, 0};
const int32_t P137[] = {0, AIM, 1, 0, 310, 310, 0, 1, 0, 0, 0};
const int32_t P138[] = {1, 384, 8, 2, 280, 360, 80, 1, 0, 0, 512};
const int32_t P139[] = {0, AIM, 1, 0, 340, 340, 0, 2, 0, 6, 0};
const int32_t P140[] = {1, 384, 8, 2, 290, 370, 88, 1, 0, 0, 512};
const int32_t P141[] = {0, AIM, 1, 0, 350, 350, 0, 2, 0, 6, 0};
const int32_t P142[] = {3, 1, 4096, 128, 0, 0, 260, 0, 130};
const int32_t P143[] = {0, AIM, 7, 1, 300, 340, 40, 2, 0, 12, 0};
const int32_t P144[] = {3, 1, -4096, 128, 0, 0, 260, 0, 130};
const int32_t P145[] = {0, AIM, 7, 1, 310, 350, 40, 2, 0, 12, 0};
const int32_t P146[] = {1, AIM, 9, 5, 240, 340, 96, 1, 0, 0, 0};
const int32_t P147[] = {0, 384, 10, 4, 240, 240, 160, 2, 16, 12, 1024};
const int32_t P148[] = {0, 384, 10, 4, 240, 240, 160, 2, 496, 12, 1024};
const int32_t P149[] = {0, AIM, 1, 7, 220, 220, 0, 1, 0, 0, 0};
const int32_t P150[] = {0, AIM, 1, 8, 0, 0, 0, 1, 0, 0, 0};
const int32_t P151[] = {1, AIM, 9, 5, 250, 350, 96, 1, 0, 0, 0};
const int32_t P152[] = {0, 384, 10, 4, 250, 250, 160, 2, 16, 12, 1024};
const int32_t P153[] = {0, 384, 10, 4, 250, 250, 160, 2, 496, 12, 1024};
const int32_t P154[] = {0, AIM, 1, 7, 230, 230, 0, 1, 0, 0, 0};
const int32_t P155[] = {0, 0, 3, 10, 270, 270, 256, 14, 21, 5, 0};
const int32_t P156[] = {0, 40, 3, 10, 280, 280, 256, 14, 22, 5, 0};
const int32_t P157[] = {0, AIM, 1, 0, 320, 320, 0, 3, 0, 8, 0};
const int32_t P158[] = {0, AIM, 1, 0, 330, 330, 0, 3, 0, 8, 0};
const int32_t P159[] = {0, AIM, 1, 0, 340, 340, 0, 3, 0, 8, 0};
const int32_t P160[] = {3, 1, 4096, 136, 0, 0, 270, 0, 135};
const int32_t P161[] = {0, AIM, 7, 1, 320, 360, 40, 2, 0, 12, 0};
const int32_t P162[] = {0, 384, 16, 3, 280, 280, 480, 2, 8, 20, 2048};
const int32_t P163[] = {0, AIM, 1, 0, 320, 320, 0, 1, 0, 0, 0};
const int32_t P164[] = {2, AIM, 7, 6, 280, 360, 48, 2, 0, 16, 0};
const int32_t P165[] = {2, AIM, 7, 6, 290, 370, 56, 2, 0, 16, 0};
const int32_t P166[] = {0, AIM, 3, 1, 320, 340, 24, 3, 0, 10, 0};
const int32_t P167[] = {0, AIM, 3, 1, 330, 350, 28, 3, 0, 10, 0};
const int32_t P168[] = {0, 0, 4, 10, 290, 290, 256, 15, 21, 5, 0};
const int32_t P169[] = {0, 40, 4, 10, 300, 300, 256, 15, 22, 5, 0};
const int32_t P170[] = {1, 384, 8, 2, 300, 380, 80, 1, 0, 0, 512};
const int32_t P171[] = {0, AIM, 1, 0, 360, 360, 0, 2, 0, 6, 0};
const int32_t P172[] = {1, 384, 8, 2, 310, 390, 88, 1, 0, 0, 512};
const int32_t P173[] = {0, AIM, 1, 0, 370, 370, 0, 2, 0, 6, 0};
const int32_t P174[] = {1, AIM, 9, 5, 260, 360, 96, 1, 0, 0, 0};
const int32_t P175[] = {0, 384, 10, 4, 260, 260, 160, 2, 16, 12, 1024};
const int32_t P176[] = {0, 384, 10, 4, 260, 260, 160, 2, 496, 12, 1024};
const int32_t P177[] = {0, AIM, 1, 7, 240, 240, 0, 1, 0, 0, 0};
const int32_t P178[] = {1, AIM, 9, 5, 270, 370, 96, 1, 0, 0, 0};
const int32_t P179[] = {0, 384, 10, 4, 270, 270, 160, 2, 16, 12, 1024};
const int32_t P180[] = {0, 384, 10, 4, 270, 270, 160, 2, 496, 12, 1024};
const int32_t P181[] = {0, AIM, 1, 7, 250, 250, 0, 1, 0, 0, 0};
const int32_t P182[] = {1, AIM, 10, 5, 280, 380, 96, 1, 0, 0, 0};
const int32_t P183[] = {0, 384, 11, 4, 280, 280, 160, 2, 16, 12, 1024};
const int32_t P184[] = {0, 384, 11, 4, 280, 280, 160, 2, 496, 12, 1024};
const int32_t P185[] = {0, AIM, 1, 7, 260, 260, 0, 1, 0, 0, 0};
const int32_t P186[] = {1, AIM, 10, 5, 290, 390, 96, 1, 0, 0, 0};
const int32_t P187[] = {0, 384, 11, 4, 290, 290, 160, 2, 16, 12, 1024};
const int32_t P188[] = {0, 384, 11, 4, 290, 290, 160, 2, 496, 12, 1024};
const int32_t P189[] = {0, AIM, 1, 7, 270, 270, 0, 1, 0, 0, 0};
const int32_t P190[] = {1, AIM, 10, 5, 300, 400, 96, 1, 0, 0, 0};
const int32_t P191[] = {0, 384, 11, 4, 300, 300, 160, 2, 16, 12, 1024};
const int32_t P192[] = {0, 384, 11, 4, 300, 300, 160, 2, 496, 12, 1024};
const int32_t P193[] = {0, AIM, 1, 7, 280, 280, 0, 1, 0, 0, 0};
const int32_t P194[] = {0, AIM, 1, 0, 350, 350, 0, 3, 0, 8, 0};
const int32_t P195[] = {0, AIM, 1, 0, 360, 360, 0, 3, 0, 8, 0};
const int32_t P196[] = {0, 384, 18, 3, 300, 300, 484, 2, 8, 20, 2048};
const int32_t P197[] = {0, 384, 19, 3, 310, 310, 486, 2, 8, 20, 2048};
const int32_t P198[] = {2, 384, 8, 9, 40, 90, 128, 2, 0, 20, 0};
const int32_t P199[] = {0, AIM, 1, 0, 340, 340, 0, 1, 0, 0, 0};
const int32_t P200[] = {0, AIM, 1, 0, 350, 350, 0, 1, 0, 0, 0};
const int32_t P201[] = {0, AIM, 3, 1, 340, 360, 24, 3, 0, 10, 0};
const int32_t P202[] = {0, AIM, 3, 1, 350, 370, 28, 3, 0, 10, 0};
const int32_t P203[] = {3, 1, 4096, 144, 0, 0, 280, 0, 140};
const int32_t P204[] = {0, AIM, 8, 1, 340, 380, 40, 2, 0, 12, 0};
const int32_t P205[] = {3, 1, -4096, 144, 0, 0, 280, 0, 140};
const int32_t P206[] = {0, AIM, 8, 1, 350, 390, 40, 2, 0, 12, 0};
const int32_t P207[] = {0, 0, 4, 10, 310, 310, 256, 16, 21, 5, 0};
const int32_t P208[] = {0, 40, 4, 10, 320, 320, 256, 16, 22, 5, 0};
const int32_t P209[] = {2, AIM, 8, 6, 300, 380, 48, 2, 0, 16, 0};
const int32_t P210[] = {2, AIM, 8, 6, 310, 390, 56, 2, 0, 16, 0};
const int32_t P211[] = {0, AIM, 2, 1, 140, 160, 24, 1, 0, 10, 0};
const int32_t P212[] = {0, AIM, 2, 1, 150, 170, 28, 1, 0, 10, 0};
const int32_t P213[] = {0, AIM, 1, 0, 140, 140, 0, 1, 0, 8, 0};
const int32_t P214[] = {0, AIM, 1, 0, 150, 150, 0, 1, 0, 8, 0};
const int32_t P215[] = {2, AIM, 3, 6, 100, 180, 48, 2, 0, 16, 0};
const int32_t P216[] = {2, AIM, 3, 6, 110, 190, 56, 2, 0, 16, 0};
const int32_t P217[] = {1, 384, 4, 2, 120, 200, 80, 1, 0, 0, 512};
const int32_t P218[] = {0, AIM, 1, 0, 180, 180, 0, 2, 0, 6, 0};
const int32_t P219[] = {1, 384, 4, 2, 130, 210, 88, 1, 0, 0, 512};
const int32_t P220[] = {0, AIM, 1, 0, 190, 190, 0, 2, 0, 6, 0};
const int32_t P221[] = {1, AIM, 5, 5, 80, 180, 96, 1, 0, 0, 0};
const int32_t P222[] = {0, 384, 6, 4, 80, 80, 160, 2, 16, 12, 1024};
const int32_t P223[] = {0, 384, 6, 4, 80, 80, 160, 2, 496, 12, 1024};
const int32_t P224[] = {0, AIM, 1, 7, 60, 60, 0, 1, 0, 0, 0};
const int32_t P225[] = {1, AIM, 5, 5, 90, 190, 96, 1, 0, 0, 0};
const int32_t P226[] = {0, 384, 6, 4, 90, 90, 160, 2, 16, 12, 1024};
const int32_t P227[] = {0, 384, 6, 4, 90, 90, 160, 2, 496, 12, 1024};
const int32_t P228[] = {0, AIM, 1, 7, 70, 70, 0, 1, 0, 0, 0};
const int32_t P229[] = {0, AIM, 1, 0, 160, 160, 0, 1, 0, 8, 0};
const int32_t P230[] = {0, 0, 2, 10, 110, 110, 256, 8, 21, 5, 0};
const int32_t P231[] = {0, 40, 2, 10, 120, 120, 256, 8, 22, 5, 0};
const int32_t P232[] = {0, 384, 8, 3, 100, 100, 448, 1, 8, 20, 2048};
const int32_t P233[] = {2, 384, 3, 9, 40, 90, 128, 2, 0, 20, 0};
const int32_t P234[] = {0, AIM, 1, 0, 140, 140, 0, 1, 0, 0, 0};
const int32_t P235[] = {0, 0, 2, 10, 130, 130, 256, 9, 21, 5, 0};
const int32_t P236[] = {0, 40, 2, 10, 140, 140, 256, 9, 22, 5, 0};
const int32_t P237[] = {1, AIM, 5, 5, 100, 200, 96, 1, 0, 0, 0};
const int32_t P238[] = {0, 384, 6, 4, 100, 100, 160, 2, 16, 12, 1024};
const int32_t P239[] = {0, 384, 6, 4, 100, 100, 160, 2, 496, 12, 1024};
const int32_t P240[] = {0, AIM, 1, 7, 80, 80, 0, 1, 0, 0, 0};
const int32_t P241[] = {1, AIM, 5, 5, 110, 210, 96, 1, 0, 0, 0};
const int32_t P242[] = {0, 384, 6, 4, 110, 110, 160, 2, 16, 12, 1024};
const int32_t P243[] = {0, 384, 6, 4, 110, 110, 160, 2, 496, 12, 1024};
const int32_t P244[] = {0, AIM, 1, 7, 90, 90, 0, 1, 0, 0, 0};
const int32_t P245[] = {1, 384, 4, 2, 140, 220, 80, 1, 0, 0, 512};
const int32_t P246[] = {0, AIM, 1, 0, 200, 200, 0, 2, 0, 6, 0};
const int32_t P247[] = {1, 384, 4, 2, 150, 230, 88, 1, 0, 0, 512};
const int32_t P248[] = {0, AIM, 1, 0, 210, 210, 0, 2, 0, 6, 0};
const int32_t P249[] = {0, 384, 8, 3, 120, 120, 448, 1, 8, 20, 2048};
const int32_t P250[] = {0, AIM, 1, 0, 160, 160, 0, 1, 0, 0, 0};
const int32_t P251[] = {2, AIM, 3, 6, 120, 200, 48, 2, 0, 16, 0};
const int32_t P252[] = {0, AIM, 2, 1, 160, 180, 24, 1, 0, 10, 0};
const int32_t P253[] = {0, 0, 2, 10, 150, 150, 256, 10, 21, 5, 0};
const int32_t P254[] = {0, 40, 2, 10, 160, 160, 256, 10, 22, 5, 0};
const int32_t P255[] = {0, AIM, 1, 0, 180, 180, 0, 1, 0, 8, 0};
const int32_t P256[] = {0, AIM, 1, 0, 190, 190, 0, 1, 0, 8, 0};
const int32_t P257[] = {0, AIM, 1, 0, 180, 180, 0, 1, 0, 0, 0};
const int32_t P258[] = {0, AIM, 1, 7, 100, 100, 0, 1, 0, 0, 0};
const int32_t P259[] = {3, 1, 4096, 96, 0, 0, 160, 0, 110};
const int32_t P260[] = {0, AIM, 4, 1, 180, 220, 40, 2, 0, 12, 0};
const int32_t P261[] = {2, AIM, 4, 6, 140, 220, 48, 2, 0, 16, 0};
const int32_t P262[] = {0, AIM, 1, 0, 220, 220, 0, 2, 0, 6, 0};
const int32_t P263[] = {0, AIM, 1, 0, 200, 200, 0, 2, 0, 8, 0};
const int32_t P264[] = {0, AIM, 1, 0, 210, 210, 0, 2, 0, 8, 0};
const int32_t P265[] = {0, 0, 2, 10, 170, 170, 256, 11, 21, 5, 0};
const int32_t P266[] = {0, 40, 2, 10, 180, 180, 256, 11, 22, 5, 0};
const int32_t P267[] = {3, 1, 4096, 104, 0, 0, 170, 0, 115};
const int32_t P268[] = {0, AIM, 4, 1, 200, 240, 40, 2, 0, 12, 0};
const int32_t P269[] = {0, 384, 10, 3, 160, 160, 461, 1, 8, 20, 2048};
const int32_t P270[] = {0, AIM, 1, 0, 200, 200, 0, 1, 0, 0, 0};
const int32_t P271[] = {0, AIM, 1, 7, 120, 120, 0, 1, 0, 0, 0};
const int32_t P272[] = {2, AIM, 4, 6, 160, 240, 48, 2, 0, 16, 0};
const int32_t P273[] = {0, AIM, 3, 1, 200, 220, 24, 1, 0, 10, 0};

// Attack scripts: {frame, fire node, runs, pattern}; the null row loops the script.
const ZakoAttackEntry A000[] = {{40, 0, 1, P000}, {200, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A001[] = {{120, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A002[] = {{48, 0, 1, P001}, {194, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A003[] = {{120, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A004[] = {{8, 0, 1, P002}, {190, 0, 0, nullptr}};  // aim3
const ZakoAttackEntry A005[] = {{120, 0, 0, nullptr}};  // aim3
const ZakoAttackEntry A006[] = {{14, 0, 1, P003}, {190, 0, 0, nullptr}};  // aim3
const ZakoAttackEntry A007[] = {{14, 0, 1, P004}, {120, 0, 0, nullptr}};  // spread
const ZakoAttackEntry A008[] = {{16, 0, 1, P005}, {120, 0, 0, nullptr}};  // spread
const ZakoAttackEntry A009[] = {{12, 0, 1, P006}, {48, 0, 1, P007}, {110, 0, 0, nullptr}};  // fan
const ZakoAttackEntry A010[] = {{12, 0, 1, P008}, {48, 0, 1, P009}, {110, 0, 0, nullptr}};  // fan
const ZakoAttackEntry A011[] = {{12, 0, 1, P010}, {48, 0, 1, P011}, {110, 0, 0, nullptr}};  // fan
const ZakoAttackEntry A012[] = {{10, 0, 1, P012}, {40, 1, 1, P013}, {40, 2, 1, P014}, {80, 0, 2, P015}, {150, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A013[] = {{10, 0, 1, P016}, {40, 1, 1, P017}, {40, 2, 1, P018}, {83, 0, 2, P019}, {150, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A014[] = {{10, 0, 1, P020}, {40, 1, 1, P021}, {40, 2, 1, P022}, {86, 0, 2, P023}, {150, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A015[] = {{14, 0, 1, P024}, {115, 0, 0, nullptr}};  // spread
const ZakoAttackEntry A016[] = {{16, 0, 1, P025}, {115, 0, 0, nullptr}};  // spread
const ZakoAttackEntry A017[] = {{18, 0, 1, P026}, {115, 0, 0, nullptr}};  // spread
const ZakoAttackEntry A018[] = {{8, 0, 1, P027}, {87, 0, 0, nullptr}};  // aim3
const ZakoAttackEntry A019[] = {{120, 0, 0, nullptr}};  // aim3
const ZakoAttackEntry A020[] = {{14, 0, 1, P028}, {87, 0, 0, nullptr}};  // aim3
const ZakoAttackEntry A021[] = {{40, 0, 1, P029}, {96, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A022[] = {{120, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A023[] = {{48, 0, 1, P030}, {90, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A024[] = {{12, 0, 1, P031}, {48, 0, 1, P011}, {106, 0, 0, nullptr}};  // fan
const ZakoAttackEntry A025[] = {{12, 0, 1, P032}, {48, 0, 1, P033}, {106, 0, 0, nullptr}};  // fan
const ZakoAttackEntry A026[] = {{12, 0, 1, P034}, {48, 0, 1, P035}, {106, 0, 0, nullptr}};  // fan
const ZakoAttackEntry A027[] = {{10, 0, 1, P020}, {40, 1, 1, P021}, {40, 2, 1, P022}, {80, 0, 2, P023}, {146, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A028[] = {{10, 0, 1, P036}, {40, 1, 1, P037}, {40, 2, 1, P038}, {83, 0, 2, P039}, {146, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A029[] = {{10, 0, 1, P040}, {180, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A030[] = {{14, 0, 1, P041}, {177, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A031[] = {{86, 0, 1, P042}, {220, 0, 0, nullptr}};  // spiral
const ZakoAttackEntry A032[] = {{86, 0, 1, P043}, {220, 0, 0, nullptr}};  // spiral
const ZakoAttackEntry A033[] = {{10, 0, 1, P012}, {40, 1, 1, P013}, {40, 2, 1, P014}, {80, 0, 2, P015}, {230, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A034[] = {{10, 0, 1, P016}, {40, 1, 1, P017}, {40, 2, 1, P018}, {83, 0, 2, P019}, {230, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A035[] = {{8, 0, 1, P044}, {170, 0, 0, nullptr}};  // aim3
const ZakoAttackEntry A036[] = {{11, 0, 1, P045}, {170, 0, 0, nullptr}};  // aim3
const ZakoAttackEntry A037[] = {{20, 0, 1, P046}, {210, 0, 0, nullptr}};  // ring
const ZakoAttackEntry A038[] = {{22, 0, 1, P047}, {210, 0, 0, nullptr}};  // ring
const ZakoAttackEntry A039[] = {{30, 0, 1, P048}, {60, 0, 1, P049}, {230, 0, 0, nullptr}};  // still
const ZakoAttackEntry A040[] = {{33, 0, 1, P048}, {63, 0, 1, P050}, {230, 0, 0, nullptr}};  // still
const ZakoAttackEntry A041[] = {{14, 0, 1, P004}, {200, 0, 0, nullptr}};  // spread
const ZakoAttackEntry A042[] = {{16, 0, 1, P005}, {200, 0, 0, nullptr}};  // spread
const ZakoAttackEntry A043[] = {{12, 0, 1, P006}, {48, 0, 1, P007}, {190, 0, 0, nullptr}};  // fan
const ZakoAttackEntry A044[] = {{12, 0, 1, P008}, {48, 0, 1, P009}, {190, 0, 0, nullptr}};  // fan
const ZakoAttackEntry A045[] = {{10, 0, 1, P051}, {88, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A046[] = {{14, 0, 1, P052}, {85, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A047[] = {{14, 0, 1, P053}, {105, 0, 0, nullptr}};  // spread
const ZakoAttackEntry A048[] = {{16, 0, 1, P054}, {105, 0, 0, nullptr}};  // spread
const ZakoAttackEntry A049[] = {{8, 0, 1, P055}, {81, 0, 0, nullptr}};  // aim3
const ZakoAttackEntry A050[] = {{11, 0, 1, P056}, {81, 0, 0, nullptr}};  // aim3
const ZakoAttackEntry A051[] = {{6, 0, 1, P057}, {128, 0, 0, nullptr}};  // spiral
const ZakoAttackEntry A052[] = {{6, 0, 1, P058}, {128, 0, 0, nullptr}};  // spiral
const ZakoAttackEntry A053[] = {{10, 0, 1, P059}, {40, 1, 1, P060}, {40, 2, 1, P061}, {80, 0, 2, P062}, {138, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A054[] = {{10, 0, 1, P063}, {40, 1, 1, P064}, {40, 2, 1, P065}, {83, 0, 2, P066}, {138, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A055[] = {{12, 0, 1, P067}, {48, 0, 1, P068}, {98, 0, 0, nullptr}};  // fan
const ZakoAttackEntry A056[] = {{12, 0, 1, P069}, {48, 0, 1, P070}, {98, 0, 0, nullptr}};  // fan
const ZakoAttackEntry A057[] = {{20, 0, 1, P071}, {115, 0, 0, nullptr}};  // ring
const ZakoAttackEntry A058[] = {{22, 0, 1, P072}, {115, 0, 0, nullptr}};  // ring
const ZakoAttackEntry A059[] = {{30, 0, 1, P073}, {60, 0, 1, P074}, {135, 0, 0, nullptr}};  // still
const ZakoAttackEntry A060[] = {{33, 0, 1, P073}, {63, 0, 1, P075}, {135, 0, 0, nullptr}};  // still
const ZakoAttackEntry A061[] = {{6, 0, 1, P076}, {124, 0, 0, nullptr}};  // spiral
const ZakoAttackEntry A062[] = {{6, 0, 1, P077}, {124, 0, 0, nullptr}};  // spiral
const ZakoAttackEntry A063[] = {{10, 0, 1, P078}, {84, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A064[] = {{14, 0, 1, P079}, {81, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A065[] = {{14, 0, 1, P080}, {100, 0, 0, nullptr}};  // spread
const ZakoAttackEntry A066[] = {{16, 0, 1, P081}, {100, 0, 0, nullptr}};  // spread
const ZakoAttackEntry A067[] = {{20, 0, 1, P082}, {110, 0, 0, nullptr}};  // ring
const ZakoAttackEntry A068[] = {{22, 0, 1, P083}, {110, 0, 0, nullptr}};  // ring
const ZakoAttackEntry A069[] = {{30, 0, 1, P084}, {60, 0, 1, P085}, {130, 0, 0, nullptr}};  // still
const ZakoAttackEntry A070[] = {{33, 0, 1, P084}, {63, 0, 1, P086}, {130, 0, 0, nullptr}};  // still
const ZakoAttackEntry A071[] = {{8, 0, 1, P087}, {78, 0, 0, nullptr}};  // aim3
const ZakoAttackEntry A072[] = {{11, 0, 1, P088}, {78, 0, 0, nullptr}};  // aim3
const ZakoAttackEntry A073[] = {{10, 0, 1, P089}, {40, 1, 1, P090}, {40, 2, 1, P091}, {80, 0, 2, P092}, {134, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A074[] = {{10, 0, 1, P093}, {40, 1, 1, P094}, {40, 2, 1, P095}, {83, 0, 2, P096}, {134, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A075[] = {{30, 0, 1, P097}, {280, 1, 1, P098}, {360, 0, 0, nullptr}};  // beam
const ZakoAttackEntry A076[] = {{30, 0, 1, P099}, {280, 1, 1, P100}, {360, 0, 0, nullptr}};  // beam
const ZakoAttackEntry A077[] = {{12, 0, 1, P101}, {48, 0, 1, P102}, {94, 0, 0, nullptr}};  // fan
const ZakoAttackEntry A078[] = {{10, 0, 1, P103}, {80, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A079[] = {{14, 0, 1, P104}, {77, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A080[] = {{6, 0, 1, P105}, {120, 0, 0, nullptr}};  // spiral
const ZakoAttackEntry A081[] = {{6, 0, 1, P106}, {120, 0, 0, nullptr}};  // spiral
const ZakoAttackEntry A082[] = {{30, 0, 1, P107}, {290, 1, 1, P108}, {370, 0, 0, nullptr}};  // beam
const ZakoAttackEntry A083[] = {{30, 0, 1, P109}, {290, 1, 1, P110}, {370, 0, 0, nullptr}};  // beam
const ZakoAttackEntry A084[] = {{14, 0, 1, P111}, {95, 0, 0, nullptr}};  // spread
const ZakoAttackEntry A085[] = {{16, 0, 1, P112}, {95, 0, 0, nullptr}};  // spread
const ZakoAttackEntry A086[] = {{8, 0, 1, P113}, {75, 0, 0, nullptr}};  // aim3
const ZakoAttackEntry A087[] = {{11, 0, 1, P114}, {75, 0, 0, nullptr}};  // aim3
const ZakoAttackEntry A088[] = {{20, 0, 1, P115}, {105, 0, 0, nullptr}};  // ring
const ZakoAttackEntry A089[] = {{22, 0, 1, P116}, {105, 0, 0, nullptr}};  // ring
const ZakoAttackEntry A090[] = {{30, 0, 1, P084}, {60, 0, 1, P117}, {125, 0, 0, nullptr}};  // still
const ZakoAttackEntry A091[] = {{33, 0, 1, P084}, {63, 0, 1, P118}, {125, 0, 0, nullptr}};  // still
const ZakoAttackEntry A092[] = {{10, 0, 1, P119}, {40, 1, 1, P120}, {40, 2, 1, P121}, {80, 0, 2, P122}, {130, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A093[] = {{10, 0, 1, P123}, {40, 1, 1, P124}, {40, 2, 1, P125}, {83, 0, 2, P126}, {130, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A094[] = {{10, 0, 1, P127}, {76, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A095[] = {{14, 0, 1, P128}, {73, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A096[] = {{8, 0, 1, P129}, {72, 0, 0, nullptr}};  // aim3
const ZakoAttackEntry A097[] = {{11, 0, 1, P130}, {72, 0, 0, nullptr}};  // aim3
const ZakoAttackEntry A098[] = {{14, 0, 1, P131}, {90, 0, 0, nullptr}};  // spread
const ZakoAttackEntry A099[] = {{16, 0, 1, P132}, {90, 0, 0, nullptr}};  // spread
const ZakoAttackEntry A100[] = {{20, 0, 1, P133}, {100, 0, 0, nullptr}};  // ring
const ZakoAttackEntry A101[] = {{22, 0, 1, P134}, {100, 0, 0, nullptr}};  // ring
const ZakoAttackEntry A102[] = {{30, 0, 1, P135}, {60, 0, 1, P136}, {120, 0, 0, nullptr}};  // still
const ZakoAttackEntry A103[] = {{33, 0, 1, P135}, {63, 0, 1, P137}, {120, 0, 0, nullptr}};  // still
const ZakoAttackEntry A104[] = {{12, 0, 1, P138}, {48, 0, 1, P139}, {86, 0, 0, nullptr}};  // fan
const ZakoAttackEntry A105[] = {{12, 0, 1, P140}, {48, 0, 1, P141}, {86, 0, 0, nullptr}};  // fan
const ZakoAttackEntry A106[] = {{30, 0, 1, P142}, {300, 1, 1, P143}, {380, 0, 0, nullptr}};  // beam
const ZakoAttackEntry A107[] = {{30, 0, 1, P144}, {300, 1, 1, P145}, {380, 0, 0, nullptr}};  // beam
const ZakoAttackEntry A108[] = {{10, 0, 1, P146}, {40, 1, 1, P147}, {40, 2, 1, P148}, {80, 0, 2, P149}, {100, 0, 1, P150}, {126, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A109[] = {{10, 0, 1, P151}, {40, 1, 1, P152}, {40, 2, 1, P153}, {83, 0, 2, P154}, {126, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A110[] = {{6, 0, 1, P155}, {116, 0, 0, nullptr}};  // spiral
const ZakoAttackEntry A111[] = {{6, 0, 1, P156}, {116, 0, 0, nullptr}};  // spiral
const ZakoAttackEntry A112[] = {{10, 0, 1, P157}, {72, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A113[] = {{14, 0, 1, P158}, {69, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A114[] = {{18, 0, 1, P159}, {66, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A115[] = {{30, 0, 1, P160}, {310, 1, 1, P161}, {390, 0, 0, nullptr}};  // beam
const ZakoAttackEntry A116[] = {{20, 0, 1, P162}, {95, 0, 0, nullptr}};  // ring
const ZakoAttackEntry A117[] = {{30, 0, 1, P135}, {60, 0, 1, P163}, {115, 0, 0, nullptr}};  // still
const ZakoAttackEntry A118[] = {{14, 0, 1, P164}, {85, 0, 0, nullptr}};  // spread
const ZakoAttackEntry A119[] = {{16, 0, 1, P165}, {85, 0, 0, nullptr}};  // spread
const ZakoAttackEntry A120[] = {{8, 0, 1, P166}, {69, 0, 0, nullptr}};  // aim3
const ZakoAttackEntry A121[] = {{11, 0, 1, P167}, {69, 0, 0, nullptr}};  // aim3
const ZakoAttackEntry A122[] = {{6, 0, 1, P168}, {112, 0, 0, nullptr}};  // spiral
const ZakoAttackEntry A123[] = {{6, 0, 1, P169}, {112, 0, 0, nullptr}};  // spiral
const ZakoAttackEntry A124[] = {{12, 0, 1, P170}, {48, 0, 1, P171}, {82, 0, 0, nullptr}};  // fan
const ZakoAttackEntry A125[] = {{12, 0, 1, P172}, {48, 0, 1, P173}, {82, 0, 0, nullptr}};  // fan
const ZakoAttackEntry A126[] = {{10, 0, 1, P174}, {40, 1, 1, P175}, {40, 2, 1, P176}, {80, 0, 2, P177}, {100, 0, 1, P150}, {122, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A127[] = {{10, 0, 1, P178}, {40, 1, 1, P179}, {40, 2, 1, P180}, {83, 0, 2, P181}, {122, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A128[] = {{10, 0, 1, P182}, {40, 1, 1, P183}, {40, 2, 1, P184}, {80, 0, 2, P185}, {100, 0, 1, P150}, {118, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A129[] = {{10, 0, 1, P186}, {40, 1, 1, P187}, {40, 2, 1, P188}, {83, 0, 2, P189}, {118, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A130[] = {{10, 0, 1, P190}, {40, 1, 1, P191}, {40, 2, 1, P192}, {86, 0, 2, P193}, {100, 0, 1, P150}, {118, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A131[] = {{10, 0, 1, P159}, {68, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A132[] = {{14, 0, 1, P194}, {65, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A133[] = {{18, 0, 1, P195}, {62, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A134[] = {{20, 0, 1, P196}, {90, 0, 0, nullptr}};  // ring
const ZakoAttackEntry A135[] = {{22, 0, 1, P197}, {90, 0, 0, nullptr}};  // ring
const ZakoAttackEntry A136[] = {{30, 0, 1, P198}, {60, 0, 1, P199}, {110, 0, 0, nullptr}};  // still
const ZakoAttackEntry A137[] = {{33, 0, 1, P198}, {63, 0, 1, P200}, {110, 0, 0, nullptr}};  // still
const ZakoAttackEntry A138[] = {{8, 0, 1, P201}, {66, 0, 0, nullptr}};  // aim3
const ZakoAttackEntry A139[] = {{11, 0, 1, P202}, {66, 0, 0, nullptr}};  // aim3
const ZakoAttackEntry A140[] = {{30, 0, 1, P203}, {320, 1, 1, P204}, {400, 0, 0, nullptr}};  // beam
const ZakoAttackEntry A141[] = {{30, 0, 1, P205}, {320, 1, 1, P206}, {400, 0, 0, nullptr}};  // beam
const ZakoAttackEntry A142[] = {{6, 0, 1, P207}, {108, 0, 0, nullptr}};  // spiral
const ZakoAttackEntry A143[] = {{6, 0, 1, P208}, {108, 0, 0, nullptr}};  // spiral
const ZakoAttackEntry A144[] = {{14, 0, 1, P209}, {80, 0, 0, nullptr}};  // spread
const ZakoAttackEntry A145[] = {{16, 0, 1, P210}, {80, 0, 0, nullptr}};  // spread
const ZakoAttackEntry A146[] = {{8, 0, 1, P211}, {90, 0, 0, nullptr}};  // aim3
const ZakoAttackEntry A147[] = {{11, 0, 1, P212}, {90, 0, 0, nullptr}};  // aim3
const ZakoAttackEntry A148[] = {{40, 0, 1, P213}, {100, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A149[] = {{44, 0, 1, P214}, {97, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A150[] = {{14, 0, 1, P215}, {120, 0, 0, nullptr}};  // spread
const ZakoAttackEntry A151[] = {{16, 0, 1, P216}, {120, 0, 0, nullptr}};  // spread
const ZakoAttackEntry A152[] = {{12, 0, 1, P217}, {48, 0, 1, P218}, {110, 0, 0, nullptr}};  // fan
const ZakoAttackEntry A153[] = {{12, 0, 1, P219}, {48, 0, 1, P220}, {110, 0, 0, nullptr}};  // fan
const ZakoAttackEntry A154[] = {{10, 0, 1, P221}, {40, 1, 1, P222}, {40, 2, 1, P223}, {80, 0, 2, P224}, {150, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A155[] = {{10, 0, 1, P225}, {40, 1, 1, P226}, {40, 2, 1, P227}, {83, 0, 2, P228}, {150, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A156[] = {{40, 0, 1, P213}, {100, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A157[] = {{44, 0, 1, P214}, {97, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A158[] = {{48, 0, 1, P229}, {94, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A159[] = {{12, 0, 1, P217}, {48, 0, 1, P218}, {110, 0, 0, nullptr}};  // fan
const ZakoAttackEntry A160[] = {{12, 0, 1, P219}, {48, 0, 1, P220}, {110, 0, 0, nullptr}};  // fan
const ZakoAttackEntry A161[] = {{10, 0, 1, P221}, {40, 1, 1, P222}, {40, 2, 1, P223}, {80, 0, 2, P224}, {150, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A162[] = {{10, 0, 1, P225}, {40, 1, 1, P226}, {40, 2, 1, P227}, {83, 0, 2, P228}, {150, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A163[] = {{14, 0, 1, P215}, {120, 0, 0, nullptr}};  // spread
const ZakoAttackEntry A164[] = {{8, 0, 1, P211}, {90, 0, 0, nullptr}};  // aim3
const ZakoAttackEntry A165[] = {{11, 0, 1, P212}, {90, 0, 0, nullptr}};  // aim3
const ZakoAttackEntry A166[] = {{6, 0, 1, P230}, {140, 0, 0, nullptr}};  // spiral
const ZakoAttackEntry A167[] = {{6, 0, 1, P231}, {140, 0, 0, nullptr}};  // spiral
const ZakoAttackEntry A168[] = {{10, 0, 1, P221}, {40, 1, 1, P222}, {40, 2, 1, P223}, {80, 0, 2, P224}, {150, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A169[] = {{10, 0, 1, P225}, {40, 1, 1, P226}, {40, 2, 1, P227}, {83, 0, 2, P228}, {150, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A170[] = {{40, 0, 1, P213}, {100, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A171[] = {{44, 0, 1, P214}, {97, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A172[] = {{20, 0, 1, P232}, {130, 0, 0, nullptr}};  // ring
const ZakoAttackEntry A173[] = {{30, 0, 1, P233}, {60, 0, 1, P234}, {150, 0, 0, nullptr}};  // still
const ZakoAttackEntry A174[] = {{8, 0, 1, P211}, {90, 0, 0, nullptr}};  // aim3
const ZakoAttackEntry A175[] = {{12, 0, 1, P217}, {48, 0, 1, P218}, {110, 0, 0, nullptr}};  // fan
const ZakoAttackEntry A176[] = {{14, 0, 1, P215}, {120, 0, 0, nullptr}};  // spread
const ZakoAttackEntry A177[] = {{6, 0, 1, P235}, {136, 0, 0, nullptr}};  // spiral
const ZakoAttackEntry A178[] = {{6, 0, 1, P236}, {136, 0, 0, nullptr}};  // spiral
const ZakoAttackEntry A179[] = {{10, 0, 1, P237}, {40, 1, 1, P238}, {40, 2, 1, P239}, {80, 0, 2, P240}, {146, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A180[] = {{10, 0, 1, P241}, {40, 1, 1, P242}, {40, 2, 1, P243}, {83, 0, 2, P244}, {146, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A181[] = {{12, 0, 1, P245}, {48, 0, 1, P246}, {106, 0, 0, nullptr}};  // fan
const ZakoAttackEntry A182[] = {{12, 0, 1, P247}, {48, 0, 1, P248}, {106, 0, 0, nullptr}};  // fan
const ZakoAttackEntry A183[] = {{20, 0, 1, P249}, {125, 0, 0, nullptr}};  // ring
const ZakoAttackEntry A184[] = {{30, 0, 1, P233}, {60, 0, 1, P250}, {145, 0, 0, nullptr}};  // still
const ZakoAttackEntry A185[] = {{40, 0, 1, P229}, {96, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A186[] = {{14, 0, 1, P251}, {115, 0, 0, nullptr}};  // spread
const ZakoAttackEntry A187[] = {{8, 0, 1, P252}, {87, 0, 0, nullptr}};  // aim3
const ZakoAttackEntry A188[] = {{6, 0, 1, P253}, {132, 0, 0, nullptr}};  // spiral
const ZakoAttackEntry A189[] = {{6, 0, 1, P254}, {132, 0, 0, nullptr}};  // spiral
const ZakoAttackEntry A190[] = {{10, 0, 1, P255}, {92, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A191[] = {{14, 0, 1, P256}, {89, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A192[] = {{20, 0, 1, P046}, {120, 0, 0, nullptr}};  // ring
const ZakoAttackEntry A193[] = {{30, 0, 1, P048}, {60, 0, 1, P257}, {140, 0, 0, nullptr}};  // still
const ZakoAttackEntry A194[] = {{10, 0, 1, P012}, {40, 1, 1, P013}, {40, 2, 1, P014}, {80, 0, 2, P258}, {142, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A195[] = {{30, 0, 1, P259}, {200, 1, 1, P260}, {280, 0, 0, nullptr}};  // beam
const ZakoAttackEntry A196[] = {{8, 0, 1, P044}, {84, 0, 0, nullptr}};  // aim3
const ZakoAttackEntry A197[] = {{14, 0, 1, P261}, {110, 0, 0, nullptr}};  // spread
const ZakoAttackEntry A198[] = {{12, 0, 1, P006}, {48, 0, 1, P262}, {102, 0, 0, nullptr}};  // fan
const ZakoAttackEntry A199[] = {{10, 0, 1, P263}, {88, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A200[] = {{14, 0, 1, P264}, {85, 0, 0, nullptr}};  // aim
const ZakoAttackEntry A201[] = {{6, 0, 1, P265}, {128, 0, 0, nullptr}};  // spiral
const ZakoAttackEntry A202[] = {{6, 0, 1, P266}, {128, 0, 0, nullptr}};  // spiral
const ZakoAttackEntry A203[] = {{30, 0, 1, P267}, {210, 1, 1, P268}, {290, 0, 0, nullptr}};  // beam
const ZakoAttackEntry A204[] = {{20, 0, 1, P269}, {115, 0, 0, nullptr}};  // ring
const ZakoAttackEntry A205[] = {{30, 0, 1, P048}, {60, 0, 1, P270}, {135, 0, 0, nullptr}};  // still
const ZakoAttackEntry A206[] = {{10, 0, 1, P020}, {40, 1, 1, P021}, {40, 2, 1, P022}, {80, 0, 2, P271}, {138, 0, 0, nullptr}};  // heavy
const ZakoAttackEntry A207[] = {{14, 0, 1, P272}, {105, 0, 0, nullptr}};  // spread
const ZakoAttackEntry A208[] = {{8, 0, 1, P273}, {81, 0, 0, nullptr}};  // aim3

// Moves: {type, attack delay, parameters...}.
const int32_t M000[] = {0, 30, 0xC000, 640};  // straight
const int32_t M001[] = {3, 40, 0xC000, 896, 30, 448, -16};  // speed change
const int32_t M002[] = {1, 20, 768};  // aimed at spawn
const int32_t M003[] = {0, 30, 0xC000, 640};  // straight
const int32_t M004[] = {3, 40, 0xC000, 896, 30, 448, -16};  // speed change
const int32_t M005[] = {1, 20, 768};  // aimed at spawn
const int32_t M006[] = {5, 30, 0x0000, 768, 20, -180, 70};  // curve
const int32_t M007[] = {3, 24, 0xC000, 1024, 20, 384, -32};  // speed change
const int32_t M008[] = {3, 24, 0xB800, 1024, 26, 416, -28};  // speed change
const int32_t M009[] = {7, 40, 448, 80, 120, 0};  // weave
const int32_t M010[] = {1, 40, 900};  // aimed at spawn
const int32_t M011[] = {3, 24, 0xC000, 1024, 20, 384, -32};  // speed change
const int32_t M012[] = {3, 24, 0xB800, 1024, 26, 416, -28};  // speed change
const int32_t M013[] = {6, 40, 0xC000, 640};  // dash when level
const int32_t M014[] = {0, 30, 0xC000, 640};  // straight
const int32_t M015[] = {3, 40, 0xC000, 896, 30, 448, -16};  // speed change
const int32_t M016[] = {1, 20, 768};  // aimed at spawn
const int32_t M017[] = {5, 30, 0x8000, 768, 20, 180, 70};  // curve
const int32_t M018[] = {7, 40, 448, 80, 120, 0};  // weave
const int32_t M019[] = {7, 40, 448, 80, 120, 60};  // weave
const int32_t M020[] = {0, 40, 0x8000, 640};  // straight
const int32_t M021[] = {2, 30, 0xC000, 896, 0, 40, 70};  // halt and reverse
const int32_t M022[] = {2, 30, 0xC000, 896, 0, 60, 50};  // halt and reverse
const int32_t M023[] = {11, 40, 900};  // toward the nearer player
const int32_t M024[] = {11, 40, 700};  // toward the nearer player
const int32_t M025[] = {8, 60, 0xC000, 0x4000, 640, 0, 60, 220};  // stop and go
const int32_t M026[] = {5, 20, 0xA000, 640, 10, 256, 40};  // curve
const int32_t M027[] = {5, 20, 0xE000, 640, 10, -256, 40};  // curve
const int32_t M028[] = {5, 30, 0x8000, 768, 20, 180, 70};  // curve
const int32_t M029[] = {0, 30, 0xC000, 640};  // straight
const int32_t M030[] = {3, 40, 0xC000, 896, 30, 448, -16};  // speed change
const int32_t M031[] = {1, 20, 768};  // aimed at spawn
const int32_t M032[] = {8, 40, 0xC000, 0x0000, 768, 0, 50, 150};  // stop and go
const int32_t M033[] = {0, 50, 0xC000, 512};  // straight
const int32_t M034[] = {1, 40, 900};  // aimed at spawn
const int32_t M035[] = {0, 40, 0x8000, 640};  // straight
const int32_t M036[] = {0, 40, 0x8000, 768};  // straight
const int32_t M037[] = {8, 40, 0xC000, 0x8000, 768, 0, 50, 150};  // stop and go
const int32_t M038[] = {0, 50, 0xC000, 512};  // straight
const int32_t M039[] = {8, 60, 0xC000, 0x4000, 640, 0, 60, 220};  // stop and go
const int32_t M040[] = {5, 20, 0xA000, 640, 10, 256, 40};  // curve
const int32_t M041[] = {5, 20, 0xE000, 640, 10, -256, 40};  // curve
const int32_t M042[] = {3, 24, 0xC000, 1024, 20, 384, -32};  // speed change
const int32_t M043[] = {3, 24, 0xB800, 1024, 26, 416, -28};  // speed change
const int32_t M044[] = {0, 30, 0xC000, 640};  // straight
const int32_t M045[] = {3, 40, 0xC000, 896, 30, 448, -16};  // speed change
const int32_t M046[] = {1, 20, 768};  // aimed at spawn
const int32_t M047[] = {6, 40, 0xC000, 640};  // dash when level
const int32_t M048[] = {2, 30, 0xC000, 896, 0, 40, 70};  // halt and reverse
const int32_t M049[] = {2, 30, 0xC000, 896, 0, 60, 50};  // halt and reverse
const int32_t M050[] = {7, 40, 448, 80, 120, 0};  // weave
const int32_t M051[] = {0, 40, 0x8000, 664};  // straight
const int32_t M052[] = {3, 24, 0xC000, 1048, 20, 384, -32};  // speed change
const int32_t M053[] = {3, 24, 0xB800, 1048, 26, 416, -28};  // speed change
const int32_t M054[] = {11, 40, 924};  // toward the nearer player
const int32_t M055[] = {11, 40, 724};  // toward the nearer player
const int32_t M056[] = {0, 30, 0xC000, 664};  // straight
const int32_t M057[] = {3, 40, 0xC000, 920, 30, 472, -16};  // speed change
const int32_t M058[] = {1, 20, 792};  // aimed at spawn
const int32_t M059[] = {5, 30, 0x8000, 792, 20, 180, 70};  // curve
const int32_t M060[] = {6, 40, 0xC000, 664};  // dash when level
const int32_t M061[] = {5, 30, 0x8000, 792, 20, 180, 70};  // curve
const int32_t M062[] = {0, 30, 0xC000, 664};  // straight
const int32_t M063[] = {3, 40, 0xC000, 920, 30, 472, -16};  // speed change
const int32_t M064[] = {1, 20, 792};  // aimed at spawn
const int32_t M065[] = {2, 30, 0xC000, 920, 0, 40, 70};  // halt and reverse
const int32_t M066[] = {2, 30, 0xC000, 920, 0, 60, 50};  // halt and reverse
const int32_t M067[] = {7, 40, 472, 80, 120, 0};  // weave
const int32_t M068[] = {8, 60, 0xC000, 0x4000, 664, 0, 60, 220};  // stop and go
const int32_t M069[] = {5, 20, 0xA000, 664, 10, 256, 40};  // curve
const int32_t M070[] = {5, 20, 0xE000, 664, 10, -256, 40};  // curve
const int32_t M071[] = {8, 40, 0xC000, 0x8000, 792, 0, 50, 150};  // stop and go
const int32_t M072[] = {0, 50, 0xC000, 536};  // straight
const int32_t M073[] = {2, 30, 0xC000, 920, 0, 40, 70};  // halt and reverse
const int32_t M074[] = {2, 30, 0xC000, 920, 0, 60, 50};  // halt and reverse
const int32_t M075[] = {5, 30, 0x0000, 792, 20, -180, 70};  // curve
const int32_t M076[] = {0, 40, 0x8000, 664};  // straight
const int32_t M077[] = {0, 40, 0x8000, 792};  // straight
const int32_t M078[] = {8, 40, 0xC000, 0x8000, 792, 0, 50, 150};  // stop and go
const int32_t M079[] = {0, 50, 0xC000, 536};  // straight
const int32_t M080[] = {3, 24, 0xC000, 1048, 20, 384, -32};  // speed change
const int32_t M081[] = {3, 24, 0xB800, 1048, 26, 416, -28};  // speed change
const int32_t M082[] = {1, 40, 924};  // aimed at spawn
const int32_t M083[] = {6, 40, 0xC000, 664};  // dash when level
const int32_t M084[] = {0, 30, 0xC000, 664};  // straight
const int32_t M085[] = {3, 40, 0xC000, 920, 30, 472, -16};  // speed change
const int32_t M086[] = {1, 20, 792};  // aimed at spawn
const int32_t M087[] = {8, 60, 0xC000, 0x4000, 664, 0, 60, 220};  // stop and go
const int32_t M088[] = {5, 20, 0xA000, 664, 10, 256, 40};  // curve
const int32_t M089[] = {5, 20, 0xE000, 664, 10, -256, 40};  // curve
const int32_t M090[] = {5, 30, 0x0000, 792, 20, -180, 70};  // curve
const int32_t M091[] = {7, 40, 472, 80, 120, 0};  // weave
const int32_t M092[] = {4, 60, 0xC000, 816, 30, 336};  // homing
const int32_t M093[] = {0, 30, 0xC000, 688};  // straight
const int32_t M094[] = {3, 40, 0xC000, 944, 30, 496, -16};  // speed change
const int32_t M095[] = {1, 20, 816};  // aimed at spawn
const int32_t M096[] = {5, 30, 0x0000, 816, 20, -180, 70};  // curve
const int32_t M097[] = {10, 100, 0xC000, 96, 25, 30, 60, 848};  // zoom from far
const int32_t M098[] = {10, 100, 0xD000, 96, 25, 40, 60, 748};  // zoom from far
const int32_t M099[] = {8, 40, 0xC000, 0x8000, 816, 0, 50, 150};  // stop and go
const int32_t M100[] = {0, 50, 0xC000, 560};  // straight
const int32_t M101[] = {2, 70, 0x4000, 688, 0, 50, 60};  // halt and reverse
const int32_t M102[] = {7, 40, 496, 80, 120, 0};  // weave
const int32_t M103[] = {7, 40, 496, 80, 120, 60};  // weave
const int32_t M104[] = {3, 24, 0xC000, 1072, 20, 384, -32};  // speed change
const int32_t M105[] = {3, 24, 0xB800, 1072, 26, 416, -28};  // speed change
const int32_t M106[] = {8, 30, 0xC000, 0x4000, 816, 0, 40, 110};  // stop and go
const int32_t M107[] = {9, 100, 0xC000, 560, 0, 40, 90, 48, 150, 0x4000, 8, 64};  // approach from far
const int32_t M108[] = {10, 100, 0xC000, 64, 30, 30, 60, 748};  // zoom from far
const int32_t M109[] = {1, 40, 948};  // aimed at spawn
const int32_t M110[] = {0, 40, 0x8000, 688};  // straight
const int32_t M111[] = {0, 40, 0x8000, 816};  // straight
const int32_t M112[] = {10, 100, 0xC000, 96, 25, 30, 60, 848};  // zoom from far
const int32_t M113[] = {10, 100, 0xD000, 96, 25, 40, 60, 748};  // zoom from far
const int32_t M114[] = {7, 40, 496, 80, 120, 0};  // weave
const int32_t M115[] = {9, 100, 0xC000, 560, 0, 40, 90, 48, 150, 0x4000, 8, 64};  // approach from far
const int32_t M116[] = {10, 100, 0xC000, 64, 30, 30, 60, 748};  // zoom from far
const int32_t M117[] = {3, 24, 0xC000, 1072, 20, 384, -32};  // speed change
const int32_t M118[] = {3, 24, 0xB800, 1072, 26, 416, -28};  // speed change
const int32_t M119[] = {4, 60, 0xC000, 816, 30, 336};  // homing
const int32_t M120[] = {8, 30, 0xC000, 0x4000, 816, 0, 40, 110};  // stop and go
const int32_t M121[] = {8, 30, 0xC000, 0x4000, 816, 0, 50, 90};  // stop and go
const int32_t M122[] = {1, 40, 948};  // aimed at spawn
const int32_t M123[] = {2, 30, 0xC000, 944, 0, 40, 70};  // halt and reverse
const int32_t M124[] = {2, 30, 0xC000, 944, 0, 60, 50};  // halt and reverse
const int32_t M125[] = {5, 30, 0x0000, 816, 20, -180, 70};  // curve
const int32_t M126[] = {8, 40, 0xC000, 0x0000, 816, 0, 50, 150};  // stop and go
const int32_t M127[] = {0, 50, 0xC000, 560};  // straight
const int32_t M128[] = {0, 30, 0xC000, 688};  // straight
const int32_t M129[] = {3, 40, 0xC000, 944, 30, 496, -16};  // speed change
const int32_t M130[] = {1, 20, 816};  // aimed at spawn
const int32_t M131[] = {0, 40, 0x8000, 688};  // straight
const int32_t M132[] = {1, 40, 948};  // aimed at spawn
const int32_t M133[] = {1, 40, 748};  // aimed at spawn
const int32_t M134[] = {3, 24, 0xC000, 1072, 20, 384, -32};  // speed change
const int32_t M135[] = {3, 24, 0xB800, 1072, 26, 416, -28};  // speed change
const int32_t M136[] = {9, 100, 0xC000, 560, 0, 40, 90, 48, 150, 0x4000, 8, 64};  // approach from far
const int32_t M137[] = {10, 100, 0xC000, 64, 30, 30, 60, 748};  // zoom from far
const int32_t M138[] = {0, 40, 0x8000, 688};  // straight
const int32_t M139[] = {0, 30, 0xC000, 688};  // straight
const int32_t M140[] = {3, 40, 0xC000, 944, 30, 496, -16};  // speed change
const int32_t M141[] = {1, 20, 816};  // aimed at spawn
const int32_t M142[] = {4, 60, 0xC000, 816, 30, 336};  // homing
const int32_t M143[] = {7, 40, 496, 80, 120, 0};  // weave
const int32_t M144[] = {8, 40, 0xC000, 0x0000, 816, 0, 50, 150};  // stop and go
const int32_t M145[] = {0, 50, 0xC000, 560};  // straight
const int32_t M146[] = {4, 60, 0xC000, 840, 30, 360};  // homing
const int32_t M147[] = {0, 40, 0x0000, 712};  // straight
const int32_t M148[] = {0, 40, 0x0000, 840};  // straight
const int32_t M149[] = {5, 30, 0x8000, 840, 20, 180, 70};  // curve
const int32_t M150[] = {3, 24, 0xC000, 1096, 20, 384, -32};  // speed change
const int32_t M151[] = {3, 24, 0xB800, 1096, 26, 416, -28};  // speed change
const int32_t M152[] = {0, 30, 0xC000, 712};  // straight
const int32_t M153[] = {3, 40, 0xC000, 968, 30, 520, -16};  // speed change
const int32_t M154[] = {1, 20, 840};  // aimed at spawn
const int32_t M155[] = {10, 100, 0xC000, 96, 25, 30, 60, 872};  // zoom from far
const int32_t M156[] = {10, 100, 0xD000, 96, 25, 40, 60, 772};  // zoom from far
const int32_t M157[] = {7, 40, 520, 80, 120, 0};  // weave
const int32_t M158[] = {9, 100, 0xC000, 584, 0, 40, 90, 48, 150, 0x4000, 8, 64};  // approach from far
const int32_t M159[] = {10, 100, 0xC000, 64, 30, 30, 60, 772};  // zoom from far
const int32_t M160[] = {2, 30, 0xC000, 968, 0, 40, 70};  // halt and reverse
const int32_t M161[] = {2, 30, 0xC000, 968, 0, 60, 50};  // halt and reverse
const int32_t M162[] = {8, 30, 0xC000, 0x4000, 840, 0, 40, 110};  // stop and go
const int32_t M163[] = {8, 30, 0xC000, 0x4000, 840, 0, 50, 90};  // stop and go
const int32_t M164[] = {8, 40, 0xC000, 0x0000, 840, 0, 50, 150};  // stop and go
const int32_t M165[] = {0, 50, 0xC000, 584};  // straight
const int32_t M166[] = {1, 40, 972};  // aimed at spawn
const int32_t M167[] = {8, 40, 0xC000, 0x0000, 840, 0, 50, 150};  // stop and go
const int32_t M168[] = {0, 50, 0xC000, 584};  // straight
const int32_t M169[] = {7, 40, 520, 80, 120, 0};  // weave
const int32_t M170[] = {2, 30, 0xC000, 968, 0, 40, 70};  // halt and reverse
const int32_t M171[] = {2, 30, 0xC000, 968, 0, 60, 50};  // halt and reverse
const int32_t M172[] = {5, 30, 0x0000, 840, 20, -180, 70};  // curve
const int32_t M173[] = {10, 100, 0xC000, 96, 25, 30, 60, 872};  // zoom from far
const int32_t M174[] = {10, 100, 0xD000, 96, 25, 40, 60, 772};  // zoom from far
const int32_t M175[] = {0, 40, 0x0000, 712};  // straight
const int32_t M176[] = {0, 40, 0x0000, 840};  // straight
const int32_t M177[] = {4, 60, 0xC000, 840, 30, 360};  // homing
const int32_t M178[] = {3, 24, 0xC000, 1096, 20, 384, -32};  // speed change
const int32_t M179[] = {3, 24, 0xB800, 1096, 26, 416, -28};  // speed change
const int32_t M180[] = {11, 40, 972};  // toward the nearer player
const int32_t M181[] = {9, 100, 0xC000, 584, 0, 40, 90, 48, 150, 0x4000, 8, 64};  // approach from far
const int32_t M182[] = {10, 100, 0xC000, 64, 30, 30, 60, 772};  // zoom from far
const int32_t M183[] = {8, 30, 0xC000, 0x4000, 840, 0, 40, 110};  // stop and go
const int32_t M184[] = {0, 30, 0xC000, 712};  // straight
const int32_t M185[] = {3, 40, 0xC000, 968, 30, 520, -16};  // speed change
const int32_t M186[] = {1, 20, 840};  // aimed at spawn
const int32_t M187[] = {9, 100, 0xC000, 584, 0, 40, 90, 48, 150, 0x4000, 8, 64};  // approach from far
const int32_t M188[] = {10, 100, 0xC000, 64, 30, 30, 60, 772};  // zoom from far
const int32_t M189[] = {0, 30, 0xC000, 712};  // straight
const int32_t M190[] = {3, 40, 0xC000, 968, 30, 520, -16};  // speed change
const int32_t M191[] = {1, 20, 840};  // aimed at spawn
const int32_t M192[] = {2, 30, 0xC000, 968, 0, 40, 70};  // halt and reverse
const int32_t M193[] = {2, 30, 0xC000, 968, 0, 60, 50};  // halt and reverse
const int32_t M194[] = {3, 24, 0xC000, 1096, 20, 384, -32};  // speed change
const int32_t M195[] = {3, 24, 0xB800, 1096, 26, 416, -28};  // speed change
const int32_t M196[] = {8, 40, 0xC000, 0x0000, 840, 0, 50, 150};  // stop and go
const int32_t M197[] = {0, 50, 0xC000, 584};  // straight
const int32_t M198[] = {1, 40, 972};  // aimed at spawn
const int32_t M199[] = {1, 40, 772};  // aimed at spawn
const int32_t M200[] = {5, 30, 0x8000, 840, 20, 180, 70};  // curve
const int32_t M201[] = {0, 40, 0x0000, 712};  // straight
const int32_t M202[] = {8, 30, 0xC000, 0x4000, 840, 0, 40, 110};  // stop and go
const int32_t M203[] = {8, 30, 0xC000, 0x4000, 840, 0, 50, 90};  // stop and go
const int32_t M204[] = {10, 100, 0xC000, 96, 25, 30, 60, 896};  // zoom from far
const int32_t M205[] = {10, 100, 0xD000, 96, 25, 40, 60, 796};  // zoom from far
const int32_t M206[] = {0, 60, 0xC000, 480};  // straight
const int32_t M207[] = {0, 40, 0x0000, 736};  // straight
const int32_t M208[] = {2, 70, 0x4000, 736, 0, 50, 60};  // halt and reverse
const int32_t M209[] = {8, 30, 0xC000, 0x4000, 864, 0, 40, 110};  // stop and go
const int32_t M210[] = {8, 30, 0xC000, 0x4000, 864, 0, 50, 90};  // stop and go
const int32_t M211[] = {3, 24, 0xC000, 1120, 20, 384, -32};  // speed change
const int32_t M212[] = {3, 24, 0xB800, 1120, 26, 416, -28};  // speed change
const int32_t M213[] = {8, 60, 0xC000, 0x4000, 736, 0, 60, 220};  // stop and go
const int32_t M214[] = {5, 20, 0xA000, 736, 10, 256, 40};  // curve
const int32_t M215[] = {5, 20, 0xE000, 736, 10, -256, 40};  // curve
const int32_t M216[] = {5, 30, 0x8000, 864, 20, 180, 70};  // curve
const int32_t M217[] = {3, 80, 0xC000, 480, 100, 320, -8};  // speed change
const int32_t M218[] = {0, 40, 0xC000, 736};  // straight
const int32_t M219[] = {11, 40, 996};  // toward the nearer player
const int32_t M220[] = {11, 40, 796};  // toward the nearer player
const int32_t M221[] = {7, 40, 544, 80, 120, 0};  // weave
const int32_t M222[] = {6, 40, 0xC000, 736};  // dash when level
const int32_t M223[] = {10, 100, 0xC000, 96, 25, 30, 60, 896};  // zoom from far
const int32_t M224[] = {10, 100, 0xD000, 96, 25, 40, 60, 796};  // zoom from far
const int32_t M225[] = {11, 40, 996};  // toward the nearer player
const int32_t M226[] = {11, 40, 796};  // toward the nearer player
const int32_t M227[] = {3, 24, 0xC000, 1120, 20, 384, -32};  // speed change
const int32_t M228[] = {3, 24, 0xB800, 1120, 26, 416, -28};  // speed change
const int32_t M229[] = {0, 40, 0x8000, 736};  // straight
const int32_t M230[] = {8, 60, 0xC000, 0x4000, 736, 0, 60, 220};  // stop and go
const int32_t M231[] = {5, 20, 0xA000, 736, 10, 256, 40};  // curve
const int32_t M232[] = {5, 20, 0xE000, 736, 10, -256, 40};  // curve
const int32_t M233[] = {3, 80, 0xC000, 480, 100, 320, -8};  // speed change
const int32_t M234[] = {0, 40, 0xC000, 736};  // straight
const int32_t M235[] = {0, 60, 0xC000, 480};  // straight
const int32_t M236[] = {0, 30, 0xC000, 736};  // straight
const int32_t M237[] = {2, 30, 0xC000, 992, 0, 40, 70};  // halt and reverse
const int32_t M238[] = {2, 30, 0xC000, 992, 0, 60, 50};  // halt and reverse
const int32_t M239[] = {6, 40, 0xC000, 736};  // dash when level
const int32_t M240[] = {8, 30, 0xC000, 0x4000, 864, 0, 40, 110};  // stop and go
const int32_t M241[] = {5, 30, 0x0000, 864, 20, -180, 70};  // curve
const int32_t M242[] = {7, 40, 544, 80, 120, 0};  // weave
const int32_t M243[] = {7, 40, 544, 80, 120, 60};  // weave
const int32_t M244[] = {6, 40, 0xC000, 736};  // dash when level
const int32_t M245[] = {7, 40, 544, 80, 120, 0};  // weave
const int32_t M246[] = {3, 80, 0xC000, 480, 100, 320, -8};  // speed change
const int32_t M247[] = {0, 40, 0xC000, 736};  // straight
const int32_t M248[] = {2, 70, 0x4000, 736, 0, 50, 60};  // halt and reverse
const int32_t M249[] = {8, 30, 0xC000, 0x4000, 864, 0, 40, 110};  // stop and go
const int32_t M250[] = {0, 40, 0x8000, 736};  // straight
const int32_t M251[] = {0, 40, 0x8000, 864};  // straight
const int32_t M252[] = {1, 40, 996};  // aimed at spawn
const int32_t M253[] = {8, 60, 0xC000, 0x4000, 736, 0, 60, 220};  // stop and go
const int32_t M254[] = {5, 20, 0xA000, 736, 10, 256, 40};  // curve
const int32_t M255[] = {5, 20, 0xE000, 736, 10, -256, 40};  // curve
const int32_t M256[] = {5, 30, 0x0000, 864, 20, -180, 70};  // curve
const int32_t M257[] = {3, 24, 0xC000, 1120, 20, 384, -32};  // speed change
const int32_t M258[] = {3, 24, 0xB800, 1120, 26, 416, -28};  // speed change
const int32_t M259[] = {10, 100, 0xC000, 96, 25, 30, 60, 896};  // zoom from far
const int32_t M260[] = {10, 100, 0xD000, 96, 25, 40, 60, 796};  // zoom from far
const int32_t M261[] = {0, 60, 0xC000, 504};  // straight
const int32_t M262[] = {10, 100, 0xC000, 96, 25, 30, 60, 920};  // zoom from far
const int32_t M263[] = {10, 100, 0xD000, 96, 25, 40, 60, 820};  // zoom from far
const int32_t M264[] = {2, 70, 0x4000, 760, 0, 50, 60};  // halt and reverse
const int32_t M265[] = {3, 80, 0xC000, 504, 100, 320, -8};  // speed change
const int32_t M266[] = {0, 40, 0xC000, 760};  // straight
const int32_t M267[] = {0, 40, 0x8000, 760};  // straight
const int32_t M268[] = {0, 40, 0x8000, 888};  // straight
const int32_t M269[] = {3, 24, 0xC000, 1144, 20, 384, -32};  // speed change
const int32_t M270[] = {3, 24, 0xB800, 1144, 26, 416, -28};  // speed change
const int32_t M271[] = {8, 30, 0xC000, 0x4000, 888, 0, 40, 110};  // stop and go
const int32_t M272[] = {1, 40, 1020};  // aimed at spawn
const int32_t M273[] = {1, 40, 820};  // aimed at spawn
const int32_t M274[] = {7, 40, 568, 80, 120, 0};  // weave
const int32_t M275[] = {6, 40, 0xC000, 760};  // dash when level
const int32_t M276[] = {8, 60, 0xC000, 0x4000, 760, 0, 60, 220};  // stop and go
const int32_t M277[] = {5, 20, 0xA000, 760, 10, 256, 40};  // curve
const int32_t M278[] = {5, 20, 0xE000, 760, 10, -256, 40};  // curve
const int32_t M279[] = {5, 30, 0x0000, 888, 20, -180, 70};  // curve
const int32_t M280[] = {0, 60, 0xC000, 504};  // straight
const int32_t M281[] = {0, 40, 0x0000, 760};  // straight
const int32_t M282[] = {0, 40, 0x0000, 888};  // straight
const int32_t M283[] = {6, 40, 0xC000, 760};  // dash when level
const int32_t M284[] = {3, 80, 0xC000, 504, 100, 320, -8};  // speed change
const int32_t M285[] = {0, 40, 0xC000, 760};  // straight
const int32_t M286[] = {3, 24, 0xC000, 1144, 20, 384, -32};  // speed change
const int32_t M287[] = {3, 24, 0xB800, 1144, 26, 416, -28};  // speed change
const int32_t M288[] = {1, 40, 1020};  // aimed at spawn
const int32_t M289[] = {7, 40, 568, 80, 120, 0};  // weave
const int32_t M290[] = {8, 60, 0xC000, 0x4000, 760, 0, 60, 220};  // stop and go
const int32_t M291[] = {5, 20, 0xA000, 760, 10, 256, 40};  // curve
const int32_t M292[] = {5, 20, 0xE000, 760, 10, -256, 40};  // curve
const int32_t M293[] = {10, 100, 0xC000, 96, 25, 30, 60, 920};  // zoom from far
const int32_t M294[] = {10, 100, 0xD000, 96, 25, 40, 60, 820};  // zoom from far
const int32_t M295[] = {8, 30, 0xC000, 0x4000, 888, 0, 40, 110};  // stop and go
const int32_t M296[] = {8, 30, 0xC000, 0x4000, 888, 0, 50, 90};  // stop and go
const int32_t M297[] = {5, 30, 0x8000, 888, 20, 180, 70};  // curve
const int32_t M298[] = {2, 70, 0x4000, 760, 0, 50, 60};  // halt and reverse
const int32_t M299[] = {5, 30, 0x8000, 888, 20, 180, 70};  // curve
const int32_t M300[] = {0, 40, 0x0000, 760};  // straight
const int32_t M301[] = {3, 80, 0xC000, 504, 100, 320, -8};  // speed change
const int32_t M302[] = {0, 40, 0xC000, 760};  // straight
const int32_t M303[] = {1, 40, 1020};  // aimed at spawn
const int32_t M304[] = {1, 40, 820};  // aimed at spawn
const int32_t M305[] = {3, 24, 0xC000, 1144, 20, 384, -32};  // speed change
const int32_t M306[] = {3, 24, 0xB800, 1144, 26, 416, -28};  // speed change
const int32_t M307[] = {7, 40, 568, 80, 120, 0};  // weave
const int32_t M308[] = {7, 40, 592, 80, 120, 0};  // weave
const int32_t M309[] = {3, 24, 0xC000, 1168, 20, 384, -32};  // speed change
const int32_t M310[] = {3, 24, 0xB800, 1168, 26, 416, -28};  // speed change
const int32_t M311[] = {0, 40, 0x0000, 784};  // straight
const int32_t M312[] = {0, 40, 0x0000, 912};  // straight
const int32_t M313[] = {4, 60, 0xC000, 912, 30, 432};  // homing
const int32_t M314[] = {8, 30, 0xC000, 0x4000, 912, 0, 40, 110};  // stop and go
const int32_t M315[] = {2, 30, 0xC000, 1040, 0, 40, 70};  // halt and reverse
const int32_t M316[] = {2, 30, 0xC000, 1040, 0, 60, 50};  // halt and reverse
const int32_t M317[] = {6, 40, 0xC000, 784};  // dash when level
const int32_t M318[] = {3, 80, 0xC000, 528, 100, 320, -8};  // speed change
const int32_t M319[] = {0, 40, 0xC000, 784};  // straight
const int32_t M320[] = {9, 100, 0xC000, 656, 0, 40, 90, 48, 150, 0x4000, 8, 64};  // approach from far
const int32_t M321[] = {10, 100, 0xC000, 64, 30, 30, 60, 844};  // zoom from far
const int32_t M322[] = {8, 40, 0xC000, 0x0000, 912, 0, 50, 150};  // stop and go
const int32_t M323[] = {0, 50, 0xC000, 656};  // straight
const int32_t M324[] = {8, 60, 0xC000, 0x4000, 784, 0, 60, 220};  // stop and go
const int32_t M325[] = {5, 20, 0xA000, 784, 10, 256, 40};  // curve
const int32_t M326[] = {5, 20, 0xE000, 784, 10, -256, 40};  // curve
const int32_t M327[] = {10, 100, 0xC000, 96, 25, 30, 60, 944};  // zoom from far
const int32_t M328[] = {10, 100, 0xD000, 96, 25, 40, 60, 844};  // zoom from far
const int32_t M329[] = {5, 30, 0x0000, 912, 20, -180, 70};  // curve
const int32_t M330[] = {11, 40, 1044};  // toward the nearer player
const int32_t M331[] = {0, 60, 0xC000, 528};  // straight
const int32_t M332[] = {0, 30, 0xC000, 784};  // straight
const int32_t M333[] = {4, 60, 0xC000, 912, 30, 432};  // homing
const int32_t M334[] = {7, 40, 592, 80, 120, 0};  // weave
const int32_t M335[] = {8, 30, 0xC000, 0x4000, 912, 0, 40, 110};  // stop and go
const int32_t M336[] = {8, 30, 0xC000, 0x4000, 912, 0, 50, 90};  // stop and go
const int32_t M337[] = {8, 40, 0xC000, 0x8000, 912, 0, 50, 150};  // stop and go
const int32_t M338[] = {0, 50, 0xC000, 656};  // straight
const int32_t M339[] = {11, 40, 1044};  // toward the nearer player
const int32_t M340[] = {11, 40, 844};  // toward the nearer player
const int32_t M341[] = {5, 30, 0x0000, 912, 20, -180, 70};  // curve
const int32_t M342[] = {2, 30, 0xC000, 1040, 0, 40, 70};  // halt and reverse
const int32_t M343[] = {2, 30, 0xC000, 1040, 0, 60, 50};  // halt and reverse
const int32_t M344[] = {0, 60, 0xC000, 528};  // straight
const int32_t M345[] = {6, 40, 0xC000, 784};  // dash when level
const int32_t M346[] = {3, 24, 0xC000, 1168, 20, 384, -32};  // speed change
const int32_t M347[] = {3, 24, 0xB800, 1168, 26, 416, -28};  // speed change
const int32_t M348[] = {3, 80, 0xC000, 528, 100, 320, -8};  // speed change
const int32_t M349[] = {0, 40, 0xC000, 784};  // straight
const int32_t M350[] = {8, 60, 0xC000, 0x4000, 784, 0, 60, 220};  // stop and go
const int32_t M351[] = {5, 20, 0xA000, 784, 10, 256, 40};  // curve
const int32_t M352[] = {5, 20, 0xE000, 784, 10, -256, 40};  // curve
const int32_t M353[] = {0, 40, 0x8000, 784};  // straight
const int32_t M354[] = {9, 100, 0xC000, 656, 0, 40, 90, 48, 150, 0x4000, 8, 64};  // approach from far
const int32_t M355[] = {10, 100, 0xC000, 64, 30, 30, 60, 844};  // zoom from far
const int32_t M356[] = {10, 100, 0xC000, 96, 25, 30, 60, 944};  // zoom from far
const int32_t M357[] = {10, 100, 0xD000, 96, 25, 40, 60, 844};  // zoom from far
const int32_t M358[] = {6, 40, 0xC000, 784};  // dash when level
const int32_t M359[] = {8, 40, 0xC000, 0x0000, 912, 0, 50, 150};  // stop and go
const int32_t M360[] = {0, 50, 0xC000, 656};  // straight
const int32_t M361[] = {8, 60, 0xC000, 0x4000, 784, 0, 60, 220};  // stop and go
const int32_t M362[] = {5, 20, 0xA000, 784, 10, 256, 40};  // curve
const int32_t M363[] = {5, 20, 0xE000, 784, 10, -256, 40};  // curve
const int32_t M364[] = {7, 40, 592, 80, 120, 0};  // weave
const int32_t M365[] = {7, 40, 592, 80, 120, 60};  // weave
const int32_t M366[] = {3, 24, 0xC000, 1168, 20, 384, -32};  // speed change
const int32_t M367[] = {3, 24, 0xB800, 1168, 26, 416, -28};  // speed change
const int32_t M368[] = {0, 60, 0xC000, 528};  // straight
const int32_t M369[] = {3, 80, 0xC000, 528, 100, 320, -8};  // speed change
const int32_t M370[] = {0, 40, 0xC000, 784};  // straight
const int32_t M371[] = {0, 40, 0x8000, 784};  // straight
const int32_t M372[] = {9, 100, 0xC000, 656, 0, 40, 90, 48, 150, 0x4000, 8, 64};  // approach from far
const int32_t M373[] = {10, 100, 0xC000, 64, 30, 30, 60, 844};  // zoom from far
const int32_t M374[] = {10, 100, 0xC000, 96, 25, 30, 60, 944};  // zoom from far
const int32_t M375[] = {10, 100, 0xD000, 96, 25, 40, 60, 844};  // zoom from far
const int32_t M376[] = {4, 60, 0xC000, 912, 30, 432};  // homing
const int32_t M377[] = {2, 30, 0xC000, 1040, 0, 40, 70};  // halt and reverse
const int32_t M378[] = {2, 30, 0xC000, 1040, 0, 60, 50};  // halt and reverse
const int32_t M379[] = {8, 30, 0xC000, 0x4000, 912, 0, 40, 110};  // stop and go
const int32_t M380[] = {8, 30, 0xC000, 0x4000, 912, 0, 50, 90};  // stop and go
const int32_t M381[] = {5, 30, 0x8000, 912, 20, 180, 70};  // curve
const int32_t M382[] = {1, 40, 1044};  // aimed at spawn
const int32_t M383[] = {0, 60, 0xC000, 552};  // straight
const int32_t M384[] = {3, 80, 0xC000, 552, 100, 320, -8};  // speed change
const int32_t M385[] = {0, 40, 0xC000, 808};  // straight
const int32_t M386[] = {8, 30, 0xC000, 0x4000, 936, 0, 40, 110};  // stop and go
const int32_t M387[] = {8, 30, 0xC000, 0x4000, 936, 0, 50, 90};  // stop and go
const int32_t M388[] = {5, 30, 0x0000, 936, 20, -180, 70};  // curve
const int32_t M389[] = {0, 40, 0x8000, 808};  // straight
const int32_t M390[] = {3, 24, 0xC000, 1192, 20, 384, -32};  // speed change
const int32_t M391[] = {3, 24, 0xB800, 1192, 26, 416, -28};  // speed change
const int32_t M392[] = {10, 100, 0xC000, 96, 25, 30, 60, 968};  // zoom from far
const int32_t M393[] = {10, 100, 0xD000, 96, 25, 40, 60, 868};  // zoom from far
const int32_t M394[] = {7, 40, 616, 80, 120, 0};  // weave
const int32_t M395[] = {7, 40, 616, 80, 120, 60};  // weave
const int32_t M396[] = {2, 30, 0xC000, 1064, 0, 40, 70};  // halt and reverse
const int32_t M397[] = {2, 30, 0xC000, 1064, 0, 60, 50};  // halt and reverse
const int32_t M398[] = {6, 40, 0xC000, 808};  // dash when level
const int32_t M399[] = {9, 100, 0xC000, 680, 0, 40, 90, 48, 150, 0x4000, 8, 64};  // approach from far
const int32_t M400[] = {10, 100, 0xC000, 64, 30, 30, 60, 868};  // zoom from far
const int32_t M401[] = {4, 60, 0xC000, 936, 30, 456};  // homing
const int32_t M402[] = {8, 40, 0xC000, 0x0000, 936, 0, 50, 150};  // stop and go
const int32_t M403[] = {0, 50, 0xC000, 680};  // straight
const int32_t M404[] = {1, 40, 1068};  // aimed at spawn
const int32_t M405[] = {8, 60, 0xC000, 0x4000, 808, 0, 60, 220};  // stop and go
const int32_t M406[] = {5, 20, 0xA000, 808, 10, 256, 40};  // curve
const int32_t M407[] = {5, 20, 0xE000, 808, 10, -256, 40};  // curve
const int32_t M408[] = {6, 40, 0xC000, 808};  // dash when level
const int32_t M409[] = {2, 30, 0xC000, 1064, 0, 40, 70};  // halt and reverse
const int32_t M410[] = {2, 30, 0xC000, 1064, 0, 60, 50};  // halt and reverse
const int32_t M411[] = {10, 100, 0xC000, 96, 25, 30, 60, 968};  // zoom from far
const int32_t M412[] = {10, 100, 0xD000, 96, 25, 40, 60, 868};  // zoom from far
const int32_t M413[] = {11, 40, 1068};  // toward the nearer player
const int32_t M414[] = {11, 40, 868};  // toward the nearer player
const int32_t M415[] = {0, 60, 0xC000, 552};  // straight
const int32_t M416[] = {0, 40, 0x8000, 808};  // straight
const int32_t M417[] = {0, 40, 0x8000, 936};  // straight
const int32_t M418[] = {8, 60, 0xC000, 0x4000, 832, 0, 60, 220};  // stop and go
const int32_t M419[] = {5, 20, 0xA000, 832, 10, 256, 40};  // curve
const int32_t M420[] = {5, 20, 0xE000, 832, 10, -256, 40};  // curve
const int32_t M421[] = {4, 60, 0xC000, 960, 30, 480};  // homing
const int32_t M422[] = {8, 30, 0xC000, 0x4000, 960, 0, 40, 110};  // stop and go
const int32_t M423[] = {3, 24, 0xC000, 1216, 20, 384, -32};  // speed change
const int32_t M424[] = {3, 24, 0xB800, 1216, 26, 416, -28};  // speed change
const int32_t M425[] = {7, 40, 640, 80, 120, 0};  // weave
const int32_t M426[] = {6, 40, 0xC000, 832};  // dash when level
const int32_t M427[] = {3, 80, 0xC000, 576, 100, 320, -8};  // speed change
const int32_t M428[] = {0, 40, 0xC000, 832};  // straight
const int32_t M429[] = {5, 30, 0x8000, 960, 20, 180, 70};  // curve
const int32_t M430[] = {0, 60, 0xC000, 576};  // straight
const int32_t M431[] = {0, 30, 0xC000, 832};  // straight
const int32_t M432[] = {11, 40, 1092};  // toward the nearer player
const int32_t M433[] = {11, 40, 892};  // toward the nearer player
const int32_t M434[] = {10, 100, 0xC000, 96, 25, 30, 60, 992};  // zoom from far
const int32_t M435[] = {10, 100, 0xD000, 96, 25, 40, 60, 892};  // zoom from far
const int32_t M436[] = {0, 40, 0x8000, 832};  // straight
const int32_t M437[] = {9, 100, 0xC000, 704, 0, 40, 90, 48, 150, 0x4000, 8, 64};  // approach from far
const int32_t M438[] = {10, 100, 0xC000, 64, 30, 30, 60, 892};  // zoom from far
const int32_t M439[] = {8, 40, 0xC000, 0x0000, 960, 0, 50, 150};  // stop and go
const int32_t M440[] = {0, 50, 0xC000, 704};  // straight
const int32_t M441[] = {2, 70, 0x4000, 832, 0, 50, 60};  // halt and reverse
const int32_t M442[] = {11, 40, 1092};  // toward the nearer player
const int32_t M443[] = {11, 40, 892};  // toward the nearer player
const int32_t M444[] = {3, 80, 0xC000, 576, 100, 320, -8};  // speed change
const int32_t M445[] = {0, 40, 0xC000, 832};  // straight
const int32_t M446[] = {0, 40, 0x8000, 832};  // straight
const int32_t M447[] = {0, 60, 0xC000, 576};  // straight
const int32_t M448[] = {8, 30, 0xC000, 0x4000, 960, 0, 40, 110};  // stop and go
const int32_t M449[] = {8, 30, 0xC000, 0x4000, 960, 0, 50, 90};  // stop and go
const int32_t M450[] = {6, 40, 0xC000, 832};  // dash when level
const int32_t M451[] = {3, 24, 0xC000, 1216, 20, 384, -32};  // speed change
const int32_t M452[] = {3, 24, 0xB800, 1216, 26, 416, -28};  // speed change
const int32_t M453[] = {3, 44, 0xC000, 960, 20, 384, -32};  // speed change
const int32_t M454[] = {3, 44, 0xB800, 960, 26, 416, -28};  // speed change
const int32_t M455[] = {6, 60, 0xC000, 576};  // dash when level
const int32_t M456[] = {0, 50, 0xC000, 576};  // straight
const int32_t M457[] = {3, 60, 0xC000, 832, 30, 384, -16};  // speed change
const int32_t M458[] = {1, 40, 704};  // aimed at spawn
const int32_t M459[] = {5, 50, 0x8000, 704, 20, 180, 70};  // curve
const int32_t M460[] = {7, 60, 384, 80, 120, 0};  // weave
const int32_t M461[] = {0, 60, 0x8000, 576};  // straight
const int32_t M462[] = {2, 50, 0xC000, 832, 0, 40, 70};  // halt and reverse
const int32_t M463[] = {2, 50, 0xC000, 832, 0, 60, 50};  // halt and reverse
const int32_t M464[] = {11, 60, 836};  // toward the nearer player
const int32_t M465[] = {11, 60, 636};  // toward the nearer player
const int32_t M466[] = {8, 80, 0xC000, 0x4000, 576, 0, 60, 180};  // stop and go
const int32_t M467[] = {5, 40, 0xA000, 576, 10, 256, 40};  // curve
const int32_t M468[] = {5, 40, 0xE000, 576, 10, -256, 40};  // curve
const int32_t M469[] = {5, 50, 0x8000, 704, 20, 180, 70};  // curve
const int32_t M470[] = {0, 50, 0xC000, 576};  // straight
const int32_t M471[] = {3, 60, 0xC000, 832, 30, 384, -16};  // speed change
const int32_t M472[] = {1, 40, 704};  // aimed at spawn
const int32_t M473[] = {8, 60, 0xC000, 0x0000, 704, 0, 50, 120};  // stop and go
const int32_t M474[] = {0, 70, 0xC000, 448};  // straight
const int32_t M475[] = {1, 60, 836};  // aimed at spawn
const int32_t M476[] = {1, 60, 636};  // aimed at spawn
const int32_t M477[] = {0, 60, 0x8000, 576};  // straight
const int32_t M478[] = {8, 80, 0xC000, 0x4000, 576, 0, 60, 180};  // stop and go
const int32_t M479[] = {5, 40, 0xA000, 576, 10, 256, 40};  // curve
const int32_t M480[] = {5, 40, 0xE000, 576, 10, -256, 40};  // curve
const int32_t M481[] = {3, 44, 0xC000, 960, 20, 384, -32};  // speed change
const int32_t M482[] = {3, 44, 0xB800, 960, 26, 416, -28};  // speed change
const int32_t M483[] = {0, 50, 0xC000, 576};  // straight
const int32_t M484[] = {3, 60, 0xC000, 832, 30, 384, -16};  // speed change
const int32_t M485[] = {1, 40, 704};  // aimed at spawn
const int32_t M486[] = {6, 60, 0xC000, 576};  // dash when level
const int32_t M487[] = {2, 50, 0xC000, 832, 0, 40, 70};  // halt and reverse
const int32_t M488[] = {2, 50, 0xC000, 832, 0, 60, 50};  // halt and reverse
const int32_t M489[] = {7, 60, 384, 80, 120, 0};  // weave
const int32_t M490[] = {7, 60, 384, 80, 120, 60};  // weave
const int32_t M491[] = {6, 60, 0xC000, 576};  // dash when level
const int32_t M492[] = {0, 50, 0xC000, 576};  // straight
const int32_t M493[] = {3, 60, 0xC000, 832, 30, 384, -16};  // speed change
const int32_t M494[] = {1, 40, 704};  // aimed at spawn
const int32_t M495[] = {2, 50, 0xC000, 832, 0, 40, 70};  // halt and reverse
const int32_t M496[] = {2, 50, 0xC000, 832, 0, 60, 50};  // halt and reverse
const int32_t M497[] = {7, 60, 384, 80, 120, 0};  // weave
const int32_t M498[] = {8, 80, 0xC000, 0x4000, 576, 0, 60, 180};  // stop and go
const int32_t M499[] = {5, 40, 0xA000, 576, 10, 256, 40};  // curve
const int32_t M500[] = {5, 40, 0xE000, 576, 10, -256, 40};  // curve
const int32_t M501[] = {8, 60, 0xC000, 0x8000, 704, 0, 50, 120};  // stop and go
const int32_t M502[] = {0, 70, 0xC000, 448};  // straight
const int32_t M503[] = {2, 50, 0xC000, 832, 0, 40, 70};  // halt and reverse
const int32_t M504[] = {2, 50, 0xC000, 832, 0, 60, 50};  // halt and reverse
const int32_t M505[] = {5, 50, 0x0000, 704, 20, -180, 70};  // curve
const int32_t M506[] = {0, 60, 0x8000, 576};  // straight
const int32_t M507[] = {8, 60, 0xC000, 0x8000, 704, 0, 50, 120};  // stop and go
const int32_t M508[] = {0, 70, 0xC000, 448};  // straight
const int32_t M509[] = {3, 44, 0xC000, 960, 20, 384, -32};  // speed change
const int32_t M510[] = {3, 44, 0xB800, 960, 26, 416, -28};  // speed change
const int32_t M511[] = {1, 60, 836};  // aimed at spawn
const int32_t M512[] = {1, 60, 636};  // aimed at spawn
const int32_t M513[] = {6, 60, 0xC000, 576};  // dash when level
const int32_t M514[] = {0, 50, 0xC000, 576};  // straight
const int32_t M515[] = {3, 60, 0xC000, 832, 30, 384, -16};  // speed change
const int32_t M516[] = {1, 40, 704};  // aimed at spawn
const int32_t M517[] = {8, 80, 0xC000, 0x4000, 576, 0, 60, 180};  // stop and go
const int32_t M518[] = {5, 40, 0xA000, 576, 10, 256, 40};  // curve
const int32_t M519[] = {5, 40, 0xE000, 576, 10, -256, 40};  // curve
const int32_t M520[] = {5, 50, 0x0000, 704, 20, -180, 70};  // curve
const int32_t M521[] = {7, 60, 384, 80, 120, 0};  // weave
const int32_t M522[] = {4, 80, 0xC000, 704, 30, 224};  // homing
const int32_t M523[] = {10, 120, 0xC000, 96, 25, 30, 60, 736};  // zoom from far
const int32_t M524[] = {10, 120, 0xD000, 96, 25, 40, 60, 636};  // zoom from far
const int32_t M525[] = {8, 60, 0xC000, 0x8000, 704, 0, 50, 120};  // stop and go
const int32_t M526[] = {0, 70, 0xC000, 448};  // straight
const int32_t M527[] = {2, 90, 0x4000, 576, 0, 50, 60};  // halt and reverse
const int32_t M528[] = {8, 50, 0xC000, 0x4000, 704, 0, 40, 110};  // stop and go
const int32_t M529[] = {10, 120, 0xC000, 96, 25, 30, 60, 736};  // zoom from far
const int32_t M530[] = {10, 120, 0xD000, 96, 25, 40, 60, 636};  // zoom from far
const int32_t M531[] = {7, 60, 384, 80, 120, 0};  // weave
const int32_t M532[] = {7, 60, 384, 80, 120, 60};  // weave
const int32_t M533[] = {3, 44, 0xC000, 960, 20, 384, -32};  // speed change
const int32_t M534[] = {3, 44, 0xB800, 960, 26, 416, -28};  // speed change
const int32_t M535[] = {8, 50, 0xC000, 0x4000, 704, 0, 40, 110};  // stop and go
const int32_t M536[] = {1, 60, 836};  // aimed at spawn
const int32_t M537[] = {1, 60, 636};  // aimed at spawn
const int32_t M538[] = {2, 50, 0xC000, 832, 0, 40, 70};  // halt and reverse
const int32_t M539[] = {2, 50, 0xC000, 832, 0, 60, 50};  // halt and reverse
const int32_t M540[] = {5, 50, 0x0000, 704, 20, -180, 70};  // curve
const int32_t M541[] = {8, 60, 0xC000, 0x0000, 704, 0, 50, 120};  // stop and go
const int32_t M542[] = {0, 70, 0xC000, 448};  // straight
const int32_t M543[] = {0, 50, 0xC000, 576};  // straight
const int32_t M544[] = {3, 60, 0xC000, 832, 30, 384, -16};  // speed change
const int32_t M545[] = {1, 40, 704};  // aimed at spawn
const int32_t M546[] = {0, 60, 0x8000, 576};  // straight
const int32_t M547[] = {1, 60, 836};  // aimed at spawn
const int32_t M548[] = {3, 44, 0xC000, 960, 20, 384, -32};  // speed change
const int32_t M549[] = {3, 44, 0xB800, 960, 26, 416, -28};  // speed change
const int32_t M550[] = {0, 60, 0x8000, 576};  // straight
const int32_t M551[] = {0, 60, 0x8000, 704};  // straight
const int32_t M552[] = {0, 50, 0xC000, 576};  // straight
const int32_t M553[] = {3, 60, 0xC000, 832, 30, 384, -16};  // speed change
const int32_t M554[] = {1, 40, 704};  // aimed at spawn
const int32_t M555[] = {7, 60, 384, 80, 120, 0};  // weave
const int32_t M556[] = {4, 80, 0xC000, 728, 30, 248};  // homing
const int32_t M557[] = {10, 120, 0xC000, 96, 25, 30, 60, 760};  // zoom from far
const int32_t M558[] = {10, 120, 0xD000, 96, 25, 40, 60, 660};  // zoom from far
const int32_t M559[] = {9, 120, 0xC000, 472, 0, 40, 90, 48, 110, 0x4000, 8, 64};  // approach from far
const int32_t M560[] = {10, 120, 0xC000, 64, 30, 30, 60, 660};  // zoom from far
const int32_t M561[] = {2, 50, 0xC000, 856, 0, 40, 70};  // halt and reverse
const int32_t M562[] = {2, 50, 0xC000, 856, 0, 60, 50};  // halt and reverse
const int32_t M563[] = {8, 50, 0xC000, 0x4000, 728, 0, 40, 110};  // stop and go
const int32_t M564[] = {8, 60, 0xC000, 0x0000, 728, 0, 50, 120};  // stop and go
const int32_t M565[] = {0, 70, 0xC000, 472};  // straight
const int32_t M566[] = {8, 60, 0xC000, 0x0000, 728, 0, 50, 120};  // stop and go
const int32_t M567[] = {0, 70, 0xC000, 472};  // straight
const int32_t M568[] = {7, 60, 408, 80, 120, 0};  // weave
const int32_t M569[] = {7, 60, 408, 80, 120, 60};  // weave
const int32_t M570[] = {2, 50, 0xC000, 856, 0, 40, 70};  // halt and reverse
const int32_t M571[] = {2, 50, 0xC000, 856, 0, 60, 50};  // halt and reverse
const int32_t M572[] = {5, 50, 0x0000, 728, 20, -180, 70};  // curve
const int32_t M573[] = {10, 120, 0xC000, 96, 25, 30, 60, 760};  // zoom from far
const int32_t M574[] = {10, 120, 0xD000, 96, 25, 40, 60, 660};  // zoom from far
const int32_t M575[] = {0, 60, 0x0000, 600};  // straight
const int32_t M576[] = {4, 80, 0xC000, 728, 30, 248};  // homing
const int32_t M577[] = {3, 44, 0xC000, 984, 20, 384, -32};  // speed change
const int32_t M578[] = {3, 44, 0xB800, 984, 26, 416, -28};  // speed change
const int32_t M579[] = {11, 60, 860};  // toward the nearer player
const int32_t M580[] = {11, 60, 660};  // toward the nearer player
const int32_t M581[] = {9, 120, 0xC000, 472, 0, 40, 90, 48, 110, 0x4000, 8, 64};  // approach from far
const int32_t M582[] = {10, 120, 0xC000, 64, 30, 30, 60, 660};  // zoom from far
const int32_t M583[] = {8, 50, 0xC000, 0x4000, 728, 0, 40, 110};  // stop and go
const int32_t M584[] = {0, 50, 0xC000, 600};  // straight
const int32_t M585[] = {3, 60, 0xC000, 856, 30, 408, -16};  // speed change
const int32_t M586[] = {1, 40, 728};  // aimed at spawn
const int32_t M587[] = {9, 120, 0xC000, 472, 0, 40, 90, 48, 110, 0x4000, 8, 64};  // approach from far
const int32_t M588[] = {10, 120, 0xC000, 64, 30, 30, 60, 660};  // zoom from far
const int32_t M589[] = {0, 50, 0xC000, 600};  // straight
const int32_t M590[] = {3, 60, 0xC000, 856, 30, 408, -16};  // speed change
const int32_t M591[] = {1, 40, 728};  // aimed at spawn
const int32_t M592[] = {2, 50, 0xC000, 856, 0, 40, 70};  // halt and reverse
const int32_t M593[] = {2, 50, 0xC000, 856, 0, 60, 50};  // halt and reverse
const int32_t M594[] = {3, 44, 0xC000, 984, 20, 384, -32};  // speed change
const int32_t M595[] = {3, 44, 0xB800, 984, 26, 416, -28};  // speed change
const int32_t M596[] = {8, 60, 0xC000, 0x0000, 728, 0, 50, 120};  // stop and go
const int32_t M597[] = {0, 70, 0xC000, 472};  // straight
const int32_t M598[] = {1, 60, 860};  // aimed at spawn
const int32_t M599[] = {5, 50, 0x8000, 728, 20, 180, 70};  // curve
const int32_t M600[] = {0, 60, 0x0000, 600};  // straight
const int32_t M601[] = {0, 60, 0x0000, 728};  // straight
const int32_t M602[] = {8, 50, 0xC000, 0x4000, 728, 0, 40, 110};  // stop and go
const int32_t M603[] = {10, 120, 0xC000, 96, 25, 30, 60, 784};  // zoom from far
const int32_t M604[] = {10, 120, 0xD000, 96, 25, 40, 60, 684};  // zoom from far
const int32_t M605[] = {0, 80, 0xC000, 368};  // straight
const int32_t M606[] = {2, 90, 0x4000, 624, 0, 50, 60};  // halt and reverse
const int32_t M607[] = {8, 50, 0xC000, 0x4000, 752, 0, 40, 110};  // stop and go
const int32_t M608[] = {8, 50, 0xC000, 0x4000, 752, 0, 50, 90};  // stop and go
const int32_t M609[] = {8, 80, 0xC000, 0x4000, 624, 0, 60, 180};  // stop and go
const int32_t M610[] = {5, 40, 0xA000, 624, 10, 256, 40};  // curve
const int32_t M611[] = {5, 40, 0xE000, 624, 10, -256, 40};  // curve
const int32_t M612[] = {3, 100, 0xC000, 368, 100, 320, -8};  // speed change
const int32_t M613[] = {0, 60, 0xC000, 624};  // straight
const int32_t M614[] = {6, 60, 0xC000, 624};  // dash when level
const int32_t M615[] = {10, 120, 0xC000, 96, 25, 30, 60, 784};  // zoom from far
const int32_t M616[] = {10, 120, 0xD000, 96, 25, 40, 60, 684};  // zoom from far
const int32_t M617[] = {3, 44, 0xC000, 1008, 20, 384, -32};  // speed change
const int32_t M618[] = {3, 44, 0xB800, 1008, 26, 416, -28};  // speed change
const int32_t M619[] = {0, 60, 0x8000, 624};  // straight
const int32_t M620[] = {8, 80, 0xC000, 0x4000, 624, 0, 60, 180};  // stop and go
const int32_t M621[] = {5, 40, 0xA000, 624, 10, 256, 40};  // curve
const int32_t M622[] = {5, 40, 0xE000, 624, 10, -256, 40};  // curve
const int32_t M623[] = {3, 100, 0xC000, 368, 100, 320, -8};  // speed change
const int32_t M624[] = {0, 60, 0xC000, 624};  // straight
const int32_t M625[] = {0, 80, 0xC000, 368};  // straight
const int32_t M626[] = {0, 50, 0xC000, 624};  // straight
const int32_t M627[] = {2, 50, 0xC000, 880, 0, 40, 70};  // halt and reverse
const int32_t M628[] = {2, 50, 0xC000, 880, 0, 60, 50};  // halt and reverse
const int32_t M629[] = {6, 60, 0xC000, 624};  // dash when level
const int32_t M630[] = {8, 50, 0xC000, 0x4000, 752, 0, 40, 110};  // stop and go
const int32_t M631[] = {5, 50, 0x0000, 752, 20, -180, 70};  // curve
const int32_t M632[] = {7, 60, 432, 80, 120, 0};  // weave
const int32_t M633[] = {6, 60, 0xC000, 624};  // dash when level
const int32_t M634[] = {7, 60, 432, 80, 120, 0};  // weave
const int32_t M635[] = {7, 60, 432, 80, 120, 60};  // weave
const int32_t M636[] = {3, 100, 0xC000, 368, 100, 320, -8};  // speed change
const int32_t M637[] = {0, 60, 0xC000, 624};  // straight
const int32_t M638[] = {2, 90, 0x4000, 624, 0, 50, 60};  // halt and reverse
const int32_t M639[] = {8, 50, 0xC000, 0x4000, 752, 0, 40, 110};  // stop and go
const int32_t M640[] = {0, 60, 0x8000, 624};  // straight
const int32_t M641[] = {1, 60, 884};  // aimed at spawn
const int32_t M642[] = {1, 60, 684};  // aimed at spawn
const int32_t M643[] = {8, 80, 0xC000, 0x4000, 624, 0, 60, 180};  // stop and go
const int32_t M644[] = {5, 40, 0xA000, 624, 10, 256, 40};  // curve
const int32_t M645[] = {5, 40, 0xE000, 624, 10, -256, 40};  // curve
const int32_t M646[] = {5, 50, 0x0000, 752, 20, -180, 70};  // curve
const int32_t M647[] = {3, 44, 0xC000, 1008, 20, 384, -32};  // speed change
const int32_t M648[] = {3, 44, 0xB800, 1008, 26, 416, -28};  // speed change
const int32_t M649[] = {10, 120, 0xC000, 96, 25, 30, 60, 784};  // zoom from far
const int32_t M650[] = {10, 120, 0xD000, 96, 25, 40, 60, 684};  // zoom from far
const int32_t M651[] = {0, 80, 0xC000, 392};  // straight
const int32_t M652[] = {10, 120, 0xC000, 96, 25, 30, 60, 808};  // zoom from far
const int32_t M653[] = {10, 120, 0xD000, 96, 25, 40, 60, 708};  // zoom from far
const int32_t M654[] = {2, 90, 0x4000, 648, 0, 50, 60};  // halt and reverse
const int32_t M655[] = {3, 100, 0xC000, 392, 100, 320, -8};  // speed change
const int32_t M656[] = {0, 60, 0xC000, 648};  // straight
const int32_t M657[] = {8, 50, 0xC000, 0x4000, 776, 0, 40, 110};  // stop and go
const int32_t M658[] = {8, 50, 0xC000, 0x4000, 776, 0, 50, 90};  // stop and go
const int32_t M659[] = {6, 60, 0xC000, 648};  // dash when level
const int32_t M660[] = {8, 80, 0xC000, 0x4000, 648, 0, 60, 180};  // stop and go
const int32_t M661[] = {5, 40, 0xA000, 648, 10, 256, 40};  // curve
const int32_t M662[] = {5, 40, 0xE000, 648, 10, -256, 40};  // curve
const int32_t M663[] = {0, 80, 0xC000, 392};  // straight
const int32_t M664[] = {0, 60, 0x0000, 648};  // straight
const int32_t M665[] = {6, 60, 0xC000, 648};  // dash when level
const int32_t M666[] = {3, 100, 0xC000, 392, 100, 320, -8};  // speed change
const int32_t M667[] = {0, 60, 0xC000, 648};  // straight
const int32_t M668[] = {3, 44, 0xC000, 1032, 20, 384, -32};  // speed change
const int32_t M669[] = {3, 44, 0xB800, 1032, 26, 416, -28};  // speed change
const int32_t M670[] = {1, 60, 908};  // aimed at spawn
const int32_t M671[] = {1, 60, 708};  // aimed at spawn
const int32_t M672[] = {7, 60, 456, 80, 120, 0};  // weave
const int32_t M673[] = {8, 80, 0xC000, 0x4000, 648, 0, 60, 180};  // stop and go
const int32_t M674[] = {5, 40, 0xA000, 648, 10, 256, 40};  // curve
const int32_t M675[] = {5, 40, 0xE000, 648, 10, -256, 40};  // curve
const int32_t M676[] = {10, 120, 0xC000, 96, 25, 30, 60, 808};  // zoom from far
const int32_t M677[] = {10, 120, 0xD000, 96, 25, 40, 60, 708};  // zoom from far
const int32_t M678[] = {8, 50, 0xC000, 0x4000, 776, 0, 40, 110};  // stop and go
const int32_t M679[] = {5, 50, 0x8000, 776, 20, 180, 70};  // curve
const int32_t M680[] = {2, 90, 0x4000, 648, 0, 50, 60};  // halt and reverse
const int32_t M681[] = {5, 50, 0x8000, 776, 20, 180, 70};  // curve
const int32_t M682[] = {0, 60, 0x0000, 648};  // straight
const int32_t M683[] = {0, 60, 0x0000, 776};  // straight
const int32_t M684[] = {1, 60, 908};  // aimed at spawn
const int32_t M685[] = {3, 44, 0xC000, 1032, 20, 384, -32};  // speed change
const int32_t M686[] = {3, 44, 0xB800, 1032, 26, 416, -28};  // speed change
const int32_t M687[] = {7, 60, 456, 80, 120, 0};  // weave
const int32_t M688[] = {7, 60, 456, 80, 120, 60};  // weave

// Enemy descriptors: {kind, move, attack, score, hit points, drop class, shootable,
//   facing type, facing angle, facing frames}.
const ZakoDesc D000 = {0, M000, A000, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D001 = {0, M001, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D002 = {11, M002, nullptr, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D003 = {0, M003, A001, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D004 = {0, M004, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D005 = {11, M005, nullptr, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D006 = {0, M003, A002, 5120, 60, 2, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D007 = {1, M006, A003, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D008 = {1, M007, A004, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D009 = {1, M008, A005, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D010 = {1, M009, A000, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D011 = {2, M009, A001, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D012 = {11, M010, nullptr, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D013 = {2, M010, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D014 = {1, M011, A006, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D015 = {1, M012, A004, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D016 = {4, M013, nullptr, 25600, 200, 1, 1, 0, 0x0000, 0};
const ZakoDesc D017 = {0, M014, A002, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D018 = {0, M015, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D019 = {11, M016, nullptr, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D020 = {0, M017, A003, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D021 = {0, M017, A000, 5120, 60, 2, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D022 = {3, M018, A001, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D023 = {2, M019, A002, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D024 = {1, M020, A007, 3840, 40, 3, 1, 2, 0x0000, 40};
const ZakoDesc D025 = {0, M020, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D026 = {3, M021, A009, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D027 = {3, M022, A010, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D028 = {2, M023, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D029 = {2, M024, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D030 = {8, M025, A012, 51200, 800, 1, 1, 0, 0x0000, 0};
const ZakoDesc D031 = {2, M026, A003, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D032 = {2, M027, A000, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D033 = {2, M028, A001, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D034 = {0, M029, A002, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D035 = {0, M030, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D036 = {11, M031, nullptr, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D037 = {5, M032, A013, 12800, 160, 2, 1, 0, 0x0000, 0};
const ZakoDesc D038 = {2, M033, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D039 = {0, M034, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D040 = {2, M034, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D041 = {0, M034, nullptr, 5120, 60, 2, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D042 = {1, M035, A008, 3840, 40, 3, 1, 2, 0x0000, 40};
const ZakoDesc D043 = {0, M036, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D044 = {4, M037, A014, 25600, 400, 1, 1, 0, 0x0000, 0};
const ZakoDesc D045 = {2, M038, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D046 = {8, M039, A012, 51200, 800, 1, 1, 0, 0x0000, 0};
const ZakoDesc D047 = {2, M040, A003, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D048 = {2, M041, A000, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D049 = {1, M042, A005, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D050 = {1, M043, A006, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D051 = {2, M044, A001, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D052 = {2, M045, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D053 = {11, M046, nullptr, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D054 = {5, M047, nullptr, 12800, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D055 = {1, M048, A011, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D056 = {1, M049, A009, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D057 = {3, M050, A002, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D058 = {2, M050, A003, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D059 = {3, M051, A015, 6400, 80, 2, 1, 2, 0x0000, 40};
const ZakoDesc D060 = {0, M051, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D061 = {3, M051, A016, 12800, 160, 1, 1, 2, 0x0000, 40};  // armoured
const ZakoDesc D062 = {1, M052, A018, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D063 = {1, M053, A019, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D064 = {11, M054, nullptr, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D065 = {2, M055, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D066 = {0, M056, A021, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D067 = {0, M057, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D068 = {11, M058, nullptr, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D069 = {0, M059, A022, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D070 = {3, M060, A023, 6400, 40, 2, 1, 0, 0x0000, 0};
const ZakoDesc D071 = {2, M061, A021, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D072 = {0, M062, A022, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D073 = {0, M063, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D074 = {11, M064, nullptr, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D075 = {1, M065, A024, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D076 = {1, M066, A025, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D077 = {3, M067, A023, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D078 = {2, M067, A021, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D079 = {3, M067, A022, 12800, 160, 1, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D080 = {8, M068, A027, 51200, 800, 1, 1, 0, 0x0000, 0};
const ZakoDesc D081 = {2, M069, A023, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D082 = {2, M070, A021, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D083 = {4, M071, A028, 25600, 400, 1, 1, 0, 0x0000, 0};
const ZakoDesc D084 = {2, M072, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D085 = {1, M073, A026, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D086 = {1, M074, A024, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D087 = {3, M075, A022, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D088 = {1, M076, A017, 3840, 40, 3, 1, 2, 0x0000, 40};
const ZakoDesc D089 = {0, M077, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D090 = {4, M078, A027, 25600, 400, 1, 1, 0, 0x0000, 0};
const ZakoDesc D091 = {2, M079, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D092 = {3, M080, A020, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D093 = {3, M081, A018, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D094 = {0, M082, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D095 = {2, M082, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D096 = {4, M083, A023, 25600, 200, 1, 1, 0, 0x0000, 0};
const ZakoDesc D097 = {4, M083, A021, 51200, 400, 0, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D098 = {0, M084, A022, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D099 = {0, M085, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D100 = {11, M086, nullptr, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D101 = {8, M087, A028, 51200, 800, 1, 1, 0, 0x0000, 0};
const ZakoDesc D102 = {2, M088, A023, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D103 = {2, M089, A021, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D104 = {3, M090, A022, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D105 = {0, M091, A023, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D106 = {2, M091, A021, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D107 = {2, M092, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D108 = {2, M093, A029, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D109 = {2, M094, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D110 = {11, M095, A030, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D111 = {1, M096, A029, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D112 = {10, M097, A031, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D113 = {10, M098, A032, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D114 = {4, M099, A033, 25600, 440, 1, 1, 0, 0x0000, 0};
const ZakoDesc D115 = {2, M100, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D116 = {2, M100, nullptr, 2560, 24, 2, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D117 = {5, M101, A030, 12800, 160, 2, 1, 0, 0x0000, 0};
const ZakoDesc D118 = {1, M102, A029, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D119 = {2, M103, A030, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D120 = {3, M104, A035, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D121 = {3, M105, A036, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D122 = {5, M106, A037, 12800, 160, 2, 1, 2, 0x0000, 30};
const ZakoDesc D123 = {3, M106, A039, 6400, 88, 2, 1, 0, 0x0000, 0};
const ZakoDesc D124 = {4, M107, A034, 25600, 440, 1, 1, 3, 0x0000, 100};
const ZakoDesc D125 = {10, M108, nullptr, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D126 = {11, M109, nullptr, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D127 = {2, M109, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D128 = {3, M110, A041, 6400, 80, 2, 1, 2, 0x0000, 40};
const ZakoDesc D129 = {0, M111, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D130 = {11, M112, A031, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D131 = {11, M113, A032, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D132 = {11, M112, A031, 5120, 40, 2, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D133 = {0, M114, A029, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D134 = {2, M114, A030, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D135 = {9, M115, A033, 64000, 1100, 0, 1, 3, 0x0000, 100};
const ZakoDesc D136 = {10, M116, nullptr, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D137 = {3, M117, A035, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D138 = {3, M118, A036, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D139 = {2, M119, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D140 = {4, M120, A038, 25600, 400, 1, 1, 2, 0x0000, 30};
const ZakoDesc D141 = {5, M121, A040, 12800, 176, 2, 1, 0, 0x0000, 0};
const ZakoDesc D142 = {11, M122, nullptr, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D143 = {2, M122, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D144 = {1, M123, A043, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D145 = {1, M124, A044, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D146 = {3, M125, A029, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D147 = {6, M126, A034, 9600, 132, 2, 1, 0, 0x0000, 0};
const ZakoDesc D148 = {2, M127, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D149 = {2, M127, nullptr, 2560, 24, 2, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D150 = {0, M128, A030, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D151 = {0, M129, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D152 = {11, M130, A029, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D153 = {3, M131, A042, 6400, 80, 2, 1, 2, 0x0000, 40};
const ZakoDesc D154 = {0, M131, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D155 = {0, M132, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D156 = {2, M133, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D157 = {11, M134, A035, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D158 = {11, M135, A036, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D159 = {9, M136, A033, 64000, 1100, 0, 1, 3, 0x0000, 100};
const ZakoDesc D160 = {10, M137, nullptr, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D161 = {3, M138, A041, 6400, 80, 2, 1, 2, 0x0000, 40};
const ZakoDesc D162 = {0, M138, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D163 = {1, M139, A030, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D164 = {1, M140, nullptr, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D165 = {11, M141, A029, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D166 = {0, M142, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D167 = {0, M142, nullptr, 5120, 60, 2, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D168 = {1, M143, A030, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D169 = {2, M143, A029, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D170 = {5, M144, A034, 12800, 176, 2, 1, 0, 0x0000, 0};
const ZakoDesc D171 = {2, M145, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D172 = {0, M146, A045, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D173 = {6, M147, A047, 9600, 120, 2, 1, 2, 0x0000, 40};
const ZakoDesc D174 = {0, M148, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D175 = {0, M149, A046, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D176 = {1, M150, A049, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D177 = {1, M151, A050, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D178 = {2, M152, A045, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D179 = {2, M153, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D180 = {11, M154, A046, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D181 = {10, M155, A051, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D182 = {10, M156, A052, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D183 = {10, M155, A051, 10240, 120, 2, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D184 = {2, M157, A045, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D185 = {0, M157, A046, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D186 = {5, M158, A053, 12800, 176, 2, 1, 3, 0x0000, 100};
const ZakoDesc D187 = {10, M159, nullptr, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D188 = {5, M160, A055, 12800, 160, 2, 1, 0, 0x0000, 0};
const ZakoDesc D189 = {5, M161, A056, 12800, 160, 2, 1, 0, 0x0000, 0};
const ZakoDesc D190 = {6, M162, A057, 9600, 120, 2, 1, 2, 0x0000, 30};
const ZakoDesc D191 = {5, M163, A059, 12800, 176, 2, 1, 0, 0x0000, 0};
const ZakoDesc D192 = {5, M164, A054, 12800, 176, 2, 1, 0, 0x0000, 0};
const ZakoDesc D193 = {2, M165, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D194 = {0, M166, A045, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D195 = {2, M166, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D196 = {6, M167, A053, 9600, 132, 2, 1, 0, 0x0000, 0};
const ZakoDesc D197 = {2, M168, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D198 = {1, M169, A046, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D199 = {2, M169, A045, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D200 = {1, M170, A055, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D201 = {1, M171, A056, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D202 = {1, M170, A055, 7680, 80, 2, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D203 = {3, M172, A046, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D204 = {10, M173, A052, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D205 = {10, M174, A051, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D206 = {6, M175, A048, 9600, 120, 2, 1, 2, 0x0000, 40};
const ZakoDesc D207 = {0, M176, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D208 = {11, M177, A045, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D209 = {1, M178, A049, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D210 = {1, M179, A050, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D211 = {11, M180, A046, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D212 = {2, M180, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D213 = {9, M181, A054, 64000, 1100, 0, 1, 3, 0x0000, 100};
const ZakoDesc D214 = {10, M182, nullptr, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D215 = {6, M183, A058, 9600, 120, 2, 1, 2, 0x0000, 30};
const ZakoDesc D216 = {5, M183, A060, 12800, 176, 2, 1, 0, 0x0000, 0};
const ZakoDesc D217 = {6, M183, A057, 19200, 240, 1, 1, 2, 0x0000, 30};  // armoured
const ZakoDesc D218 = {1, M184, A045, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D219 = {1, M185, nullptr, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D220 = {11, M186, A046, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D221 = {4, M187, A053, 25600, 440, 1, 1, 3, 0x0000, 100};
const ZakoDesc D222 = {10, M188, nullptr, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D223 = {0, M189, A045, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D224 = {0, M190, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D225 = {11, M191, A046, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D226 = {1, M192, A056, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D227 = {1, M193, A055, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D228 = {1, M194, A049, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D229 = {1, M195, A050, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D230 = {6, M196, A054, 9600, 132, 2, 1, 0, 0x0000, 0};
const ZakoDesc D231 = {2, M197, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D232 = {11, M198, A045, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D233 = {2, M199, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D234 = {0, M200, A046, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D235 = {0, M200, A045, 5120, 60, 2, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D236 = {5, M201, A047, 12800, 160, 2, 1, 2, 0x0000, 40};
const ZakoDesc D237 = {0, M201, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D238 = {4, M202, A058, 25600, 400, 1, 1, 2, 0x0000, 30};
const ZakoDesc D239 = {5, M203, A059, 12800, 176, 2, 1, 0, 0x0000, 0};
const ZakoDesc D240 = {10, M204, A061, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D241 = {10, M205, A062, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D242 = {10, M206, nullptr, 0, 60, 3, 0, 0, 0x0000, 0};
const ZakoDesc D243 = {0, M206, A063, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D244 = {5, M207, A065, 12800, 160, 2, 1, 2, 0x0000, 40};
const ZakoDesc D245 = {0, M207, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D246 = {5, M208, A064, 12800, 160, 2, 1, 0, 0x0000, 0};
const ZakoDesc D247 = {6, M209, A067, 9600, 120, 2, 1, 2, 0x0000, 30};
const ZakoDesc D248 = {5, M210, A069, 12800, 192, 2, 1, 0, 0x0000, 0};
const ZakoDesc D249 = {3, M211, A071, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D250 = {3, M212, A072, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D251 = {3, M211, A071, 12800, 160, 1, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D252 = {8, M213, A073, 51200, 960, 1, 1, 0, 0x0000, 0};
const ZakoDesc D253 = {2, M214, A063, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D254 = {2, M215, A064, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D255 = {2, M216, A063, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D256 = {7, M217, A075, 76800, 1440, 0, 1, 1, 0x0000, 0};
const ZakoDesc D257 = {3, M218, A064, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D258 = {2, M219, A063, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D259 = {2, M220, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D260 = {3, M221, A064, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D261 = {2, M221, A063, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D262 = {4, M222, A064, 25600, 240, 1, 1, 0, 0x0000, 0};
const ZakoDesc D263 = {10, M223, A061, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D264 = {10, M224, A062, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D265 = {2, M225, A063, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D266 = {2, M226, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D267 = {1, M227, A072, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D268 = {1, M228, A071, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D269 = {1, M229, A066, 3840, 40, 3, 1, 2, 0x0000, 40};
const ZakoDesc D270 = {0, M229, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D271 = {1, M229, A065, 7680, 80, 2, 1, 2, 0x0000, 40};  // armoured
const ZakoDesc D272 = {8, M230, A074, 51200, 960, 1, 1, 0, 0x0000, 0};
const ZakoDesc D273 = {2, M231, A064, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D274 = {2, M232, A063, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D275 = {7, M233, A076, 76800, 1440, 0, 1, 1, 0x0000, 0};
const ZakoDesc D276 = {3, M234, A064, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D277 = {10, M235, nullptr, 0, 60, 3, 0, 0, 0x0000, 0};
const ZakoDesc D278 = {0, M236, A063, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D279 = {5, M237, A077, 12800, 160, 2, 1, 0, 0x0000, 0};
const ZakoDesc D280 = {5, M238, A077, 12800, 160, 2, 1, 0, 0x0000, 0};
const ZakoDesc D281 = {5, M239, A064, 12800, 96, 2, 1, 0, 0x0000, 0};
const ZakoDesc D282 = {6, M240, A068, 9600, 120, 2, 1, 2, 0x0000, 30};
const ZakoDesc D283 = {5, M240, A070, 12800, 192, 2, 1, 0, 0x0000, 0};
const ZakoDesc D284 = {3, M241, A063, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D285 = {0, M242, A064, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D286 = {2, M243, A063, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D287 = {5, M244, A064, 12800, 96, 2, 1, 0, 0x0000, 0};
const ZakoDesc D288 = {5, M244, A063, 25600, 192, 1, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D289 = {2, M245, A064, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D290 = {0, M245, A063, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D291 = {7, M246, A075, 76800, 1440, 0, 1, 1, 0x0000, 0};
const ZakoDesc D292 = {3, M247, A064, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D293 = {5, M248, A063, 12800, 160, 2, 1, 0, 0x0000, 0};
const ZakoDesc D294 = {6, M249, A067, 9600, 120, 2, 1, 2, 0x0000, 30};
const ZakoDesc D295 = {5, M249, A069, 12800, 192, 2, 1, 0, 0x0000, 0};
const ZakoDesc D296 = {3, M250, A066, 6400, 80, 2, 1, 2, 0x0000, 40};
const ZakoDesc D297 = {0, M251, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D298 = {0, M252, A064, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D299 = {2, M252, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D300 = {8, M253, A073, 51200, 960, 1, 1, 0, 0x0000, 0};
const ZakoDesc D301 = {2, M254, A063, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D302 = {2, M255, A064, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D303 = {1, M256, A063, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D304 = {3, M257, A072, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D305 = {3, M258, A071, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D306 = {3, M257, A072, 12800, 160, 1, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D307 = {11, M259, A061, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D308 = {11, M260, A062, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D309 = {10, M261, nullptr, 0, 60, 3, 0, 0, 0x0000, 0};
const ZakoDesc D310 = {0, M261, A078, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D311 = {11, M262, A080, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D312 = {11, M263, A081, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D313 = {5, M264, A079, 12800, 160, 2, 1, 0, 0x0000, 0};
const ZakoDesc D314 = {7, M265, A082, 76800, 1440, 0, 1, 1, 0x0000, 0};
const ZakoDesc D315 = {3, M266, A078, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D316 = {3, M267, A084, 6400, 80, 2, 1, 2, 0x0000, 40};
const ZakoDesc D317 = {0, M268, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D318 = {1, M269, A086, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D319 = {1, M270, A087, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D320 = {4, M271, A088, 25600, 400, 1, 1, 2, 0x0000, 30};
const ZakoDesc D321 = {5, M271, A090, 12800, 192, 2, 1, 0, 0x0000, 0};
const ZakoDesc D322 = {11, M272, A079, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D323 = {2, M273, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D324 = {11, M272, A078, 5120, 40, 2, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D325 = {2, M274, A079, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D326 = {0, M274, A078, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D327 = {3, M275, A079, 6400, 48, 2, 1, 0, 0x0000, 0};
const ZakoDesc D328 = {8, M276, A092, 51200, 960, 1, 1, 0, 0x0000, 0};
const ZakoDesc D329 = {2, M277, A078, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D330 = {2, M278, A079, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D331 = {1, M279, A078, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D332 = {10, M280, nullptr, 0, 60, 3, 0, 0, 0x0000, 0};
const ZakoDesc D333 = {0, M280, A079, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D334 = {5, M281, A085, 12800, 160, 2, 1, 2, 0x0000, 40};
const ZakoDesc D335 = {0, M282, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D336 = {4, M283, A078, 25600, 240, 1, 1, 0, 0x0000, 0};
const ZakoDesc D337 = {7, M284, A083, 76800, 1440, 0, 1, 1, 0x0000, 0};
const ZakoDesc D338 = {3, M285, A079, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D339 = {3, M286, A086, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D340 = {3, M287, A087, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D341 = {3, M286, A086, 12800, 160, 1, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D342 = {0, M288, A078, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D343 = {2, M288, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D344 = {0, M289, A079, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D345 = {2, M289, A078, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D346 = {8, M290, A093, 51200, 960, 1, 1, 0, 0x0000, 0};
const ZakoDesc D347 = {2, M291, A079, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D348 = {2, M292, A078, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D349 = {10, M293, A080, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D350 = {10, M294, A081, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D351 = {5, M295, A089, 12800, 160, 2, 1, 2, 0x0000, 30};
const ZakoDesc D352 = {3, M296, A091, 6400, 96, 2, 1, 0, 0x0000, 0};
const ZakoDesc D353 = {2, M297, A079, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D354 = {3, M298, A078, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D355 = {0, M299, A079, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D356 = {5, M300, A084, 12800, 160, 2, 1, 2, 0x0000, 40};
const ZakoDesc D357 = {0, M300, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D358 = {5, M300, A085, 25600, 320, 1, 1, 2, 0x0000, 40};  // armoured
const ZakoDesc D359 = {7, M301, A082, 76800, 1440, 0, 1, 1, 0x0000, 0};
const ZakoDesc D360 = {3, M302, A078, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D361 = {11, M303, A079, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D362 = {2, M304, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D363 = {3, M305, A087, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D364 = {3, M306, A086, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D365 = {3, M307, A078, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D366 = {2, M307, A079, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D367 = {3, M308, A094, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D368 = {2, M308, A095, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D369 = {11, M309, A096, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D370 = {11, M310, A097, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D371 = {6, M311, A098, 9600, 120, 2, 1, 2, 0x0000, 40};
const ZakoDesc D372 = {0, M312, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D373 = {11, M313, A094, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D374 = {11, M313, A095, 5120, 40, 2, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D375 = {5, M314, A100, 12800, 160, 2, 1, 2, 0x0000, 30};
const ZakoDesc D376 = {3, M314, A102, 6400, 104, 2, 1, 0, 0x0000, 0};
const ZakoDesc D377 = {5, M315, A104, 12800, 160, 2, 1, 0, 0x0000, 0};
const ZakoDesc D378 = {5, M316, A105, 12800, 160, 2, 1, 0, 0x0000, 0};
const ZakoDesc D379 = {5, M317, A094, 12800, 104, 2, 1, 0, 0x0000, 0};
const ZakoDesc D380 = {7, M318, A106, 76800, 1560, 0, 1, 1, 0x0000, 0};
const ZakoDesc D381 = {3, M319, A095, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D382 = {5, M320, A108, 12800, 208, 2, 1, 3, 0x0000, 100};
const ZakoDesc D383 = {10, M321, nullptr, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D384 = {6, M322, A109, 9600, 156, 2, 1, 0, 0x0000, 0};
const ZakoDesc D385 = {2, M323, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D386 = {8, M324, A108, 51200, 1040, 1, 1, 0, 0x0000, 0};
const ZakoDesc D387 = {2, M325, A094, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D388 = {2, M326, A095, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D389 = {10, M327, A110, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D390 = {10, M328, A111, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D391 = {3, M329, A094, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D392 = {11, M330, A095, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D393 = {2, M330, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D394 = {11, M330, A094, 5120, 40, 2, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D395 = {10, M331, nullptr, 0, 60, 3, 0, 0, 0x0000, 0};
const ZakoDesc D396 = {0, M332, A095, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D397 = {11, M333, A094, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D398 = {3, M334, A095, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D399 = {2, M334, A094, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D400 = {4, M335, A101, 25600, 400, 1, 1, 2, 0x0000, 30};
const ZakoDesc D401 = {5, M336, A103, 12800, 208, 2, 1, 0, 0x0000, 0};
const ZakoDesc D402 = {4, M337, A109, 25600, 520, 1, 1, 0, 0x0000, 0};
const ZakoDesc D403 = {2, M338, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D404 = {2, M339, A095, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D405 = {2, M340, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D406 = {3, M341, A094, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D407 = {5, M342, A104, 12800, 160, 2, 1, 0, 0x0000, 0};
const ZakoDesc D408 = {5, M343, A105, 12800, 160, 2, 1, 0, 0x0000, 0};
const ZakoDesc D409 = {5, M342, A104, 25600, 320, 1, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D410 = {10, M344, nullptr, 0, 60, 3, 0, 0, 0x0000, 0};
const ZakoDesc D411 = {0, M344, A095, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D412 = {6, M345, A094, 9600, 78, 2, 1, 0, 0x0000, 0};
const ZakoDesc D413 = {1, M346, A096, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D414 = {1, M347, A097, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D415 = {7, M348, A107, 76800, 1560, 0, 1, 1, 0x0000, 0};
const ZakoDesc D416 = {3, M349, A095, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D417 = {8, M350, A108, 51200, 1040, 1, 1, 0, 0x0000, 0};
const ZakoDesc D418 = {2, M351, A094, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D419 = {2, M352, A095, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D420 = {3, M353, A099, 6400, 80, 2, 1, 2, 0x0000, 40};
const ZakoDesc D421 = {0, M353, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D422 = {5, M354, A109, 12800, 208, 2, 1, 3, 0x0000, 100};
const ZakoDesc D423 = {10, M355, nullptr, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D424 = {10, M356, A110, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D425 = {10, M357, A111, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D426 = {5, M358, A094, 12800, 104, 2, 1, 0, 0x0000, 0};
const ZakoDesc D427 = {5, M358, A095, 25600, 208, 1, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D428 = {5, M359, A108, 12800, 208, 2, 1, 0, 0x0000, 0};
const ZakoDesc D429 = {2, M360, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D430 = {8, M361, A109, 51200, 1040, 1, 1, 0, 0x0000, 0};
const ZakoDesc D431 = {2, M362, A094, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D432 = {2, M363, A095, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D433 = {0, M364, A094, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D434 = {2, M365, A095, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D435 = {1, M366, A096, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D436 = {1, M367, A097, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D437 = {10, M368, nullptr, 0, 60, 3, 0, 0, 0x0000, 0};
const ZakoDesc D438 = {0, M368, A094, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D439 = {7, M369, A106, 76800, 1560, 0, 1, 1, 0x0000, 0};
const ZakoDesc D440 = {3, M370, A095, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D441 = {1, M371, A098, 3840, 40, 3, 1, 2, 0x0000, 40};
const ZakoDesc D442 = {0, M371, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D443 = {9, M372, A108, 64000, 1300, 0, 1, 3, 0x0000, 100};
const ZakoDesc D444 = {10, M373, nullptr, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D445 = {10, M374, A110, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D446 = {10, M375, A111, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D447 = {2, M376, A094, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D448 = {2, M376, A095, 2560, 24, 2, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D449 = {5, M377, A105, 12800, 160, 2, 1, 0, 0x0000, 0};
const ZakoDesc D450 = {5, M378, A104, 12800, 160, 2, 1, 0, 0x0000, 0};
const ZakoDesc D451 = {6, M379, A100, 9600, 120, 2, 1, 2, 0x0000, 30};
const ZakoDesc D452 = {5, M380, A102, 12800, 208, 2, 1, 0, 0x0000, 0};
const ZakoDesc D453 = {0, M381, A094, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D454 = {0, M382, A095, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D455 = {2, M382, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D456 = {10, M383, nullptr, 0, 60, 3, 0, 0, 0x0000, 0};
const ZakoDesc D457 = {0, M383, A112, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D458 = {7, M384, A115, 76800, 1560, 0, 1, 1, 0x0000, 0};
const ZakoDesc D459 = {3, M385, A113, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D460 = {6, M386, A116, 9600, 120, 2, 1, 2, 0x0000, 30};
const ZakoDesc D461 = {5, M387, A117, 12800, 208, 2, 1, 0, 0x0000, 0};
const ZakoDesc D462 = {3, M388, A114, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D463 = {3, M388, A112, 12800, 160, 1, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D464 = {1, M389, A118, 3840, 40, 3, 1, 2, 0x0000, 40};
const ZakoDesc D465 = {0, M389, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D466 = {1, M390, A120, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D467 = {1, M391, A121, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D468 = {10, M392, A122, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D469 = {10, M393, A123, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D470 = {3, M394, A113, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D471 = {2, M395, A114, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D472 = {5, M396, A124, 12800, 160, 2, 1, 0, 0x0000, 0};
const ZakoDesc D473 = {5, M397, A125, 12800, 160, 2, 1, 0, 0x0000, 0};
const ZakoDesc D474 = {5, M398, A112, 12800, 104, 2, 1, 0, 0x0000, 0};
const ZakoDesc D475 = {9, M399, A126, 64000, 1300, 0, 1, 3, 0x0000, 100};
const ZakoDesc D476 = {10, M400, nullptr, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D477 = {2, M401, A113, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D478 = {2, M401, A114, 2560, 24, 2, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D479 = {6, M402, A127, 9600, 156, 2, 1, 0, 0x0000, 0};
const ZakoDesc D480 = {2, M403, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D481 = {11, M404, A112, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D482 = {2, M404, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D483 = {8, M405, A126, 51200, 1040, 1, 1, 0, 0x0000, 0};
const ZakoDesc D484 = {2, M406, A113, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D485 = {2, M407, A114, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D486 = {3, M408, A112, 6400, 52, 2, 1, 0, 0x0000, 0};
const ZakoDesc D487 = {5, M409, A124, 12800, 160, 2, 1, 0, 0x0000, 0};
const ZakoDesc D488 = {5, M410, A125, 12800, 160, 2, 1, 0, 0x0000, 0};
const ZakoDesc D489 = {10, M411, A122, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D490 = {10, M412, A123, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D491 = {2, M413, A113, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D492 = {2, M414, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D493 = {10, M415, nullptr, 0, 60, 3, 0, 0, 0x0000, 0};
const ZakoDesc D494 = {0, M415, A114, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D495 = {1, M416, A119, 3840, 40, 3, 1, 2, 0x0000, 40};
const ZakoDesc D496 = {0, M417, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D497 = {1, M416, A118, 7680, 80, 2, 1, 2, 0x0000, 40};  // armoured
const ZakoDesc D498 = {8, M418, A128, 51200, 1120, 1, 1, 0, 0x0000, 0};
const ZakoDesc D499 = {2, M419, A131, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D500 = {2, M420, A132, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D501 = {11, M421, A133, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D502 = {5, M422, A134, 12800, 160, 2, 1, 2, 0x0000, 30};
const ZakoDesc D503 = {3, M422, A136, 6400, 112, 2, 1, 0, 0x0000, 0};
const ZakoDesc D504 = {11, M423, A138, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D505 = {11, M424, A139, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D506 = {1, M425, A131, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D507 = {2, M425, A132, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D508 = {6, M426, A133, 9600, 84, 2, 1, 0, 0x0000, 0};
const ZakoDesc D509 = {7, M427, A140, 76800, 1680, 0, 1, 1, 0x0000, 0};
const ZakoDesc D510 = {3, M428, A131, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D511 = {2, M429, A132, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D512 = {10, M430, nullptr, 0, 60, 3, 0, 0, 0x0000, 0};
const ZakoDesc D513 = {0, M431, A133, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D514 = {2, M432, A131, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D515 = {2, M433, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D516 = {2, M432, A132, 2560, 24, 2, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D517 = {11, M434, A142, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D518 = {11, M435, A143, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D519 = {1, M436, A144, 3840, 40, 3, 1, 2, 0x0000, 40};
const ZakoDesc D520 = {0, M436, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D521 = {9, M437, A129, 64000, 1400, 0, 1, 3, 0x0000, 100};
const ZakoDesc D522 = {10, M438, nullptr, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D523 = {5, M439, A130, 12800, 224, 2, 1, 0, 0x0000, 0};
const ZakoDesc D524 = {2, M440, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D525 = {3, M441, A133, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D526 = {11, M442, A131, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D527 = {2, M443, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D528 = {7, M444, A141, 76800, 1680, 0, 1, 1, 0x0000, 0};
const ZakoDesc D529 = {3, M445, A132, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D530 = {3, M446, A145, 6400, 80, 2, 1, 2, 0x0000, 40};
const ZakoDesc D531 = {0, M446, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D532 = {3, M446, A144, 12800, 160, 1, 1, 2, 0x0000, 40};  // armoured
const ZakoDesc D533 = {10, M447, nullptr, 0, 60, 3, 0, 0, 0x0000, 0};
const ZakoDesc D534 = {0, M447, A133, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D535 = {4, M448, A135, 25600, 400, 1, 1, 2, 0x0000, 30};
const ZakoDesc D536 = {5, M449, A137, 12800, 224, 2, 1, 0, 0x0000, 0};
const ZakoDesc D537 = {5, M450, A131, 12800, 112, 2, 1, 0, 0x0000, 0};
const ZakoDesc D538 = {3, M451, A138, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D539 = {3, M452, A139, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D540 = {1, M453, A146, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D541 = {1, M454, A147, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D542 = {4, M455, A148, 25600, 200, 1, 1, 0, 0x0000, 0};
const ZakoDesc D543 = {0, M456, A149, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D544 = {0, M457, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D545 = {11, M458, nullptr, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D546 = {0, M459, A148, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D547 = {0, M459, A149, 5120, 60, 2, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D548 = {3, M460, A148, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D549 = {2, M460, A149, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D550 = {1, M461, A150, 3840, 40, 3, 1, 2, 0x0000, 40};
const ZakoDesc D551 = {0, M461, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D552 = {3, M462, A152, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D553 = {3, M463, A153, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D554 = {2, M464, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D555 = {2, M465, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D556 = {8, M466, A154, 51200, 800, 1, 1, 0, 0x0000, 0};
const ZakoDesc D557 = {2, M467, A148, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D558 = {2, M468, A149, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D559 = {2, M469, A148, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D560 = {0, M470, A149, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D561 = {0, M471, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D562 = {11, M472, nullptr, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D563 = {5, M473, A155, 12800, 160, 2, 1, 0, 0x0000, 0};
const ZakoDesc D564 = {2, M474, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D565 = {0, M475, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D566 = {2, M476, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D567 = {1, M477, A151, 3840, 40, 3, 1, 2, 0x0000, 40};
const ZakoDesc D568 = {0, M477, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D569 = {1, M477, A150, 7680, 80, 2, 1, 2, 0x0000, 40};  // armoured
const ZakoDesc D570 = {8, M478, A154, 51200, 800, 1, 1, 0, 0x0000, 0};
const ZakoDesc D571 = {2, M479, A148, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D572 = {2, M480, A149, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D573 = {1, M481, A146, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D574 = {1, M482, A147, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D575 = {2, M483, A148, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D576 = {2, M484, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D577 = {11, M485, nullptr, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D578 = {5, M486, A149, 12800, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D579 = {1, M487, A152, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D580 = {1, M488, A153, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D581 = {3, M489, A148, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D582 = {2, M490, A149, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D583 = {3, M491, A156, 6400, 40, 2, 1, 0, 0x0000, 0};
const ZakoDesc D584 = {0, M492, A157, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D585 = {0, M493, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D586 = {11, M494, nullptr, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D587 = {1, M495, A159, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D588 = {1, M496, A160, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D589 = {1, M495, A159, 7680, 80, 2, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D590 = {3, M497, A158, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D591 = {2, M497, A156, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D592 = {8, M498, A161, 51200, 800, 1, 1, 0, 0x0000, 0};
const ZakoDesc D593 = {2, M499, A157, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D594 = {2, M500, A158, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D595 = {4, M501, A162, 25600, 400, 1, 1, 0, 0x0000, 0};
const ZakoDesc D596 = {2, M502, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D597 = {1, M503, A160, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D598 = {1, M504, A159, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D599 = {3, M505, A156, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D600 = {1, M506, A163, 3840, 40, 3, 1, 2, 0x0000, 40};
const ZakoDesc D601 = {0, M506, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D602 = {4, M507, A161, 25600, 400, 1, 1, 0, 0x0000, 0};
const ZakoDesc D603 = {2, M508, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D604 = {3, M509, A164, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D605 = {3, M510, A165, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D606 = {0, M511, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D607 = {2, M512, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D608 = {0, M511, nullptr, 5120, 60, 2, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D609 = {4, M513, A157, 25600, 200, 1, 1, 0, 0x0000, 0};
const ZakoDesc D610 = {0, M514, A158, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D611 = {0, M515, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D612 = {11, M516, nullptr, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D613 = {8, M517, A162, 51200, 800, 1, 1, 0, 0x0000, 0};
const ZakoDesc D614 = {2, M518, A156, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D615 = {2, M519, A157, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D616 = {3, M520, A158, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D617 = {0, M521, A156, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D618 = {2, M521, A157, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D619 = {2, M522, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D620 = {10, M523, A166, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D621 = {10, M524, A167, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D622 = {4, M525, A168, 25600, 440, 1, 1, 0, 0x0000, 0};
const ZakoDesc D623 = {2, M526, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D624 = {5, M527, A170, 12800, 160, 2, 1, 0, 0x0000, 0};
const ZakoDesc D625 = {5, M527, A171, 25600, 320, 1, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D626 = {5, M528, A172, 12800, 160, 2, 1, 2, 0x0000, 30};
const ZakoDesc D627 = {3, M528, A173, 6400, 88, 2, 1, 0, 0x0000, 0};
const ZakoDesc D628 = {11, M529, A166, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D629 = {11, M530, A167, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D630 = {0, M531, A170, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D631 = {2, M532, A171, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D632 = {3, M533, A174, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D633 = {3, M534, A174, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D634 = {4, M535, A172, 25600, 400, 1, 1, 2, 0x0000, 30};
const ZakoDesc D635 = {5, M535, A173, 12800, 176, 2, 1, 0, 0x0000, 0};
const ZakoDesc D636 = {11, M536, nullptr, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D637 = {2, M537, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D638 = {1, M538, A175, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D639 = {1, M539, A175, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D640 = {3, M540, A170, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D641 = {6, M541, A169, 9600, 132, 2, 1, 0, 0x0000, 0};
const ZakoDesc D642 = {2, M542, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D643 = {2, M542, nullptr, 2560, 24, 2, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D644 = {0, M543, A171, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D645 = {0, M544, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D646 = {11, M545, nullptr, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D647 = {3, M546, A176, 6400, 80, 2, 1, 2, 0x0000, 40};
const ZakoDesc D648 = {0, M546, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D649 = {0, M547, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D650 = {2, M547, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D651 = {11, M548, A174, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D652 = {11, M549, A174, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D653 = {3, M550, A176, 6400, 80, 2, 1, 2, 0x0000, 40};
const ZakoDesc D654 = {0, M551, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D655 = {1, M552, A170, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D656 = {1, M553, nullptr, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D657 = {11, M554, nullptr, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D658 = {1, M555, A171, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D659 = {2, M555, A170, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D660 = {0, M556, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D661 = {0, M556, nullptr, 5120, 60, 2, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D662 = {10, M557, A177, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D663 = {10, M558, A178, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D664 = {5, M559, A179, 12800, 176, 2, 1, 3, 0x0000, 100};
const ZakoDesc D665 = {10, M560, nullptr, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D666 = {5, M561, A181, 12800, 160, 2, 1, 0, 0x0000, 0};
const ZakoDesc D667 = {5, M562, A182, 12800, 160, 2, 1, 0, 0x0000, 0};
const ZakoDesc D668 = {6, M563, A183, 9600, 120, 2, 1, 2, 0x0000, 30};
const ZakoDesc D669 = {5, M563, A184, 12800, 176, 2, 1, 0, 0x0000, 0};
const ZakoDesc D670 = {5, M564, A180, 12800, 176, 2, 1, 0, 0x0000, 0};
const ZakoDesc D671 = {2, M565, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D672 = {6, M566, A179, 9600, 132, 2, 1, 0, 0x0000, 0};
const ZakoDesc D673 = {2, M567, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D674 = {1, M568, A185, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D675 = {2, M569, A185, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D676 = {1, M570, A181, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D677 = {1, M571, A182, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D678 = {1, M570, A181, 7680, 80, 2, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D679 = {3, M572, A185, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D680 = {10, M573, A177, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D681 = {10, M574, A178, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D682 = {6, M575, A186, 9600, 120, 2, 1, 2, 0x0000, 40};
const ZakoDesc D683 = {0, M575, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D684 = {11, M576, nullptr, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D685 = {1, M577, A187, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D686 = {1, M578, A187, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D687 = {11, M579, nullptr, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D688 = {2, M580, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D689 = {9, M581, A180, 64000, 1100, 0, 1, 3, 0x0000, 100};
const ZakoDesc D690 = {10, M582, nullptr, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D691 = {6, M583, A183, 9600, 120, 2, 1, 2, 0x0000, 30};
const ZakoDesc D692 = {5, M583, A184, 12800, 176, 2, 1, 0, 0x0000, 0};
const ZakoDesc D693 = {1, M584, A185, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D694 = {1, M585, nullptr, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D695 = {11, M586, nullptr, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D696 = {1, M584, A185, 7680, 80, 2, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D697 = {4, M587, A179, 25600, 440, 1, 1, 3, 0x0000, 100};
const ZakoDesc D698 = {10, M588, nullptr, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D699 = {0, M589, A185, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D700 = {0, M590, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D701 = {11, M591, nullptr, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D702 = {1, M592, A182, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D703 = {1, M593, A181, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D704 = {1, M594, A187, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D705 = {1, M595, A187, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D706 = {6, M596, A180, 9600, 132, 2, 1, 0, 0x0000, 0};
const ZakoDesc D707 = {2, M597, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D708 = {11, M598, nullptr, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D709 = {2, M598, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D710 = {0, M599, A185, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D711 = {5, M600, A186, 12800, 160, 2, 1, 2, 0x0000, 40};
const ZakoDesc D712 = {0, M601, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D713 = {5, M600, A186, 25600, 320, 1, 1, 2, 0x0000, 40};  // armoured
const ZakoDesc D714 = {4, M602, A183, 25600, 400, 1, 1, 2, 0x0000, 30};
const ZakoDesc D715 = {5, M602, A184, 12800, 176, 2, 1, 0, 0x0000, 0};
const ZakoDesc D716 = {10, M603, A188, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D717 = {10, M604, A189, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D718 = {10, M605, nullptr, 0, 60, 3, 0, 0, 0x0000, 0};
const ZakoDesc D719 = {0, M605, A190, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D720 = {5, M606, A191, 12800, 160, 2, 1, 0, 0x0000, 0};
const ZakoDesc D721 = {6, M607, A192, 9600, 120, 2, 1, 2, 0x0000, 30};
const ZakoDesc D722 = {5, M608, A193, 12800, 192, 2, 1, 0, 0x0000, 0};
const ZakoDesc D723 = {8, M609, A194, 51200, 960, 1, 1, 0, 0x0000, 0};
const ZakoDesc D724 = {2, M610, A190, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D725 = {2, M611, A191, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D726 = {7, M612, A195, 76800, 1440, 0, 1, 1, 0x0000, 0};
const ZakoDesc D727 = {3, M613, A190, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D728 = {4, M614, A191, 25600, 240, 1, 1, 0, 0x0000, 0};
const ZakoDesc D729 = {10, M615, A188, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D730 = {10, M616, A189, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D731 = {10, M615, A188, 10240, 120, 2, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D732 = {1, M617, A196, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D733 = {1, M618, A196, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D734 = {1, M619, A197, 3840, 40, 3, 1, 2, 0x0000, 40};
const ZakoDesc D735 = {0, M619, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D736 = {8, M620, A194, 51200, 960, 1, 1, 0, 0x0000, 0};
const ZakoDesc D737 = {2, M621, A190, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D738 = {2, M622, A191, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D739 = {7, M623, A195, 76800, 1440, 0, 1, 1, 0x0000, 0};
const ZakoDesc D740 = {3, M624, A190, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D741 = {10, M625, nullptr, 0, 60, 3, 0, 0, 0x0000, 0};
const ZakoDesc D742 = {0, M626, A191, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D743 = {5, M627, A198, 12800, 160, 2, 1, 0, 0x0000, 0};
const ZakoDesc D744 = {5, M628, A198, 12800, 160, 2, 1, 0, 0x0000, 0};
const ZakoDesc D745 = {5, M629, A190, 12800, 96, 2, 1, 0, 0x0000, 0};
const ZakoDesc D746 = {6, M630, A192, 9600, 120, 2, 1, 2, 0x0000, 30};
const ZakoDesc D747 = {5, M630, A193, 12800, 192, 2, 1, 0, 0x0000, 0};
const ZakoDesc D748 = {3, M631, A191, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D749 = {3, M631, A190, 12800, 160, 1, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D750 = {0, M632, A191, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D751 = {2, M632, A190, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D752 = {5, M633, A191, 12800, 96, 2, 1, 0, 0x0000, 0};
const ZakoDesc D753 = {2, M634, A190, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D754 = {0, M635, A191, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D755 = {7, M636, A195, 76800, 1440, 0, 1, 1, 0x0000, 0};
const ZakoDesc D756 = {3, M637, A190, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D757 = {5, M638, A191, 12800, 160, 2, 1, 0, 0x0000, 0};
const ZakoDesc D758 = {6, M639, A192, 9600, 120, 2, 1, 2, 0x0000, 30};
const ZakoDesc D759 = {5, M639, A193, 12800, 192, 2, 1, 0, 0x0000, 0};
const ZakoDesc D760 = {3, M640, A197, 6400, 80, 2, 1, 2, 0x0000, 40};
const ZakoDesc D761 = {0, M640, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D762 = {0, M641, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D763 = {2, M642, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D764 = {8, M643, A194, 51200, 960, 1, 1, 0, 0x0000, 0};
const ZakoDesc D765 = {2, M644, A190, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D766 = {2, M645, A191, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D767 = {1, M646, A190, 3840, 40, 3, 1, 0, 0x0000, 0};
const ZakoDesc D768 = {1, M646, A191, 7680, 80, 2, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D769 = {3, M647, A196, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D770 = {3, M648, A196, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D771 = {11, M649, A189, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D772 = {11, M650, A188, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D773 = {10, M651, nullptr, 0, 60, 3, 0, 0, 0x0000, 0};
const ZakoDesc D774 = {0, M651, A199, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D775 = {11, M652, A201, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D776 = {11, M653, A202, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D777 = {5, M654, A200, 12800, 160, 2, 1, 0, 0x0000, 0};
const ZakoDesc D778 = {7, M655, A203, 76800, 1440, 0, 1, 1, 0x0000, 0};
const ZakoDesc D779 = {3, M656, A199, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D780 = {4, M657, A204, 25600, 400, 1, 1, 2, 0x0000, 30};
const ZakoDesc D781 = {5, M658, A205, 12800, 192, 2, 1, 0, 0x0000, 0};
const ZakoDesc D782 = {3, M659, A200, 6400, 48, 2, 1, 0, 0x0000, 0};
const ZakoDesc D783 = {3, M659, A199, 12800, 96, 1, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D784 = {8, M660, A206, 51200, 960, 1, 1, 0, 0x0000, 0};
const ZakoDesc D785 = {2, M661, A200, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D786 = {2, M662, A199, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D787 = {10, M663, nullptr, 0, 60, 3, 0, 0, 0x0000, 0};
const ZakoDesc D788 = {0, M663, A200, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D789 = {5, M664, A207, 12800, 160, 2, 1, 2, 0x0000, 40};
const ZakoDesc D790 = {0, M664, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D791 = {4, M665, A199, 25600, 240, 1, 1, 0, 0x0000, 0};
const ZakoDesc D792 = {7, M666, A203, 76800, 1440, 0, 1, 1, 0x0000, 0};
const ZakoDesc D793 = {3, M667, A200, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D794 = {3, M668, A208, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D795 = {3, M669, A208, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D796 = {0, M670, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D797 = {2, M671, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D798 = {0, M672, A199, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D799 = {2, M672, A200, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D800 = {8, M673, A206, 51200, 960, 1, 1, 0, 0x0000, 0};
const ZakoDesc D801 = {2, M674, A199, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D802 = {2, M675, A200, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D803 = {10, M676, A201, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D804 = {10, M677, A202, 5120, 60, 3, 1, 0, 0x0000, 0};
const ZakoDesc D805 = {10, M676, A201, 10240, 120, 2, 1, 0, 0x0000, 0};  // armoured
const ZakoDesc D806 = {5, M678, A204, 12800, 160, 2, 1, 2, 0x0000, 30};
const ZakoDesc D807 = {3, M678, A205, 6400, 96, 2, 1, 0, 0x0000, 0};
const ZakoDesc D808 = {2, M679, A199, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D809 = {3, M680, A200, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D810 = {0, M681, A199, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D811 = {5, M682, A207, 12800, 160, 2, 1, 2, 0x0000, 40};
const ZakoDesc D812 = {0, M683, nullptr, 2560, 30, 3, 1, 0, 0x0000, 0};
const ZakoDesc D813 = {11, M684, nullptr, 2560, 20, 3, 1, 0, 0x0000, 0};
const ZakoDesc D814 = {2, M684, nullptr, 1280, 12, 3, 1, 0, 0x0000, 0};
const ZakoDesc D815 = {3, M685, A208, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D816 = {3, M686, A208, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D817 = {3, M687, A200, 6400, 80, 2, 1, 0, 0x0000, 0};
const ZakoDesc D818 = {2, M688, A199, 1280, 12, 3, 1, 0, 0x0000, 0};

// Spawn lists: {frame, descriptor, x, y} in field pixels or edge codes; frame -1 ends.
// Normal stage 1 section 1: column of kind-0 fighters from the top, left side, a braking and a diving one
const ZakoSpawnEntry L000[] = {
    {0, &D000, -171, TOP},
    {15, &D001, -132, TOP},
    {30, &D000, -151, TOP},
    {45, &D002, -142, TOP},
    {60, &D000, -161, TOP},
    {75, &D001, -122, TOP},
    {90, &D000, -141, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 1: column of kind-0 fighters from the top, right side, a braking and a diving one
const ZakoSpawnEntry L001[] = {
    {0, &D003, 127, TOP},
    {15, &D004, 88, TOP},
    {30, &D006, 137, TOP},
    {45, &D005, 98, TOP},
    {60, &D003, 147, TOP},
    {75, &D004, 108, TOP},
    {90, &D003, 157, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 1: kind-1 stream from the left edge curving down
const ZakoSpawnEntry L002[] = {
    {0, &D007, XM, 167},
    {10, &D007, XM, 155},
    {20, &D007, XM, 143},
    {30, &D007, XM, 167},
    {40, &D007, XM, 155},
    {50, &D007, XM, 143},
    {60, &D007, XM, 167},
    {70, &D007, XM, 155},
    {80, &D007, XM, 143},
    {90, &D007, XM, 167},
    {100, &D007, XM, 155},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 1: kind-1 fighters dropping in at random x and braking
const ZakoSpawnEntry L003[] = {
    {0, &D008, RX, TOP},
    {12, &D009, RX, TOP},
    {24, &D008, RX, TOP},
    {36, &D009, RX, TOP},
    {48, &D008, RX, TOP},
    {60, &D009, RX, TOP},
    {72, &D008, RX, TOP},
    {84, &D009, RX, TOP},
    {96, &D008, RX, TOP},
    {108, &D009, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 1: twin columns of kind-1 and kind-2 weaving down
const ZakoSpawnEntry L004[] = {
    {0, &D010, -90, TOP},
    {12, &D011, 90, TOP},
    {24, &D010, -90, TOP},
    {36, &D011, 90, TOP},
    {48, &D010, -90, TOP},
    {60, &D011, 90, TOP},
    {72, &D010, -90, TOP},
    {84, &D011, 90, TOP},
    {96, &D010, -90, TOP},
    {108, &D011, 90, TOP},
    {120, &D010, -90, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 1: kind-11 darts from random x aimed at their target
const ZakoSpawnEntry L005[] = {
    {0, &D012, RX, TOP},
    {9, &D012, RX, TOP},
    {18, &D013, RX, TOP},
    {27, &D012, RX, TOP},
    {36, &D012, RX, TOP},
    {45, &D013, RX, TOP},
    {54, &D012, RX, TOP},
    {63, &D012, RX, TOP},
    {72, &D013, RX, TOP},
    {81, &D012, RX, TOP},
    {90, &D012, RX, TOP},
    {99, &D013, RX, TOP},
    {108, &D012, RX, TOP},
    {117, &D012, RX, TOP},
    {126, &D013, RX, TOP},
    {135, &D012, RX, TOP},
    {144, &D012, RX, TOP},
    {153, &D013, RX, TOP},
    {162, &D012, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 1: kind-1 fighters dropping in at random x and braking
const ZakoSpawnEntry L006[] = {
    {0, &D014, RX, TOP},
    {12, &D015, RX, TOP},
    {24, &D014, RX, TOP},
    {36, &D015, RX, TOP},
    {48, &D014, RX, TOP},
    {60, &D015, RX, TOP},
    {72, &D014, RX, TOP},
    {84, &D015, RX, TOP},
    {96, &D014, RX, TOP},
    {108, &D015, RX, TOP},
    {120, &D014, RX, TOP},
    {132, &D015, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 1: kind-4 craft down the sides that dash across when level with the player
const ZakoSpawnEntry L007[] = {
    {0, &D016, -210, TOP},
    {30, &D016, 210, TOP},
    {60, &D016, -210, TOP},
    {90, &D016, 210, TOP},
    {120, &D016, -210, TOP},
    {150, &D016, 210, TOP},
    {180, &D016, -210, TOP},
    {210, &D016, 210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 1: column of kind-0 fighters from the top, left side, a braking and a diving one
const ZakoSpawnEntry L008[] = {
    {0, &D017, -139, TOP},
    {15, &D018, -100, TOP},
    {30, &D017, -149, TOP},
    {45, &D019, -110, TOP},
    {60, &D017, -159, TOP},
    {75, &D018, -120, TOP},
    {90, &D017, -169, TOP},
    {105, &D019, -130, TOP},
    {120, &D017, -139, TOP},
    {135, &D018, -100, TOP},
    {150, &D017, -149, TOP},
    {165, &D019, -110, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 1: kind-0 stream from the right edge curving down
const ZakoSpawnEntry L009[] = {
    {0, &D020, XP, 219},
    {10, &D021, XP, 207},
    {20, &D020, XP, 195},
    {30, &D020, XP, 219},
    {40, &D020, XP, 207},
    {50, &D021, XP, 195},
    {60, &D020, XP, 219},
    {70, &D020, XP, 207},
    {80, &D020, XP, 195},
    {90, &D021, XP, 219},
    {100, &D020, XP, 207},
    {110, &D020, XP, 195},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 1: twin columns of kind-3 and kind-2 weaving down
const ZakoSpawnEntry L010[] = {
    {0, &D022, -64, TOP},
    {12, &D023, 64, TOP},
    {24, &D022, -64, TOP},
    {36, &D023, 64, TOP},
    {48, &D022, -64, TOP},
    {60, &D023, 64, TOP},
    {72, &D022, -64, TOP},
    {84, &D023, 64, TOP},
    {96, &D022, -64, TOP},
    {108, &D023, 64, TOP},
    {120, &D022, -64, TOP},
    {132, &D023, 64, TOP},
    {144, &D022, -64, TOP},
    {156, &D023, 64, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 1: kind-1 craft crossing from the right edge, turning their guns on the player
const ZakoSpawnEntry L011[] = {
    {0, &D024, XP, 177},
    {16, &D025, XP, 147},
    {32, &D024, XP, 177},
    {48, &D025, XP, 147},
    {64, &D024, XP, 177},
    {80, &D025, XP, 147},
    {96, &D024, XP, 177},
    {112, &D025, XP, 147},
    {128, &D024, XP, 177},
    {144, &D025, XP, 147},
    {160, &D024, XP, 177},
    {176, &D025, XP, 147},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 1: kind-3 fighters across the top ease to a halt, pause and back out
const ZakoSpawnEntry L012[] = {
    {0, &D026, -210, TOP},
    {14, &D027, -164, TOP},
    {28, &D026, -117, TOP},
    {42, &D027, -70, TOP},
    {56, &D026, -24, TOP},
    {70, &D027, 23, TOP},
    {84, &D026, 70, TOP},
    {98, &D027, 116, TOP},
    {112, &D026, 163, TOP},
    {126, &D027, 210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 1: kind-2 darts from random x aimed at the nearer player
const ZakoSpawnEntry L013[] = {
    {0, &D028, RX, TOP},
    {9, &D028, RX, TOP},
    {18, &D029, RX, TOP},
    {27, &D028, RX, TOP},
    {36, &D028, RX, TOP},
    {45, &D029, RX, TOP},
    {54, &D028, RX, TOP},
    {63, &D028, RX, TOP},
    {72, &D029, RX, TOP},
    {81, &D028, RX, TOP},
    {90, &D028, RX, TOP},
    {99, &D029, RX, TOP},
    {108, &D028, RX, TOP},
    {117, &D028, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 1: kind-8 carrier halts and launches kind-2 escorts to both sides
const ZakoSpawnEntry L014[] = {
    {0, &D030, -89, TOP},
    {78, &D032, 0, 0},
    {96, &D031, 0, 0},
    {114, &D032, 0, 0},
    {132, &D031, 0, 0},
    {150, &D032, 0, 0},
    {168, &D031, 0, 0},
    {186, &D032, 0, 0},
    {204, &D031, 0, 0},
    {222, &D032, 0, 0},
    {240, &D031, 0, 0},
    {258, &D032, 0, 0},
    {276, &D031, 0, 0},
    {294, &D032, 0, 0},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 1: kind-2 stream from the right edge curving down
const ZakoSpawnEntry L015[] = {
    {0, &D033, XP, 186},
    {10, &D033, XP, 174},
    {20, &D033, XP, 162},
    {30, &D033, XP, 186},
    {40, &D033, XP, 174},
    {50, &D033, XP, 162},
    {60, &D033, XP, 186},
    {70, &D033, XP, 174},
    {80, &D033, XP, 162},
    {90, &D033, XP, 186},
    {100, &D033, XP, 174},
    {110, &D033, XP, 162},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 1: column of kind-0 fighters from the top, left side, a braking and a diving one
const ZakoSpawnEntry L016[] = {
    {0, &D034, -156, TOP},
    {15, &D035, -117, TOP},
    {30, &D034, -166, TOP},
    {45, &D036, -127, TOP},
    {60, &D034, -176, TOP},
    {75, &D035, -137, TOP},
    {90, &D034, -186, TOP},
    {105, &D036, -147, TOP},
    {120, &D034, -156, TOP},
    {135, &D035, -117, TOP},
    {150, &D034, -166, TOP},
    {165, &D036, -127, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 1: kind-5 gunships hover and fire, then leave right; drones pass
const ZakoSpawnEntry L017[] = {
    {0, &D037, 120, TOP},
    {20, &D038, -163, TOP},
    {30, &D038, 136, TOP},
    {40, &D037, -120, TOP},
    {40, &D038, -107, TOP},
    {50, &D038, 123, TOP},
    {60, &D038, -104, TOP},
    {70, &D038, 74, TOP},
    {80, &D038, -210, TOP},
    {90, &D038, 210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 1: kind-0 darts from random x aimed at their target
const ZakoSpawnEntry L018[] = {
    {0, &D039, RX, TOP},
    {9, &D041, RX, TOP},
    {18, &D040, RX, TOP},
    {27, &D039, RX, TOP},
    {36, &D039, RX, TOP},
    {45, &D040, RX, TOP},
    {54, &D039, RX, TOP},
    {63, &D041, RX, TOP},
    {72, &D040, RX, TOP},
    {81, &D039, RX, TOP},
    {90, &D039, RX, TOP},
    {99, &D040, RX, TOP},
    {108, &D039, RX, TOP},
    {117, &D041, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 1: kind-1 craft crossing from the right edge, turning their guns on the player
const ZakoSpawnEntry L019[] = {
    {0, &D042, XP, 206},
    {16, &D043, XP, 176},
    {32, &D042, XP, 206},
    {48, &D043, XP, 176},
    {64, &D042, XP, 206},
    {80, &D043, XP, 176},
    {96, &D042, XP, 206},
    {112, &D043, XP, 176},
    {128, &D042, XP, 206},
    {144, &D043, XP, 176},
    {160, &D042, XP, 206},
    {176, &D043, XP, 176},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 1: kind-4 gunships hover and fire, then leave left; drones pass
const ZakoSpawnEntry L020[] = {
    {0, &D044, -120, TOP},
    {20, &D045, -215, TOP},
    {30, &D045, 205, TOP},
    {40, &D044, 120, TOP},
    {40, &D045, -68, TOP},
    {50, &D045, 96, TOP},
    {60, &D045, -202, TOP},
    {70, &D045, 192, TOP},
    {80, &D045, -55, TOP},
    {90, &D045, 113, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 1: kind-8 carrier halts and launches kind-2 escorts to both sides
const ZakoSpawnEntry L021[] = {
    {0, &D046, -88, TOP},
    {78, &D048, 0, 0},
    {96, &D047, 0, 0},
    {114, &D048, 0, 0},
    {132, &D047, 0, 0},
    {150, &D048, 0, 0},
    {168, &D047, 0, 0},
    {186, &D048, 0, 0},
    {204, &D047, 0, 0},
    {222, &D048, 0, 0},
    {240, &D047, 0, 0},
    {258, &D048, 0, 0},
    {276, &D047, 0, 0},
    {294, &D048, 0, 0},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 1: kind-1 fighters dropping in at random x and braking
const ZakoSpawnEntry L022[] = {
    {0, &D049, RX, TOP},
    {12, &D050, RX, TOP},
    {24, &D049, RX, TOP},
    {36, &D050, RX, TOP},
    {48, &D049, RX, TOP},
    {60, &D050, RX, TOP},
    {72, &D049, RX, TOP},
    {84, &D050, RX, TOP},
    {96, &D049, RX, TOP},
    {108, &D050, RX, TOP},
    {120, &D049, RX, TOP},
    {132, &D050, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 1: column of kind-2 fighters from the top, right side, a braking and a diving one
const ZakoSpawnEntry L023[] = {
    {0, &D051, 147, TOP},
    {15, &D052, 108, TOP},
    {30, &D051, 157, TOP},
    {45, &D053, 118, TOP},
    {60, &D051, 167, TOP},
    {75, &D052, 128, TOP},
    {90, &D051, 177, TOP},
    {105, &D053, 138, TOP},
    {120, &D051, 147, TOP},
    {135, &D052, 108, TOP},
    {150, &D051, 157, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 1: kind-5 craft down the sides that dash across when level with the player
const ZakoSpawnEntry L024[] = {
    {0, &D054, -210, TOP},
    {30, &D054, 210, TOP},
    {60, &D054, -210, TOP},
    {90, &D054, 210, TOP},
    {120, &D054, -210, TOP},
    {150, &D054, 210, TOP},
    {180, &D054, -210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 1: kind-1 fighters across the top ease to a halt, pause and back out
const ZakoSpawnEntry L025[] = {
    {0, &D055, -210, TOP},
    {14, &D056, -158, TOP},
    {28, &D055, -105, TOP},
    {42, &D056, -53, TOP},
    {56, &D055, 0, TOP},
    {70, &D056, 52, TOP},
    {84, &D055, 105, TOP},
    {98, &D056, 157, TOP},
    {112, &D055, 210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 1: twin columns of kind-3 and kind-2 weaving down
const ZakoSpawnEntry L026[] = {
    {0, &D057, -85, TOP},
    {12, &D058, 85, TOP},
    {24, &D057, -85, TOP},
    {36, &D058, 85, TOP},
    {48, &D057, -85, TOP},
    {60, &D058, 85, TOP},
    {72, &D057, -85, TOP},
    {84, &D058, 85, TOP},
    {96, &D057, -85, TOP},
    {108, &D058, 85, TOP},
    {120, &D057, -85, TOP},
    {132, &D058, 85, TOP},
    {144, &D057, -85, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 2: kind-3 craft crossing from the right edge, turning their guns on the player
const ZakoSpawnEntry L027[] = {
    {0, &D059, XP, 138},
    {16, &D060, XP, 108},
    {32, &D061, XP, 138},
    {48, &D060, XP, 108},
    {64, &D059, XP, 138},
    {80, &D060, XP, 108},
    {96, &D059, XP, 138},
    {112, &D060, XP, 108},
    {128, &D059, XP, 138},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 2: kind-1 fighters dropping in at random x and braking
const ZakoSpawnEntry L028[] = {
    {0, &D062, RX, TOP},
    {12, &D063, RX, TOP},
    {24, &D062, RX, TOP},
    {36, &D063, RX, TOP},
    {48, &D062, RX, TOP},
    {60, &D063, RX, TOP},
    {72, &D062, RX, TOP},
    {84, &D063, RX, TOP},
    {96, &D062, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 2: kind-11 darts from random x aimed at the nearer player
const ZakoSpawnEntry L029[] = {
    {0, &D064, RX, TOP},
    {9, &D064, RX, TOP},
    {18, &D065, RX, TOP},
    {27, &D064, RX, TOP},
    {36, &D064, RX, TOP},
    {45, &D065, RX, TOP},
    {54, &D064, RX, TOP},
    {63, &D064, RX, TOP},
    {72, &D065, RX, TOP},
    {81, &D064, RX, TOP},
    {90, &D064, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 2: column of kind-0 fighters from the top, left side, a braking and a diving one
const ZakoSpawnEntry L030[] = {
    {0, &D066, -168, TOP},
    {15, &D067, -129, TOP},
    {30, &D066, -178, TOP},
    {45, &D068, -139, TOP},
    {60, &D066, -188, TOP},
    {75, &D067, -149, TOP},
    {90, &D066, -198, TOP},
    {105, &D068, -159, TOP},
    {120, &D066, -168, TOP},
    {135, &D067, -129, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 2: kind-0 stream from the right edge curving down
const ZakoSpawnEntry L031[] = {
    {0, &D069, XP, 162},
    {10, &D069, XP, 150},
    {20, &D069, XP, 138},
    {30, &D069, XP, 162},
    {40, &D069, XP, 150},
    {50, &D069, XP, 138},
    {60, &D069, XP, 162},
    {70, &D069, XP, 150},
    {80, &D069, XP, 138},
    {90, &D069, XP, 162},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 2: kind-3 craft down the sides that dash across when level with the player
const ZakoSpawnEntry L032[] = {
    {0, &D070, -210, TOP},
    {30, &D070, 210, TOP},
    {60, &D070, -210, TOP},
    {90, &D070, 210, TOP},
    {120, &D070, -210, TOP},
    {150, &D070, 210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 2: kind-2 stream from the right edge curving down
const ZakoSpawnEntry L033[] = {
    {0, &D071, XP, 250},
    {10, &D071, XP, 238},
    {20, &D071, XP, 226},
    {30, &D071, XP, 250},
    {40, &D071, XP, 238},
    {50, &D071, XP, 226},
    {60, &D071, XP, 250},
    {70, &D071, XP, 238},
    {80, &D071, XP, 226},
    {90, &D071, XP, 250},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 2: column of kind-0 fighters from the top, left side, a braking and a diving one
const ZakoSpawnEntry L034[] = {
    {0, &D072, -141, TOP},
    {15, &D073, -102, TOP},
    {30, &D072, -151, TOP},
    {45, &D074, -112, TOP},
    {60, &D072, -161, TOP},
    {75, &D073, -122, TOP},
    {90, &D072, -171, TOP},
    {105, &D074, -132, TOP},
    {120, &D072, -141, TOP},
    {135, &D073, -102, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 2: kind-1 fighters across the top ease to a halt, pause and back out
const ZakoSpawnEntry L035[] = {
    {0, &D075, -210, TOP},
    {14, &D076, -150, TOP},
    {28, &D075, -90, TOP},
    {42, &D076, -30, TOP},
    {56, &D075, 30, TOP},
    {70, &D076, 90, TOP},
    {84, &D075, 150, TOP},
    {98, &D076, 210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 2: twin columns of kind-3 and kind-2 weaving down
const ZakoSpawnEntry L036[] = {
    {0, &D077, -95, TOP},
    {12, &D078, 95, TOP},
    {24, &D079, -95, TOP},
    {36, &D078, 95, TOP},
    {48, &D077, -95, TOP},
    {60, &D078, 95, TOP},
    {72, &D077, -95, TOP},
    {84, &D078, 95, TOP},
    {96, &D077, -95, TOP},
    {108, &D078, 95, TOP},
    {120, &D079, -95, TOP},
    {132, &D078, 95, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 2: kind-8 carrier halts and launches kind-2 escorts to both sides
const ZakoSpawnEntry L037[] = {
    {0, &D080, 49, TOP},
    {81, &D082, 0, 0},
    {102, &D081, 0, 0},
    {123, &D082, 0, 0},
    {144, &D081, 0, 0},
    {165, &D082, 0, 0},
    {186, &D081, 0, 0},
    {207, &D082, 0, 0},
    {228, &D081, 0, 0},
    {249, &D082, 0, 0},
    {270, &D081, 0, 0},
    {291, &D082, 0, 0},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 2: kind-4 gunships hover and fire, then leave left; drones pass
const ZakoSpawnEntry L038[] = {
    {0, &D083, -120, TOP},
    {20, &D084, -84, TOP},
    {30, &D084, 110, TOP},
    {40, &D083, 120, TOP},
    {40, &D084, -156, TOP},
    {50, &D084, 79, TOP},
    {60, &D084, -131, TOP},
    {70, &D084, 136, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 2: kind-1 fighters across the top ease to a halt, pause and back out
const ZakoSpawnEntry L039[] = {
    {0, &D085, -210, TOP},
    {14, &D086, -150, TOP},
    {28, &D085, -90, TOP},
    {42, &D086, -30, TOP},
    {56, &D085, 30, TOP},
    {70, &D086, 90, TOP},
    {84, &D085, 150, TOP},
    {98, &D086, 210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 2: kind-3 stream from the left edge curving down
const ZakoSpawnEntry L040[] = {
    {0, &D087, XM, 163},
    {10, &D087, XM, 151},
    {20, &D087, XM, 139},
    {30, &D087, XM, 163},
    {40, &D087, XM, 151},
    {50, &D087, XM, 139},
    {60, &D087, XM, 163},
    {70, &D087, XM, 151},
    {80, &D087, XM, 139},
    {90, &D087, XM, 163},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 2: kind-1 craft crossing from the right edge, turning their guns on the player
const ZakoSpawnEntry L041[] = {
    {0, &D088, XP, 150},
    {16, &D089, XP, 120},
    {32, &D088, XP, 150},
    {48, &D089, XP, 120},
    {64, &D088, XP, 150},
    {80, &D089, XP, 120},
    {96, &D088, XP, 150},
    {112, &D089, XP, 120},
    {128, &D088, XP, 150},
    {144, &D089, XP, 120},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 2: kind-4 gunships hover and fire, then leave left; drones pass
const ZakoSpawnEntry L042[] = {
    {0, &D090, -120, TOP},
    {20, &D091, -102, TOP},
    {30, &D091, 80, TOP},
    {40, &D090, 120, TOP},
    {40, &D091, -59, TOP},
    {50, &D091, 167, TOP},
    {60, &D091, -58, TOP},
    {70, &D091, 115, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 2: kind-3 fighters dropping in at random x and braking
const ZakoSpawnEntry L043[] = {
    {0, &D092, RX, TOP},
    {12, &D093, RX, TOP},
    {24, &D092, RX, TOP},
    {36, &D093, RX, TOP},
    {48, &D092, RX, TOP},
    {60, &D093, RX, TOP},
    {72, &D092, RX, TOP},
    {84, &D093, RX, TOP},
    {96, &D092, RX, TOP},
    {108, &D093, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 2: kind-0 darts from random x aimed at their target
const ZakoSpawnEntry L044[] = {
    {0, &D094, RX, TOP},
    {9, &D094, RX, TOP},
    {18, &D095, RX, TOP},
    {27, &D094, RX, TOP},
    {36, &D094, RX, TOP},
    {45, &D095, RX, TOP},
    {54, &D094, RX, TOP},
    {63, &D094, RX, TOP},
    {72, &D095, RX, TOP},
    {81, &D094, RX, TOP},
    {90, &D094, RX, TOP},
    {99, &D095, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 2: kind-4 craft down the sides that dash across when level with the player
const ZakoSpawnEntry L045[] = {
    {0, &D096, -210, TOP},
    {30, &D097, 210, TOP},
    {60, &D096, -210, TOP},
    {90, &D096, 210, TOP},
    {120, &D096, -210, TOP},
    {150, &D097, 210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 2: column of kind-0 fighters from the top, left side, a braking and a diving one
const ZakoSpawnEntry L046[] = {
    {0, &D098, -146, TOP},
    {15, &D099, -107, TOP},
    {30, &D098, -156, TOP},
    {45, &D100, -117, TOP},
    {60, &D098, -166, TOP},
    {75, &D099, -127, TOP},
    {90, &D098, -176, TOP},
    {105, &D100, -137, TOP},
    {120, &D098, -146, TOP},
    {135, &D099, -107, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 2: kind-8 carrier halts and launches kind-2 escorts to both sides
const ZakoSpawnEntry L047[] = {
    {0, &D101, 24, TOP},
    {81, &D103, 0, 0},
    {102, &D102, 0, 0},
    {123, &D103, 0, 0},
    {144, &D102, 0, 0},
    {165, &D103, 0, 0},
    {186, &D102, 0, 0},
    {207, &D103, 0, 0},
    {228, &D102, 0, 0},
    {249, &D103, 0, 0},
    {270, &D102, 0, 0},
    {291, &D103, 0, 0},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 2: kind-3 stream from the left edge curving down
const ZakoSpawnEntry L048[] = {
    {0, &D104, XM, 171},
    {10, &D104, XM, 159},
    {20, &D104, XM, 147},
    {30, &D104, XM, 171},
    {40, &D104, XM, 159},
    {50, &D104, XM, 147},
    {60, &D104, XM, 171},
    {70, &D104, XM, 159},
    {80, &D104, XM, 147},
    {90, &D104, XM, 171},
    {-1, nullptr, 0, 0},
};
// Normal stage 1 section 2: twin columns of kind-0 and kind-2 weaving down
const ZakoSpawnEntry L049[] = {
    {0, &D105, 125, TOP},
    {12, &D106, -125, TOP},
    {24, &D105, 125, TOP},
    {36, &D106, -125, TOP},
    {48, &D105, 125, TOP},
    {60, &D106, -125, TOP},
    {72, &D105, 125, TOP},
    {84, &D106, -125, TOP},
    {96, &D105, 125, TOP},
    {108, &D106, -125, TOP},
    {120, &D105, 125, TOP},
    {132, &D106, -125, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: kind-2 hunters follow the player slowly
const ZakoSpawnEntry L050[] = {
    {0, &D107, -51, TOP},
    {24, &D107, 92, TOP},
    {48, &D107, -47, TOP},
    {72, &D107, 76, TOP},
    {96, &D107, -198, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: column of kind-2 fighters from the top, right side, a braking and a diving one
const ZakoSpawnEntry L051[] = {
    {0, &D108, 118, TOP},
    {15, &D109, 79, TOP},
    {30, &D108, 128, TOP},
    {45, &D110, 89, TOP},
    {60, &D108, 138, TOP},
    {75, &D109, 99, TOP},
    {90, &D108, 148, TOP},
    {105, &D110, 109, TOP},
    {120, &D108, 118, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: kind-1 stream from the left edge curving down
const ZakoSpawnEntry L052[] = {
    {0, &D111, XM, 257},
    {10, &D111, XM, 245},
    {20, &D111, XM, 233},
    {30, &D111, XM, 257},
    {40, &D111, XM, 245},
    {50, &D111, XM, 233},
    {60, &D111, XM, 257},
    {70, &D111, XM, 245},
    {80, &D111, XM, 233},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: kind-10 orbs grow out of the distance and dive
const ZakoSpawnEntry L053[] = {
    {0, &D112, -43, 200},
    {18, &D113, 30, 220},
    {36, &D112, -145, 240},
    {54, &D113, 173, 200},
    {72, &D112, -74, 220},
    {90, &D113, 27, 240},
    {108, &D112, -172, 200},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: kind-4 gunships hover and fire, then leave left; drones pass
const ZakoSpawnEntry L054[] = {
    {0, &D114, -120, TOP},
    {10, &D115, 131, TOP},
    {20, &D116, -51, TOP},
    {30, &D115, 179, TOP},
    {40, &D115, -83, TOP},
    {50, &D115, 63, TOP},
    {60, &D116, -135, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: kind-5 fighters rise from behind at both sides, pause and fall back
const ZakoSpawnEntry L055[] = {
    {0, &D117, -200, BOT},
    {20, &D117, 200, BOT},
    {40, &D117, -194, BOT},
    {60, &D117, 194, BOT},
    {80, &D117, -188, BOT},
    {100, &D117, 188, BOT},
    {120, &D117, -182, BOT},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: twin columns of kind-1 and kind-2 weaving down
const ZakoSpawnEntry L056[] = {
    {0, &D118, -61, TOP},
    {12, &D119, 61, TOP},
    {24, &D118, -61, TOP},
    {36, &D119, 61, TOP},
    {48, &D118, -61, TOP},
    {60, &D119, 61, TOP},
    {72, &D118, -61, TOP},
    {84, &D119, 61, TOP},
    {96, &D118, -61, TOP},
    {108, &D119, 61, TOP},
    {120, &D118, -61, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: kind-3 fighters dropping in at random x and braking
const ZakoSpawnEntry L057[] = {
    {0, &D120, RX, TOP},
    {12, &D121, RX, TOP},
    {24, &D120, RX, TOP},
    {36, &D121, RX, TOP},
    {48, &D120, RX, TOP},
    {60, &D121, RX, TOP},
    {72, &D120, RX, TOP},
    {84, &D121, RX, TOP},
    {96, &D120, RX, TOP},
    {108, &D121, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: kind-5 turrets and kind-3 mine-layers stop, fire and withdraw
const ZakoSpawnEntry L058[] = {
    {0, &D122, -160, TOP},
    {24, &D123, 160, TOP},
    {48, &D122, -60, TOP},
    {72, &D123, 60, TOP},
    {96, &D122, -200, TOP},
    {120, &D123, 200, TOP},
    {144, &D122, 0, TOP},
    {168, &D123, -160, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: kind-4 heavies approach from deep in the field, lit orbs zoom past
const ZakoSpawnEntry L059[] = {
    {0, &D124, 0, 220},
    {14, &D125, 182, 240},
    {28, &D125, -45, 240},
    {42, &D125, 83, 240},
    {56, &D125, -187, 240},
    {70, &D125, 113, 240},
    {84, &D125, -63, 240},
    {98, &D125, 86, 240},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: kind-11 darts from random x aimed at their target
const ZakoSpawnEntry L060[] = {
    {0, &D126, RX, TOP},
    {9, &D126, RX, TOP},
    {18, &D127, RX, TOP},
    {27, &D126, RX, TOP},
    {36, &D126, RX, TOP},
    {45, &D127, RX, TOP},
    {54, &D126, RX, TOP},
    {63, &D126, RX, TOP},
    {72, &D127, RX, TOP},
    {81, &D126, RX, TOP},
    {90, &D126, RX, TOP},
    {99, &D127, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: kind-3 craft crossing from the right edge, turning their guns on the player
const ZakoSpawnEntry L061[] = {
    {0, &D128, XP, 192},
    {16, &D129, XP, 162},
    {32, &D128, XP, 192},
    {48, &D129, XP, 162},
    {64, &D128, XP, 192},
    {80, &D129, XP, 162},
    {96, &D128, XP, 192},
    {112, &D129, XP, 162},
    {128, &D128, XP, 192},
    {144, &D129, XP, 162},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: kind-11 orbs grow out of the distance and dive
const ZakoSpawnEntry L062[] = {
    {0, &D130, -121, 200},
    {18, &D131, 175, 220},
    {36, &D132, -30, 240},
    {54, &D131, 169, 200},
    {72, &D130, -35, 220},
    {90, &D131, 96, 240},
    {108, &D130, -162, 200},
    {126, &D131, 53, 220},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: twin columns of kind-0 and kind-2 weaving down
const ZakoSpawnEntry L063[] = {
    {0, &D133, 79, TOP},
    {12, &D134, -79, TOP},
    {24, &D133, 79, TOP},
    {36, &D134, -79, TOP},
    {48, &D133, 79, TOP},
    {60, &D134, -79, TOP},
    {72, &D133, 79, TOP},
    {84, &D134, -79, TOP},
    {96, &D133, 79, TOP},
    {108, &D134, -79, TOP},
    {120, &D133, 79, TOP},
    {132, &D134, -79, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: kind-9 heavies approach from deep in the field, lit orbs zoom past
const ZakoSpawnEntry L064[] = {
    {0, &D135, 0, 220},
    {14, &D136, 172, 240},
    {28, &D136, -130, 240},
    {42, &D136, 146, 240},
    {56, &D136, -116, 240},
    {70, &D136, 178, 240},
    {84, &D136, -152, 240},
    {98, &D136, 96, 240},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: kind-3 fighters dropping in at random x and braking
const ZakoSpawnEntry L065[] = {
    {0, &D137, RX, TOP},
    {12, &D138, RX, TOP},
    {24, &D137, RX, TOP},
    {36, &D138, RX, TOP},
    {48, &D137, RX, TOP},
    {60, &D138, RX, TOP},
    {72, &D137, RX, TOP},
    {84, &D138, RX, TOP},
    {96, &D137, RX, TOP},
    {108, &D138, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: kind-2 hunters follow the player slowly
const ZakoSpawnEntry L066[] = {
    {0, &D139, -93, TOP},
    {24, &D139, 87, TOP},
    {48, &D139, -163, TOP},
    {72, &D139, 161, TOP},
    {96, &D139, -44, TOP},
    {120, &D139, 136, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: kind-4 turrets and kind-5 mine-layers stop, fire and withdraw
const ZakoSpawnEntry L067[] = {
    {0, &D140, -160, TOP},
    {24, &D141, 160, TOP},
    {48, &D140, -60, TOP},
    {72, &D141, 60, TOP},
    {96, &D140, -200, TOP},
    {120, &D141, 200, TOP},
    {144, &D140, 0, TOP},
    {168, &D141, -160, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: kind-11 darts from random x aimed at their target
const ZakoSpawnEntry L068[] = {
    {0, &D142, RX, TOP},
    {9, &D142, RX, TOP},
    {18, &D143, RX, TOP},
    {27, &D142, RX, TOP},
    {36, &D142, RX, TOP},
    {45, &D143, RX, TOP},
    {54, &D142, RX, TOP},
    {63, &D142, RX, TOP},
    {72, &D143, RX, TOP},
    {81, &D142, RX, TOP},
    {90, &D142, RX, TOP},
    {99, &D143, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: kind-1 fighters across the top ease to a halt, pause and back out
const ZakoSpawnEntry L069[] = {
    {0, &D144, -210, TOP},
    {14, &D145, -150, TOP},
    {28, &D144, -90, TOP},
    {42, &D145, -30, TOP},
    {56, &D144, 30, TOP},
    {70, &D145, 90, TOP},
    {84, &D144, 150, TOP},
    {98, &D145, 210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: kind-3 stream from the left edge curving down
const ZakoSpawnEntry L070[] = {
    {0, &D146, XM, 255},
    {10, &D146, XM, 243},
    {20, &D146, XM, 231},
    {30, &D146, XM, 255},
    {40, &D146, XM, 243},
    {50, &D146, XM, 231},
    {60, &D146, XM, 255},
    {70, &D146, XM, 243},
    {80, &D146, XM, 231},
    {90, &D146, XM, 255},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: kind-6 gunships hover and fire, then leave right; drones pass
const ZakoSpawnEntry L071[] = {
    {0, &D147, 120, TOP},
    {20, &D148, -92, TOP},
    {30, &D149, 138, TOP},
    {40, &D147, -120, TOP},
    {40, &D148, -53, TOP},
    {50, &D148, 155, TOP},
    {60, &D148, -101, TOP},
    {70, &D149, 172, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: column of kind-0 fighters from the top, left side, a braking and a diving one
const ZakoSpawnEntry L072[] = {
    {0, &D150, -123, TOP},
    {15, &D151, -84, TOP},
    {30, &D150, -133, TOP},
    {45, &D152, -94, TOP},
    {60, &D150, -143, TOP},
    {75, &D151, -104, TOP},
    {90, &D150, -153, TOP},
    {105, &D152, -114, TOP},
    {120, &D150, -123, TOP},
    {135, &D151, -84, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: kind-3 craft crossing from the right edge, turning their guns on the player
const ZakoSpawnEntry L073[] = {
    {0, &D153, XP, 162},
    {16, &D154, XP, 132},
    {32, &D153, XP, 162},
    {48, &D154, XP, 132},
    {64, &D153, XP, 162},
    {80, &D154, XP, 132},
    {96, &D153, XP, 162},
    {112, &D154, XP, 132},
    {128, &D153, XP, 162},
    {144, &D154, XP, 132},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: kind-0 darts from random x aimed at their target
const ZakoSpawnEntry L074[] = {
    {0, &D155, RX, TOP},
    {9, &D155, RX, TOP},
    {18, &D156, RX, TOP},
    {27, &D155, RX, TOP},
    {36, &D155, RX, TOP},
    {45, &D156, RX, TOP},
    {54, &D155, RX, TOP},
    {63, &D155, RX, TOP},
    {72, &D156, RX, TOP},
    {81, &D155, RX, TOP},
    {90, &D155, RX, TOP},
    {99, &D156, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: kind-11 fighters dropping in at random x and braking
const ZakoSpawnEntry L075[] = {
    {0, &D157, RX, TOP},
    {12, &D158, RX, TOP},
    {24, &D157, RX, TOP},
    {36, &D158, RX, TOP},
    {48, &D157, RX, TOP},
    {60, &D158, RX, TOP},
    {72, &D157, RX, TOP},
    {84, &D158, RX, TOP},
    {96, &D157, RX, TOP},
    {108, &D158, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: kind-9 heavies approach from deep in the field, lit orbs zoom past
const ZakoSpawnEntry L076[] = {
    {0, &D159, 0, 220},
    {14, &D160, 163, 240},
    {28, &D160, -48, 240},
    {42, &D160, 180, 240},
    {56, &D160, -190, 240},
    {70, &D160, 192, 240},
    {84, &D160, -52, 240},
    {98, &D160, 84, 240},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: kind-3 craft crossing from the right edge, turning their guns on the player
const ZakoSpawnEntry L077[] = {
    {0, &D161, XP, 171},
    {16, &D162, XP, 141},
    {32, &D161, XP, 171},
    {48, &D162, XP, 141},
    {64, &D161, XP, 171},
    {80, &D162, XP, 141},
    {96, &D161, XP, 171},
    {112, &D162, XP, 141},
    {128, &D161, XP, 171},
    {144, &D162, XP, 141},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: column of kind-1 fighters from the top, left side, a braking and a diving one
const ZakoSpawnEntry L078[] = {
    {0, &D163, -138, TOP},
    {15, &D164, -99, TOP},
    {30, &D163, -148, TOP},
    {45, &D165, -109, TOP},
    {60, &D163, -158, TOP},
    {75, &D164, -119, TOP},
    {90, &D163, -168, TOP},
    {105, &D165, -129, TOP},
    {120, &D163, -138, TOP},
    {135, &D164, -99, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: kind-0 hunters follow the player slowly
const ZakoSpawnEntry L079[] = {
    {0, &D166, -175, TOP},
    {24, &D167, 75, TOP},
    {48, &D166, -97, TOP},
    {72, &D166, 176, TOP},
    {96, &D166, -150, TOP},
    {120, &D167, 107, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: twin columns of kind-1 and kind-2 weaving down
const ZakoSpawnEntry L080[] = {
    {0, &D168, -80, TOP},
    {12, &D169, 80, TOP},
    {24, &D168, -80, TOP},
    {36, &D169, 80, TOP},
    {48, &D168, -80, TOP},
    {60, &D169, 80, TOP},
    {72, &D168, -80, TOP},
    {84, &D169, 80, TOP},
    {96, &D168, -80, TOP},
    {108, &D169, 80, TOP},
    {120, &D168, -80, TOP},
    {132, &D169, 80, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 1: kind-5 gunships hover and fire, then leave right; drones pass
const ZakoSpawnEntry L081[] = {
    {0, &D170, 120, TOP},
    {20, &D171, -35, TOP},
    {30, &D171, 62, TOP},
    {40, &D170, -120, TOP},
    {40, &D171, -127, TOP},
    {50, &D171, 111, TOP},
    {60, &D171, -175, TOP},
    {70, &D171, 89, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: kind-0 hunters follow the player slowly
const ZakoSpawnEntry L082[] = {
    {0, &D172, -193, TOP},
    {24, &D172, 131, TOP},
    {48, &D172, -128, TOP},
    {72, &D172, 40, TOP},
    {96, &D172, -165, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: kind-6 craft crossing from the left edge, turning their guns on the player
const ZakoSpawnEntry L083[] = {
    {0, &D173, XM, 171},
    {16, &D174, XM, 141},
    {32, &D173, XM, 171},
    {48, &D174, XM, 141},
    {64, &D173, XM, 171},
    {80, &D174, XM, 141},
    {96, &D173, XM, 171},
    {112, &D174, XM, 141},
    {128, &D173, XM, 171},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: kind-0 stream from the right edge curving down
const ZakoSpawnEntry L084[] = {
    {0, &D175, XP, 231},
    {10, &D175, XP, 219},
    {20, &D175, XP, 207},
    {30, &D175, XP, 231},
    {40, &D175, XP, 219},
    {50, &D175, XP, 207},
    {60, &D175, XP, 231},
    {70, &D175, XP, 219},
    {80, &D175, XP, 207},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: kind-1 fighters dropping in at random x and braking
const ZakoSpawnEntry L085[] = {
    {0, &D176, RX, TOP},
    {12, &D177, RX, TOP},
    {24, &D176, RX, TOP},
    {36, &D177, RX, TOP},
    {48, &D176, RX, TOP},
    {60, &D177, RX, TOP},
    {72, &D176, RX, TOP},
    {84, &D177, RX, TOP},
    {96, &D176, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: column of kind-2 fighters from the top, right side, a braking and a diving one
const ZakoSpawnEntry L086[] = {
    {0, &D178, 127, TOP},
    {15, &D179, 88, TOP},
    {30, &D178, 137, TOP},
    {45, &D180, 98, TOP},
    {60, &D178, 147, TOP},
    {75, &D179, 108, TOP},
    {90, &D178, 157, TOP},
    {105, &D180, 118, TOP},
    {120, &D178, 127, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: kind-10 orbs grow out of the distance and dive
const ZakoSpawnEntry L087[] = {
    {0, &D181, -66, 200},
    {18, &D182, 167, 220},
    {36, &D183, -165, 240},
    {54, &D182, 120, 200},
    {72, &D181, -181, 220},
    {90, &D182, 189, 240},
    {108, &D181, -92, 200},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: twin columns of kind-2 and kind-0 weaving down
const ZakoSpawnEntry L088[] = {
    {0, &D184, 115, TOP},
    {12, &D185, -115, TOP},
    {24, &D184, 115, TOP},
    {36, &D185, -115, TOP},
    {48, &D184, 115, TOP},
    {60, &D185, -115, TOP},
    {72, &D184, 115, TOP},
    {84, &D185, -115, TOP},
    {96, &D184, 115, TOP},
    {108, &D185, -115, TOP},
    {120, &D184, 115, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: kind-5 heavies approach from deep in the field, lit orbs zoom past
const ZakoSpawnEntry L089[] = {
    {0, &D186, 0, 220},
    {14, &D187, 170, 240},
    {28, &D187, -116, 240},
    {42, &D187, 115, 240},
    {56, &D187, -173, 240},
    {70, &D187, 163, 240},
    {84, &D187, -149, 240},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: kind-5 fighters across the top ease to a halt, pause and back out
const ZakoSpawnEntry L090[] = {
    {0, &D188, -210, TOP},
    {14, &D189, -140, TOP},
    {28, &D188, -70, TOP},
    {42, &D189, 0, TOP},
    {56, &D188, 70, TOP},
    {70, &D189, 140, TOP},
    {84, &D188, 210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: kind-6 turrets and kind-5 mine-layers stop, fire and withdraw
const ZakoSpawnEntry L091[] = {
    {0, &D190, -160, TOP},
    {24, &D191, 160, TOP},
    {48, &D190, -60, TOP},
    {72, &D191, 60, TOP},
    {96, &D190, -200, TOP},
    {120, &D191, 200, TOP},
    {144, &D190, 0, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: kind-5 gunships hover and fire, then leave right; drones pass
const ZakoSpawnEntry L092[] = {
    {0, &D192, 120, TOP},
    {10, &D193, 171, TOP},
    {20, &D193, -47, TOP},
    {30, &D193, 78, TOP},
    {40, &D193, -199, TOP},
    {50, &D193, 96, TOP},
    {60, &D193, -71, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: kind-0 darts from random x aimed at their target
const ZakoSpawnEntry L093[] = {
    {0, &D194, RX, TOP},
    {9, &D194, RX, TOP},
    {18, &D195, RX, TOP},
    {27, &D194, RX, TOP},
    {36, &D194, RX, TOP},
    {45, &D195, RX, TOP},
    {54, &D194, RX, TOP},
    {63, &D194, RX, TOP},
    {72, &D195, RX, TOP},
    {81, &D194, RX, TOP},
    {90, &D194, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: kind-6 gunships hover and fire, then leave right; drones pass
const ZakoSpawnEntry L094[] = {
    {0, &D196, 120, TOP},
    {10, &D197, 196, TOP},
    {20, &D197, -67, TOP},
    {30, &D197, 198, TOP},
    {40, &D197, -127, TOP},
    {50, &D197, 38, TOP},
    {60, &D197, -218, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: twin columns of kind-1 and kind-2 weaving down
const ZakoSpawnEntry L095[] = {
    {0, &D198, -80, TOP},
    {12, &D199, 80, TOP},
    {24, &D198, -80, TOP},
    {36, &D199, 80, TOP},
    {48, &D198, -80, TOP},
    {60, &D199, 80, TOP},
    {72, &D198, -80, TOP},
    {84, &D199, 80, TOP},
    {96, &D198, -80, TOP},
    {108, &D199, 80, TOP},
    {120, &D198, -80, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: kind-1 fighters across the top ease to a halt, pause and back out
const ZakoSpawnEntry L096[] = {
    {0, &D200, -210, TOP},
    {14, &D201, -140, TOP},
    {28, &D202, -70, TOP},
    {42, &D201, 0, TOP},
    {56, &D200, 70, TOP},
    {70, &D201, 140, TOP},
    {84, &D200, 210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: kind-3 stream from the left edge curving down
const ZakoSpawnEntry L097[] = {
    {0, &D203, XM, 212},
    {10, &D203, XM, 200},
    {20, &D203, XM, 188},
    {30, &D203, XM, 212},
    {40, &D203, XM, 200},
    {50, &D203, XM, 188},
    {60, &D203, XM, 212},
    {70, &D203, XM, 200},
    {80, &D203, XM, 188},
    {90, &D203, XM, 212},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: kind-10 orbs grow out of the distance and dive
const ZakoSpawnEntry L098[] = {
    {0, &D204, -26, 200},
    {18, &D205, 23, 220},
    {36, &D204, -101, 240},
    {54, &D205, 22, 200},
    {72, &D204, -77, 220},
    {90, &D205, 83, 240},
    {108, &D204, -144, 200},
    {126, &D205, 22, 220},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: kind-6 craft crossing from the left edge, turning their guns on the player
const ZakoSpawnEntry L099[] = {
    {0, &D206, XM, 179},
    {16, &D207, XM, 149},
    {32, &D206, XM, 179},
    {48, &D207, XM, 149},
    {64, &D206, XM, 179},
    {80, &D207, XM, 149},
    {96, &D206, XM, 179},
    {112, &D207, XM, 149},
    {128, &D206, XM, 179},
    {144, &D207, XM, 149},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: kind-11 hunters follow the player slowly
const ZakoSpawnEntry L100[] = {
    {0, &D208, -52, TOP},
    {24, &D208, 156, TOP},
    {48, &D208, -142, TOP},
    {72, &D208, 147, TOP},
    {96, &D208, -82, TOP},
    {120, &D208, 199, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: kind-1 fighters dropping in at random x and braking
const ZakoSpawnEntry L101[] = {
    {0, &D209, RX, TOP},
    {12, &D210, RX, TOP},
    {24, &D209, RX, TOP},
    {36, &D210, RX, TOP},
    {48, &D209, RX, TOP},
    {60, &D210, RX, TOP},
    {72, &D209, RX, TOP},
    {84, &D210, RX, TOP},
    {96, &D209, RX, TOP},
    {108, &D210, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: kind-11 darts from random x aimed at the nearer player
const ZakoSpawnEntry L102[] = {
    {0, &D211, RX, TOP},
    {9, &D211, RX, TOP},
    {18, &D212, RX, TOP},
    {27, &D211, RX, TOP},
    {36, &D211, RX, TOP},
    {45, &D212, RX, TOP},
    {54, &D211, RX, TOP},
    {63, &D211, RX, TOP},
    {72, &D212, RX, TOP},
    {81, &D211, RX, TOP},
    {90, &D211, RX, TOP},
    {99, &D212, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: kind-9 heavies approach from deep in the field, lit orbs zoom past
const ZakoSpawnEntry L103[] = {
    {0, &D213, 0, 220},
    {14, &D214, 110, 240},
    {28, &D214, -140, 240},
    {42, &D214, 72, 240},
    {56, &D214, -135, 240},
    {70, &D214, 183, 240},
    {84, &D214, -153, 240},
    {98, &D214, 127, 240},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: kind-6 turrets and kind-5 mine-layers stop, fire and withdraw
const ZakoSpawnEntry L104[] = {
    {0, &D215, -160, TOP},
    {24, &D216, 160, TOP},
    {48, &D217, -60, TOP},
    {72, &D216, 60, TOP},
    {96, &D215, -200, TOP},
    {120, &D216, 200, TOP},
    {144, &D215, 0, TOP},
    {168, &D216, -160, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: column of kind-1 fighters from the top, left side, a braking and a diving one
const ZakoSpawnEntry L105[] = {
    {0, &D218, -124, TOP},
    {15, &D219, -85, TOP},
    {30, &D218, -134, TOP},
    {45, &D220, -95, TOP},
    {60, &D218, -144, TOP},
    {75, &D219, -105, TOP},
    {90, &D218, -154, TOP},
    {105, &D220, -115, TOP},
    {120, &D218, -124, TOP},
    {135, &D219, -85, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: kind-4 heavies approach from deep in the field, lit orbs zoom past
const ZakoSpawnEntry L106[] = {
    {0, &D221, 0, 220},
    {14, &D222, 191, 240},
    {28, &D222, -83, 240},
    {42, &D222, 160, 240},
    {56, &D222, -63, 240},
    {70, &D222, 176, 240},
    {84, &D222, -148, 240},
    {98, &D222, 127, 240},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: column of kind-0 fighters from the top, left side, a braking and a diving one
const ZakoSpawnEntry L107[] = {
    {0, &D223, -126, TOP},
    {15, &D224, -87, TOP},
    {30, &D223, -136, TOP},
    {45, &D225, -97, TOP},
    {60, &D223, -146, TOP},
    {75, &D224, -107, TOP},
    {90, &D223, -156, TOP},
    {105, &D225, -117, TOP},
    {120, &D223, -126, TOP},
    {135, &D224, -87, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: kind-1 fighters across the top ease to a halt, pause and back out
const ZakoSpawnEntry L108[] = {
    {0, &D226, -210, TOP},
    {14, &D227, -150, TOP},
    {28, &D226, -90, TOP},
    {42, &D227, -30, TOP},
    {56, &D226, 30, TOP},
    {70, &D227, 90, TOP},
    {84, &D226, 150, TOP},
    {98, &D227, 210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: kind-1 fighters dropping in at random x and braking
const ZakoSpawnEntry L109[] = {
    {0, &D228, RX, TOP},
    {12, &D229, RX, TOP},
    {24, &D228, RX, TOP},
    {36, &D229, RX, TOP},
    {48, &D228, RX, TOP},
    {60, &D229, RX, TOP},
    {72, &D228, RX, TOP},
    {84, &D229, RX, TOP},
    {96, &D228, RX, TOP},
    {108, &D229, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: kind-6 gunships hover and fire, then leave right; drones pass
const ZakoSpawnEntry L110[] = {
    {0, &D230, 120, TOP},
    {20, &D231, -194, TOP},
    {30, &D231, 158, TOP},
    {40, &D230, -120, TOP},
    {40, &D231, -113, TOP},
    {50, &D231, 149, TOP},
    {60, &D231, -153, TOP},
    {70, &D231, 50, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: kind-11 darts from random x aimed at their target
const ZakoSpawnEntry L111[] = {
    {0, &D232, RX, TOP},
    {9, &D232, RX, TOP},
    {18, &D233, RX, TOP},
    {27, &D232, RX, TOP},
    {36, &D232, RX, TOP},
    {45, &D233, RX, TOP},
    {54, &D232, RX, TOP},
    {63, &D232, RX, TOP},
    {72, &D233, RX, TOP},
    {81, &D232, RX, TOP},
    {90, &D232, RX, TOP},
    {99, &D233, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: kind-0 stream from the right edge curving down
const ZakoSpawnEntry L112[] = {
    {0, &D234, XP, 239},
    {10, &D235, XP, 227},
    {20, &D234, XP, 215},
    {30, &D234, XP, 239},
    {40, &D234, XP, 227},
    {50, &D235, XP, 215},
    {60, &D234, XP, 239},
    {70, &D234, XP, 227},
    {80, &D234, XP, 215},
    {90, &D235, XP, 239},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: kind-5 craft crossing from the left edge, turning their guns on the player
const ZakoSpawnEntry L113[] = {
    {0, &D236, XM, 226},
    {16, &D237, XM, 196},
    {32, &D236, XM, 226},
    {48, &D237, XM, 196},
    {64, &D236, XM, 226},
    {80, &D237, XM, 196},
    {96, &D236, XM, 226},
    {112, &D237, XM, 196},
    {128, &D236, XM, 226},
    {144, &D237, XM, 196},
    {-1, nullptr, 0, 0},
};
// Normal stage 2 section 2: kind-4 turrets and kind-5 mine-layers stop, fire and withdraw
const ZakoSpawnEntry L114[] = {
    {0, &D238, -160, TOP},
    {24, &D239, 160, TOP},
    {48, &D238, -60, TOP},
    {72, &D239, 60, TOP},
    {96, &D238, -200, TOP},
    {120, &D239, 200, TOP},
    {144, &D238, 0, TOP},
    {168, &D239, -160, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-10 orbs grow out of the distance and dive
const ZakoSpawnEntry L115[] = {
    {0, &D240, -98, 200},
    {18, &D241, 163, 220},
    {36, &D240, -84, 240},
    {54, &D241, 43, 200},
    {72, &D240, -164, 220},
    {90, &D241, 145, 240},
    {108, &D240, -137, 200},
    {126, &D241, 125, 220},
    {144, &D240, -128, 240},
    {162, &D241, 160, 200},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: unshootable kind-10 orbs drift through with kind-0 fighters
const ZakoSpawnEntry L116[] = {
    {0, &D242, -157, TOP},
    {20, &D243, 55, TOP},
    {40, &D243, -139, TOP},
    {60, &D242, 101, TOP},
    {80, &D243, -176, TOP},
    {100, &D243, 130, TOP},
    {120, &D242, -153, TOP},
    {140, &D243, 111, TOP},
    {160, &D243, -77, TOP},
    {180, &D242, 108, TOP},
    {200, &D243, -142, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-5 craft crossing from the left edge, turning their guns on the player
const ZakoSpawnEntry L117[] = {
    {0, &D244, XM, 225},
    {16, &D245, XM, 195},
    {32, &D244, XM, 225},
    {48, &D245, XM, 195},
    {64, &D244, XM, 225},
    {80, &D245, XM, 195},
    {96, &D244, XM, 225},
    {112, &D245, XM, 195},
    {128, &D244, XM, 225},
    {144, &D245, XM, 195},
    {160, &D244, XM, 225},
    {176, &D245, XM, 195},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-5 fighters rise from behind at both sides, pause and fall back
const ZakoSpawnEntry L118[] = {
    {0, &D246, -200, BOT},
    {20, &D246, 200, BOT},
    {40, &D246, -194, BOT},
    {60, &D246, 194, BOT},
    {80, &D246, -188, BOT},
    {100, &D246, 188, BOT},
    {120, &D246, -182, BOT},
    {140, &D246, 182, BOT},
    {160, &D246, -176, BOT},
    {180, &D246, 176, BOT},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-6 turrets and kind-5 mine-layers stop, fire and withdraw
const ZakoSpawnEntry L119[] = {
    {0, &D247, -160, TOP},
    {24, &D248, 160, TOP},
    {48, &D247, -60, TOP},
    {72, &D248, 60, TOP},
    {96, &D247, -200, TOP},
    {120, &D248, 200, TOP},
    {144, &D247, 0, TOP},
    {168, &D248, -160, TOP},
    {192, &D247, 160, TOP},
    {216, &D248, -60, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-3 fighters dropping in at random x and braking
const ZakoSpawnEntry L120[] = {
    {0, &D249, RX, TOP},
    {12, &D250, RX, TOP},
    {24, &D251, RX, TOP},
    {36, &D250, RX, TOP},
    {48, &D249, RX, TOP},
    {60, &D250, RX, TOP},
    {72, &D249, RX, TOP},
    {84, &D250, RX, TOP},
    {96, &D249, RX, TOP},
    {108, &D250, RX, TOP},
    {120, &D251, RX, TOP},
    {132, &D250, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-8 carrier halts and launches kind-2 escorts to both sides
const ZakoSpawnEntry L121[] = {
    {0, &D252, -53, TOP},
    {80, &D254, 0, 0},
    {100, &D253, 0, 0},
    {120, &D254, 0, 0},
    {140, &D253, 0, 0},
    {160, &D254, 0, 0},
    {180, &D253, 0, 0},
    {200, &D254, 0, 0},
    {220, &D253, 0, 0},
    {240, &D254, 0, 0},
    {260, &D253, 0, 0},
    {280, &D254, 0, 0},
    {300, &D253, 0, 0},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-2 stream from the right edge curving down
const ZakoSpawnEntry L122[] = {
    {0, &D255, XP, 244},
    {10, &D255, XP, 232},
    {20, &D255, XP, 220},
    {30, &D255, XP, 244},
    {40, &D255, XP, 232},
    {50, &D255, XP, 220},
    {60, &D255, XP, 244},
    {70, &D255, XP, 232},
    {80, &D255, XP, 220},
    {90, &D255, XP, 244},
    {100, &D255, XP, 232},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-7 cruiser crawls down the left side sweeping a beam, kind-3 cover
const ZakoSpawnEntry L123[] = {
    {0, &D256, -120, TOP},
    {46, &D257, 120, TOP},
    {62, &D257, 160, TOP},
    {78, &D257, 80, TOP},
    {94, &D257, 120, TOP},
    {110, &D257, 160, TOP},
    {126, &D257, 80, TOP},
    {142, &D257, 120, TOP},
    {158, &D257, 160, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-2 darts from random x aimed at the nearer player
const ZakoSpawnEntry L124[] = {
    {0, &D258, RX, TOP},
    {9, &D258, RX, TOP},
    {18, &D259, RX, TOP},
    {27, &D258, RX, TOP},
    {36, &D258, RX, TOP},
    {45, &D259, RX, TOP},
    {54, &D258, RX, TOP},
    {63, &D258, RX, TOP},
    {72, &D259, RX, TOP},
    {81, &D258, RX, TOP},
    {90, &D258, RX, TOP},
    {99, &D259, RX, TOP},
    {108, &D258, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: twin columns of kind-3 and kind-2 weaving down
const ZakoSpawnEntry L125[] = {
    {0, &D260, -78, TOP},
    {12, &D261, 78, TOP},
    {24, &D260, -78, TOP},
    {36, &D261, 78, TOP},
    {48, &D260, -78, TOP},
    {60, &D261, 78, TOP},
    {72, &D260, -78, TOP},
    {84, &D261, 78, TOP},
    {96, &D260, -78, TOP},
    {108, &D261, 78, TOP},
    {120, &D260, -78, TOP},
    {132, &D261, 78, TOP},
    {144, &D260, -78, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-4 craft down the sides that dash across when level with the player
const ZakoSpawnEntry L126[] = {
    {0, &D262, -210, TOP},
    {30, &D262, 210, TOP},
    {60, &D262, -210, TOP},
    {90, &D262, 210, TOP},
    {120, &D262, -210, TOP},
    {150, &D262, 210, TOP},
    {180, &D262, -210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-10 orbs grow out of the distance and dive
const ZakoSpawnEntry L127[] = {
    {0, &D263, -93, 200},
    {18, &D264, 34, 220},
    {36, &D263, -47, 240},
    {54, &D264, 70, 200},
    {72, &D263, -49, 220},
    {90, &D264, 96, 240},
    {108, &D263, -69, 200},
    {126, &D264, 164, 220},
    {144, &D263, -70, 240},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-2 darts from random x aimed at the nearer player
const ZakoSpawnEntry L128[] = {
    {0, &D265, RX, TOP},
    {9, &D265, RX, TOP},
    {18, &D266, RX, TOP},
    {27, &D265, RX, TOP},
    {36, &D265, RX, TOP},
    {45, &D266, RX, TOP},
    {54, &D265, RX, TOP},
    {63, &D265, RX, TOP},
    {72, &D266, RX, TOP},
    {81, &D265, RX, TOP},
    {90, &D265, RX, TOP},
    {99, &D266, RX, TOP},
    {108, &D265, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-1 fighters dropping in at random x and braking
const ZakoSpawnEntry L129[] = {
    {0, &D267, RX, TOP},
    {12, &D268, RX, TOP},
    {24, &D267, RX, TOP},
    {36, &D268, RX, TOP},
    {48, &D267, RX, TOP},
    {60, &D268, RX, TOP},
    {72, &D267, RX, TOP},
    {84, &D268, RX, TOP},
    {96, &D267, RX, TOP},
    {108, &D268, RX, TOP},
    {120, &D267, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-1 craft crossing from the right edge, turning their guns on the player
const ZakoSpawnEntry L130[] = {
    {0, &D269, XP, 219},
    {16, &D270, XP, 189},
    {32, &D271, XP, 219},
    {48, &D270, XP, 189},
    {64, &D269, XP, 219},
    {80, &D270, XP, 189},
    {96, &D269, XP, 219},
    {112, &D270, XP, 189},
    {128, &D269, XP, 219},
    {144, &D270, XP, 189},
    {160, &D271, XP, 219},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-8 carrier halts and launches kind-2 escorts to both sides
const ZakoSpawnEntry L131[] = {
    {0, &D272, 0, TOP},
    {80, &D274, 0, 0},
    {100, &D273, 0, 0},
    {120, &D274, 0, 0},
    {140, &D273, 0, 0},
    {160, &D274, 0, 0},
    {180, &D273, 0, 0},
    {200, &D274, 0, 0},
    {220, &D273, 0, 0},
    {240, &D274, 0, 0},
    {260, &D273, 0, 0},
    {280, &D274, 0, 0},
    {300, &D273, 0, 0},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-7 cruiser crawls down the right side sweeping a beam, kind-3 cover
const ZakoSpawnEntry L132[] = {
    {0, &D275, 120, TOP},
    {46, &D276, -120, TOP},
    {62, &D276, -80, TOP},
    {78, &D276, -160, TOP},
    {94, &D276, -120, TOP},
    {110, &D276, -80, TOP},
    {126, &D276, -160, TOP},
    {142, &D276, -120, TOP},
    {158, &D276, -80, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: unshootable kind-10 orbs drift through with kind-0 fighters
const ZakoSpawnEntry L133[] = {
    {0, &D277, -112, TOP},
    {20, &D278, 120, TOP},
    {40, &D278, -58, TOP},
    {60, &D277, 106, TOP},
    {80, &D278, -66, TOP},
    {100, &D278, 100, TOP},
    {120, &D277, -160, TOP},
    {140, &D278, 89, TOP},
    {160, &D278, -100, TOP},
    {180, &D277, 40, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-5 fighters across the top ease to a halt, pause and back out
const ZakoSpawnEntry L134[] = {
    {0, &D279, -210, TOP},
    {14, &D280, -158, TOP},
    {28, &D279, -105, TOP},
    {42, &D280, -53, TOP},
    {56, &D279, 0, TOP},
    {70, &D280, 52, TOP},
    {84, &D279, 105, TOP},
    {98, &D280, 157, TOP},
    {112, &D279, 210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-5 craft down the sides that dash across when level with the player
const ZakoSpawnEntry L135[] = {
    {0, &D281, -210, TOP},
    {30, &D281, 210, TOP},
    {60, &D281, -210, TOP},
    {90, &D281, 210, TOP},
    {120, &D281, -210, TOP},
    {150, &D281, 210, TOP},
    {180, &D281, -210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-6 turrets and kind-5 mine-layers stop, fire and withdraw
const ZakoSpawnEntry L136[] = {
    {0, &D282, -160, TOP},
    {24, &D283, 160, TOP},
    {48, &D282, -60, TOP},
    {72, &D283, 60, TOP},
    {96, &D282, -200, TOP},
    {120, &D283, 200, TOP},
    {144, &D282, 0, TOP},
    {168, &D283, -160, TOP},
    {192, &D282, 160, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-3 stream from the left edge curving down
const ZakoSpawnEntry L137[] = {
    {0, &D284, XM, 209},
    {10, &D284, XM, 197},
    {20, &D284, XM, 185},
    {30, &D284, XM, 209},
    {40, &D284, XM, 197},
    {50, &D284, XM, 185},
    {60, &D284, XM, 209},
    {70, &D284, XM, 197},
    {80, &D284, XM, 185},
    {90, &D284, XM, 209},
    {100, &D284, XM, 197},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: twin columns of kind-0 and kind-2 weaving down
const ZakoSpawnEntry L138[] = {
    {0, &D285, 101, TOP},
    {12, &D286, -101, TOP},
    {24, &D285, 101, TOP},
    {36, &D286, -101, TOP},
    {48, &D285, 101, TOP},
    {60, &D286, -101, TOP},
    {72, &D285, 101, TOP},
    {84, &D286, -101, TOP},
    {96, &D285, 101, TOP},
    {108, &D286, -101, TOP},
    {120, &D285, 101, TOP},
    {132, &D286, -101, TOP},
    {144, &D285, 101, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-5 craft down the sides that dash across when level with the player
const ZakoSpawnEntry L139[] = {
    {0, &D287, -210, TOP},
    {30, &D288, 210, TOP},
    {60, &D287, -210, TOP},
    {90, &D287, 210, TOP},
    {120, &D287, -210, TOP},
    {150, &D288, 210, TOP},
    {180, &D287, -210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: twin columns of kind-2 and kind-0 weaving down
const ZakoSpawnEntry L140[] = {
    {0, &D289, 113, TOP},
    {12, &D290, -113, TOP},
    {24, &D289, 113, TOP},
    {36, &D290, -113, TOP},
    {48, &D289, 113, TOP},
    {60, &D290, -113, TOP},
    {72, &D289, 113, TOP},
    {84, &D290, -113, TOP},
    {96, &D289, 113, TOP},
    {108, &D290, -113, TOP},
    {120, &D289, 113, TOP},
    {132, &D290, -113, TOP},
    {144, &D289, 113, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-7 cruiser crawls down the left side sweeping a beam, kind-3 cover
const ZakoSpawnEntry L141[] = {
    {0, &D291, -120, TOP},
    {46, &D292, 120, TOP},
    {62, &D292, 160, TOP},
    {78, &D292, 80, TOP},
    {94, &D292, 120, TOP},
    {110, &D292, 160, TOP},
    {126, &D292, 80, TOP},
    {142, &D292, 120, TOP},
    {158, &D292, 160, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-5 fighters rise from behind at both sides, pause and fall back
const ZakoSpawnEntry L142[] = {
    {0, &D293, -200, BOT},
    {20, &D293, 200, BOT},
    {40, &D293, -194, BOT},
    {60, &D293, 194, BOT},
    {80, &D293, -188, BOT},
    {100, &D293, 188, BOT},
    {120, &D293, -182, BOT},
    {140, &D293, 182, BOT},
    {160, &D293, -176, BOT},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-6 turrets and kind-5 mine-layers stop, fire and withdraw
const ZakoSpawnEntry L143[] = {
    {0, &D294, -160, TOP},
    {24, &D295, 160, TOP},
    {48, &D294, -60, TOP},
    {72, &D295, 60, TOP},
    {96, &D294, -200, TOP},
    {120, &D295, 200, TOP},
    {144, &D294, 0, TOP},
    {168, &D295, -160, TOP},
    {192, &D294, 160, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-3 craft crossing from the right edge, turning their guns on the player
const ZakoSpawnEntry L144[] = {
    {0, &D296, XP, 196},
    {16, &D297, XP, 166},
    {32, &D296, XP, 196},
    {48, &D297, XP, 166},
    {64, &D296, XP, 196},
    {80, &D297, XP, 166},
    {96, &D296, XP, 196},
    {112, &D297, XP, 166},
    {128, &D296, XP, 196},
    {144, &D297, XP, 166},
    {160, &D296, XP, 196},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-0 darts from random x aimed at their target
const ZakoSpawnEntry L145[] = {
    {0, &D298, RX, TOP},
    {9, &D298, RX, TOP},
    {18, &D299, RX, TOP},
    {27, &D298, RX, TOP},
    {36, &D298, RX, TOP},
    {45, &D299, RX, TOP},
    {54, &D298, RX, TOP},
    {63, &D298, RX, TOP},
    {72, &D299, RX, TOP},
    {81, &D298, RX, TOP},
    {90, &D298, RX, TOP},
    {99, &D299, RX, TOP},
    {108, &D298, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-8 carrier halts and launches kind-2 escorts to both sides
const ZakoSpawnEntry L146[] = {
    {0, &D300, 99, TOP},
    {80, &D302, 0, 0},
    {100, &D301, 0, 0},
    {120, &D302, 0, 0},
    {140, &D301, 0, 0},
    {160, &D302, 0, 0},
    {180, &D301, 0, 0},
    {200, &D302, 0, 0},
    {220, &D301, 0, 0},
    {240, &D302, 0, 0},
    {260, &D301, 0, 0},
    {280, &D302, 0, 0},
    {300, &D301, 0, 0},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-1 stream from the left edge curving down
const ZakoSpawnEntry L147[] = {
    {0, &D303, XM, 234},
    {10, &D303, XM, 222},
    {20, &D303, XM, 210},
    {30, &D303, XM, 234},
    {40, &D303, XM, 222},
    {50, &D303, XM, 210},
    {60, &D303, XM, 234},
    {70, &D303, XM, 222},
    {80, &D303, XM, 210},
    {90, &D303, XM, 234},
    {100, &D303, XM, 222},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-3 fighters dropping in at random x and braking
const ZakoSpawnEntry L148[] = {
    {0, &D304, RX, TOP},
    {12, &D305, RX, TOP},
    {24, &D306, RX, TOP},
    {36, &D305, RX, TOP},
    {48, &D304, RX, TOP},
    {60, &D305, RX, TOP},
    {72, &D304, RX, TOP},
    {84, &D305, RX, TOP},
    {96, &D304, RX, TOP},
    {108, &D305, RX, TOP},
    {120, &D306, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 1: kind-11 orbs grow out of the distance and dive
const ZakoSpawnEntry L149[] = {
    {0, &D307, -112, 200},
    {18, &D308, 37, 220},
    {36, &D307, -153, 240},
    {54, &D308, 70, 200},
    {72, &D307, -119, 220},
    {90, &D308, 149, 240},
    {108, &D307, -95, 200},
    {126, &D308, 25, 220},
    {144, &D307, -60, 240},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: unshootable kind-10 orbs drift through with kind-0 fighters
const ZakoSpawnEntry L150[] = {
    {0, &D309, -148, TOP},
    {20, &D310, 164, TOP},
    {40, &D310, -178, TOP},
    {60, &D309, 149, TOP},
    {80, &D310, -95, TOP},
    {100, &D310, 192, TOP},
    {120, &D309, -126, TOP},
    {140, &D310, 84, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: kind-11 orbs grow out of the distance and dive
const ZakoSpawnEntry L151[] = {
    {0, &D311, -183, 200},
    {18, &D312, 92, 220},
    {36, &D311, -180, 240},
    {54, &D312, 110, 200},
    {72, &D311, -81, 220},
    {90, &D312, 183, 240},
    {108, &D311, -103, 200},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: kind-5 fighters rise from behind at both sides, pause and fall back
const ZakoSpawnEntry L152[] = {
    {0, &D313, -200, BOT},
    {20, &D313, 200, BOT},
    {40, &D313, -194, BOT},
    {60, &D313, 194, BOT},
    {80, &D313, -188, BOT},
    {100, &D313, 188, BOT},
    {120, &D313, -182, BOT},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: kind-7 cruiser crawls down the left side sweeping a beam, kind-3 cover
const ZakoSpawnEntry L153[] = {
    {0, &D314, -120, TOP},
    {46, &D315, 120, TOP},
    {62, &D315, 160, TOP},
    {78, &D315, 80, TOP},
    {94, &D315, 120, TOP},
    {110, &D315, 160, TOP},
    {126, &D315, 80, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: kind-3 craft crossing from the right edge, turning their guns on the player
const ZakoSpawnEntry L154[] = {
    {0, &D316, XP, 179},
    {16, &D317, XP, 149},
    {32, &D316, XP, 179},
    {48, &D317, XP, 149},
    {64, &D316, XP, 179},
    {80, &D317, XP, 149},
    {96, &D316, XP, 179},
    {112, &D317, XP, 149},
    {128, &D316, XP, 179},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: kind-1 fighters dropping in at random x and braking
const ZakoSpawnEntry L155[] = {
    {0, &D318, RX, TOP},
    {12, &D319, RX, TOP},
    {24, &D318, RX, TOP},
    {36, &D319, RX, TOP},
    {48, &D318, RX, TOP},
    {60, &D319, RX, TOP},
    {72, &D318, RX, TOP},
    {84, &D319, RX, TOP},
    {96, &D318, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: kind-4 turrets and kind-5 mine-layers stop, fire and withdraw
const ZakoSpawnEntry L156[] = {
    {0, &D320, -160, TOP},
    {24, &D321, 160, TOP},
    {48, &D320, -60, TOP},
    {72, &D321, 60, TOP},
    {96, &D320, -200, TOP},
    {120, &D321, 200, TOP},
    {144, &D320, 0, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: kind-11 darts from random x aimed at their target
const ZakoSpawnEntry L157[] = {
    {0, &D322, RX, TOP},
    {9, &D324, RX, TOP},
    {18, &D323, RX, TOP},
    {27, &D322, RX, TOP},
    {36, &D322, RX, TOP},
    {45, &D323, RX, TOP},
    {54, &D322, RX, TOP},
    {63, &D324, RX, TOP},
    {72, &D323, RX, TOP},
    {81, &D322, RX, TOP},
    {90, &D322, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: twin columns of kind-2 and kind-0 weaving down
const ZakoSpawnEntry L158[] = {
    {0, &D325, 129, TOP},
    {12, &D326, -129, TOP},
    {24, &D325, 129, TOP},
    {36, &D326, -129, TOP},
    {48, &D325, 129, TOP},
    {60, &D326, -129, TOP},
    {72, &D325, 129, TOP},
    {84, &D326, -129, TOP},
    {96, &D325, 129, TOP},
    {108, &D326, -129, TOP},
    {120, &D325, 129, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: kind-3 craft down the sides that dash across when level with the player
const ZakoSpawnEntry L159[] = {
    {0, &D327, -210, TOP},
    {30, &D327, 210, TOP},
    {60, &D327, -210, TOP},
    {90, &D327, 210, TOP},
    {120, &D327, -210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: kind-8 carrier halts and launches kind-2 escorts to both sides
const ZakoSpawnEntry L160[] = {
    {0, &D328, 70, TOP},
    {84, &D330, 0, 0},
    {108, &D329, 0, 0},
    {132, &D330, 0, 0},
    {156, &D329, 0, 0},
    {180, &D330, 0, 0},
    {204, &D329, 0, 0},
    {228, &D330, 0, 0},
    {252, &D329, 0, 0},
    {276, &D330, 0, 0},
    {300, &D329, 0, 0},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: kind-1 stream from the left edge curving down
const ZakoSpawnEntry L161[] = {
    {0, &D331, XM, 173},
    {10, &D331, XM, 161},
    {20, &D331, XM, 149},
    {30, &D331, XM, 173},
    {40, &D331, XM, 161},
    {50, &D331, XM, 149},
    {60, &D331, XM, 173},
    {70, &D331, XM, 161},
    {80, &D331, XM, 149},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: unshootable kind-10 orbs drift through with kind-0 fighters
const ZakoSpawnEntry L162[] = {
    {0, &D332, -34, TOP},
    {20, &D333, 142, TOP},
    {40, &D333, -66, TOP},
    {60, &D332, 114, TOP},
    {80, &D333, -135, TOP},
    {100, &D333, 122, TOP},
    {120, &D332, -189, TOP},
    {140, &D333, 133, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: kind-5 craft crossing from the left edge, turning their guns on the player
const ZakoSpawnEntry L163[] = {
    {0, &D334, XM, 122},
    {16, &D335, XM, 92},
    {32, &D334, XM, 122},
    {48, &D335, XM, 92},
    {64, &D334, XM, 122},
    {80, &D335, XM, 92},
    {96, &D334, XM, 122},
    {112, &D335, XM, 92},
    {128, &D334, XM, 122},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: kind-4 craft down the sides that dash across when level with the player
const ZakoSpawnEntry L164[] = {
    {0, &D336, -210, TOP},
    {30, &D336, 210, TOP},
    {60, &D336, -210, TOP},
    {90, &D336, 210, TOP},
    {120, &D336, -210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: kind-7 cruiser crawls down the left side sweeping a beam, kind-3 cover
const ZakoSpawnEntry L165[] = {
    {0, &D337, -120, TOP},
    {46, &D338, 120, TOP},
    {62, &D338, 160, TOP},
    {78, &D338, 80, TOP},
    {94, &D338, 120, TOP},
    {110, &D338, 160, TOP},
    {126, &D338, 80, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: kind-3 fighters dropping in at random x and braking
const ZakoSpawnEntry L166[] = {
    {0, &D339, RX, TOP},
    {12, &D340, RX, TOP},
    {24, &D341, RX, TOP},
    {36, &D340, RX, TOP},
    {48, &D339, RX, TOP},
    {60, &D340, RX, TOP},
    {72, &D339, RX, TOP},
    {84, &D340, RX, TOP},
    {96, &D339, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: kind-0 darts from random x aimed at their target
const ZakoSpawnEntry L167[] = {
    {0, &D342, RX, TOP},
    {9, &D342, RX, TOP},
    {18, &D343, RX, TOP},
    {27, &D342, RX, TOP},
    {36, &D342, RX, TOP},
    {45, &D343, RX, TOP},
    {54, &D342, RX, TOP},
    {63, &D342, RX, TOP},
    {72, &D343, RX, TOP},
    {81, &D342, RX, TOP},
    {90, &D342, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: twin columns of kind-0 and kind-2 weaving down
const ZakoSpawnEntry L168[] = {
    {0, &D344, 107, TOP},
    {12, &D345, -107, TOP},
    {24, &D344, 107, TOP},
    {36, &D345, -107, TOP},
    {48, &D344, 107, TOP},
    {60, &D345, -107, TOP},
    {72, &D344, 107, TOP},
    {84, &D345, -107, TOP},
    {96, &D344, 107, TOP},
    {108, &D345, -107, TOP},
    {120, &D344, 107, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: kind-8 carrier halts and launches kind-2 escorts to both sides
const ZakoSpawnEntry L169[] = {
    {0, &D346, 3, TOP},
    {84, &D348, 0, 0},
    {108, &D347, 0, 0},
    {132, &D348, 0, 0},
    {156, &D347, 0, 0},
    {180, &D348, 0, 0},
    {204, &D347, 0, 0},
    {228, &D348, 0, 0},
    {252, &D347, 0, 0},
    {276, &D348, 0, 0},
    {300, &D347, 0, 0},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: kind-10 orbs grow out of the distance and dive
const ZakoSpawnEntry L170[] = {
    {0, &D349, -23, 200},
    {18, &D350, 35, 220},
    {36, &D349, -121, 240},
    {54, &D350, 123, 200},
    {72, &D349, -55, 220},
    {90, &D350, 134, 240},
    {108, &D349, -131, 200},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: kind-5 turrets and kind-3 mine-layers stop, fire and withdraw
const ZakoSpawnEntry L171[] = {
    {0, &D351, -160, TOP},
    {24, &D352, 160, TOP},
    {48, &D351, -60, TOP},
    {72, &D352, 60, TOP},
    {96, &D351, -200, TOP},
    {120, &D352, 200, TOP},
    {144, &D351, 0, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: kind-2 stream from the right edge curving down
const ZakoSpawnEntry L172[] = {
    {0, &D353, XP, 169},
    {10, &D353, XP, 157},
    {20, &D353, XP, 145},
    {30, &D353, XP, 169},
    {40, &D353, XP, 157},
    {50, &D353, XP, 145},
    {60, &D353, XP, 169},
    {70, &D353, XP, 157},
    {80, &D353, XP, 145},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: kind-3 fighters rise from behind at both sides, pause and fall back
const ZakoSpawnEntry L173[] = {
    {0, &D354, -200, BOT},
    {20, &D354, 200, BOT},
    {40, &D354, -194, BOT},
    {60, &D354, 194, BOT},
    {80, &D354, -188, BOT},
    {100, &D354, 188, BOT},
    {120, &D354, -182, BOT},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: kind-0 stream from the right edge curving down
const ZakoSpawnEntry L174[] = {
    {0, &D355, XP, 188},
    {10, &D355, XP, 176},
    {20, &D355, XP, 164},
    {30, &D355, XP, 188},
    {40, &D355, XP, 176},
    {50, &D355, XP, 164},
    {60, &D355, XP, 188},
    {70, &D355, XP, 176},
    {80, &D355, XP, 164},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: kind-5 craft crossing from the left edge, turning their guns on the player
const ZakoSpawnEntry L175[] = {
    {0, &D356, XM, 225},
    {16, &D357, XM, 195},
    {32, &D358, XM, 225},
    {48, &D357, XM, 195},
    {64, &D356, XM, 225},
    {80, &D357, XM, 195},
    {96, &D356, XM, 225},
    {112, &D357, XM, 195},
    {128, &D356, XM, 225},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: kind-7 cruiser crawls down the right side sweeping a beam, kind-3 cover
const ZakoSpawnEntry L176[] = {
    {0, &D359, 120, TOP},
    {46, &D360, -120, TOP},
    {62, &D360, -80, TOP},
    {78, &D360, -160, TOP},
    {94, &D360, -120, TOP},
    {110, &D360, -80, TOP},
    {126, &D360, -160, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: kind-11 darts from random x aimed at their target
const ZakoSpawnEntry L177[] = {
    {0, &D361, RX, TOP},
    {9, &D361, RX, TOP},
    {18, &D362, RX, TOP},
    {27, &D361, RX, TOP},
    {36, &D361, RX, TOP},
    {45, &D362, RX, TOP},
    {54, &D361, RX, TOP},
    {63, &D361, RX, TOP},
    {72, &D362, RX, TOP},
    {81, &D361, RX, TOP},
    {90, &D361, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: kind-3 fighters dropping in at random x and braking
const ZakoSpawnEntry L178[] = {
    {0, &D363, RX, TOP},
    {12, &D364, RX, TOP},
    {24, &D363, RX, TOP},
    {36, &D364, RX, TOP},
    {48, &D363, RX, TOP},
    {60, &D364, RX, TOP},
    {72, &D363, RX, TOP},
    {84, &D364, RX, TOP},
    {96, &D363, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 3 section 2: twin columns of kind-3 and kind-2 weaving down
const ZakoSpawnEntry L179[] = {
    {0, &D365, -79, TOP},
    {12, &D366, 79, TOP},
    {24, &D365, -79, TOP},
    {36, &D366, 79, TOP},
    {48, &D365, -79, TOP},
    {60, &D366, 79, TOP},
    {72, &D365, -79, TOP},
    {84, &D366, 79, TOP},
    {96, &D365, -79, TOP},
    {108, &D366, 79, TOP},
    {120, &D365, -79, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: twin columns of kind-3 and kind-2 weaving down
const ZakoSpawnEntry L180[] = {
    {0, &D367, -93, TOP},
    {12, &D368, 93, TOP},
    {24, &D367, -93, TOP},
    {36, &D368, 93, TOP},
    {48, &D367, -93, TOP},
    {60, &D368, 93, TOP},
    {72, &D367, -93, TOP},
    {84, &D368, 93, TOP},
    {96, &D367, -93, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-11 fighters dropping in at random x and braking
const ZakoSpawnEntry L181[] = {
    {0, &D369, RX, TOP},
    {12, &D370, RX, TOP},
    {24, &D369, RX, TOP},
    {36, &D370, RX, TOP},
    {48, &D369, RX, TOP},
    {60, &D370, RX, TOP},
    {72, &D369, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-6 craft crossing from the left edge at random heights
const ZakoSpawnEntry L182[] = {
    {0, &D371, XM, RY},
    {16, &D372, XM, RY},
    {32, &D371, XM, RY},
    {48, &D372, XM, RY},
    {64, &D371, XM, RY},
    {80, &D372, XM, RY},
    {96, &D371, XM, RY},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-11 hunters follow the player slowly
const ZakoSpawnEntry L183[] = {
    {0, &D373, -82, TOP},
    {24, &D374, 181, TOP},
    {48, &D373, -185, TOP},
    {72, &D373, 123, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-5 turrets and kind-3 mine-layers stop, fire and withdraw
const ZakoSpawnEntry L184[] = {
    {0, &D375, -160, TOP},
    {24, &D376, 160, TOP},
    {48, &D375, -60, TOP},
    {72, &D376, 60, TOP},
    {96, &D375, -200, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-5 fighters across the top ease to a halt, pause and back out
const ZakoSpawnEntry L185[] = {
    {0, &D377, -210, TOP},
    {14, &D378, -105, TOP},
    {28, &D377, 0, TOP},
    {42, &D378, 105, TOP},
    {56, &D377, 210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-5 craft down the sides that dash across when level with the player
const ZakoSpawnEntry L186[] = {
    {0, &D379, -210, TOP},
    {30, &D379, 210, TOP},
    {60, &D379, -210, TOP},
    {90, &D379, 210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-7 cruiser crawls down the right side sweeping a beam, kind-3 cover
const ZakoSpawnEntry L187[] = {
    {0, &D380, 120, TOP},
    {46, &D381, -120, TOP},
    {62, &D381, -80, TOP},
    {78, &D381, -160, TOP},
    {94, &D381, -120, TOP},
    {110, &D381, -80, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-5 heavies approach from deep in the field, lit orbs zoom past
const ZakoSpawnEntry L188[] = {
    {0, &D382, 0, 220},
    {14, &D383, 73, 240},
    {28, &D383, -92, 240},
    {42, &D383, 164, 240},
    {56, &D383, -195, 240},
    {70, &D383, 155, 240},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-6 gunships hover and fire, then leave right; drones pass
const ZakoSpawnEntry L189[] = {
    {0, &D384, 120, TOP},
    {10, &D385, 191, TOP},
    {20, &D385, -174, TOP},
    {30, &D385, 109, TOP},
    {40, &D385, -40, TOP},
    {50, &D385, 74, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-8 carrier halts and launches kind-2 escorts to both sides
const ZakoSpawnEntry L190[] = {
    {0, &D386, -39, TOP},
    {86, &D388, 0, 0},
    {112, &D387, 0, 0},
    {138, &D388, 0, 0},
    {164, &D387, 0, 0},
    {190, &D388, 0, 0},
    {216, &D387, 0, 0},
    {242, &D388, 0, 0},
    {268, &D387, 0, 0},
    {294, &D388, 0, 0},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-10 orbs grow out of the distance and dive
const ZakoSpawnEntry L191[] = {
    {0, &D389, -159, 200},
    {18, &D390, 109, 220},
    {36, &D389, -181, 240},
    {54, &D390, 54, 200},
    {72, &D389, -180, 220},
    {90, &D390, 106, 240},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-3 stream from the left edge curving down
const ZakoSpawnEntry L192[] = {
    {0, &D391, XM, 188},
    {10, &D391, XM, 176},
    {20, &D391, XM, 164},
    {30, &D391, XM, 188},
    {40, &D391, XM, 176},
    {50, &D391, XM, 164},
    {60, &D391, XM, 188},
    {70, &D391, XM, 176},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-11 darts from random x aimed at the nearer player
const ZakoSpawnEntry L193[] = {
    {0, &D392, RX, TOP},
    {9, &D394, RX, TOP},
    {18, &D393, RX, TOP},
    {27, &D392, RX, TOP},
    {36, &D392, RX, TOP},
    {45, &D393, RX, TOP},
    {54, &D392, RX, TOP},
    {63, &D394, RX, TOP},
    {72, &D393, RX, TOP},
    {81, &D392, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: unshootable kind-10 orbs drift through with kind-0 fighters
const ZakoSpawnEntry L194[] = {
    {0, &D395, -94, TOP},
    {20, &D396, 89, TOP},
    {40, &D396, -184, TOP},
    {60, &D395, 79, TOP},
    {80, &D396, -51, TOP},
    {100, &D396, 179, TOP},
    {120, &D395, -59, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-11 hunters follow the player slowly
const ZakoSpawnEntry L195[] = {
    {0, &D397, -99, TOP},
    {24, &D397, 136, TOP},
    {48, &D397, -59, TOP},
    {72, &D397, 84, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: twin columns of kind-3 and kind-2 weaving down
const ZakoSpawnEntry L196[] = {
    {0, &D398, -63, TOP},
    {12, &D399, 63, TOP},
    {24, &D398, -63, TOP},
    {36, &D399, 63, TOP},
    {48, &D398, -63, TOP},
    {60, &D399, 63, TOP},
    {72, &D398, -63, TOP},
    {84, &D399, 63, TOP},
    {96, &D398, -63, TOP},
    {108, &D399, 63, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-4 turrets and kind-5 mine-layers stop, fire and withdraw
const ZakoSpawnEntry L197[] = {
    {0, &D400, -160, TOP},
    {24, &D401, 160, TOP},
    {48, &D400, -60, TOP},
    {72, &D401, 60, TOP},
    {96, &D400, -200, TOP},
    {120, &D401, 200, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-4 gunships hover and fire, then leave left; drones pass
const ZakoSpawnEntry L198[] = {
    {0, &D402, -120, TOP},
    {10, &D403, 147, TOP},
    {20, &D403, -201, TOP},
    {30, &D403, 76, TOP},
    {40, &D403, -142, TOP},
    {50, &D403, 61, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-2 darts from random x aimed at the nearer player
const ZakoSpawnEntry L199[] = {
    {0, &D404, RX, TOP},
    {9, &D404, RX, TOP},
    {18, &D405, RX, TOP},
    {27, &D404, RX, TOP},
    {36, &D404, RX, TOP},
    {45, &D405, RX, TOP},
    {54, &D404, RX, TOP},
    {63, &D404, RX, TOP},
    {72, &D405, RX, TOP},
    {81, &D404, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-3 stream from the left edge curving down
const ZakoSpawnEntry L200[] = {
    {0, &D406, XM, 188},
    {10, &D406, XM, 176},
    {20, &D406, XM, 164},
    {30, &D406, XM, 188},
    {40, &D406, XM, 176},
    {50, &D406, XM, 164},
    {60, &D406, XM, 188},
    {70, &D406, XM, 176},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-5 fighters across the top ease to a halt, pause and back out
const ZakoSpawnEntry L201[] = {
    {0, &D407, -210, TOP},
    {14, &D408, -126, TOP},
    {28, &D409, -42, TOP},
    {42, &D408, 42, TOP},
    {56, &D407, 126, TOP},
    {70, &D408, 210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: unshootable kind-10 orbs drift through with kind-0 fighters
const ZakoSpawnEntry L202[] = {
    {0, &D410, -105, TOP},
    {20, &D411, 45, TOP},
    {40, &D411, -156, TOP},
    {60, &D410, 197, TOP},
    {80, &D411, -109, TOP},
    {100, &D411, 33, TOP},
    {120, &D410, -185, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-6 craft down the sides that dash across when level with the player
const ZakoSpawnEntry L203[] = {
    {0, &D412, -210, TOP},
    {30, &D412, 210, TOP},
    {60, &D412, -210, TOP},
    {90, &D412, 210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-1 fighters dropping in at random x and braking
const ZakoSpawnEntry L204[] = {
    {0, &D413, RX, TOP},
    {12, &D414, RX, TOP},
    {24, &D413, RX, TOP},
    {36, &D414, RX, TOP},
    {48, &D413, RX, TOP},
    {60, &D414, RX, TOP},
    {72, &D413, RX, TOP},
    {84, &D414, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-7 cruiser crawls down the right side sweeping a beam, kind-3 cover
const ZakoSpawnEntry L205[] = {
    {0, &D415, 120, TOP},
    {46, &D416, -120, TOP},
    {62, &D416, -80, TOP},
    {78, &D416, -160, TOP},
    {94, &D416, -120, TOP},
    {110, &D416, -80, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-8 carrier halts and launches kind-2 escorts to both sides
const ZakoSpawnEntry L206[] = {
    {0, &D417, -15, TOP},
    {86, &D419, 0, 0},
    {112, &D418, 0, 0},
    {138, &D419, 0, 0},
    {164, &D418, 0, 0},
    {190, &D419, 0, 0},
    {216, &D418, 0, 0},
    {242, &D419, 0, 0},
    {268, &D418, 0, 0},
    {294, &D419, 0, 0},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-3 craft crossing from the right edge, turning their guns on the player
const ZakoSpawnEntry L207[] = {
    {0, &D420, XP, 238},
    {16, &D421, XP, 208},
    {32, &D420, XP, 238},
    {48, &D421, XP, 208},
    {64, &D420, XP, 238},
    {80, &D421, XP, 208},
    {96, &D420, XP, 238},
    {112, &D421, XP, 208},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-5 heavies approach from deep in the field, lit orbs zoom past
const ZakoSpawnEntry L208[] = {
    {0, &D422, 0, 220},
    {14, &D423, 141, 240},
    {28, &D423, -63, 240},
    {42, &D423, 180, 240},
    {56, &D423, -182, 240},
    {70, &D423, 69, 240},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-10 orbs grow out of the distance and dive
const ZakoSpawnEntry L209[] = {
    {0, &D424, -33, 200},
    {18, &D425, 100, 220},
    {36, &D424, -145, 240},
    {54, &D425, 168, 200},
    {72, &D424, -22, 220},
    {90, &D425, 174, 240},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-5 craft down the sides that dash across when level with the player
const ZakoSpawnEntry L210[] = {
    {0, &D426, -210, TOP},
    {30, &D427, 210, TOP},
    {60, &D426, -210, TOP},
    {90, &D426, 210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-5 gunships hover and fire, then leave right; drones pass
const ZakoSpawnEntry L211[] = {
    {0, &D428, 120, TOP},
    {10, &D429, 102, TOP},
    {20, &D429, -116, TOP},
    {30, &D429, 83, TOP},
    {40, &D429, -74, TOP},
    {50, &D429, 183, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-8 carrier halts and launches kind-2 escorts to both sides
const ZakoSpawnEntry L212[] = {
    {0, &D430, -68, TOP},
    {86, &D432, 0, 0},
    {112, &D431, 0, 0},
    {138, &D432, 0, 0},
    {164, &D431, 0, 0},
    {190, &D432, 0, 0},
    {216, &D431, 0, 0},
    {242, &D432, 0, 0},
    {268, &D431, 0, 0},
    {294, &D432, 0, 0},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: twin columns of kind-0 and kind-2 weaving down
const ZakoSpawnEntry L213[] = {
    {0, &D433, 65, TOP},
    {12, &D434, -65, TOP},
    {24, &D433, 65, TOP},
    {36, &D434, -65, TOP},
    {48, &D433, 65, TOP},
    {60, &D434, -65, TOP},
    {72, &D433, 65, TOP},
    {84, &D434, -65, TOP},
    {96, &D433, 65, TOP},
    {108, &D434, -65, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-1 fighters dropping in at random x and braking
const ZakoSpawnEntry L214[] = {
    {0, &D435, RX, TOP},
    {12, &D436, RX, TOP},
    {24, &D435, RX, TOP},
    {36, &D436, RX, TOP},
    {48, &D435, RX, TOP},
    {60, &D436, RX, TOP},
    {72, &D435, RX, TOP},
    {84, &D436, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: unshootable kind-10 orbs drift through with kind-0 fighters
const ZakoSpawnEntry L215[] = {
    {0, &D437, -118, TOP},
    {20, &D438, 118, TOP},
    {40, &D438, -180, TOP},
    {60, &D437, 149, TOP},
    {80, &D438, -100, TOP},
    {100, &D438, 142, TOP},
    {120, &D437, -46, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-7 cruiser crawls down the left side sweeping a beam, kind-3 cover
const ZakoSpawnEntry L216[] = {
    {0, &D439, -120, TOP},
    {46, &D440, 120, TOP},
    {62, &D440, 160, TOP},
    {78, &D440, 80, TOP},
    {94, &D440, 120, TOP},
    {110, &D440, 160, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-1 craft crossing from the right edge, turning their guns on the player
const ZakoSpawnEntry L217[] = {
    {0, &D441, XP, 182},
    {16, &D442, XP, 152},
    {32, &D441, XP, 182},
    {48, &D442, XP, 152},
    {64, &D441, XP, 182},
    {80, &D442, XP, 152},
    {96, &D441, XP, 182},
    {112, &D442, XP, 152},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-9 heavies approach from deep in the field, lit orbs zoom past
const ZakoSpawnEntry L218[] = {
    {0, &D443, 0, 220},
    {14, &D444, 99, 240},
    {28, &D444, -161, 240},
    {42, &D444, 130, 240},
    {56, &D444, -137, 240},
    {70, &D444, 61, 240},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-10 orbs grow out of the distance and dive
const ZakoSpawnEntry L219[] = {
    {0, &D445, -177, 200},
    {18, &D446, 120, 220},
    {36, &D445, -195, 240},
    {54, &D446, 186, 200},
    {72, &D445, -57, 220},
    {90, &D446, 112, 240},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-2 hunters follow the player slowly
const ZakoSpawnEntry L220[] = {
    {0, &D447, -44, TOP},
    {24, &D448, 156, TOP},
    {48, &D447, -85, TOP},
    {72, &D447, 54, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-5 fighters across the top ease to a halt, pause and back out
const ZakoSpawnEntry L221[] = {
    {0, &D449, -210, TOP},
    {14, &D450, -126, TOP},
    {28, &D449, -42, TOP},
    {42, &D450, 42, TOP},
    {56, &D449, 126, TOP},
    {70, &D450, 210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-6 turrets and kind-5 mine-layers stop, fire and withdraw
const ZakoSpawnEntry L222[] = {
    {0, &D451, -160, TOP},
    {24, &D452, 160, TOP},
    {48, &D451, -60, TOP},
    {72, &D452, 60, TOP},
    {96, &D451, -200, TOP},
    {120, &D452, 200, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-0 stream from the right edge curving down
const ZakoSpawnEntry L223[] = {
    {0, &D453, XP, 230},
    {10, &D453, XP, 218},
    {20, &D453, XP, 206},
    {30, &D453, XP, 230},
    {40, &D453, XP, 218},
    {50, &D453, XP, 206},
    {60, &D453, XP, 230},
    {70, &D453, XP, 218},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 1: kind-0 darts from random x aimed at their target
const ZakoSpawnEntry L224[] = {
    {0, &D454, RX, TOP},
    {9, &D454, RX, TOP},
    {18, &D455, RX, TOP},
    {27, &D454, RX, TOP},
    {36, &D454, RX, TOP},
    {45, &D455, RX, TOP},
    {54, &D454, RX, TOP},
    {63, &D454, RX, TOP},
    {72, &D455, RX, TOP},
    {81, &D454, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 2: unshootable kind-10 orbs drift through with kind-0 fighters
const ZakoSpawnEntry L225[] = {
    {0, &D456, -72, TOP},
    {20, &D457, 79, TOP},
    {40, &D457, -144, TOP},
    {60, &D456, 85, TOP},
    {80, &D457, -165, TOP},
    {100, &D457, 187, TOP},
    {120, &D456, -112, TOP},
    {140, &D457, 31, TOP},
    {160, &D457, -185, TOP},
    {180, &D456, 171, TOP},
    {200, &D457, -52, TOP},
    {220, &D457, 180, TOP},
    {240, &D456, -70, TOP},
    {260, &D457, 91, TOP},
    {280, &D457, -115, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 2: kind-7 cruiser crawls down the left side sweeping a beam, kind-3 cover
const ZakoSpawnEntry L226[] = {
    {0, &D458, -120, TOP},
    {46, &D459, 120, TOP},
    {62, &D459, 160, TOP},
    {78, &D459, 80, TOP},
    {94, &D459, 120, TOP},
    {110, &D459, 160, TOP},
    {126, &D459, 80, TOP},
    {142, &D459, 120, TOP},
    {158, &D459, 160, TOP},
    {174, &D459, 80, TOP},
    {190, &D459, 120, TOP},
    {206, &D459, 160, TOP},
    {222, &D459, 80, TOP},
    {238, &D459, 120, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 2: kind-6 turrets and kind-5 mine-layers stop, fire and withdraw
const ZakoSpawnEntry L227[] = {
    {0, &D460, -160, TOP},
    {24, &D461, 160, TOP},
    {48, &D460, -60, TOP},
    {72, &D461, 60, TOP},
    {96, &D460, -200, TOP},
    {120, &D461, 200, TOP},
    {144, &D460, 0, TOP},
    {168, &D461, -160, TOP},
    {192, &D460, 160, TOP},
    {216, &D461, -60, TOP},
    {240, &D460, 60, TOP},
    {264, &D461, -200, TOP},
    {288, &D460, 200, TOP},
    {312, &D461, 0, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 2: kind-3 stream from the left edge curving down
const ZakoSpawnEntry L228[] = {
    {0, &D462, XM, 166},
    {10, &D463, XM, 154},
    {20, &D462, XM, 142},
    {30, &D462, XM, 166},
    {40, &D462, XM, 154},
    {50, &D463, XM, 142},
    {60, &D462, XM, 166},
    {70, &D462, XM, 154},
    {80, &D462, XM, 142},
    {90, &D463, XM, 166},
    {100, &D462, XM, 154},
    {110, &D462, XM, 142},
    {120, &D462, XM, 166},
    {130, &D463, XM, 154},
    {140, &D462, XM, 142},
    {150, &D462, XM, 166},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 2: kind-1 craft crossing from the right edge at random heights
const ZakoSpawnEntry L229[] = {
    {0, &D464, XP, RY},
    {16, &D465, XP, RY},
    {32, &D464, XP, RY},
    {48, &D465, XP, RY},
    {64, &D464, XP, RY},
    {80, &D465, XP, RY},
    {96, &D464, XP, RY},
    {112, &D465, XP, RY},
    {128, &D464, XP, RY},
    {144, &D465, XP, RY},
    {160, &D464, XP, RY},
    {176, &D465, XP, RY},
    {192, &D464, XP, RY},
    {208, &D465, XP, RY},
    {224, &D464, XP, RY},
    {240, &D465, XP, RY},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 2: kind-1 fighters dropping in at random x and braking
const ZakoSpawnEntry L230[] = {
    {0, &D466, RX, TOP},
    {12, &D467, RX, TOP},
    {24, &D466, RX, TOP},
    {36, &D467, RX, TOP},
    {48, &D466, RX, TOP},
    {60, &D467, RX, TOP},
    {72, &D466, RX, TOP},
    {84, &D467, RX, TOP},
    {96, &D466, RX, TOP},
    {108, &D467, RX, TOP},
    {120, &D466, RX, TOP},
    {132, &D467, RX, TOP},
    {144, &D466, RX, TOP},
    {156, &D467, RX, TOP},
    {168, &D466, RX, TOP},
    {180, &D467, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 2: kind-10 orbs grow out of the distance and dive
const ZakoSpawnEntry L231[] = {
    {0, &D468, -179, 200},
    {18, &D469, 87, 220},
    {36, &D468, -189, 240},
    {54, &D469, 190, 200},
    {72, &D468, -148, 220},
    {90, &D469, 165, 240},
    {108, &D468, -161, 200},
    {126, &D469, 141, 220},
    {144, &D468, -51, 240},
    {162, &D469, 164, 200},
    {180, &D468, -160, 220},
    {198, &D469, 172, 240},
    {216, &D468, -127, 200},
    {234, &D469, 29, 220},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 2: twin columns of kind-3 and kind-2 weaving down
const ZakoSpawnEntry L232[] = {
    {0, &D470, -62, TOP},
    {12, &D471, 62, TOP},
    {24, &D470, -62, TOP},
    {36, &D471, 62, TOP},
    {48, &D470, -62, TOP},
    {60, &D471, 62, TOP},
    {72, &D470, -62, TOP},
    {84, &D471, 62, TOP},
    {96, &D470, -62, TOP},
    {108, &D471, 62, TOP},
    {120, &D470, -62, TOP},
    {132, &D471, 62, TOP},
    {144, &D470, -62, TOP},
    {156, &D471, 62, TOP},
    {168, &D470, -62, TOP},
    {180, &D471, 62, TOP},
    {192, &D470, -62, TOP},
    {204, &D471, 62, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 2: kind-5 fighters across the top ease to a halt, pause and back out
const ZakoSpawnEntry L233[] = {
    {0, &D472, -210, TOP},
    {14, &D473, -178, TOP},
    {28, &D472, -146, TOP},
    {42, &D473, -114, TOP},
    {56, &D472, -81, TOP},
    {70, &D473, -49, TOP},
    {84, &D472, -17, TOP},
    {98, &D473, 16, TOP},
    {112, &D472, 48, TOP},
    {126, &D473, 80, TOP},
    {140, &D472, 113, TOP},
    {154, &D473, 145, TOP},
    {168, &D472, 177, TOP},
    {182, &D473, 210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 2: kind-5 craft down the sides that dash across when level with the player
const ZakoSpawnEntry L234[] = {
    {0, &D474, -210, TOP},
    {30, &D474, 210, TOP},
    {60, &D474, -210, TOP},
    {90, &D474, 210, TOP},
    {120, &D474, -210, TOP},
    {150, &D474, 210, TOP},
    {180, &D474, -210, TOP},
    {210, &D474, 210, TOP},
    {240, &D474, -210, TOP},
    {270, &D474, 210, TOP},
    {300, &D474, -210, TOP},
    {330, &D474, 210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 2: kind-9 heavies approach from deep in the field, lit orbs zoom past
const ZakoSpawnEntry L235[] = {
    {0, &D475, 0, 220},
    {28, &D476, -137, 240},
    {42, &D476, 182, 240},
    {56, &D476, -154, 240},
    {60, &D475, -150, 220},
    {70, &D476, 95, 240},
    {84, &D476, -152, 240},
    {98, &D476, 115, 240},
    {112, &D476, -176, 240},
    {126, &D476, 49, 240},
    {140, &D476, -124, 240},
    {154, &D476, 116, 240},
    {168, &D476, -148, 240},
    {182, &D476, 149, 240},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 2: kind-2 hunters follow the player slowly
const ZakoSpawnEntry L236[] = {
    {0, &D477, -197, TOP},
    {24, &D478, 164, TOP},
    {48, &D477, -140, TOP},
    {72, &D477, 148, TOP},
    {96, &D477, -130, TOP},
    {120, &D478, 98, TOP},
    {144, &D477, -150, TOP},
    {168, &D477, 103, TOP},
    {192, &D477, -96, TOP},
    {216, &D478, 109, TOP},
    {240, &D477, -163, TOP},
    {264, &D477, 124, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 2: kind-6 gunships hover and fire, then leave right; drones pass
const ZakoSpawnEntry L237[] = {
    {0, &D479, 120, TOP},
    {30, &D480, 104, TOP},
    {40, &D479, -120, TOP},
    {40, &D480, -189, TOP},
    {50, &D480, 157, TOP},
    {60, &D480, -155, TOP},
    {70, &D480, 51, TOP},
    {80, &D479, 40, TOP},
    {80, &D480, -206, TOP},
    {90, &D480, 139, TOP},
    {100, &D480, -80, TOP},
    {110, &D480, 44, TOP},
    {120, &D480, -195, TOP},
    {130, &D480, 105, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 2: kind-11 darts from random x aimed at their target
const ZakoSpawnEntry L238[] = {
    {0, &D481, RX, TOP},
    {9, &D481, RX, TOP},
    {18, &D482, RX, TOP},
    {27, &D481, RX, TOP},
    {36, &D481, RX, TOP},
    {45, &D482, RX, TOP},
    {54, &D481, RX, TOP},
    {63, &D481, RX, TOP},
    {72, &D482, RX, TOP},
    {81, &D481, RX, TOP},
    {90, &D481, RX, TOP},
    {99, &D482, RX, TOP},
    {108, &D481, RX, TOP},
    {117, &D481, RX, TOP},
    {126, &D482, RX, TOP},
    {135, &D481, RX, TOP},
    {144, &D481, RX, TOP},
    {153, &D482, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 2: kind-8 carrier halts and launches kind-2 escorts to both sides
const ZakoSpawnEntry L239[] = {
    {0, &D483, 8, TOP},
    {74, &D485, 0, 0},
    {88, &D484, 0, 0},
    {102, &D485, 0, 0},
    {116, &D484, 0, 0},
    {130, &D485, 0, 0},
    {144, &D484, 0, 0},
    {158, &D485, 0, 0},
    {172, &D484, 0, 0},
    {186, &D485, 0, 0},
    {200, &D484, 0, 0},
    {214, &D485, 0, 0},
    {228, &D484, 0, 0},
    {242, &D485, 0, 0},
    {256, &D484, 0, 0},
    {270, &D485, 0, 0},
    {284, &D484, 0, 0},
    {298, &D485, 0, 0},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 2: kind-3 craft down the sides that dash across when level with the player
const ZakoSpawnEntry L240[] = {
    {0, &D486, -210, TOP},
    {30, &D486, 210, TOP},
    {60, &D486, -210, TOP},
    {90, &D486, 210, TOP},
    {120, &D486, -210, TOP},
    {150, &D486, 210, TOP},
    {180, &D486, -210, TOP},
    {210, &D486, 210, TOP},
    {240, &D486, -210, TOP},
    {270, &D486, 210, TOP},
    {300, &D486, -210, TOP},
    {330, &D486, 210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 2: kind-5 fighters across the top ease to a halt, pause and back out
const ZakoSpawnEntry L241[] = {
    {0, &D487, -210, TOP},
    {14, &D488, -178, TOP},
    {28, &D487, -146, TOP},
    {42, &D488, -114, TOP},
    {56, &D487, -81, TOP},
    {70, &D488, -49, TOP},
    {84, &D487, -17, TOP},
    {98, &D488, 16, TOP},
    {112, &D487, 48, TOP},
    {126, &D488, 80, TOP},
    {140, &D487, 113, TOP},
    {154, &D488, 145, TOP},
    {168, &D487, 177, TOP},
    {182, &D488, 210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 2: kind-10 orbs grow out of the distance and dive
const ZakoSpawnEntry L242[] = {
    {0, &D489, -80, 200},
    {18, &D490, 193, 220},
    {36, &D489, -59, 240},
    {54, &D490, 172, 200},
    {72, &D489, -78, 220},
    {90, &D490, 145, 240},
    {108, &D489, -83, 200},
    {126, &D490, 36, 220},
    {144, &D489, -24, 240},
    {162, &D490, 172, 200},
    {180, &D489, -109, 220},
    {198, &D490, 32, 240},
    {216, &D489, -171, 200},
    {234, &D490, 108, 220},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 2: kind-2 darts from random x aimed at the nearer player
const ZakoSpawnEntry L243[] = {
    {0, &D491, RX, TOP},
    {9, &D491, RX, TOP},
    {18, &D492, RX, TOP},
    {27, &D491, RX, TOP},
    {36, &D491, RX, TOP},
    {45, &D492, RX, TOP},
    {54, &D491, RX, TOP},
    {63, &D491, RX, TOP},
    {72, &D492, RX, TOP},
    {81, &D491, RX, TOP},
    {90, &D491, RX, TOP},
    {99, &D492, RX, TOP},
    {108, &D491, RX, TOP},
    {117, &D491, RX, TOP},
    {126, &D492, RX, TOP},
    {135, &D491, RX, TOP},
    {144, &D491, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 2: unshootable kind-10 orbs drift through with kind-0 fighters
const ZakoSpawnEntry L244[] = {
    {0, &D493, -100, TOP},
    {20, &D494, 58, TOP},
    {40, &D494, -76, TOP},
    {60, &D493, 160, TOP},
    {80, &D494, -101, TOP},
    {100, &D494, 188, TOP},
    {120, &D493, -137, TOP},
    {140, &D494, 114, TOP},
    {160, &D494, -197, TOP},
    {180, &D493, 138, TOP},
    {200, &D494, -196, TOP},
    {220, &D494, 169, TOP},
    {240, &D493, -169, TOP},
    {260, &D494, 161, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 4 section 2: kind-1 craft crossing from the right edge, turning their guns on the player
const ZakoSpawnEntry L245[] = {
    {0, &D495, XP, 215},
    {16, &D496, XP, 185},
    {32, &D497, XP, 215},
    {48, &D496, XP, 185},
    {64, &D495, XP, 215},
    {80, &D496, XP, 185},
    {96, &D495, XP, 215},
    {112, &D496, XP, 185},
    {128, &D495, XP, 215},
    {144, &D496, XP, 185},
    {160, &D497, XP, 215},
    {176, &D496, XP, 185},
    {192, &D495, XP, 215},
    {208, &D496, XP, 185},
    {224, &D495, XP, 215},
    {-1, nullptr, 0, 0},
};
// Normal stage 5 section 1: kind-8 carrier halts and launches kind-2 escorts to both sides
const ZakoSpawnEntry L246[] = {
    {0, &D498, 75, TOP},
    {70, &D500, 0, 0},
    {80, &D499, 0, 0},
    {90, &D500, 0, 0},
    {100, &D499, 0, 0},
    {110, &D500, 0, 0},
    {120, &D499, 0, 0},
    {130, &D500, 0, 0},
    {140, &D499, 0, 0},
    {150, &D500, 0, 0},
    {160, &D499, 0, 0},
    {170, &D500, 0, 0},
    {180, &D499, 0, 0},
    {190, &D500, 0, 0},
    {200, &D499, 0, 0},
    {210, &D500, 0, 0},
    {220, &D499, 0, 0},
    {230, &D500, 0, 0},
    {240, &D499, 0, 0},
    {250, &D500, 0, 0},
    {260, &D499, 0, 0},
    {270, &D500, 0, 0},
    {280, &D499, 0, 0},
    {290, &D500, 0, 0},
    {300, &D499, 0, 0},
    {-1, nullptr, 0, 0},
};
// Normal stage 5 section 1: kind-11 hunters follow the player slowly
const ZakoSpawnEntry L247[] = {
    {0, &D501, -66, TOP},
    {24, &D501, 92, TOP},
    {48, &D501, -130, TOP},
    {72, &D501, 69, TOP},
    {96, &D501, -166, TOP},
    {120, &D501, 64, TOP},
    {144, &D501, -167, TOP},
    {168, &D501, 199, TOP},
    {192, &D501, -60, TOP},
    {216, &D501, 74, TOP},
    {240, &D501, -124, TOP},
    {264, &D501, 174, TOP},
    {288, &D501, -93, TOP},
    {312, &D501, 162, TOP},
    {336, &D501, -79, TOP},
    {360, &D501, 116, TOP},
    {384, &D501, -189, TOP},
    {408, &D501, 112, TOP},
    {432, &D501, -66, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 5 section 1: kind-5 turrets and kind-3 mine-layers stop, fire and withdraw
const ZakoSpawnEntry L248[] = {
    {0, &D502, -160, TOP},
    {24, &D503, 160, TOP},
    {48, &D502, -60, TOP},
    {72, &D503, 60, TOP},
    {96, &D502, -200, TOP},
    {120, &D503, 200, TOP},
    {144, &D502, 0, TOP},
    {168, &D503, -160, TOP},
    {192, &D502, 160, TOP},
    {216, &D503, -60, TOP},
    {240, &D502, 60, TOP},
    {264, &D503, -200, TOP},
    {288, &D502, 200, TOP},
    {312, &D503, 0, TOP},
    {336, &D502, -160, TOP},
    {360, &D503, 160, TOP},
    {384, &D502, -60, TOP},
    {408, &D503, 60, TOP},
    {432, &D502, -200, TOP},
    {456, &D503, 200, TOP},
    {480, &D502, 0, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 5 section 1: kind-11 fighters dropping in at random x and braking
const ZakoSpawnEntry L249[] = {
    {0, &D504, RX, TOP},
    {12, &D505, RX, TOP},
    {24, &D504, RX, TOP},
    {36, &D505, RX, TOP},
    {48, &D504, RX, TOP},
    {60, &D505, RX, TOP},
    {72, &D504, RX, TOP},
    {84, &D505, RX, TOP},
    {96, &D504, RX, TOP},
    {108, &D505, RX, TOP},
    {120, &D504, RX, TOP},
    {132, &D505, RX, TOP},
    {144, &D504, RX, TOP},
    {156, &D505, RX, TOP},
    {168, &D504, RX, TOP},
    {180, &D505, RX, TOP},
    {192, &D504, RX, TOP},
    {204, &D505, RX, TOP},
    {216, &D504, RX, TOP},
    {228, &D505, RX, TOP},
    {240, &D504, RX, TOP},
    {252, &D505, RX, TOP},
    {264, &D504, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 5 section 1: twin columns of kind-1 and kind-2 weaving down
const ZakoSpawnEntry L250[] = {
    {0, &D506, -121, TOP},
    {12, &D507, 121, TOP},
    {24, &D506, -121, TOP},
    {36, &D507, 121, TOP},
    {48, &D506, -121, TOP},
    {60, &D507, 121, TOP},
    {72, &D506, -121, TOP},
    {84, &D507, 121, TOP},
    {96, &D506, -121, TOP},
    {108, &D507, 121, TOP},
    {120, &D506, -121, TOP},
    {132, &D507, 121, TOP},
    {144, &D506, -121, TOP},
    {156, &D507, 121, TOP},
    {168, &D506, -121, TOP},
    {180, &D507, 121, TOP},
    {192, &D506, -121, TOP},
    {204, &D507, 121, TOP},
    {216, &D506, -121, TOP},
    {228, &D507, 121, TOP},
    {240, &D506, -121, TOP},
    {252, &D507, 121, TOP},
    {264, &D506, -121, TOP},
    {276, &D507, 121, TOP},
    {288, &D506, -121, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 5 section 1: kind-6 craft down the sides that dash across when level with the player
const ZakoSpawnEntry L251[] = {
    {0, &D508, -210, TOP},
    {30, &D508, 210, TOP},
    {60, &D508, -210, TOP},
    {90, &D508, 210, TOP},
    {120, &D508, -210, TOP},
    {150, &D508, 210, TOP},
    {180, &D508, -210, TOP},
    {210, &D508, 210, TOP},
    {240, &D508, -210, TOP},
    {270, &D508, 210, TOP},
    {300, &D508, -210, TOP},
    {330, &D508, 210, TOP},
    {360, &D508, -210, TOP},
    {390, &D508, 210, TOP},
    {420, &D508, -210, TOP},
    {450, &D508, 210, TOP},
    {480, &D508, -210, TOP},
    {510, &D508, 210, TOP},
    {540, &D508, -210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 5 section 1: kind-7 cruiser crawls down the left side sweeping a beam, kind-3 cover
const ZakoSpawnEntry L252[] = {
    {0, &D509, -120, TOP},
    {46, &D510, 120, TOP},
    {62, &D510, 160, TOP},
    {78, &D510, 80, TOP},
    {94, &D510, 120, TOP},
    {110, &D510, 160, TOP},
    {126, &D510, 80, TOP},
    {142, &D510, 120, TOP},
    {158, &D510, 160, TOP},
    {174, &D510, 80, TOP},
    {190, &D510, 120, TOP},
    {206, &D510, 160, TOP},
    {222, &D510, 80, TOP},
    {238, &D510, 120, TOP},
    {254, &D510, 160, TOP},
    {270, &D510, 80, TOP},
    {286, &D510, 120, TOP},
    {302, &D510, 160, TOP},
    {318, &D510, 80, TOP},
    {334, &D510, 120, TOP},
    {350, &D510, 160, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 5 section 1: kind-2 stream from the right edge curving down
const ZakoSpawnEntry L253[] = {
    {0, &D511, XP, 207},
    {10, &D511, XP, 195},
    {20, &D511, XP, 183},
    {30, &D511, XP, 207},
    {40, &D511, XP, 195},
    {50, &D511, XP, 183},
    {60, &D511, XP, 207},
    {70, &D511, XP, 195},
    {80, &D511, XP, 183},
    {90, &D511, XP, 207},
    {100, &D511, XP, 195},
    {110, &D511, XP, 183},
    {120, &D511, XP, 207},
    {130, &D511, XP, 195},
    {140, &D511, XP, 183},
    {150, &D511, XP, 207},
    {160, &D511, XP, 195},
    {170, &D511, XP, 183},
    {180, &D511, XP, 207},
    {190, &D511, XP, 195},
    {200, &D511, XP, 183},
    {210, &D511, XP, 207},
    {220, &D511, XP, 195},
    {-1, nullptr, 0, 0},
};
// Normal stage 5 section 1: unshootable kind-10 orbs drift through with kind-0 fighters
const ZakoSpawnEntry L254[] = {
    {0, &D512, -123, TOP},
    {20, &D513, 145, TOP},
    {40, &D513, -196, TOP},
    {60, &D512, 102, TOP},
    {80, &D513, -63, TOP},
    {100, &D513, 142, TOP},
    {120, &D512, -90, TOP},
    {140, &D513, 119, TOP},
    {160, &D513, -129, TOP},
    {180, &D512, 154, TOP},
    {200, &D513, -92, TOP},
    {220, &D513, 166, TOP},
    {240, &D512, -190, TOP},
    {260, &D513, 76, TOP},
    {280, &D513, -32, TOP},
    {300, &D512, 98, TOP},
    {320, &D513, -47, TOP},
    {340, &D513, 120, TOP},
    {360, &D512, -40, TOP},
    {380, &D513, 178, TOP},
    {400, &D513, -57, TOP},
    {420, &D512, 182, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 5 section 1: kind-2 darts from random x aimed at the nearer player
const ZakoSpawnEntry L255[] = {
    {0, &D514, RX, TOP},
    {9, &D516, RX, TOP},
    {18, &D515, RX, TOP},
    {27, &D514, RX, TOP},
    {36, &D514, RX, TOP},
    {45, &D515, RX, TOP},
    {54, &D514, RX, TOP},
    {63, &D516, RX, TOP},
    {72, &D515, RX, TOP},
    {81, &D514, RX, TOP},
    {90, &D514, RX, TOP},
    {99, &D515, RX, TOP},
    {108, &D514, RX, TOP},
    {117, &D516, RX, TOP},
    {126, &D515, RX, TOP},
    {135, &D514, RX, TOP},
    {144, &D514, RX, TOP},
    {153, &D515, RX, TOP},
    {162, &D514, RX, TOP},
    {171, &D516, RX, TOP},
    {180, &D515, RX, TOP},
    {189, &D514, RX, TOP},
    {198, &D514, RX, TOP},
    {207, &D515, RX, TOP},
    {216, &D514, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 5 section 1: kind-11 orbs grow out of the distance and dive
const ZakoSpawnEntry L256[] = {
    {0, &D517, -166, 200},
    {18, &D518, 139, 220},
    {36, &D517, -30, 240},
    {54, &D518, 62, 200},
    {72, &D517, -184, 220},
    {90, &D518, 87, 240},
    {108, &D517, -72, 200},
    {126, &D518, 184, 220},
    {144, &D517, -130, 240},
    {162, &D518, 37, 200},
    {180, &D517, -79, 220},
    {198, &D518, 133, 240},
    {216, &D517, -92, 200},
    {234, &D518, 150, 220},
    {252, &D517, -141, 240},
    {270, &D518, 127, 200},
    {288, &D517, -112, 220},
    {306, &D518, 30, 240},
    {324, &D517, -58, 200},
    {342, &D518, 140, 220},
    {360, &D517, -183, 240},
    {-1, nullptr, 0, 0},
};
// Normal stage 5 section 1: kind-1 craft crossing from the right edge, turning their guns on the player
const ZakoSpawnEntry L257[] = {
    {0, &D519, XP, 131},
    {16, &D520, XP, 101},
    {32, &D519, XP, 131},
    {48, &D520, XP, 101},
    {64, &D519, XP, 131},
    {80, &D520, XP, 101},
    {96, &D519, XP, 131},
    {112, &D520, XP, 101},
    {128, &D519, XP, 131},
    {144, &D520, XP, 101},
    {160, &D519, XP, 131},
    {176, &D520, XP, 101},
    {192, &D519, XP, 131},
    {208, &D520, XP, 101},
    {224, &D519, XP, 131},
    {240, &D520, XP, 101},
    {256, &D519, XP, 131},
    {272, &D520, XP, 101},
    {288, &D519, XP, 131},
    {304, &D520, XP, 101},
    {320, &D519, XP, 131},
    {336, &D520, XP, 101},
    {352, &D519, XP, 131},
    {-1, nullptr, 0, 0},
};
// Normal stage 5 section 1: kind-9 heavies approach from deep in the field, lit orbs zoom past
const ZakoSpawnEntry L258[] = {
    {0, &D521, 0, 220},
    {56, &D522, -48, 240},
    {60, &D521, -150, 220},
    {70, &D522, 141, 240},
    {84, &D522, -197, 240},
    {98, &D522, 115, 240},
    {112, &D522, -130, 240},
    {120, &D521, 150, 220},
    {126, &D522, 112, 240},
    {140, &D522, -94, 240},
    {154, &D522, 90, 240},
    {168, &D522, -97, 240},
    {180, &D521, -80, 220},
    {182, &D522, 146, 240},
    {196, &D522, -92, 240},
    {210, &D522, 58, 240},
    {224, &D522, -139, 240},
    {238, &D522, 132, 240},
    {252, &D522, -168, 240},
    {266, &D522, 125, 240},
    {280, &D522, -133, 240},
    {-1, nullptr, 0, 0},
};
// Normal stage 5 section 1: kind-5 gunships hover and fire, then leave right; drones pass
const ZakoSpawnEntry L259[] = {
    {0, &D523, 120, TOP},
    {40, &D523, -120, TOP},
    {50, &D524, 62, TOP},
    {60, &D524, -35, TOP},
    {70, &D524, 182, TOP},
    {80, &D523, 40, TOP},
    {80, &D524, -219, TOP},
    {90, &D524, 185, TOP},
    {100, &D524, -129, TOP},
    {110, &D524, 129, TOP},
    {120, &D523, -40, TOP},
    {120, &D524, -97, TOP},
    {130, &D524, 72, TOP},
    {140, &D524, -34, TOP},
    {150, &D524, 166, TOP},
    {160, &D523, 180, TOP},
    {160, &D524, -116, TOP},
    {170, &D524, 36, TOP},
    {180, &D524, -131, TOP},
    {190, &D524, 93, TOP},
    {200, &D524, -211, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 5 section 1: kind-3 fighters rise from behind at both sides, pause and fall back
const ZakoSpawnEntry L260[] = {
    {0, &D525, -200, BOT},
    {20, &D525, 200, BOT},
    {40, &D525, -194, BOT},
    {60, &D525, 194, BOT},
    {80, &D525, -188, BOT},
    {100, &D525, 188, BOT},
    {120, &D525, -182, BOT},
    {140, &D525, 182, BOT},
    {160, &D525, -176, BOT},
    {180, &D525, 176, BOT},
    {200, &D525, -170, BOT},
    {220, &D525, 170, BOT},
    {240, &D525, -164, BOT},
    {260, &D525, 164, BOT},
    {280, &D525, -158, BOT},
    {300, &D525, 158, BOT},
    {320, &D525, -152, BOT},
    {340, &D525, 152, BOT},
    {360, &D525, -146, BOT},
    {380, &D525, 146, BOT},
    {400, &D525, -140, BOT},
    {-1, nullptr, 0, 0},
};
// Normal stage 5 section 1: kind-11 darts from random x aimed at the nearer player
const ZakoSpawnEntry L261[] = {
    {0, &D526, RX, TOP},
    {9, &D526, RX, TOP},
    {18, &D527, RX, TOP},
    {27, &D526, RX, TOP},
    {36, &D526, RX, TOP},
    {45, &D527, RX, TOP},
    {54, &D526, RX, TOP},
    {63, &D526, RX, TOP},
    {72, &D527, RX, TOP},
    {81, &D526, RX, TOP},
    {90, &D526, RX, TOP},
    {99, &D527, RX, TOP},
    {108, &D526, RX, TOP},
    {117, &D526, RX, TOP},
    {126, &D527, RX, TOP},
    {135, &D526, RX, TOP},
    {144, &D526, RX, TOP},
    {153, &D527, RX, TOP},
    {162, &D526, RX, TOP},
    {171, &D526, RX, TOP},
    {180, &D527, RX, TOP},
    {189, &D526, RX, TOP},
    {198, &D526, RX, TOP},
    {207, &D527, RX, TOP},
    {216, &D526, RX, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 5 section 1: kind-7 cruiser crawls down the left side sweeping a beam, kind-3 cover
const ZakoSpawnEntry L262[] = {
    {0, &D528, -120, TOP},
    {46, &D529, 120, TOP},
    {62, &D529, 160, TOP},
    {78, &D529, 80, TOP},
    {94, &D529, 120, TOP},
    {110, &D529, 160, TOP},
    {126, &D529, 80, TOP},
    {142, &D529, 120, TOP},
    {158, &D529, 160, TOP},
    {174, &D529, 80, TOP},
    {190, &D529, 120, TOP},
    {206, &D529, 160, TOP},
    {222, &D529, 80, TOP},
    {238, &D529, 120, TOP},
    {254, &D529, 160, TOP},
    {270, &D529, 80, TOP},
    {286, &D529, 120, TOP},
    {302, &D529, 160, TOP},
    {318, &D529, 80, TOP},
    {334, &D529, 120, TOP},
    {350, &D529, 160, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 5 section 1: kind-3 craft crossing from the right edge, turning their guns on the player
const ZakoSpawnEntry L263[] = {
    {0, &D530, XP, 136},
    {16, &D531, XP, 106},
    {32, &D532, XP, 136},
    {48, &D531, XP, 106},
    {64, &D530, XP, 136},
    {80, &D531, XP, 106},
    {96, &D530, XP, 136},
    {112, &D531, XP, 106},
    {128, &D530, XP, 136},
    {144, &D531, XP, 106},
    {160, &D532, XP, 136},
    {176, &D531, XP, 106},
    {192, &D530, XP, 136},
    {208, &D531, XP, 106},
    {224, &D530, XP, 136},
    {240, &D531, XP, 106},
    {256, &D530, XP, 136},
    {272, &D531, XP, 106},
    {288, &D532, XP, 136},
    {304, &D531, XP, 106},
    {320, &D530, XP, 136},
    {336, &D531, XP, 106},
    {-1, nullptr, 0, 0},
};
// Normal stage 5 section 1: unshootable kind-10 orbs drift through with kind-0 fighters
const ZakoSpawnEntry L264[] = {
    {0, &D533, -150, TOP},
    {20, &D534, 166, TOP},
    {40, &D534, -111, TOP},
    {60, &D533, 166, TOP},
    {80, &D534, -154, TOP},
    {100, &D534, 49, TOP},
    {120, &D533, -167, TOP},
    {140, &D534, 149, TOP},
    {160, &D534, -40, TOP},
    {180, &D533, 177, TOP},
    {200, &D534, -130, TOP},
    {220, &D534, 141, TOP},
    {240, &D533, -76, TOP},
    {260, &D534, 34, TOP},
    {280, &D534, -95, TOP},
    {300, &D533, 97, TOP},
    {320, &D534, -90, TOP},
    {340, &D534, 162, TOP},
    {360, &D533, -132, TOP},
    {380, &D534, 58, TOP},
    {400, &D534, -96, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 5 section 1: kind-4 turrets and kind-5 mine-layers stop, fire and withdraw
const ZakoSpawnEntry L265[] = {
    {0, &D535, -160, TOP},
    {24, &D536, 160, TOP},
    {48, &D535, -60, TOP},
    {72, &D536, 60, TOP},
    {96, &D535, -200, TOP},
    {120, &D536, 200, TOP},
    {144, &D535, 0, TOP},
    {168, &D536, -160, TOP},
    {192, &D535, 160, TOP},
    {216, &D536, -60, TOP},
    {240, &D535, 60, TOP},
    {264, &D536, -200, TOP},
    {288, &D535, 200, TOP},
    {312, &D536, 0, TOP},
    {336, &D535, -160, TOP},
    {360, &D536, 160, TOP},
    {384, &D535, -60, TOP},
    {408, &D536, 60, TOP},
    {432, &D535, -200, TOP},
    {456, &D536, 200, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 5 section 1: kind-5 craft down the sides that dash across when level with the player
const ZakoSpawnEntry L266[] = {
    {0, &D537, -210, TOP},
    {30, &D537, 210, TOP},
    {60, &D537, -210, TOP},
    {90, &D537, 210, TOP},
    {120, &D537, -210, TOP},
    {150, &D537, 210, TOP},
    {180, &D537, -210, TOP},
    {210, &D537, 210, TOP},
    {240, &D537, -210, TOP},
    {270, &D537, 210, TOP},
    {300, &D537, -210, TOP},
    {330, &D537, 210, TOP},
    {360, &D537, -210, TOP},
    {390, &D537, 210, TOP},
    {420, &D537, -210, TOP},
    {450, &D537, 210, TOP},
    {480, &D537, -210, TOP},
    {510, &D537, 210, TOP},
    {-1, nullptr, 0, 0},
};
// Normal stage 5 section 1: kind-3 fighters dropping in at random x and braking
const ZakoSpawnEntry L267[] = {
    {0, &D538, RX, TOP},
    {12, &D539, RX, TOP},
    {24, &D538, RX, TOP},
    {36, &D539, RX, TOP},
    {48, &D538, RX, TOP},
    {60, &D539, RX, TOP},
    {72, &D538, RX, TOP},
    {84, &D539, RX, TOP},
    {96, &D538, RX, TOP},
    {108, &D539, RX, TOP},
    {120, &D538, RX, TOP},
    {132, &D539, RX, TOP},
    {144, &D538, RX, TOP},
    {156, &D539, RX, TOP},
    {168, &D538, RX, TOP},
    {180, &D539, RX, TOP},
    {192, &D538, RX, TOP},
    {204, &D539, RX, TOP},
    {216, &D538, RX, TOP},
    {228, &D539, RX, TOP},
    {240, &D538, RX, TOP},
    {252, &D539, RX, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 1: kind-1 fighters dropping in at random x and braking
const ZakoSpawnEntry L268[] = {
    {0, &D540, RX, TOP},
    {12, &D541, RX, TOP},
    {24, &D540, RX, TOP},
    {36, &D541, RX, TOP},
    {48, &D540, RX, TOP},
    {60, &D541, RX, TOP},
    {72, &D540, RX, TOP},
    {84, &D541, RX, TOP},
    {96, &D540, RX, TOP},
    {108, &D541, RX, TOP},
    {120, &D540, RX, TOP},
    {132, &D541, RX, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 1: kind-4 craft down the sides that dash across when level with the player
const ZakoSpawnEntry L269[] = {
    {0, &D542, -210, TOP},
    {30, &D542, 210, TOP},
    {60, &D542, -210, TOP},
    {90, &D542, 210, TOP},
    {120, &D542, -210, TOP},
    {150, &D542, 210, TOP},
    {180, &D542, -210, TOP},
    {210, &D542, 210, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 1: column of kind-0 fighters from the top, left side, a braking and a diving one
const ZakoSpawnEntry L270[] = {
    {0, &D543, -144, TOP},
    {15, &D544, -105, TOP},
    {30, &D543, -154, TOP},
    {45, &D545, -115, TOP},
    {60, &D543, -164, TOP},
    {75, &D544, -125, TOP},
    {90, &D543, -174, TOP},
    {105, &D545, -135, TOP},
    {120, &D543, -144, TOP},
    {135, &D544, -105, TOP},
    {150, &D543, -154, TOP},
    {165, &D545, -115, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 1: kind-0 stream from the right edge curving down
const ZakoSpawnEntry L271[] = {
    {0, &D546, XP, 200},
    {10, &D547, XP, 188},
    {20, &D546, XP, 176},
    {30, &D546, XP, 200},
    {40, &D546, XP, 188},
    {50, &D547, XP, 176},
    {60, &D546, XP, 200},
    {70, &D546, XP, 188},
    {80, &D546, XP, 176},
    {90, &D547, XP, 200},
    {100, &D546, XP, 188},
    {110, &D546, XP, 176},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 1: twin columns of kind-3 and kind-2 weaving down
const ZakoSpawnEntry L272[] = {
    {0, &D548, -72, TOP},
    {12, &D549, 72, TOP},
    {24, &D548, -72, TOP},
    {36, &D549, 72, TOP},
    {48, &D548, -72, TOP},
    {60, &D549, 72, TOP},
    {72, &D548, -72, TOP},
    {84, &D549, 72, TOP},
    {96, &D548, -72, TOP},
    {108, &D549, 72, TOP},
    {120, &D548, -72, TOP},
    {132, &D549, 72, TOP},
    {144, &D548, -72, TOP},
    {156, &D549, 72, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 1: kind-1 craft crossing from the right edge, turning their guns on the player
const ZakoSpawnEntry L273[] = {
    {0, &D550, XP, 239},
    {16, &D551, XP, 209},
    {32, &D550, XP, 239},
    {48, &D551, XP, 209},
    {64, &D550, XP, 239},
    {80, &D551, XP, 209},
    {96, &D550, XP, 239},
    {112, &D551, XP, 209},
    {128, &D550, XP, 239},
    {144, &D551, XP, 209},
    {160, &D550, XP, 239},
    {176, &D551, XP, 209},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 1: kind-3 fighters across the top ease to a halt, pause and back out
const ZakoSpawnEntry L274[] = {
    {0, &D552, -210, TOP},
    {14, &D553, -164, TOP},
    {28, &D552, -117, TOP},
    {42, &D553, -70, TOP},
    {56, &D552, -24, TOP},
    {70, &D553, 23, TOP},
    {84, &D552, 70, TOP},
    {98, &D553, 116, TOP},
    {112, &D552, 163, TOP},
    {126, &D553, 210, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 1: kind-2 darts from random x aimed at the nearer player
const ZakoSpawnEntry L275[] = {
    {0, &D554, RX, TOP},
    {9, &D554, RX, TOP},
    {18, &D555, RX, TOP},
    {27, &D554, RX, TOP},
    {36, &D554, RX, TOP},
    {45, &D555, RX, TOP},
    {54, &D554, RX, TOP},
    {63, &D554, RX, TOP},
    {72, &D555, RX, TOP},
    {81, &D554, RX, TOP},
    {90, &D554, RX, TOP},
    {99, &D555, RX, TOP},
    {108, &D554, RX, TOP},
    {117, &D554, RX, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 1: kind-8 carrier halts and launches kind-2 escorts to both sides
const ZakoSpawnEntry L276[] = {
    {0, &D556, -25, TOP},
    {78, &D558, 0, 0},
    {96, &D557, 0, 0},
    {114, &D558, 0, 0},
    {132, &D557, 0, 0},
    {150, &D558, 0, 0},
    {168, &D557, 0, 0},
    {186, &D558, 0, 0},
    {204, &D557, 0, 0},
    {222, &D558, 0, 0},
    {240, &D557, 0, 0},
    {258, &D558, 0, 0},
    {276, &D557, 0, 0},
    {294, &D558, 0, 0},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 1: kind-2 stream from the right edge curving down
const ZakoSpawnEntry L277[] = {
    {0, &D559, XP, 191},
    {10, &D559, XP, 179},
    {20, &D559, XP, 167},
    {30, &D559, XP, 191},
    {40, &D559, XP, 179},
    {50, &D559, XP, 167},
    {60, &D559, XP, 191},
    {70, &D559, XP, 179},
    {80, &D559, XP, 167},
    {90, &D559, XP, 191},
    {100, &D559, XP, 179},
    {110, &D559, XP, 167},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 1: column of kind-0 fighters from the top, left side, a braking and a diving one
const ZakoSpawnEntry L278[] = {
    {0, &D560, -124, TOP},
    {15, &D561, -85, TOP},
    {30, &D560, -134, TOP},
    {45, &D562, -95, TOP},
    {60, &D560, -144, TOP},
    {75, &D561, -105, TOP},
    {90, &D560, -154, TOP},
    {105, &D562, -115, TOP},
    {120, &D560, -124, TOP},
    {135, &D561, -85, TOP},
    {150, &D560, -134, TOP},
    {165, &D562, -95, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 1: kind-5 gunships hover and fire, then leave right; drones pass
const ZakoSpawnEntry L279[] = {
    {0, &D563, 120, TOP},
    {20, &D564, -205, TOP},
    {30, &D564, 150, TOP},
    {40, &D563, -120, TOP},
    {40, &D564, -70, TOP},
    {50, &D564, 193, TOP},
    {60, &D564, -198, TOP},
    {70, &D564, 149, TOP},
    {80, &D564, -178, TOP},
    {90, &D564, 219, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 1: kind-0 darts from random x aimed at their target
const ZakoSpawnEntry L280[] = {
    {0, &D565, RX, TOP},
    {9, &D565, RX, TOP},
    {18, &D566, RX, TOP},
    {27, &D565, RX, TOP},
    {36, &D565, RX, TOP},
    {45, &D566, RX, TOP},
    {54, &D565, RX, TOP},
    {63, &D565, RX, TOP},
    {72, &D566, RX, TOP},
    {81, &D565, RX, TOP},
    {90, &D565, RX, TOP},
    {99, &D566, RX, TOP},
    {108, &D565, RX, TOP},
    {117, &D565, RX, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 1: kind-1 craft crossing from the right edge, turning their guns on the player
const ZakoSpawnEntry L281[] = {
    {0, &D567, XP, 228},
    {16, &D568, XP, 198},
    {32, &D569, XP, 228},
    {48, &D568, XP, 198},
    {64, &D567, XP, 228},
    {80, &D568, XP, 198},
    {96, &D567, XP, 228},
    {112, &D568, XP, 198},
    {128, &D567, XP, 228},
    {144, &D568, XP, 198},
    {160, &D569, XP, 228},
    {176, &D568, XP, 198},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 1: kind-8 carrier halts and launches kind-2 escorts to both sides
const ZakoSpawnEntry L282[] = {
    {0, &D570, -3, TOP},
    {80, &D572, 0, 0},
    {100, &D571, 0, 0},
    {120, &D572, 0, 0},
    {140, &D571, 0, 0},
    {160, &D572, 0, 0},
    {180, &D571, 0, 0},
    {200, &D572, 0, 0},
    {220, &D571, 0, 0},
    {240, &D572, 0, 0},
    {260, &D571, 0, 0},
    {280, &D572, 0, 0},
    {300, &D571, 0, 0},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 1: kind-1 fighters dropping in at random x and braking
const ZakoSpawnEntry L283[] = {
    {0, &D573, RX, TOP},
    {12, &D574, RX, TOP},
    {24, &D573, RX, TOP},
    {36, &D574, RX, TOP},
    {48, &D573, RX, TOP},
    {60, &D574, RX, TOP},
    {72, &D573, RX, TOP},
    {84, &D574, RX, TOP},
    {96, &D573, RX, TOP},
    {108, &D574, RX, TOP},
    {120, &D573, RX, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 1: column of kind-2 fighters from the top, right side, a braking and a diving one
const ZakoSpawnEntry L284[] = {
    {0, &D575, 117, TOP},
    {15, &D576, 78, TOP},
    {30, &D575, 127, TOP},
    {45, &D577, 88, TOP},
    {60, &D575, 137, TOP},
    {75, &D576, 98, TOP},
    {90, &D575, 147, TOP},
    {105, &D577, 108, TOP},
    {120, &D575, 117, TOP},
    {135, &D576, 78, TOP},
    {150, &D575, 127, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 1: kind-5 craft down the sides that dash across when level with the player
const ZakoSpawnEntry L285[] = {
    {0, &D578, -210, TOP},
    {30, &D578, 210, TOP},
    {60, &D578, -210, TOP},
    {90, &D578, 210, TOP},
    {120, &D578, -210, TOP},
    {150, &D578, 210, TOP},
    {180, &D578, -210, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 1: kind-1 fighters across the top ease to a halt, pause and back out
const ZakoSpawnEntry L286[] = {
    {0, &D579, -210, TOP},
    {14, &D580, -158, TOP},
    {28, &D579, -105, TOP},
    {42, &D580, -53, TOP},
    {56, &D579, 0, TOP},
    {70, &D580, 52, TOP},
    {84, &D579, 105, TOP},
    {98, &D580, 157, TOP},
    {112, &D579, 210, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 1: twin columns of kind-3 and kind-2 weaving down
const ZakoSpawnEntry L287[] = {
    {0, &D581, -77, TOP},
    {12, &D582, 77, TOP},
    {24, &D581, -77, TOP},
    {36, &D582, 77, TOP},
    {48, &D581, -77, TOP},
    {60, &D582, 77, TOP},
    {72, &D581, -77, TOP},
    {84, &D582, 77, TOP},
    {96, &D581, -77, TOP},
    {108, &D582, 77, TOP},
    {120, &D581, -77, TOP},
    {132, &D582, 77, TOP},
    {144, &D581, -77, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 2: kind-3 craft down the sides that dash across when level with the player
const ZakoSpawnEntry L288[] = {
    {0, &D583, -210, TOP},
    {30, &D583, 210, TOP},
    {60, &D583, -210, TOP},
    {90, &D583, 210, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 2: column of kind-0 fighters from the top, left side, a braking and a diving one
const ZakoSpawnEntry L289[] = {
    {0, &D584, -113, TOP},
    {15, &D585, -74, TOP},
    {30, &D584, -123, TOP},
    {45, &D586, -84, TOP},
    {60, &D584, -133, TOP},
    {75, &D585, -94, TOP},
    {90, &D584, -143, TOP},
    {105, &D586, -104, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 2: kind-1 fighters across the top ease to a halt, pause and back out
const ZakoSpawnEntry L290[] = {
    {0, &D587, -210, TOP},
    {14, &D588, -126, TOP},
    {28, &D589, -42, TOP},
    {42, &D588, 42, TOP},
    {56, &D587, 126, TOP},
    {70, &D588, 210, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 2: twin columns of kind-3 and kind-2 weaving down
const ZakoSpawnEntry L291[] = {
    {0, &D590, -64, TOP},
    {12, &D591, 64, TOP},
    {24, &D590, -64, TOP},
    {36, &D591, 64, TOP},
    {48, &D590, -64, TOP},
    {60, &D591, 64, TOP},
    {72, &D590, -64, TOP},
    {84, &D591, 64, TOP},
    {96, &D590, -64, TOP},
    {108, &D591, 64, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 2: kind-8 carrier halts and launches kind-2 escorts to both sides
const ZakoSpawnEntry L292[] = {
    {0, &D592, 105, TOP},
    {86, &D594, 0, 0},
    {112, &D593, 0, 0},
    {138, &D594, 0, 0},
    {164, &D593, 0, 0},
    {190, &D594, 0, 0},
    {216, &D593, 0, 0},
    {242, &D594, 0, 0},
    {268, &D593, 0, 0},
    {294, &D594, 0, 0},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 2: kind-4 gunships hover and fire, then leave left; drones pass
const ZakoSpawnEntry L293[] = {
    {0, &D595, -120, TOP},
    {10, &D596, 192, TOP},
    {20, &D596, -156, TOP},
    {30, &D596, 105, TOP},
    {40, &D596, -93, TOP},
    {50, &D596, 65, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 2: kind-1 fighters across the top ease to a halt, pause and back out
const ZakoSpawnEntry L294[] = {
    {0, &D597, -210, TOP},
    {14, &D598, -126, TOP},
    {28, &D597, -42, TOP},
    {42, &D598, 42, TOP},
    {56, &D597, 126, TOP},
    {70, &D598, 210, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 2: kind-3 stream from the left edge curving down
const ZakoSpawnEntry L295[] = {
    {0, &D599, XM, 189},
    {10, &D599, XM, 177},
    {20, &D599, XM, 165},
    {30, &D599, XM, 189},
    {40, &D599, XM, 177},
    {50, &D599, XM, 165},
    {60, &D599, XM, 189},
    {70, &D599, XM, 177},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 2: kind-1 craft crossing from the right edge, turning their guns on the player
const ZakoSpawnEntry L296[] = {
    {0, &D600, XP, 149},
    {16, &D601, XP, 119},
    {32, &D600, XP, 149},
    {48, &D601, XP, 119},
    {64, &D600, XP, 149},
    {80, &D601, XP, 119},
    {96, &D600, XP, 149},
    {112, &D601, XP, 119},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 2: kind-4 gunships hover and fire, then leave left; drones pass
const ZakoSpawnEntry L297[] = {
    {0, &D602, -120, TOP},
    {10, &D603, 62, TOP},
    {20, &D603, -41, TOP},
    {30, &D603, 41, TOP},
    {40, &D603, -76, TOP},
    {50, &D603, 65, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 2: kind-3 fighters dropping in at random x and braking
const ZakoSpawnEntry L298[] = {
    {0, &D604, RX, TOP},
    {12, &D605, RX, TOP},
    {24, &D604, RX, TOP},
    {36, &D605, RX, TOP},
    {48, &D604, RX, TOP},
    {60, &D605, RX, TOP},
    {72, &D604, RX, TOP},
    {84, &D605, RX, TOP},
    {96, &D604, RX, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 2: kind-0 darts from random x aimed at their target
const ZakoSpawnEntry L299[] = {
    {0, &D606, RX, TOP},
    {9, &D608, RX, TOP},
    {18, &D607, RX, TOP},
    {27, &D606, RX, TOP},
    {36, &D606, RX, TOP},
    {45, &D607, RX, TOP},
    {54, &D606, RX, TOP},
    {63, &D608, RX, TOP},
    {72, &D607, RX, TOP},
    {81, &D606, RX, TOP},
    {90, &D606, RX, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 2: kind-4 craft down the sides that dash across when level with the player
const ZakoSpawnEntry L300[] = {
    {0, &D609, -210, TOP},
    {30, &D609, 210, TOP},
    {60, &D609, -210, TOP},
    {90, &D609, 210, TOP},
    {120, &D609, -210, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 2: column of kind-0 fighters from the top, left side, a braking and a diving one
const ZakoSpawnEntry L301[] = {
    {0, &D610, -154, TOP},
    {15, &D611, -115, TOP},
    {30, &D610, -164, TOP},
    {45, &D612, -125, TOP},
    {60, &D610, -174, TOP},
    {75, &D611, -135, TOP},
    {90, &D610, -184, TOP},
    {105, &D612, -145, TOP},
    {120, &D610, -154, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 2: kind-8 carrier halts and launches kind-2 escorts to both sides
const ZakoSpawnEntry L302[] = {
    {0, &D613, 27, TOP},
    {84, &D615, 0, 0},
    {108, &D614, 0, 0},
    {132, &D615, 0, 0},
    {156, &D614, 0, 0},
    {180, &D615, 0, 0},
    {204, &D614, 0, 0},
    {228, &D615, 0, 0},
    {252, &D614, 0, 0},
    {276, &D615, 0, 0},
    {300, &D614, 0, 0},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 2: kind-3 stream from the left edge curving down
const ZakoSpawnEntry L303[] = {
    {0, &D616, XM, 229},
    {10, &D616, XM, 217},
    {20, &D616, XM, 205},
    {30, &D616, XM, 229},
    {40, &D616, XM, 217},
    {50, &D616, XM, 205},
    {60, &D616, XM, 229},
    {70, &D616, XM, 217},
    {80, &D616, XM, 205},
    {-1, nullptr, 0, 0},
};
// EASY stage 1 section 2: twin columns of kind-0 and kind-2 weaving down
const ZakoSpawnEntry L304[] = {
    {0, &D617, 123, TOP},
    {12, &D618, -123, TOP},
    {24, &D617, 123, TOP},
    {36, &D618, -123, TOP},
    {48, &D617, 123, TOP},
    {60, &D618, -123, TOP},
    {72, &D617, 123, TOP},
    {84, &D618, -123, TOP},
    {96, &D617, 123, TOP},
    {108, &D618, -123, TOP},
    {120, &D617, 123, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 1: kind-2 hunters follow the player slowly
const ZakoSpawnEntry L305[] = {
    {0, &D619, -116, TOP},
    {24, &D619, 146, TOP},
    {48, &D619, -138, TOP},
    {72, &D619, 66, TOP},
    {96, &D619, -58, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 1: kind-10 orbs grow out of the distance and dive
const ZakoSpawnEntry L306[] = {
    {0, &D620, -39, 200},
    {18, &D621, 25, 220},
    {36, &D620, -126, 240},
    {54, &D621, 175, 200},
    {72, &D620, -102, 220},
    {90, &D621, 142, 240},
    {108, &D620, -128, 200},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 1: kind-4 gunships hover and fire, then leave left; drones pass
const ZakoSpawnEntry L307[] = {
    {0, &D622, -120, TOP},
    {10, &D623, 160, TOP},
    {20, &D623, -51, TOP},
    {30, &D623, 158, TOP},
    {40, &D623, -113, TOP},
    {50, &D623, 117, TOP},
    {60, &D623, -124, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 1: kind-5 fighters rise from behind at both sides, pause and fall back
const ZakoSpawnEntry L308[] = {
    {0, &D624, -200, BOT},
    {20, &D625, 200, BOT},
    {40, &D624, -194, BOT},
    {60, &D624, 194, BOT},
    {80, &D624, -188, BOT},
    {100, &D625, 188, BOT},
    {120, &D624, -182, BOT},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 1: kind-5 turrets and kind-3 mine-layers stop, fire and withdraw
const ZakoSpawnEntry L309[] = {
    {0, &D626, -160, TOP},
    {24, &D627, 160, TOP},
    {48, &D626, -60, TOP},
    {72, &D627, 60, TOP},
    {96, &D626, -200, TOP},
    {120, &D627, 200, TOP},
    {144, &D626, 0, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 1: kind-11 orbs grow out of the distance and dive
const ZakoSpawnEntry L310[] = {
    {0, &D628, -151, 200},
    {18, &D629, 105, 220},
    {36, &D628, -189, 240},
    {54, &D629, 152, 200},
    {72, &D628, -105, 220},
    {90, &D629, 192, 240},
    {108, &D628, -22, 200},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 1: twin columns of kind-0 and kind-2 weaving down
const ZakoSpawnEntry L311[] = {
    {0, &D630, 93, TOP},
    {12, &D631, -93, TOP},
    {24, &D630, 93, TOP},
    {36, &D631, -93, TOP},
    {48, &D630, 93, TOP},
    {60, &D631, -93, TOP},
    {72, &D630, 93, TOP},
    {84, &D631, -93, TOP},
    {96, &D630, 93, TOP},
    {108, &D631, -93, TOP},
    {120, &D630, 93, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 1: kind-3 fighters dropping in at random x and braking
const ZakoSpawnEntry L312[] = {
    {0, &D632, RX, TOP},
    {12, &D633, RX, TOP},
    {24, &D632, RX, TOP},
    {36, &D633, RX, TOP},
    {48, &D632, RX, TOP},
    {60, &D633, RX, TOP},
    {72, &D632, RX, TOP},
    {84, &D633, RX, TOP},
    {96, &D632, RX, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 1: kind-4 turrets and kind-5 mine-layers stop, fire and withdraw
const ZakoSpawnEntry L313[] = {
    {0, &D634, -160, TOP},
    {24, &D635, 160, TOP},
    {48, &D634, -60, TOP},
    {72, &D635, 60, TOP},
    {96, &D634, -200, TOP},
    {120, &D635, 200, TOP},
    {144, &D634, 0, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 1: kind-11 darts from random x aimed at their target
const ZakoSpawnEntry L314[] = {
    {0, &D636, RX, TOP},
    {9, &D636, RX, TOP},
    {18, &D637, RX, TOP},
    {27, &D636, RX, TOP},
    {36, &D636, RX, TOP},
    {45, &D637, RX, TOP},
    {54, &D636, RX, TOP},
    {63, &D636, RX, TOP},
    {72, &D637, RX, TOP},
    {81, &D636, RX, TOP},
    {90, &D636, RX, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 1: kind-1 fighters across the top ease to a halt, pause and back out
const ZakoSpawnEntry L315[] = {
    {0, &D638, -210, TOP},
    {14, &D639, -140, TOP},
    {28, &D638, -70, TOP},
    {42, &D639, 0, TOP},
    {56, &D638, 70, TOP},
    {70, &D639, 140, TOP},
    {84, &D638, 210, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 1: kind-3 stream from the left edge curving down
const ZakoSpawnEntry L316[] = {
    {0, &D640, XM, 235},
    {10, &D640, XM, 223},
    {20, &D640, XM, 211},
    {30, &D640, XM, 235},
    {40, &D640, XM, 223},
    {50, &D640, XM, 211},
    {60, &D640, XM, 235},
    {70, &D640, XM, 223},
    {80, &D640, XM, 211},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 1: kind-6 gunships hover and fire, then leave right; drones pass
const ZakoSpawnEntry L317[] = {
    {0, &D641, 120, TOP},
    {10, &D642, 174, TOP},
    {20, &D643, -139, TOP},
    {30, &D642, 48, TOP},
    {40, &D642, -219, TOP},
    {50, &D642, 210, TOP},
    {60, &D643, -197, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 1: column of kind-0 fighters from the top, left side, a braking and a diving one
const ZakoSpawnEntry L318[] = {
    {0, &D644, -135, TOP},
    {15, &D645, -96, TOP},
    {30, &D644, -145, TOP},
    {45, &D646, -106, TOP},
    {60, &D644, -155, TOP},
    {75, &D645, -116, TOP},
    {90, &D644, -165, TOP},
    {105, &D646, -126, TOP},
    {120, &D644, -135, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 1: kind-3 craft crossing from the right edge, turning their guns on the player
const ZakoSpawnEntry L319[] = {
    {0, &D647, XP, 220},
    {16, &D648, XP, 190},
    {32, &D647, XP, 220},
    {48, &D648, XP, 190},
    {64, &D647, XP, 220},
    {80, &D648, XP, 190},
    {96, &D647, XP, 220},
    {112, &D648, XP, 190},
    {128, &D647, XP, 220},
    {144, &D648, XP, 190},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 1: kind-0 darts from random x aimed at their target
const ZakoSpawnEntry L320[] = {
    {0, &D649, RX, TOP},
    {9, &D649, RX, TOP},
    {18, &D650, RX, TOP},
    {27, &D649, RX, TOP},
    {36, &D649, RX, TOP},
    {45, &D650, RX, TOP},
    {54, &D649, RX, TOP},
    {63, &D649, RX, TOP},
    {72, &D650, RX, TOP},
    {81, &D649, RX, TOP},
    {90, &D649, RX, TOP},
    {99, &D650, RX, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 1: kind-11 fighters dropping in at random x and braking
const ZakoSpawnEntry L321[] = {
    {0, &D651, RX, TOP},
    {12, &D652, RX, TOP},
    {24, &D651, RX, TOP},
    {36, &D652, RX, TOP},
    {48, &D651, RX, TOP},
    {60, &D652, RX, TOP},
    {72, &D651, RX, TOP},
    {84, &D652, RX, TOP},
    {96, &D651, RX, TOP},
    {108, &D652, RX, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 1: kind-3 craft crossing from the right edge, turning their guns on the player
const ZakoSpawnEntry L322[] = {
    {0, &D653, XP, 120},
    {16, &D654, XP, 90},
    {32, &D653, XP, 120},
    {48, &D654, XP, 90},
    {64, &D653, XP, 120},
    {80, &D654, XP, 90},
    {96, &D653, XP, 120},
    {112, &D654, XP, 90},
    {128, &D653, XP, 120},
    {144, &D654, XP, 90},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 1: column of kind-1 fighters from the top, left side, a braking and a diving one
const ZakoSpawnEntry L323[] = {
    {0, &D655, -156, TOP},
    {15, &D656, -117, TOP},
    {30, &D655, -166, TOP},
    {45, &D657, -127, TOP},
    {60, &D655, -176, TOP},
    {75, &D656, -137, TOP},
    {90, &D655, -186, TOP},
    {105, &D657, -147, TOP},
    {120, &D655, -156, TOP},
    {135, &D656, -117, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 1: twin columns of kind-1 and kind-2 weaving down
const ZakoSpawnEntry L324[] = {
    {0, &D658, -123, TOP},
    {12, &D659, 123, TOP},
    {24, &D658, -123, TOP},
    {36, &D659, 123, TOP},
    {48, &D658, -123, TOP},
    {60, &D659, 123, TOP},
    {72, &D658, -123, TOP},
    {84, &D659, 123, TOP},
    {96, &D658, -123, TOP},
    {108, &D659, 123, TOP},
    {120, &D658, -123, TOP},
    {132, &D659, 123, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 2: kind-0 hunters follow the player slowly
const ZakoSpawnEntry L325[] = {
    {0, &D660, -199, TOP},
    {24, &D661, 81, TOP},
    {48, &D660, -157, TOP},
    {72, &D660, 167, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 2: kind-10 orbs grow out of the distance and dive
const ZakoSpawnEntry L326[] = {
    {0, &D662, -50, 200},
    {18, &D663, 175, 220},
    {36, &D662, -190, 240},
    {54, &D663, 46, 200},
    {72, &D662, -165, 220},
    {90, &D663, 30, 240},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 2: kind-5 heavies approach from deep in the field, lit orbs zoom past
const ZakoSpawnEntry L327[] = {
    {0, &D664, 0, 220},
    {14, &D665, 187, 240},
    {28, &D665, -175, 240},
    {42, &D665, 48, 240},
    {56, &D665, -199, 240},
    {70, &D665, 99, 240},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 2: kind-5 fighters across the top ease to a halt, pause and back out
const ZakoSpawnEntry L328[] = {
    {0, &D666, -210, TOP},
    {14, &D667, -126, TOP},
    {28, &D666, -42, TOP},
    {42, &D667, 42, TOP},
    {56, &D666, 126, TOP},
    {70, &D667, 210, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 2: kind-6 turrets and kind-5 mine-layers stop, fire and withdraw
const ZakoSpawnEntry L329[] = {
    {0, &D668, -160, TOP},
    {24, &D669, 160, TOP},
    {48, &D668, -60, TOP},
    {72, &D669, 60, TOP},
    {96, &D668, -200, TOP},
    {120, &D669, 200, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 2: kind-5 gunships hover and fire, then leave right; drones pass
const ZakoSpawnEntry L330[] = {
    {0, &D670, 120, TOP},
    {10, &D671, 77, TOP},
    {20, &D671, -83, TOP},
    {30, &D671, 127, TOP},
    {40, &D671, -44, TOP},
    {50, &D671, 188, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 2: kind-6 gunships hover and fire, then leave right; drones pass
const ZakoSpawnEntry L331[] = {
    {0, &D672, 120, TOP},
    {10, &D673, 39, TOP},
    {20, &D673, -32, TOP},
    {30, &D673, 58, TOP},
    {40, &D673, -153, TOP},
    {50, &D673, 33, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 2: twin columns of kind-1 and kind-2 weaving down
const ZakoSpawnEntry L332[] = {
    {0, &D674, -61, TOP},
    {12, &D675, 61, TOP},
    {24, &D674, -61, TOP},
    {36, &D675, 61, TOP},
    {48, &D674, -61, TOP},
    {60, &D675, 61, TOP},
    {72, &D674, -61, TOP},
    {84, &D675, 61, TOP},
    {96, &D674, -61, TOP},
    {108, &D675, 61, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 2: kind-1 fighters across the top ease to a halt, pause and back out
const ZakoSpawnEntry L333[] = {
    {0, &D676, -210, TOP},
    {14, &D677, -126, TOP},
    {28, &D678, -42, TOP},
    {42, &D677, 42, TOP},
    {56, &D676, 126, TOP},
    {70, &D677, 210, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 2: kind-3 stream from the left edge curving down
const ZakoSpawnEntry L334[] = {
    {0, &D679, XM, 173},
    {10, &D679, XM, 161},
    {20, &D679, XM, 149},
    {30, &D679, XM, 173},
    {40, &D679, XM, 161},
    {50, &D679, XM, 149},
    {60, &D679, XM, 173},
    {70, &D679, XM, 161},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 2: kind-10 orbs grow out of the distance and dive
const ZakoSpawnEntry L335[] = {
    {0, &D680, -99, 200},
    {18, &D681, 101, 220},
    {36, &D680, -54, 240},
    {54, &D681, 154, 200},
    {72, &D680, -56, 220},
    {90, &D681, 173, 240},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 2: kind-6 craft crossing from the left edge, turning their guns on the player
const ZakoSpawnEntry L336[] = {
    {0, &D682, XM, 227},
    {16, &D683, XM, 197},
    {32, &D682, XM, 227},
    {48, &D683, XM, 197},
    {64, &D682, XM, 227},
    {80, &D683, XM, 197},
    {96, &D682, XM, 227},
    {112, &D683, XM, 197},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 2: kind-11 hunters follow the player slowly
const ZakoSpawnEntry L337[] = {
    {0, &D684, -110, TOP},
    {24, &D684, 147, TOP},
    {48, &D684, -58, TOP},
    {72, &D684, 188, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 2: kind-1 fighters dropping in at random x and braking
const ZakoSpawnEntry L338[] = {
    {0, &D685, RX, TOP},
    {12, &D686, RX, TOP},
    {24, &D685, RX, TOP},
    {36, &D686, RX, TOP},
    {48, &D685, RX, TOP},
    {60, &D686, RX, TOP},
    {72, &D685, RX, TOP},
    {84, &D686, RX, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 2: kind-11 darts from random x aimed at the nearer player
const ZakoSpawnEntry L339[] = {
    {0, &D687, RX, TOP},
    {9, &D687, RX, TOP},
    {18, &D688, RX, TOP},
    {27, &D687, RX, TOP},
    {36, &D687, RX, TOP},
    {45, &D688, RX, TOP},
    {54, &D687, RX, TOP},
    {63, &D687, RX, TOP},
    {72, &D688, RX, TOP},
    {81, &D687, RX, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 2: kind-9 heavies approach from deep in the field, lit orbs zoom past
const ZakoSpawnEntry L340[] = {
    {0, &D689, 0, 220},
    {14, &D690, 148, 240},
    {28, &D690, -155, 240},
    {42, &D690, 174, 240},
    {56, &D690, -111, 240},
    {70, &D690, 47, 240},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 2: kind-6 turrets and kind-5 mine-layers stop, fire and withdraw
const ZakoSpawnEntry L341[] = {
    {0, &D691, -160, TOP},
    {24, &D692, 160, TOP},
    {48, &D691, -60, TOP},
    {72, &D692, 60, TOP},
    {96, &D691, -200, TOP},
    {120, &D692, 200, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 2: column of kind-1 fighters from the top, left side, a braking and a diving one
const ZakoSpawnEntry L342[] = {
    {0, &D693, -176, TOP},
    {15, &D694, -137, TOP},
    {30, &D696, -186, TOP},
    {45, &D695, -147, TOP},
    {60, &D693, -196, TOP},
    {75, &D694, -157, TOP},
    {90, &D693, -206, TOP},
    {105, &D695, -167, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 2: kind-4 heavies approach from deep in the field, lit orbs zoom past
const ZakoSpawnEntry L343[] = {
    {0, &D697, 0, 220},
    {14, &D698, 54, 240},
    {28, &D698, -111, 240},
    {42, &D698, 154, 240},
    {56, &D698, -63, 240},
    {70, &D698, 182, 240},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 2: column of kind-0 fighters from the top, left side, a braking and a diving one
const ZakoSpawnEntry L344[] = {
    {0, &D699, -152, TOP},
    {15, &D700, -113, TOP},
    {30, &D699, -162, TOP},
    {45, &D701, -123, TOP},
    {60, &D699, -172, TOP},
    {75, &D700, -133, TOP},
    {90, &D699, -182, TOP},
    {105, &D701, -143, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 2: kind-1 fighters across the top ease to a halt, pause and back out
const ZakoSpawnEntry L345[] = {
    {0, &D702, -210, TOP},
    {14, &D703, -140, TOP},
    {28, &D702, -70, TOP},
    {42, &D703, 0, TOP},
    {56, &D702, 70, TOP},
    {70, &D703, 140, TOP},
    {84, &D702, 210, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 2: kind-1 fighters dropping in at random x and braking
const ZakoSpawnEntry L346[] = {
    {0, &D704, RX, TOP},
    {12, &D705, RX, TOP},
    {24, &D704, RX, TOP},
    {36, &D705, RX, TOP},
    {48, &D704, RX, TOP},
    {60, &D705, RX, TOP},
    {72, &D704, RX, TOP},
    {84, &D705, RX, TOP},
    {96, &D704, RX, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 2: kind-6 gunships hover and fire, then leave right; drones pass
const ZakoSpawnEntry L347[] = {
    {0, &D706, 120, TOP},
    {10, &D707, 161, TOP},
    {20, &D707, -31, TOP},
    {30, &D707, 169, TOP},
    {40, &D707, -59, TOP},
    {50, &D707, 134, TOP},
    {60, &D707, -183, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 2: kind-11 darts from random x aimed at their target
const ZakoSpawnEntry L348[] = {
    {0, &D708, RX, TOP},
    {9, &D708, RX, TOP},
    {18, &D709, RX, TOP},
    {27, &D708, RX, TOP},
    {36, &D708, RX, TOP},
    {45, &D709, RX, TOP},
    {54, &D708, RX, TOP},
    {63, &D708, RX, TOP},
    {72, &D709, RX, TOP},
    {81, &D708, RX, TOP},
    {90, &D708, RX, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 2: kind-0 stream from the right edge curving down
const ZakoSpawnEntry L349[] = {
    {0, &D710, XP, 203},
    {10, &D710, XP, 191},
    {20, &D710, XP, 179},
    {30, &D710, XP, 203},
    {40, &D710, XP, 191},
    {50, &D710, XP, 179},
    {60, &D710, XP, 203},
    {70, &D710, XP, 191},
    {80, &D710, XP, 179},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 2: kind-5 craft crossing from the left edge, turning their guns on the player
const ZakoSpawnEntry L350[] = {
    {0, &D711, XM, 157},
    {16, &D712, XM, 127},
    {32, &D713, XM, 157},
    {48, &D712, XM, 127},
    {64, &D711, XM, 157},
    {80, &D712, XM, 127},
    {96, &D711, XM, 157},
    {112, &D712, XM, 127},
    {128, &D711, XM, 157},
    {-1, nullptr, 0, 0},
};
// EASY stage 2 section 2: kind-4 turrets and kind-5 mine-layers stop, fire and withdraw
const ZakoSpawnEntry L351[] = {
    {0, &D714, -160, TOP},
    {24, &D715, 160, TOP},
    {48, &D714, -60, TOP},
    {72, &D715, 60, TOP},
    {96, &D714, -200, TOP},
    {120, &D715, 200, TOP},
    {144, &D714, 0, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: kind-10 orbs grow out of the distance and dive
const ZakoSpawnEntry L352[] = {
    {0, &D716, -190, 200},
    {18, &D717, 62, 220},
    {36, &D716, -93, 240},
    {54, &D717, 68, 200},
    {72, &D716, -132, 220},
    {90, &D717, 71, 240},
    {108, &D716, -62, 200},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: unshootable kind-10 orbs drift through with kind-0 fighters
const ZakoSpawnEntry L353[] = {
    {0, &D718, -107, TOP},
    {20, &D719, 104, TOP},
    {40, &D719, -110, TOP},
    {60, &D718, 68, TOP},
    {80, &D719, -151, TOP},
    {100, &D719, 163, TOP},
    {120, &D718, -160, TOP},
    {140, &D719, 122, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: kind-5 fighters rise from behind at both sides, pause and fall back
const ZakoSpawnEntry L354[] = {
    {0, &D720, -200, BOT},
    {20, &D720, 200, BOT},
    {40, &D720, -194, BOT},
    {60, &D720, 194, BOT},
    {80, &D720, -188, BOT},
    {100, &D720, 188, BOT},
    {120, &D720, -182, BOT},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: kind-6 turrets and kind-5 mine-layers stop, fire and withdraw
const ZakoSpawnEntry L355[] = {
    {0, &D721, -160, TOP},
    {24, &D722, 160, TOP},
    {48, &D721, -60, TOP},
    {72, &D722, 60, TOP},
    {96, &D721, -200, TOP},
    {120, &D722, 200, TOP},
    {144, &D721, 0, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: kind-8 carrier halts and launches kind-2 escorts to both sides
const ZakoSpawnEntry L356[] = {
    {0, &D723, 105, TOP},
    {84, &D725, 0, 0},
    {108, &D724, 0, 0},
    {132, &D725, 0, 0},
    {156, &D724, 0, 0},
    {180, &D725, 0, 0},
    {204, &D724, 0, 0},
    {228, &D725, 0, 0},
    {252, &D724, 0, 0},
    {276, &D725, 0, 0},
    {300, &D724, 0, 0},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: kind-7 cruiser crawls down the left side sweeping a beam, kind-3 cover
const ZakoSpawnEntry L357[] = {
    {0, &D726, -120, TOP},
    {46, &D727, 120, TOP},
    {62, &D727, 160, TOP},
    {78, &D727, 80, TOP},
    {94, &D727, 120, TOP},
    {110, &D727, 160, TOP},
    {126, &D727, 80, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: kind-4 craft down the sides that dash across when level with the player
const ZakoSpawnEntry L358[] = {
    {0, &D728, -210, TOP},
    {30, &D728, 210, TOP},
    {60, &D728, -210, TOP},
    {90, &D728, 210, TOP},
    {120, &D728, -210, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: kind-10 orbs grow out of the distance and dive
const ZakoSpawnEntry L359[] = {
    {0, &D729, -188, 200},
    {18, &D730, 127, 220},
    {36, &D731, -170, 240},
    {54, &D730, 125, 200},
    {72, &D729, -129, 220},
    {90, &D730, 136, 240},
    {108, &D729, -118, 200},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: kind-1 fighters dropping in at random x and braking
const ZakoSpawnEntry L360[] = {
    {0, &D732, RX, TOP},
    {12, &D733, RX, TOP},
    {24, &D732, RX, TOP},
    {36, &D733, RX, TOP},
    {48, &D732, RX, TOP},
    {60, &D733, RX, TOP},
    {72, &D732, RX, TOP},
    {84, &D733, RX, TOP},
    {96, &D732, RX, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: kind-1 craft crossing from the right edge, turning their guns on the player
const ZakoSpawnEntry L361[] = {
    {0, &D734, XP, 201},
    {16, &D735, XP, 171},
    {32, &D734, XP, 201},
    {48, &D735, XP, 171},
    {64, &D734, XP, 201},
    {80, &D735, XP, 171},
    {96, &D734, XP, 201},
    {112, &D735, XP, 171},
    {128, &D734, XP, 201},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: kind-8 carrier halts and launches kind-2 escorts to both sides
const ZakoSpawnEntry L362[] = {
    {0, &D736, -98, TOP},
    {84, &D738, 0, 0},
    {108, &D737, 0, 0},
    {132, &D738, 0, 0},
    {156, &D737, 0, 0},
    {180, &D738, 0, 0},
    {204, &D737, 0, 0},
    {228, &D738, 0, 0},
    {252, &D737, 0, 0},
    {276, &D738, 0, 0},
    {300, &D737, 0, 0},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: kind-7 cruiser crawls down the right side sweeping a beam, kind-3 cover
const ZakoSpawnEntry L363[] = {
    {0, &D739, 120, TOP},
    {46, &D740, -120, TOP},
    {62, &D740, -80, TOP},
    {78, &D740, -160, TOP},
    {94, &D740, -120, TOP},
    {110, &D740, -80, TOP},
    {126, &D740, -160, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: unshootable kind-10 orbs drift through with kind-0 fighters
const ZakoSpawnEntry L364[] = {
    {0, &D741, -33, TOP},
    {20, &D742, 40, TOP},
    {40, &D742, -166, TOP},
    {60, &D741, 52, TOP},
    {80, &D742, -175, TOP},
    {100, &D742, 64, TOP},
    {120, &D741, -42, TOP},
    {140, &D742, 74, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: kind-5 fighters across the top ease to a halt, pause and back out
const ZakoSpawnEntry L365[] = {
    {0, &D743, -210, TOP},
    {14, &D744, -140, TOP},
    {28, &D743, -70, TOP},
    {42, &D744, 0, TOP},
    {56, &D743, 70, TOP},
    {70, &D744, 140, TOP},
    {84, &D743, 210, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: kind-5 craft down the sides that dash across when level with the player
const ZakoSpawnEntry L366[] = {
    {0, &D745, -210, TOP},
    {30, &D745, 210, TOP},
    {60, &D745, -210, TOP},
    {90, &D745, 210, TOP},
    {120, &D745, -210, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: kind-6 turrets and kind-5 mine-layers stop, fire and withdraw
const ZakoSpawnEntry L367[] = {
    {0, &D746, -160, TOP},
    {24, &D747, 160, TOP},
    {48, &D746, -60, TOP},
    {72, &D747, 60, TOP},
    {96, &D746, -200, TOP},
    {120, &D747, 200, TOP},
    {144, &D746, 0, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: kind-3 stream from the left edge curving down
const ZakoSpawnEntry L368[] = {
    {0, &D748, XM, 259},
    {10, &D749, XM, 247},
    {20, &D748, XM, 235},
    {30, &D748, XM, 259},
    {40, &D748, XM, 247},
    {50, &D749, XM, 235},
    {60, &D748, XM, 259},
    {70, &D748, XM, 247},
    {80, &D748, XM, 235},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: twin columns of kind-0 and kind-2 weaving down
const ZakoSpawnEntry L369[] = {
    {0, &D750, 101, TOP},
    {12, &D751, -101, TOP},
    {24, &D750, 101, TOP},
    {36, &D751, -101, TOP},
    {48, &D750, 101, TOP},
    {60, &D751, -101, TOP},
    {72, &D750, 101, TOP},
    {84, &D751, -101, TOP},
    {96, &D750, 101, TOP},
    {108, &D751, -101, TOP},
    {120, &D750, 101, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: kind-5 craft down the sides that dash across when level with the player
const ZakoSpawnEntry L370[] = {
    {0, &D752, -210, TOP},
    {30, &D752, 210, TOP},
    {60, &D752, -210, TOP},
    {90, &D752, 210, TOP},
    {120, &D752, -210, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: twin columns of kind-2 and kind-0 weaving down
const ZakoSpawnEntry L371[] = {
    {0, &D753, 124, TOP},
    {12, &D754, -124, TOP},
    {24, &D753, 124, TOP},
    {36, &D754, -124, TOP},
    {48, &D753, 124, TOP},
    {60, &D754, -124, TOP},
    {72, &D753, 124, TOP},
    {84, &D754, -124, TOP},
    {96, &D753, 124, TOP},
    {108, &D754, -124, TOP},
    {120, &D753, 124, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: kind-7 cruiser crawls down the left side sweeping a beam, kind-3 cover
const ZakoSpawnEntry L372[] = {
    {0, &D755, -120, TOP},
    {46, &D756, 120, TOP},
    {62, &D756, 160, TOP},
    {78, &D756, 80, TOP},
    {94, &D756, 120, TOP},
    {110, &D756, 160, TOP},
    {126, &D756, 80, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: kind-5 fighters rise from behind at both sides, pause and fall back
const ZakoSpawnEntry L373[] = {
    {0, &D757, -200, BOT},
    {20, &D757, 200, BOT},
    {40, &D757, -194, BOT},
    {60, &D757, 194, BOT},
    {80, &D757, -188, BOT},
    {100, &D757, 188, BOT},
    {120, &D757, -182, BOT},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: kind-6 turrets and kind-5 mine-layers stop, fire and withdraw
const ZakoSpawnEntry L374[] = {
    {0, &D758, -160, TOP},
    {24, &D759, 160, TOP},
    {48, &D758, -60, TOP},
    {72, &D759, 60, TOP},
    {96, &D758, -200, TOP},
    {120, &D759, 200, TOP},
    {144, &D758, 0, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: kind-3 craft crossing from the right edge, turning their guns on the player
const ZakoSpawnEntry L375[] = {
    {0, &D760, XP, 175},
    {16, &D761, XP, 145},
    {32, &D760, XP, 175},
    {48, &D761, XP, 145},
    {64, &D760, XP, 175},
    {80, &D761, XP, 145},
    {96, &D760, XP, 175},
    {112, &D761, XP, 145},
    {128, &D760, XP, 175},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: kind-0 darts from random x aimed at their target
const ZakoSpawnEntry L376[] = {
    {0, &D762, RX, TOP},
    {9, &D762, RX, TOP},
    {18, &D763, RX, TOP},
    {27, &D762, RX, TOP},
    {36, &D762, RX, TOP},
    {45, &D763, RX, TOP},
    {54, &D762, RX, TOP},
    {63, &D762, RX, TOP},
    {72, &D763, RX, TOP},
    {81, &D762, RX, TOP},
    {90, &D762, RX, TOP},
    {99, &D763, RX, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: kind-8 carrier halts and launches kind-2 escorts to both sides
const ZakoSpawnEntry L377[] = {
    {0, &D764, -102, TOP},
    {81, &D766, 0, 0},
    {102, &D765, 0, 0},
    {123, &D766, 0, 0},
    {144, &D765, 0, 0},
    {165, &D766, 0, 0},
    {186, &D765, 0, 0},
    {207, &D766, 0, 0},
    {228, &D765, 0, 0},
    {249, &D766, 0, 0},
    {270, &D765, 0, 0},
    {291, &D766, 0, 0},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: kind-1 stream from the left edge curving down
const ZakoSpawnEntry L378[] = {
    {0, &D767, XM, 179},
    {10, &D768, XM, 167},
    {20, &D767, XM, 155},
    {30, &D767, XM, 179},
    {40, &D767, XM, 167},
    {50, &D768, XM, 155},
    {60, &D767, XM, 179},
    {70, &D767, XM, 167},
    {80, &D767, XM, 155},
    {90, &D768, XM, 179},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: kind-3 fighters dropping in at random x and braking
const ZakoSpawnEntry L379[] = {
    {0, &D769, RX, TOP},
    {12, &D770, RX, TOP},
    {24, &D769, RX, TOP},
    {36, &D770, RX, TOP},
    {48, &D769, RX, TOP},
    {60, &D770, RX, TOP},
    {72, &D769, RX, TOP},
    {84, &D770, RX, TOP},
    {96, &D769, RX, TOP},
    {108, &D770, RX, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 1: kind-11 orbs grow out of the distance and dive
const ZakoSpawnEntry L380[] = {
    {0, &D771, -195, 200},
    {18, &D772, 199, 220},
    {36, &D771, -176, 240},
    {54, &D772, 142, 200},
    {72, &D771, -194, 220},
    {90, &D772, 108, 240},
    {108, &D771, -131, 200},
    {126, &D772, 145, 220},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 2: unshootable kind-10 orbs drift through with kind-0 fighters
const ZakoSpawnEntry L381[] = {
    {0, &D773, -80, TOP},
    {20, &D774, 181, TOP},
    {40, &D774, -77, TOP},
    {60, &D773, 117, TOP},
    {80, &D774, -66, TOP},
    {100, &D774, 92, TOP},
    {120, &D773, -122, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 2: kind-11 orbs grow out of the distance and dive
const ZakoSpawnEntry L382[] = {
    {0, &D775, -71, 200},
    {18, &D776, 100, 220},
    {36, &D775, -25, 240},
    {54, &D776, 35, 200},
    {72, &D775, -122, 220},
    {90, &D776, 191, 240},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 2: kind-5 fighters rise from behind at both sides, pause and fall back
const ZakoSpawnEntry L383[] = {
    {0, &D777, -200, BOT},
    {20, &D777, 200, BOT},
    {40, &D777, -194, BOT},
    {60, &D777, 194, BOT},
    {80, &D777, -188, BOT},
    {100, &D777, 188, BOT},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 2: kind-7 cruiser crawls down the left side sweeping a beam, kind-3 cover
const ZakoSpawnEntry L384[] = {
    {0, &D778, -120, TOP},
    {46, &D779, 120, TOP},
    {62, &D779, 160, TOP},
    {78, &D779, 80, TOP},
    {94, &D779, 120, TOP},
    {110, &D779, 160, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 2: kind-4 turrets and kind-5 mine-layers stop, fire and withdraw
const ZakoSpawnEntry L385[] = {
    {0, &D780, -160, TOP},
    {24, &D781, 160, TOP},
    {48, &D780, -60, TOP},
    {72, &D781, 60, TOP},
    {96, &D780, -200, TOP},
    {120, &D781, 200, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 2: kind-3 craft down the sides that dash across when level with the player
const ZakoSpawnEntry L386[] = {
    {0, &D782, -210, TOP},
    {30, &D783, 210, TOP},
    {60, &D782, -210, TOP},
    {90, &D782, 210, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 2: kind-8 carrier halts and launches kind-2 escorts to both sides
const ZakoSpawnEntry L387[] = {
    {0, &D784, -21, TOP},
    {86, &D786, 0, 0},
    {112, &D785, 0, 0},
    {138, &D786, 0, 0},
    {164, &D785, 0, 0},
    {190, &D786, 0, 0},
    {216, &D785, 0, 0},
    {242, &D786, 0, 0},
    {268, &D785, 0, 0},
    {294, &D786, 0, 0},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 2: unshootable kind-10 orbs drift through with kind-0 fighters
const ZakoSpawnEntry L388[] = {
    {0, &D787, -150, TOP},
    {20, &D788, 61, TOP},
    {40, &D788, -149, TOP},
    {60, &D787, 177, TOP},
    {80, &D788, -182, TOP},
    {100, &D788, 146, TOP},
    {120, &D787, -189, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 2: kind-5 craft crossing from the left edge, turning their guns on the player
const ZakoSpawnEntry L389[] = {
    {0, &D789, XM, 158},
    {16, &D790, XM, 128},
    {32, &D789, XM, 158},
    {48, &D790, XM, 128},
    {64, &D789, XM, 158},
    {80, &D790, XM, 128},
    {96, &D789, XM, 158},
    {112, &D790, XM, 128},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 2: kind-4 craft down the sides that dash across when level with the player
const ZakoSpawnEntry L390[] = {
    {0, &D791, -210, TOP},
    {30, &D791, 210, TOP},
    {60, &D791, -210, TOP},
    {90, &D791, 210, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 2: kind-7 cruiser crawls down the left side sweeping a beam, kind-3 cover
const ZakoSpawnEntry L391[] = {
    {0, &D792, -120, TOP},
    {46, &D793, 120, TOP},
    {62, &D793, 160, TOP},
    {78, &D793, 80, TOP},
    {94, &D793, 120, TOP},
    {110, &D793, 160, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 2: kind-3 fighters dropping in at random x and braking
const ZakoSpawnEntry L392[] = {
    {0, &D794, RX, TOP},
    {12, &D795, RX, TOP},
    {24, &D794, RX, TOP},
    {36, &D795, RX, TOP},
    {48, &D794, RX, TOP},
    {60, &D795, RX, TOP},
    {72, &D794, RX, TOP},
    {84, &D795, RX, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 2: kind-0 darts from random x aimed at their target
const ZakoSpawnEntry L393[] = {
    {0, &D796, RX, TOP},
    {9, &D796, RX, TOP},
    {18, &D797, RX, TOP},
    {27, &D796, RX, TOP},
    {36, &D796, RX, TOP},
    {45, &D797, RX, TOP},
    {54, &D796, RX, TOP},
    {63, &D796, RX, TOP},
    {72, &D797, RX, TOP},
    {81, &D796, RX, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 2: twin columns of kind-0 and kind-2 weaving down
const ZakoSpawnEntry L394[] = {
    {0, &D798, 79, TOP},
    {12, &D799, -79, TOP},
    {24, &D798, 79, TOP},
    {36, &D799, -79, TOP},
    {48, &D798, 79, TOP},
    {60, &D799, -79, TOP},
    {72, &D798, 79, TOP},
    {84, &D799, -79, TOP},
    {96, &D798, 79, TOP},
    {108, &D799, -79, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 2: kind-8 carrier halts and launches kind-2 escorts to both sides
const ZakoSpawnEntry L395[] = {
    {0, &D800, 44, TOP},
    {86, &D802, 0, 0},
    {112, &D801, 0, 0},
    {138, &D802, 0, 0},
    {164, &D801, 0, 0},
    {190, &D802, 0, 0},
    {216, &D801, 0, 0},
    {242, &D802, 0, 0},
    {268, &D801, 0, 0},
    {294, &D802, 0, 0},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 2: kind-10 orbs grow out of the distance and dive
const ZakoSpawnEntry L396[] = {
    {0, &D803, -196, 200},
    {18, &D804, 105, 220},
    {36, &D805, -61, 240},
    {54, &D804, 170, 200},
    {72, &D803, -109, 220},
    {90, &D804, 84, 240},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 2: kind-5 turrets and kind-3 mine-layers stop, fire and withdraw
const ZakoSpawnEntry L397[] = {
    {0, &D806, -160, TOP},
    {24, &D807, 160, TOP},
    {48, &D806, -60, TOP},
    {72, &D807, 60, TOP},
    {96, &D806, -200, TOP},
    {120, &D807, 200, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 2: kind-2 stream from the right edge curving down
const ZakoSpawnEntry L398[] = {
    {0, &D808, XP, 216},
    {10, &D808, XP, 204},
    {20, &D808, XP, 192},
    {30, &D808, XP, 216},
    {40, &D808, XP, 204},
    {50, &D808, XP, 192},
    {60, &D808, XP, 216},
    {70, &D808, XP, 204},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 2: kind-3 fighters rise from behind at both sides, pause and fall back
const ZakoSpawnEntry L399[] = {
    {0, &D809, -200, BOT},
    {20, &D809, 200, BOT},
    {40, &D809, -194, BOT},
    {60, &D809, 194, BOT},
    {80, &D809, -188, BOT},
    {100, &D809, 188, BOT},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 2: kind-0 stream from the right edge curving down
const ZakoSpawnEntry L400[] = {
    {0, &D810, XP, 172},
    {10, &D810, XP, 160},
    {20, &D810, XP, 148},
    {30, &D810, XP, 172},
    {40, &D810, XP, 160},
    {50, &D810, XP, 148},
    {60, &D810, XP, 172},
    {70, &D810, XP, 160},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 2: kind-5 craft crossing from the left edge, turning their guns on the player
const ZakoSpawnEntry L401[] = {
    {0, &D811, XM, 217},
    {16, &D812, XM, 187},
    {32, &D811, XM, 217},
    {48, &D812, XM, 187},
    {64, &D811, XM, 217},
    {80, &D812, XM, 187},
    {96, &D811, XM, 217},
    {112, &D812, XM, 187},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 2: kind-11 darts from random x aimed at their target
const ZakoSpawnEntry L402[] = {
    {0, &D813, RX, TOP},
    {9, &D813, RX, TOP},
    {18, &D814, RX, TOP},
    {27, &D813, RX, TOP},
    {36, &D813, RX, TOP},
    {45, &D814, RX, TOP},
    {54, &D813, RX, TOP},
    {63, &D813, RX, TOP},
    {72, &D814, RX, TOP},
    {81, &D813, RX, TOP},
    {90, &D813, RX, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 2: kind-3 fighters dropping in at random x and braking
const ZakoSpawnEntry L403[] = {
    {0, &D815, RX, TOP},
    {12, &D816, RX, TOP},
    {24, &D815, RX, TOP},
    {36, &D816, RX, TOP},
    {48, &D815, RX, TOP},
    {60, &D816, RX, TOP},
    {72, &D815, RX, TOP},
    {84, &D816, RX, TOP},
    {96, &D815, RX, TOP},
    {-1, nullptr, 0, 0},
};
// EASY stage 3 section 2: twin columns of kind-3 and kind-2 weaving down
const ZakoSpawnEntry L404[] = {
    {0, &D817, -90, TOP},
    {12, &D818, 90, TOP},
    {24, &D817, -90, TOP},
    {36, &D818, 90, TOP},
    {48, &D817, -90, TOP},
    {60, &D818, 90, TOP},
    {72, &D817, -90, TOP},
    {84, &D818, 90, TOP},
    {96, &D817, -90, TOP},
    {108, &D818, 90, TOP},
    {120, &D817, -90, TOP},
    {-1, nullptr, 0, 0},
};

// Wave scripts: {spawn list, wait}; wait -2 waits for a clear field, -1 ends.
// Normal stage 1 section 1
const ZakoWaveEntry SN0[] = {
    {L000, -2},  // 1: column of kind-0 fighters from the top, left side, a braking and a diving one
    {L001, -2},  // 2: column of kind-0 fighters from the top, right side, a braking and a diving one
    {L002, 100},  // 3: kind-1 stream from the left edge curving down
    {L003, -2},  // 4: kind-1 fighters dropping in at random x and braking
    {L004, 100},  // 5: twin columns of kind-1 and kind-2 weaving down
    {L005, 90},  // 6: kind-11 darts from random x aimed at their target
    {L006, 182},  // 7: kind-1 fighters dropping in at random x and braking
    {L007, 260},  // 8: kind-4 craft down the sides that dash across when level with the player
    {L008, 215},  // 9: column of kind-0 fighters from the top, left side, a braking and a diving one
    {L009, 160},  // 10: kind-0 stream from the right edge curving down
    {L010, 206},  // 11: twin columns of kind-3 and kind-2 weaving down
    {L011, 226},  // 12: kind-1 craft crossing from the right edge, turning their guns on the player
    {L012, 176},  // 13: kind-3 fighters across the top ease to a halt, pause and back out
    {L013, -2},  // 14: kind-2 darts from random x aimed at the nearer player
    {L014, 344},  // 15: kind-8 carrier halts and launches kind-2 escorts to both sides
    {L015, 160},  // 16: kind-2 stream from the right edge curving down
    {L016, -2},  // 17: column of kind-0 fighters from the top, left side, a braking and a diving one
    {L017, 140},  // 18: kind-5 gunships hover and fire, then leave right; drones pass
    {L018, 167},  // 19: kind-0 darts from random x aimed at their target
    {L019, 226},  // 20: kind-1 craft crossing from the right edge, turning their guns on the player
    {L020, 140},  // 21: kind-4 gunships hover and fire, then leave left; drones pass
    {L021, 344},  // 22: kind-8 carrier halts and launches kind-2 escorts to both sides
    {L022, 182},  // 23: kind-1 fighters dropping in at random x and braking
    {L023, 200},  // 24: column of kind-2 fighters from the top, right side, a braking and a diving one
    {L024, 230},  // 25: kind-5 craft down the sides that dash across when level with the player
    {L025, 162},  // 26: kind-1 fighters across the top ease to a halt, pause and back out
    {L026, 194},  // 27: twin columns of kind-3 and kind-2 weaving down
    {nullptr, -1},
};
// Normal stage 1 section 2
const ZakoWaveEntry SN1[] = {
    {L027, 178},  // 1: kind-3 craft crossing from the right edge, turning their guns on the player
    {L028, 146},  // 2: kind-1 fighters dropping in at random x and braking
    {L029, 140},  // 3: kind-11 darts from random x aimed at the nearer player
    {L030, 185},  // 4: column of kind-0 fighters from the top, left side, a braking and a diving one
    {L031, 140},  // 5: kind-0 stream from the right edge curving down
    {L032, 200},  // 6: kind-3 craft down the sides that dash across when level with the player
    {L033, 140},  // 7: kind-2 stream from the right edge curving down
    {L034, 185},  // 8: column of kind-0 fighters from the top, left side, a braking and a diving one
    {L035, 148},  // 9: kind-1 fighters across the top ease to a halt, pause and back out
    {L036, -2},  // 10: twin columns of kind-3 and kind-2 weaving down
    {L037, 341},  // 11: kind-8 carrier halts and launches kind-2 escorts to both sides
    {L038, 120},  // 12: kind-4 gunships hover and fire, then leave left; drones pass
    {L039, 148},  // 13: kind-1 fighters across the top ease to a halt, pause and back out
    {L040, 140},  // 14: kind-3 stream from the left edge curving down
    {L041, -2},  // 15: kind-1 craft crossing from the right edge, turning their guns on the player
    {L042, 120},  // 16: kind-4 gunships hover and fire, then leave left; drones pass
    {L043, 158},  // 17: kind-3 fighters dropping in at random x and braking
    {L044, 149},  // 18: kind-0 darts from random x aimed at their target
    {L045, 200},  // 19: kind-4 craft down the sides that dash across when level with the player
    {L046, 185},  // 20: column of kind-0 fighters from the top, left side, a braking and a diving one
    {L047, 341},  // 21: kind-8 carrier halts and launches kind-2 escorts to both sides
    {L048, 140},  // 22: kind-3 stream from the left edge curving down
    {L049, 182},  // 23: twin columns of kind-0 and kind-2 weaving down
    {nullptr, -1},
};
// Normal stage 2 section 1
const ZakoWaveEntry SN2[] = {
    {L050, 146},  // 1: kind-2 hunters follow the player slowly
    {L051, 170},  // 2: column of kind-2 fighters from the top, right side, a braking and a diving one
    {L052, 130},  // 3: kind-1 stream from the left edge curving down
    {L053, -2},  // 4: kind-10 orbs grow out of the distance and dive
    {L054, 110},  // 5: kind-4 gunships hover and fire, then leave left; drones pass
    {L055, 170},  // 6: kind-5 fighters rise from behind at both sides, pause and fall back
    {L056, 170},  // 7: twin columns of kind-1 and kind-2 weaving down
    {L057, 158},  // 8: kind-3 fighters dropping in at random x and braking
    {L058, -2},  // 9: kind-5 turrets and kind-3 mine-layers stop, fire and withdraw
    {L059, 148},  // 10: kind-4 heavies approach from deep in the field, lit orbs zoom past
    {L060, 149},  // 11: kind-11 darts from random x aimed at their target
    {L061, 194},  // 12: kind-3 craft crossing from the right edge, turning their guns on the player
    {L062, 176},  // 13: kind-11 orbs grow out of the distance and dive
    {L063, 182},  // 14: twin columns of kind-0 and kind-2 weaving down
    {L064, 148},  // 15: kind-9 heavies approach from deep in the field, lit orbs zoom past
    {L065, 158},  // 16: kind-3 fighters dropping in at random x and braking
    {L066, 170},  // 17: kind-2 hunters follow the player slowly
    {L067, 218},  // 18: kind-4 turrets and kind-5 mine-layers stop, fire and withdraw
    {L068, 149},  // 19: kind-11 darts from random x aimed at their target
    {L069, 148},  // 20: kind-1 fighters across the top ease to a halt, pause and back out
    {L070, 140},  // 21: kind-3 stream from the left edge curving down
    {L071, 120},  // 22: kind-6 gunships hover and fire, then leave right; drones pass
    {L072, 185},  // 23: column of kind-0 fighters from the top, left side, a braking and a diving one
    {L073, 194},  // 24: kind-3 craft crossing from the right edge, turning their guns on the player
    {L074, 149},  // 25: kind-0 darts from random x aimed at their target
    {L075, 158},  // 26: kind-11 fighters dropping in at random x and braking
    {L076, 148},  // 27: kind-9 heavies approach from deep in the field, lit orbs zoom past
    {L077, 194},  // 28: kind-3 craft crossing from the right edge, turning their guns on the player
    {L078, 185},  // 29: column of kind-1 fighters from the top, left side, a braking and a diving one
    {L079, 170},  // 30: kind-0 hunters follow the player slowly
    {L080, 182},  // 31: twin columns of kind-1 and kind-2 weaving down
    {L081, 120},  // 32: kind-5 gunships hover and fire, then leave right; drones pass
    {nullptr, -1},
};
// Normal stage 2 section 2
const ZakoWaveEntry SN3[] = {
    {L082, 146},  // 1: kind-0 hunters follow the player slowly
    {L083, 178},  // 2: kind-6 craft crossing from the left edge, turning their guns on the player
    {L084, 130},  // 3: kind-0 stream from the right edge curving down
    {L085, 146},  // 4: kind-1 fighters dropping in at random x and braking
    {L086, 170},  // 5: column of kind-2 fighters from the top, right side, a braking and a diving one
    {L087, 158},  // 6: kind-10 orbs grow out of the distance and dive
    {L088, -2},  // 7: twin columns of kind-2 and kind-0 weaving down
    {L089, 134},  // 8: kind-5 heavies approach from deep in the field, lit orbs zoom past
    {L090, 134},  // 9: kind-5 fighters across the top ease to a halt, pause and back out
    {L091, -2},  // 10: kind-6 turrets and kind-5 mine-layers stop, fire and withdraw
    {L092, 110},  // 11: kind-5 gunships hover and fire, then leave right; drones pass
    {L093, 140},  // 12: kind-0 darts from random x aimed at their target
    {L094, 110},  // 13: kind-6 gunships hover and fire, then leave right; drones pass
    {L095, 170},  // 14: twin columns of kind-1 and kind-2 weaving down
    {L096, 134},  // 15: kind-1 fighters across the top ease to a halt, pause and back out
    {L097, 140},  // 16: kind-3 stream from the left edge curving down
    {L098, 176},  // 17: kind-10 orbs grow out of the distance and dive
    {L099, 194},  // 18: kind-6 craft crossing from the left edge, turning their guns on the player
    {L100, 170},  // 19: kind-11 hunters follow the player slowly
    {L101, 158},  // 20: kind-1 fighters dropping in at random x and braking
    {L102, 149},  // 21: kind-11 darts from random x aimed at the nearer player
    {L103, 148},  // 22: kind-9 heavies approach from deep in the field, lit orbs zoom past
    {L104, 218},  // 23: kind-6 turrets and kind-5 mine-layers stop, fire and withdraw
    {L105, 185},  // 24: column of kind-1 fighters from the top, left side, a braking and a diving one
    {L106, 148},  // 25: kind-4 heavies approach from deep in the field, lit orbs zoom past
    {L107, 185},  // 26: column of kind-0 fighters from the top, left side, a braking and a diving one
    {L108, 148},  // 27: kind-1 fighters across the top ease to a halt, pause and back out
    {L109, 158},  // 28: kind-1 fighters dropping in at random x and braking
    {L110, 120},  // 29: kind-6 gunships hover and fire, then leave right; drones pass
    {L111, 149},  // 30: kind-11 darts from random x aimed at their target
    {L112, 140},  // 31: kind-0 stream from the right edge curving down
    {L113, 194},  // 32: kind-5 craft crossing from the left edge, turning their guns on the player
    {L114, 218},  // 33: kind-4 turrets and kind-5 mine-layers stop, fire and withdraw
    {nullptr, -1},
};
// Normal stage 3 section 1
const ZakoWaveEntry SN4[] = {
    {L115, 212},  // 1: kind-10 orbs grow out of the distance and dive
    {L116, 250},  // 2: unshootable kind-10 orbs drift through with kind-0 fighters
    {L117, 226},  // 3: kind-5 craft crossing from the left edge, turning their guns on the player
    {L118, 230},  // 4: kind-5 fighters rise from behind at both sides, pause and fall back
    {L119, 266},  // 5: kind-6 turrets and kind-5 mine-layers stop, fire and withdraw
    {L120, -2},  // 6: kind-3 fighters dropping in at random x and braking
    {L121, 350},  // 7: kind-8 carrier halts and launches kind-2 escorts to both sides
    {L122, -2},  // 8: kind-2 stream from the right edge curving down
    {L123, 208},  // 9: kind-7 cruiser crawls down the left side sweeping a beam, kind-3 cover
    {L124, 158},  // 10: kind-2 darts from random x aimed at the nearer player
    {L125, 194},  // 11: twin columns of kind-3 and kind-2 weaving down
    {L126, 230},  // 12: kind-4 craft down the sides that dash across when level with the player
    {L127, 194},  // 13: kind-10 orbs grow out of the distance and dive
    {L128, 158},  // 14: kind-2 darts from random x aimed at the nearer player
    {L129, 170},  // 15: kind-1 fighters dropping in at random x and braking
    {L130, 210},  // 16: kind-1 craft crossing from the right edge, turning their guns on the player
    {L131, 350},  // 17: kind-8 carrier halts and launches kind-2 escorts to both sides
    {L132, 208},  // 18: kind-7 cruiser crawls down the right side sweeping a beam, kind-3 cover
    {L133, 230},  // 19: unshootable kind-10 orbs drift through with kind-0 fighters
    {L134, 162},  // 20: kind-5 fighters across the top ease to a halt, pause and back out
    {L135, 230},  // 21: kind-5 craft down the sides that dash across when level with the player
    {L136, 242},  // 22: kind-6 turrets and kind-5 mine-layers stop, fire and withdraw
    {L137, 150},  // 23: kind-3 stream from the left edge curving down
    {L138, 194},  // 24: twin columns of kind-0 and kind-2 weaving down
    {L139, 230},  // 25: kind-5 craft down the sides that dash across when level with the player
    {L140, 194},  // 26: twin columns of kind-2 and kind-0 weaving down
    {L141, 208},  // 27: kind-7 cruiser crawls down the left side sweeping a beam, kind-3 cover
    {L142, 210},  // 28: kind-5 fighters rise from behind at both sides, pause and fall back
    {L143, 242},  // 29: kind-6 turrets and kind-5 mine-layers stop, fire and withdraw
    {L144, 210},  // 30: kind-3 craft crossing from the right edge, turning their guns on the player
    {L145, 158},  // 31: kind-0 darts from random x aimed at their target
    {L146, 350},  // 32: kind-8 carrier halts and launches kind-2 escorts to both sides
    {L147, 150},  // 33: kind-1 stream from the left edge curving down
    {L148, 170},  // 34: kind-3 fighters dropping in at random x and braking
    {L149, 194},  // 35: kind-11 orbs grow out of the distance and dive
    {nullptr, -1},
};
// Normal stage 3 section 2
const ZakoWaveEntry SN5[] = {
    {L150, 190},  // 1: unshootable kind-10 orbs drift through with kind-0 fighters
    {L151, 158},  // 2: kind-11 orbs grow out of the distance and dive
    {L152, -2},  // 3: kind-5 fighters rise from behind at both sides, pause and fall back
    {L153, 176},  // 4: kind-7 cruiser crawls down the left side sweeping a beam, kind-3 cover
    {L154, 178},  // 5: kind-3 craft crossing from the right edge, turning their guns on the player
    {L155, 146},  // 6: kind-1 fighters dropping in at random x and braking
    {L156, 194},  // 7: kind-4 turrets and kind-5 mine-layers stop, fire and withdraw
    {L157, 140},  // 8: kind-11 darts from random x aimed at their target
    {L158, 170},  // 9: twin columns of kind-2 and kind-0 weaving down
    {L159, -2},  // 10: kind-3 craft down the sides that dash across when level with the player
    {L160, 350},  // 11: kind-8 carrier halts and launches kind-2 escorts to both sides
    {L161, 130},  // 12: kind-1 stream from the left edge curving down
    {L162, 190},  // 13: unshootable kind-10 orbs drift through with kind-0 fighters
    {L163, 178},  // 14: kind-5 craft crossing from the left edge, turning their guns on the player
    {L164, 170},  // 15: kind-4 craft down the sides that dash across when level with the player
    {L165, 176},  // 16: kind-7 cruiser crawls down the left side sweeping a beam, kind-3 cover
    {L166, 146},  // 17: kind-3 fighters dropping in at random x and braking
    {L167, 140},  // 18: kind-0 darts from random x aimed at their target
    {L168, 170},  // 19: twin columns of kind-0 and kind-2 weaving down
    {L169, 350},  // 20: kind-8 carrier halts and launches kind-2 escorts to both sides
    {L170, 158},  // 21: kind-10 orbs grow out of the distance and dive
    {L171, 194},  // 22: kind-5 turrets and kind-3 mine-layers stop, fire and withdraw
    {L172, 130},  // 23: kind-2 stream from the right edge curving down
    {L173, 170},  // 24: kind-3 fighters rise from behind at both sides, pause and fall back
    {L174, 130},  // 25: kind-0 stream from the right edge curving down
    {L175, 178},  // 26: kind-5 craft crossing from the left edge, turning their guns on the player
    {L176, 176},  // 27: kind-7 cruiser crawls down the right side sweeping a beam, kind-3 cover
    {L177, 140},  // 28: kind-11 darts from random x aimed at their target
    {L178, 146},  // 29: kind-3 fighters dropping in at random x and braking
    {L179, 170},  // 30: twin columns of kind-3 and kind-2 weaving down
    {nullptr, -1},
};
// Normal stage 4 section 1
const ZakoWaveEntry SN6[] = {
    {L180, 146},  // 1: twin columns of kind-3 and kind-2 weaving down
    {L181, 122},  // 2: kind-11 fighters dropping in at random x and braking
    {L182, 146},  // 3: kind-6 craft crossing from the left edge at random heights
    {L183, 122},  // 4: kind-11 hunters follow the player slowly
    {L184, 146},  // 5: kind-5 turrets and kind-3 mine-layers stop, fire and withdraw
    {L185, 106},  // 6: kind-5 fighters across the top ease to a halt, pause and back out
    {L186, -2},  // 7: kind-5 craft down the sides that dash across when level with the player
    {L187, 160},  // 8: kind-7 cruiser crawls down the right side sweeping a beam, kind-3 cover
    {L188, -2},  // 9: kind-5 heavies approach from deep in the field, lit orbs zoom past
    {L189, 100},  // 10: kind-6 gunships hover and fire, then leave right; drones pass
    {L190, 344},  // 11: kind-8 carrier halts and launches kind-2 escorts to both sides
    {L191, 140},  // 12: kind-10 orbs grow out of the distance and dive
    {L192, 120},  // 13: kind-3 stream from the left edge curving down
    {L193, 131},  // 14: kind-11 darts from random x aimed at the nearer player
    {L194, 170},  // 15: unshootable kind-10 orbs drift through with kind-0 fighters
    {L195, 122},  // 16: kind-11 hunters follow the player slowly
    {L196, 158},  // 17: twin columns of kind-3 and kind-2 weaving down
    {L197, 170},  // 18: kind-4 turrets and kind-5 mine-layers stop, fire and withdraw
    {L198, 100},  // 19: kind-4 gunships hover and fire, then leave left; drones pass
    {L199, 131},  // 20: kind-2 darts from random x aimed at the nearer player
    {L200, 120},  // 21: kind-3 stream from the left edge curving down
    {L201, 120},  // 22: kind-5 fighters across the top ease to a halt, pause and back out
    {L202, 170},  // 23: unshootable kind-10 orbs drift through with kind-0 fighters
    {L203, 140},  // 24: kind-6 craft down the sides that dash across when level with the player
    {L204, 134},  // 25: kind-1 fighters dropping in at random x and braking
    {L205, 160},  // 26: kind-7 cruiser crawls down the right side sweeping a beam, kind-3 cover
    {L206, 344},  // 27: kind-8 carrier halts and launches kind-2 escorts to both sides
    {L207, 162},  // 28: kind-3 craft crossing from the right edge, turning their guns on the player
    {L208, 120},  // 29: kind-5 heavies approach from deep in the field, lit orbs zoom past
    {L209, 140},  // 30: kind-10 orbs grow out of the distance and dive
    {L210, 140},  // 31: kind-5 craft down the sides that dash across when level with the player
    {L211, 100},  // 32: kind-5 gunships hover and fire, then leave right; drones pass
    {L212, 344},  // 33: kind-8 carrier halts and launches kind-2 escorts to both sides
    {L213, 158},  // 34: twin columns of kind-0 and kind-2 weaving down
    {L214, 134},  // 35: kind-1 fighters dropping in at random x and braking
    {L215, 170},  // 36: unshootable kind-10 orbs drift through with kind-0 fighters
    {L216, 160},  // 37: kind-7 cruiser crawls down the left side sweeping a beam, kind-3 cover
    {L217, 162},  // 38: kind-1 craft crossing from the right edge, turning their guns on the player
    {L218, 120},  // 39: kind-9 heavies approach from deep in the field, lit orbs zoom past
    {L219, 140},  // 40: kind-10 orbs grow out of the distance and dive
    {L220, 122},  // 41: kind-2 hunters follow the player slowly
    {L221, 120},  // 42: kind-5 fighters across the top ease to a halt, pause and back out
    {L222, 170},  // 43: kind-6 turrets and kind-5 mine-layers stop, fire and withdraw
    {L223, 120},  // 44: kind-0 stream from the right edge curving down
    {L224, 131},  // 45: kind-0 darts from random x aimed at their target
    {nullptr, -1},
};
// Normal stage 4 section 2
const ZakoWaveEntry SN7[] = {
    {L225, -2},  // 1: unshootable kind-10 orbs drift through with kind-0 fighters
    {L226, 288},  // 2: kind-7 cruiser crawls down the left side sweeping a beam, kind-3 cover
    {L227, 362},  // 3: kind-6 turrets and kind-5 mine-layers stop, fire and withdraw
    {L228, 200},  // 4: kind-3 stream from the left edge curving down
    {L229, 290},  // 5: kind-1 craft crossing from the right edge at random heights
    {L230, 230},  // 6: kind-1 fighters dropping in at random x and braking
    {L231, 284},  // 7: kind-10 orbs grow out of the distance and dive
    {L232, 254},  // 8: twin columns of kind-3 and kind-2 weaving down
    {L233, 232},  // 9: kind-5 fighters across the top ease to a halt, pause and back out
    {L234, -2},  // 10: kind-5 craft down the sides that dash across when level with the player
    {L235, 232},  // 11: kind-9 heavies approach from deep in the field, lit orbs zoom past
    {L236, 314},  // 12: kind-2 hunters follow the player slowly
    {L237, 180},  // 13: kind-6 gunships hover and fire, then leave right; drones pass
    {L238, 203},  // 14: kind-11 darts from random x aimed at their target
    {L239, 348},  // 15: kind-8 carrier halts and launches kind-2 escorts to both sides
    {L240, 380},  // 16: kind-3 craft down the sides that dash across when level with the player
    {L241, 232},  // 17: kind-5 fighters across the top ease to a halt, pause and back out
    {L242, 284},  // 18: kind-10 orbs grow out of the distance and dive
    {L243, 194},  // 19: kind-2 darts from random x aimed at the nearer player
    {L244, 310},  // 20: unshootable kind-10 orbs drift through with kind-0 fighters
    {L245, 274},  // 21: kind-1 craft crossing from the right edge, turning their guns on the player
    {nullptr, -1},
};
// Normal stage 5 section 1
const ZakoWaveEntry SN8[] = {
    {L246, 350},  // 1: kind-8 carrier halts and launches kind-2 escorts to both sides
    {L247, 482},  // 2: kind-11 hunters follow the player slowly
    {L248, 530},  // 3: kind-5 turrets and kind-3 mine-layers stop, fire and withdraw
    {L249, 314},  // 4: kind-11 fighters dropping in at random x and braking
    {L250, 338},  // 5: twin columns of kind-1 and kind-2 weaving down
    {L251, -2},  // 6: kind-6 craft down the sides that dash across when level with the player
    {L252, 400},  // 7: kind-7 cruiser crawls down the left side sweeping a beam, kind-3 cover
    {L253, 270},  // 8: kind-2 stream from the right edge curving down
    {L254, 470},  // 9: unshootable kind-10 orbs drift through with kind-0 fighters
    {L255, 266},  // 10: kind-2 darts from random x aimed at the nearer player
    {L256, 410},  // 11: kind-11 orbs grow out of the distance and dive
    {L257, -2},  // 12: kind-1 craft crossing from the right edge, turning their guns on the player
    {L258, 330},  // 13: kind-9 heavies approach from deep in the field, lit orbs zoom past
    {L259, 250},  // 14: kind-5 gunships hover and fire, then leave right; drones pass
    {L260, 450},  // 15: kind-3 fighters rise from behind at both sides, pause and fall back
    {L261, 266},  // 16: kind-11 darts from random x aimed at the nearer player
    {L262, 400},  // 17: kind-7 cruiser crawls down the left side sweeping a beam, kind-3 cover
    {L263, 386},  // 18: kind-3 craft crossing from the right edge, turning their guns on the player
    {L264, 450},  // 19: unshootable kind-10 orbs drift through with kind-0 fighters
    {L265, 506},  // 20: kind-4 turrets and kind-5 mine-layers stop, fire and withdraw
    {L266, 560},  // 21: kind-5 craft down the sides that dash across when level with the player
    {L267, 302},  // 22: kind-3 fighters dropping in at random x and braking
    {nullptr, -1},
};
// EASY stage 1 section 1
const ZakoWaveEntry SE0[] = {
    {L000, -2},  // 1: column of kind-0 fighters from the top, left side, a braking and a diving one (as normal)
    {L001, -2},  // 2: column of kind-0 fighters from the top, right side, a braking and a diving one (as normal)
    {L002, 100},  // 3: kind-1 stream from the left edge curving down (as normal)
    {L003, -2},  // 4: kind-1 fighters dropping in at random x and braking (as normal)
    {L004, 100},  // 5: twin columns of kind-1 and kind-2 weaving down (as normal)
    {L005, 90},  // 6: kind-11 darts from random x aimed at their target (as normal)
    {L268, 182},  // 7: kind-1 fighters dropping in at random x and braking
    {L269, 260},  // 8: kind-4 craft down the sides that dash across when level with the player
    {L270, 215},  // 9: column of kind-0 fighters from the top, left side, a braking and a diving one
    {L271, 160},  // 10: kind-0 stream from the right edge curving down
    {L272, 206},  // 11: twin columns of kind-3 and kind-2 weaving down
    {L273, 226},  // 12: kind-1 craft crossing from the right edge, turning their guns on the player
    {L274, 176},  // 13: kind-3 fighters across the top ease to a halt, pause and back out
    {L275, -2},  // 14: kind-2 darts from random x aimed at the nearer player
    {L276, 344},  // 15: kind-8 carrier halts and launches kind-2 escorts to both sides
    {L277, 160},  // 16: kind-2 stream from the right edge curving down
    {L278, -2},  // 17: column of kind-0 fighters from the top, left side, a braking and a diving one
    {L279, 140},  // 18: kind-5 gunships hover and fire, then leave right; drones pass
    {L280, 167},  // 19: kind-0 darts from random x aimed at their target
    {L281, 226},  // 20: kind-1 craft crossing from the right edge, turning their guns on the player
    {L282, 350},  // 21: kind-8 carrier halts and launches kind-2 escorts to both sides
    {L283, 170},  // 22: kind-1 fighters dropping in at random x and braking
    {L284, 200},  // 23: column of kind-2 fighters from the top, right side, a braking and a diving one
    {L285, 230},  // 24: kind-5 craft down the sides that dash across when level with the player
    {L286, 162},  // 25: kind-1 fighters across the top ease to a halt, pause and back out
    {L287, 194},  // 26: twin columns of kind-3 and kind-2 weaving down
    {nullptr, -1},
};
// EASY stage 1 section 2
const ZakoWaveEntry SE1[] = {
    {L027, 178},  // 1: kind-3 craft crossing from the right edge, turning their guns on the player (as normal)
    {L028, 146},  // 2: kind-1 fighters dropping in at random x and braking (as normal)
    {L029, 140},  // 3: kind-11 darts from random x aimed at the nearer player (as normal)
    {L030, 185},  // 4: column of kind-0 fighters from the top, left side, a braking and a diving one (as normal)
    {L031, 140},  // 5: kind-0 stream from the right edge curving down (as normal)
    {L288, 140},  // 6: kind-3 craft down the sides that dash across when level with the player
    {L033, 140},  // 7: kind-2 stream from the right edge curving down (as normal)
    {L289, 155},  // 8: column of kind-0 fighters from the top, left side, a braking and a diving one
    {L290, 120},  // 9: kind-1 fighters across the top ease to a halt, pause and back out
    {L291, -2},  // 10: twin columns of kind-3 and kind-2 weaving down
    {L292, 344},  // 11: kind-8 carrier halts and launches kind-2 escorts to both sides
    {L293, 100},  // 12: kind-4 gunships hover and fire, then leave left; drones pass
    {L294, 120},  // 13: kind-1 fighters across the top ease to a halt, pause and back out
    {L295, 120},  // 14: kind-3 stream from the left edge curving down
    {L296, -2},  // 15: kind-1 craft crossing from the right edge, turning their guns on the player
    {L297, 100},  // 16: kind-4 gunships hover and fire, then leave left; drones pass
    {L298, 146},  // 17: kind-3 fighters dropping in at random x and braking
    {L299, 140},  // 18: kind-0 darts from random x aimed at their target
    {L300, 170},  // 19: kind-4 craft down the sides that dash across when level with the player
    {L301, 170},  // 20: column of kind-0 fighters from the top, left side, a braking and a diving one
    {L302, 350},  // 21: kind-8 carrier halts and launches kind-2 escorts to both sides
    {L303, 130},  // 22: kind-3 stream from the left edge curving down
    {L304, 170},  // 23: twin columns of kind-0 and kind-2 weaving down
    {nullptr, -1},
};
// EASY stage 2 section 1
const ZakoWaveEntry SE2[] = {
    {L305, 146},  // 1: kind-2 hunters follow the player slowly
    {L051, 170},  // 2: column of kind-2 fighters from the top, right side, a braking and a diving one (as normal)
    {L052, 130},  // 3: kind-1 stream from the left edge curving down (as normal)
    {L306, -2},  // 4: kind-10 orbs grow out of the distance and dive
    {L307, 110},  // 5: kind-4 gunships hover and fire, then leave left; drones pass
    {L308, 170},  // 6: kind-5 fighters rise from behind at both sides, pause and fall back
    {L056, 170},  // 7: twin columns of kind-1 and kind-2 weaving down (as normal)
    {L057, 158},  // 8: kind-3 fighters dropping in at random x and braking (as normal)
    {L309, -2},  // 9: kind-5 turrets and kind-3 mine-layers stop, fire and withdraw
    {L060, 149},  // 10: kind-11 darts from random x aimed at their target (as normal)
    {L061, 194},  // 11: kind-3 craft crossing from the right edge, turning their guns on the player (as normal)
    {L310, 158},  // 12: kind-11 orbs grow out of the distance and dive
    {L311, 170},  // 13: twin columns of kind-0 and kind-2 weaving down
    {L312, 146},  // 14: kind-3 fighters dropping in at random x and braking
    {L313, 194},  // 15: kind-4 turrets and kind-5 mine-layers stop, fire and withdraw
    {L314, 140},  // 16: kind-11 darts from random x aimed at their target
    {L315, 134},  // 17: kind-1 fighters across the top ease to a halt, pause and back out
    {L316, 130},  // 18: kind-3 stream from the left edge curving down
    {L317, 110},  // 19: kind-6 gunships hover and fire, then leave right; drones pass
    {L318, 170},  // 20: column of kind-0 fighters from the top, left side, a braking and a diving one
    {L319, 194},  // 21: kind-3 craft crossing from the right edge, turning their guns on the player
    {L320, 149},  // 22: kind-0 darts from random x aimed at their target
    {L321, 158},  // 23: kind-11 fighters dropping in at random x and braking
    {L322, 194},  // 24: kind-3 craft crossing from the right edge, turning their guns on the player
    {L323, 185},  // 25: column of kind-1 fighters from the top, left side, a braking and a diving one
    {L324, 182},  // 26: twin columns of kind-1 and kind-2 weaving down
    {nullptr, -1},
};
// EASY stage 2 section 2
const ZakoWaveEntry SE3[] = {
    {L325, 122},  // 1: kind-0 hunters follow the player slowly
    {L083, 178},  // 2: kind-6 craft crossing from the left edge, turning their guns on the player (as normal)
    {L084, 130},  // 3: kind-0 stream from the right edge curving down (as normal)
    {L085, 146},  // 4: kind-1 fighters dropping in at random x and braking (as normal)
    {L086, 170},  // 5: column of kind-2 fighters from the top, right side, a braking and a diving one (as normal)
    {L326, 140},  // 6: kind-10 orbs grow out of the distance and dive
    {L088, -2},  // 7: twin columns of kind-2 and kind-0 weaving down (as normal)
    {L327, 120},  // 8: kind-5 heavies approach from deep in the field, lit orbs zoom past
    {L328, 120},  // 9: kind-5 fighters across the top ease to a halt, pause and back out
    {L329, -2},  // 10: kind-6 turrets and kind-5 mine-layers stop, fire and withdraw
    {L330, 100},  // 11: kind-5 gunships hover and fire, then leave right; drones pass
    {L093, 140},  // 12: kind-0 darts from random x aimed at their target (as normal)
    {L331, 100},  // 13: kind-6 gunships hover and fire, then leave right; drones pass
    {L332, 158},  // 14: twin columns of kind-1 and kind-2 weaving down
    {L333, 120},  // 15: kind-1 fighters across the top ease to a halt, pause and back out
    {L334, 120},  // 16: kind-3 stream from the left edge curving down
    {L335, 140},  // 17: kind-10 orbs grow out of the distance and dive
    {L336, 162},  // 18: kind-6 craft crossing from the left edge, turning their guns on the player
    {L337, 122},  // 19: kind-11 hunters follow the player slowly
    {L338, 134},  // 20: kind-1 fighters dropping in at random x and braking
    {L339, 131},  // 21: kind-11 darts from random x aimed at the nearer player
    {L340, 120},  // 22: kind-9 heavies approach from deep in the field, lit orbs zoom past
    {L341, 170},  // 23: kind-6 turrets and kind-5 mine-layers stop, fire and withdraw
    {L342, 155},  // 24: column of kind-1 fighters from the top, left side, a braking and a diving one
    {L343, 120},  // 25: kind-4 heavies approach from deep in the field, lit orbs zoom past
    {L344, 155},  // 26: column of kind-0 fighters from the top, left side, a braking and a diving one
    {L345, 134},  // 27: kind-1 fighters across the top ease to a halt, pause and back out
    {L346, 146},  // 28: kind-1 fighters dropping in at random x and braking
    {L347, 110},  // 29: kind-6 gunships hover and fire, then leave right; drones pass
    {L348, 140},  // 30: kind-11 darts from random x aimed at their target
    {L349, 130},  // 31: kind-0 stream from the right edge curving down
    {L350, 178},  // 32: kind-5 craft crossing from the left edge, turning their guns on the player
    {L351, 194},  // 33: kind-4 turrets and kind-5 mine-layers stop, fire and withdraw
    {nullptr, -1},
};
// EASY stage 3 section 1
const ZakoWaveEntry SE4[] = {
    {L352, 158},  // 1: kind-10 orbs grow out of the distance and dive
    {L353, 190},  // 2: unshootable kind-10 orbs drift through with kind-0 fighters
    {L117, 226},  // 3: kind-5 craft crossing from the left edge, turning their guns on the player (as normal)
    {L354, 170},  // 4: kind-5 fighters rise from behind at both sides, pause and fall back
    {L355, 194},  // 5: kind-6 turrets and kind-5 mine-layers stop, fire and withdraw
    {L120, -2},  // 6: kind-3 fighters dropping in at random x and braking (as normal)
    {L356, 350},  // 7: kind-8 carrier halts and launches kind-2 escorts to both sides
    {L122, -2},  // 8: kind-2 stream from the right edge curving down (as normal)
    {L357, 176},  // 9: kind-7 cruiser crawls down the left side sweeping a beam, kind-3 cover
    {L124, 158},  // 10: kind-2 darts from random x aimed at the nearer player (as normal)
    {L125, 194},  // 11: twin columns of kind-3 and kind-2 weaving down (as normal)
    {L358, 170},  // 12: kind-4 craft down the sides that dash across when level with the player
    {L359, 158},  // 13: kind-10 orbs grow out of the distance and dive
    {L128, 158},  // 14: kind-2 darts from random x aimed at the nearer player (as normal)
    {L360, 146},  // 15: kind-1 fighters dropping in at random x and braking
    {L361, 178},  // 16: kind-1 craft crossing from the right edge, turning their guns on the player
    {L362, 350},  // 17: kind-8 carrier halts and launches kind-2 escorts to both sides
    {L363, 176},  // 18: kind-7 cruiser crawls down the right side sweeping a beam, kind-3 cover
    {L364, 190},  // 19: unshootable kind-10 orbs drift through with kind-0 fighters
    {L365, 134},  // 20: kind-5 fighters across the top ease to a halt, pause and back out
    {L366, 170},  // 21: kind-5 craft down the sides that dash across when level with the player
    {L367, 194},  // 22: kind-6 turrets and kind-5 mine-layers stop, fire and withdraw
    {L368, 130},  // 23: kind-3 stream from the left edge curving down
    {L369, 170},  // 24: twin columns of kind-0 and kind-2 weaving down
    {L370, 170},  // 25: kind-5 craft down the sides that dash across when level with the player
    {L371, 170},  // 26: twin columns of kind-2 and kind-0 weaving down
    {L372, 176},  // 27: kind-7 cruiser crawls down the left side sweeping a beam, kind-3 cover
    {L373, 170},  // 28: kind-5 fighters rise from behind at both sides, pause and fall back
    {L374, 194},  // 29: kind-6 turrets and kind-5 mine-layers stop, fire and withdraw
    {L375, 178},  // 30: kind-3 craft crossing from the right edge, turning their guns on the player
    {L376, 149},  // 31: kind-0 darts from random x aimed at their target
    {L377, 341},  // 32: kind-8 carrier halts and launches kind-2 escorts to both sides
    {L378, 140},  // 33: kind-1 stream from the left edge curving down
    {L379, 158},  // 34: kind-3 fighters dropping in at random x and braking
    {L380, 176},  // 35: kind-11 orbs grow out of the distance and dive
    {nullptr, -1},
};
// EASY stage 3 section 2
const ZakoWaveEntry SE5[] = {
    {L381, 170},  // 1: unshootable kind-10 orbs drift through with kind-0 fighters
    {L382, 140},  // 2: kind-11 orbs grow out of the distance and dive
    {L383, -2},  // 3: kind-5 fighters rise from behind at both sides, pause and fall back
    {L384, 160},  // 4: kind-7 cruiser crawls down the left side sweeping a beam, kind-3 cover
    {L154, 178},  // 5: kind-3 craft crossing from the right edge, turning their guns on the player (as normal)
    {L155, 146},  // 6: kind-1 fighters dropping in at random x and braking (as normal)
    {L385, 170},  // 7: kind-4 turrets and kind-5 mine-layers stop, fire and withdraw
    {L157, 140},  // 8: kind-11 darts from random x aimed at their target (as normal)
    {L158, 170},  // 9: twin columns of kind-2 and kind-0 weaving down (as normal)
    {L386, -2},  // 10: kind-3 craft down the sides that dash across when level with the player
    {L387, 344},  // 11: kind-8 carrier halts and launches kind-2 escorts to both sides
    {L161, 130},  // 12: kind-1 stream from the left edge curving down (as normal)
    {L388, 170},  // 13: unshootable kind-10 orbs drift through with kind-0 fighters
    {L389, 162},  // 14: kind-5 craft crossing from the left edge, turning their guns on the player
    {L390, 140},  // 15: kind-4 craft down the sides that dash across when level with the player
    {L391, 160},  // 16: kind-7 cruiser crawls down the left side sweeping a beam, kind-3 cover
    {L392, 134},  // 17: kind-3 fighters dropping in at random x and braking
    {L393, 131},  // 18: kind-0 darts from random x aimed at their target
    {L394, 158},  // 19: twin columns of kind-0 and kind-2 weaving down
    {L395, 344},  // 20: kind-8 carrier halts and launches kind-2 escorts to both sides
    {L396, 140},  // 21: kind-10 orbs grow out of the distance and dive
    {L397, 170},  // 22: kind-5 turrets and kind-3 mine-layers stop, fire and withdraw
    {L398, 120},  // 23: kind-2 stream from the right edge curving down
    {L399, 150},  // 24: kind-3 fighters rise from behind at both sides, pause and fall back
    {L400, 120},  // 25: kind-0 stream from the right edge curving down
    {L401, 162},  // 26: kind-5 craft crossing from the left edge, turning their guns on the player
    {L402, 140},  // 27: kind-11 darts from random x aimed at their target
    {L403, 146},  // 28: kind-3 fighters dropping in at random x and braking
    {L404, 170},  // 29: twin columns of kind-3 and kind-2 weaving down
    {nullptr, -1},
};
}  // namespace

const ZakoWaveEntry* ZakoScriptsNormal[ZAKO_SCRIPTS_NORMAL] = {SN0, SN1, SN2, SN3, SN4, SN5, SN6, SN7, SN8};
const ZakoWaveEntry* ZakoScriptsEasy[ZAKO_SCRIPTS_EASY] = {SE0, SE1, SE2, SE3, SE4, SE5};
