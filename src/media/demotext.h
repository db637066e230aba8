// The story scripts' readable sources (UTF-8; the media builder converts them to Shift-JIS,
// CP932). A script is one command a line: the command's name (the SC_ word without its prefix)
// and its operands; "TEXT" takes the rest of its line as one line of the window (at most 22
// characters). Every script the pair table names is made from DemoScriptTemplate; the scripts
// of DemoHandScripts replace the template's for their ids and between them use every command.
#pragma once
#include <cstdint>

// Names of characters 0..7 and of the bosses of stages 1..5 (before and after the boss).
inline constexpr const char* DemoCharacterName[8] = {"ティズ", "ヴァン", "ベク", "ミク", "ドーク", "ユキ", "ボヴ",
                                                     "ちびミク"};
inline constexpr const char* DemoBossName[5] = {"鋼鉄の番人", "双子の砲台", "迷宮の主", "深紅の戦艦", "天空の王"};
inline constexpr const char* DemoStageName[5] = {"ステージ１", "ステージ２", "ステージ３", "ステージ４", "ステージ５"};
inline constexpr const char* DemoMomentName[4] = {"出撃", "ボス戦の前", "ボス戦の後", "エンディング"};

// The template. {face1} and {face2} are the speaker codes of the first and second speaker
// (the partner, the boss before and after it, or the first speaker again), {line1} names the
// stage and the moment, {line2} the speakers.
inline constexpr const char DemoScriptTemplate[] = R"(FACEOPEN {face1} 1
TEXT {line1}
FACEOPEN {face2} 2
TEXT {line2}
KEY
WINCLOSE
FACECLOSE
END
)";
// Second lines: alone, with a partner, facing a boss.
inline constexpr const char DemoLineAlone[] = "{name1}：一人でも行くぞ！";
inline constexpr const char DemoLinePair[] = "{name1}と{name2}：行くぞ！";
inline constexpr const char DemoLineBoss[] = "{name1}：{boss}と勝負だ！";

struct DemoHandScript {
    uint32_t id;
    const char* text;
};
// Character 1 alone: the stage-1 opening and the ending; characters 0 and 6: before the stage-1
// boss, with their pair picture.
inline constexpr DemoHandScript DemoHandScripts[] = {
    {0x800F011E, R"(BG_ON
WAIT 30
BGHALFON
WAKUOPEN_GREEN
WINDOWOPEN
TEXT 夜明け前の空に、出撃の合図が響く。
TEXT ヴァン、準備はいいか？
KEY
WINDOWCLOSE
BGHALFOFF
BG_OFF
WAIT 20
WAKUCLOSE
FACEOPEN 2 1
NARATION 0
TEXT ヴァン：よし、行こう！
KEY
FACEOPEN 2 3
WAKUOPEN_BLUE
TEXT ヴァン：敵の数は多いが、
TEXT ここで退くわけにはいかない。
KEY
WINOPEN_CENTOR
ERROR
FACECLOSE
WINOPEN_BASE
TEXT ヴァン：出撃する！
KEY
WINCLOSE
END
)"},
    {0x800F0A04, R"(BGM_START
FACEOPEN 2 4
FADE_OPEN
TEXT 戦いは終わった。
TEXT 空はふたたび静けさを取り戻し、
TEXT ヴァンは翼を休める。
WINSIZE 16 3
KEY
FADE_CLOSE
BGM_END
FACECLOSE
BREAK
END
)"},
    {0x800F021F, R"(FACEOPEN 5 1
TEXT ティズ：見えてきたぞ、あれが番人だ。
FACEOPEN 8 1
TEXT ボヴ：二人でかかれば怖くない！
KEY
FACEOPEN 9 1
TEXT 鋼鉄の番人：ここは通さぬ……。
KEY
FACEOPEN 15 1
TEXT ティズとボヴ：行くぞ！
KEY
WINCLOSE
FACECLOSE
END
)"},
};
