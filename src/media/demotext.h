// The story scripts' readable sources (UTF-8; the media builder converts them to Shift-JIS,
// CP932). A script is one command a line: the command's name (the SC_ word without its prefix)
// and its operands; "TEXT" takes the rest of its line as one line of the window (at most 22
// characters). Every script the pair table names is made from DemoScriptTemplate; the scripts
// of DemoHandScripts replace the template's for their ids and between them use every command.
#pragma once
#include <cstdint>

// Names of characters 0..7 and of the bosses of stages 1..5 (before and after the boss).
inline constexpr const char* DemoCharacterName[8] = {"テモ", "ノヴィ", "ブレクサ", "マーヴェット", "ドゥルー", "イェルヴァ", "ボスケ",
                                                     "ティノマーヴ"};
inline constexpr const char* DemoBossName[5] = {"鋼鉄の番人", "双子の砲台", "迷宮の主", "深紅の戦艦", "天空の王"};
inline constexpr const char* DemoStageName[5] = {"ステージ１", "ステージ２", "ステージ３", "ステージ４", "ステージ５"};
inline constexpr const char* DemoMomentName[3] = {"出撃", "ボス戦の前", "ボス戦の後"};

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
// The endings: each character's two lines (its name first), said with its smiling face; then
// alone the closing line, or with a partner the partner's first line and the pair's closing line.
inline constexpr const char* DemoEndingLines[8][2] = {
    {"テモ：狩りは終わった。", "相棒と一緒に、森へ帰ろう。"},
    {"ノヴィ：星がまた、", "きれいに見える夜になったね。"},
    {"ブレクサ：雷は静まった。", "狼よ、よく戦ってくれた。"},
    {"マーヴェット：光の柱は消えた。", "この空は、もう誰にも渡さない。"},
    {"ドゥルー：弾薬、残りわずか。", "……だが、任務は完了だ。"},
    {"イェルヴァ：羽根はまだ舞っている。", "次の風が吹くまで、休もう。"},
    {"ボスケ：速さなら誰にも負けない！", "さあ、次はどこへ飛ぶ？"},
    {"ティノマーヴ：小さくたって、", "ちゃんと勝てたよ！"},
};
inline constexpr const char DemoEndingTemplate[] = R"(FACEOPEN {face1} 2
TEXT {end1}
TEXT {end2}
KEY
FACEOPEN {face2} 1
TEXT {end3}
TEXT {end4}
KEY
WINCLOSE
FACECLOSE
END
)";
inline constexpr const char DemoEndingAlone[] = "{name1}の戦いは、";
inline constexpr const char DemoEndingAloneLast[] = "ここで幕を閉じた。";
inline constexpr const char DemoEndingPairLast[] = "二人の旅は、ここで終わる。";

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
TEXT ノヴィ、準備はいいか？
KEY
WINDOWCLOSE
BGHALFOFF
BG_OFF
WAIT 20
WAKUCLOSE
FACEOPEN 2 1
NARATION 0
TEXT ノヴィ：よし、行こう！
KEY
FACEOPEN 2 3
WAKUOPEN_BLUE
TEXT ノヴィ：敵の数は多いが、
TEXT ここで退くわけにはいかない。
KEY
WINOPEN_CENTOR
ERROR
FACECLOSE
WINOPEN_BASE
TEXT ノヴィ：出撃する！
KEY
WINCLOSE
END
)"},
    {0x800F0A04, R"(BGM_START
FACEOPEN 2 4
FADE_OPEN
TEXT 戦いは終わった。
TEXT 空はふたたび静けさを取り戻し、
TEXT ノヴィは翼を休める。
WINSIZE 16 3
KEY
FADE_CLOSE
BGM_END
FACECLOSE
BREAK
END
)"},
    {0x800F021F, R"(FACEOPEN 5 1
TEXT テモ：見えてきたぞ、あれが番人だ。
FACEOPEN 8 1
TEXT ボスケ：二人でかかれば怖くない！
KEY
FACEOPEN 9 1
TEXT 鋼鉄の番人：ここは通さぬ……。
KEY
FACEOPEN 15 1
TEXT テモとボスケ：行くぞ！
KEY
WINCLOSE
FACECLOSE
END
)"},
};
