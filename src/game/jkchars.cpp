// The character table: one row per character, each holding its ship's definition, and the slot
// handlers that run the shared base with the definition of the slot's row. A row whose ship is
// not built holds no definition: the queries answer null and the handlers refuse.
#include "src/game/jkbrex.h"
#include "src/game/jkchar.h"
#include "src/game/jkbosk.h"
#include "src/game/jkdrux.h"
#include "src/game/jkmarv.h"
#include "src/game/jknovi.h"
#include "src/game/jktemo.h"
#include "src/game/jkyelv.h"
#include "src/korun/krassert.h"

#include "src/korun/krdeterm.h"

JikiCharRow JikiCharTable[JIKI_CHARAS] = {
    {"TEMO", &JktemoDef},
    {"NOVI", &JknoviDef},
    {"BREXA", &JkbrexDef},
    {"MARVET", &JkmarvDef},
    {"DRU", &JkdruxDef},
    {"YELVA", &JkyelvDef},
    {"BOSKE", &JkboskDef},
    {"TINNOMARV", &JkmarvSmallDef},
};

const JkCharDef* JikiCharDef(int chara) {
    return chara >= 0 && chara < JIKI_CHARAS ? JikiCharTable[chara].def : nullptr;
}

bool JikiCharBuilt(int chara) { return JikiCharDef(chara) != nullptr; }

void JikiCharHandlers(int chara, JikiMessageFunc* message, JikiStepFunc* update, JikiStepFunc* draw) {
    const bool built = JikiCharBuilt(chara);
    *message = built ? JkSlotMessage : nullptr;
    *update = built ? JkSlotUpdate : nullptr;
    *draw = built ? JkSlotDraw : nullptr;
}

JikiStepFunc JikiCharDemoUpdate(int chara) { return JikiCharBuilt(chara) ? JkSlotDemoUpdate : nullptr; }
JikiMessageFunc JikiCharPreview(int chara) { return JikiCharBuilt(chara) ? JkSlotPreview : nullptr; }

namespace {
// The definition of the slot's row; a row without one is a soft assertion.
const JkCharDef* SlotDef(const JikiSlotRecord* s) {
    const JkCharDef* def = JikiCharDef(s->chara);
    KRASSERT(def != nullptr);
    return def;
}
}  // namespace

void JkSlotMessage(JikiSlotRecord* s, int code) {
    if (const JkCharDef* def = SlotDef(s)) JkMessage(*def, s, code);
}
void JkSlotUpdate(JikiSlotRecord* s) {
    if (const JkCharDef* def = SlotDef(s)) JkModeStep(*def, s);
}
void JkSlotDraw(JikiSlotRecord* s) {
    if (const JkCharDef* def = SlotDef(s)) JkDraw(*def, s);
}
void JkSlotDemoUpdate(JikiSlotRecord* s) {
    if (const JkCharDef* def = SlotDef(s)) JkDemoUpdate(*def, s);
}
void JkSlotPreview(JikiSlotRecord* s, int code) {
    if (const JkCharDef* def = SlotDef(s)) JkPreview(*def, s, code);
}
