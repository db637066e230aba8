// Generator "demoscripts": the story scripts' archives ("demo1p.kar" ... "demo2pd2.kar",
// "demo_end.kar"): for every pair-table row its 15 stage scripts, and its ending script, each
// stored compressed. The texts come from src/media/demotext.h (UTF-8, converted here to
// CP932); a script that does not fit the player's 2,052-byte buffer, a line longer than the
// window, a character whose Shift-JIS lead byte is 0xFC (outside the game's lead-byte rule),
// more than 768 distinct characters in one script or a script whose last command is not END
// fails the build.
#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include "src/demo/demotab.h"
#include "src/media/demotext.h"
#include "src/media/mediaid.h"
#include "tools/mkmedia/mkmedia.h"

namespace mkmedia {
namespace {

// The values are a permutation of 1..8, indexed by the bit number of a character in a row's mask.
// TemplateSource writes them as decimal text into {face1} and {face2}; the boss uses 9, which lies
// outside this table.
constexpr int kSpeakerCode[8] = {5, 2, 6, 1, 7, 3, 8, 4};  // character -> SC_FACEOPEN speaker code

struct OpName {
    const char* name;
    uint16_t op;
    // The number of 16-bit words after the command word. A negative count marks the rest of the
    // line as text, stored as a byte length and then the character codes.
    int operands;
};
constexpr OpName kOps[] = {
    {"END", SC_END, 0}, {"TEXT", SC_TEXT, -1}, {"FACEOPEN", SC_FACEOPEN, 2}, {"FACECLOSE", SC_FACECLOSE, 0},
    {"WINDOWOPEN", SC_WINDOWOPEN, 0}, {"WINDOWCLOSE", SC_WINDOWCLOSE, 0}, {"NARATION", SC_NARATION, 1},
    {"KEY", SC_KEY, 0}, {"WAKUOPEN_GREEN", SC_WAKUOPEN_GREEN, 0}, {"WAKUOPEN_BLUE", SC_WAKUOPEN_BLUE, 0},
    {"WAKUCLOSE", SC_WAKUCLOSE, 0}, {"BREAK", SC_BREAK, 0}, {"BGM_START", SC_BGM_START, 0},
    {"BGM_END", SC_BGM_END, 0}, {"BG_ON", SC_BG_ON, 0}, {"BG_OFF", SC_BG_OFF, 0}, {"FADE_OPEN", SC_FADE_OPEN, 0},
    {"FADE_CLOSE", SC_FADE_CLOSE, 0}, {"WINOPEN_BASE", SC_WINOPEN_BASE, 0},
    {"WINOPEN_CENTOR", SC_WINOPEN_CENTOR, 0}, {"WINCLOSE", SC_WINCLOSE, 0}, {"WAIT", SC_WAIT, 1},
    {"WINSIZE", SC_WINSIZE, 2}, {"BGHALFON", SC_BGHALFON, 0}, {"BGHALFOFF", SC_BGHALFOFF, 0},
    {"ERROR", SC_ERROR, 0},
};

// The search restarts at the beginning after each replacement, so every occurrence is filled in.
// For the loop to end, the value must not contain the key, and the key must not be empty.
std::string Replace(std::string s, const std::string& key, const std::string& value) {
    for (size_t p; (p = s.find(key)) != std::string::npos;) s.replace(p, key.size(), value);
    return s;
}

// The UTF-8 line as the window's 16-bit codes (lead byte first; a single byte as 0, byte).
bool TextCodes(const std::string& utf8, Bytes* out, std::set<uint16_t>* codes) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == iconv_t(-1)) return false;
    // A UTF-8 character takes at least one byte and a CP932 one at most two, so twice the input
    // length always holds the result.
    std::string sj(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size(), outLeft = sj.size();
    char* o = sj.data();
    const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    // Closed before the result is tested, so that the failure return does not leak the descriptor.
    iconv_close(cd);
    if (r == size_t(-1)) {
        std::fprintf(stderr, "mkmedia: demoscripts: \"%s\" has no CP932 form\n", utf8.c_str());
        return false;
    }
    // outLeft now holds the unused room, so the difference is the number of bytes written.
    sj.resize(sj.size() - outLeft);
    int chars = 0;
    for (size_t i = 0; i < sj.size(); ++i) {
        const uint8_t b = uint8_t(sj[i]);
        uint16_t code;
        // A lead byte takes the next byte with it: 0x82 0xA0 becomes the single code 0x82A0. With
        // no byte following, it falls through to the range test below and is refused.
        if (SjisLeadByte(b) && i + 1 < sj.size()) {
            code = uint16_t(b << 8 | uint8_t(sj[++i]));
        } else if ((b >= 0x81 && b <= 0x9F) || b >= 0xE0) {
            std::fprintf(stderr, "mkmedia: demoscripts: \"%s\": lead byte 0x%02X is outside the game's rule\n",
                         utf8.c_str(), b);
            return false;
        } else {
            // ASCII and the half-width katakana 0xA1..0xDF arrive here; "A" is stored as 0x00
            // 0x41.
            code = b;
        }
        out->push_back(uint8_t(code >> 8));
        out->push_back(uint8_t(code));
        // The set belongs to the caller and gathers codes over all TEXT lines of a script, since
        // the limit on distinct characters is per script.
        codes->insert(code);
        ++chars;
    }
    // Counts codes, not bytes, so half-width and full-width characters weigh the same; 22 codes
    // (44 bytes) still pass.
    if (chars > 22) {
        std::fprintf(stderr, "mkmedia: demoscripts: \"%s\" is longer than the window's 22 columns\n", utf8.c_str());
        return false;
    }
    return true;
}

// Translates one command per line: the name up to the first space, then its operands. After a
// failure, out may hold a partly built script and must not be used.
bool Compile(uint32_t id, const std::string& source, Bytes* out) {
    std::istringstream lines(source);
    std::string line;
    std::set<uint16_t> codes;
    const OpName* last = nullptr;
    out->clear();
    while (std::getline(lines, line)) {
        // Blank lines leave last alone, so they may follow the closing END.
        if (line.empty()) continue;
        const size_t sp = line.find(' ');
        const std::string name = line.substr(0, sp);
        const OpName* op = nullptr;
        for (const OpName& o : kOps)
            if (name == o.name) op = &o;
        if (!op) {
            std::fprintf(stderr, "mkmedia: demoscripts: 0x%08X: unknown command \"%s\"\n", id, name.c_str());
            return false;
        }
        last = op;
        PutU16(*out, op->op);
        if (op->operands < 0) {
            // Built in a buffer of its own because its length is written ahead of it. The length
            // is in bytes, two per character: three characters give 6, and a bare TEXT gives 0.
            Bytes text;
            if (!TextCodes(sp == std::string::npos ? "" : line.substr(sp + 1), &text, &codes)) return false;
            PutU16(*out, uint32_t(text.size()));
            PutBytes(*out, text.data(), text.size());
        } else {
            std::istringstream args(sp == std::string::npos ? "" : line.substr(sp + 1));
            for (int i = 0; i < op->operands; ++i) {
                int v = 0;
                if (!(args >> v)) {
                    std::fprintf(stderr, "mkmedia: demoscripts: 0x%08X: %s needs %d operands\n", id, op->name,
                                 op->operands);
                    return false;
                }
                // Masking keeps the low 16 bits, so -1 is stored as 0xFFFF.
                PutU16(*out, uint32_t(v) & 0xFFFF);
            }
        }
    }
    // The player stops at END; a script that runs off its end without one is not whole.
    if (!last || last->op != SC_END) {
        std::fprintf(stderr, "mkmedia: demoscripts: 0x%08X: the script does not end with END\n", id);
        return false;
    }
    // DEMO_SCRIPT_WORDS counts 16-bit words, hence the doubling. A script that fills the buffer
    // exactly passes, as do exactly 768 distinct characters.
    if (out->size() > size_t(DEMO_SCRIPT_WORDS) * 2 || codes.size() > 768) {
        std::fprintf(stderr, "mkmedia: demoscripts: 0x%08X: %zu bytes, %zu characters: too large\n", id, out->size(),
                     codes.size());
        return false;
    }
    return true;
}

// The template's script of a row, stage (1..5; 0 for the ending) and kind.
std::string TemplateSource(const DemoPairRecord& row, int stage, int kind) {
    // Lists the characters in the mask, lowest bit first: 0x05 gives {0, 2} and n = 2. The mask
    // must have one or two of its low eight bits set, because chars[0] is used as an index
    // unchecked and there is room for only two.
    int chars[2] = {-1, -1}, n = 0;
    for (int c = 0; c < 8; ++c)
        if (row.mask & (1u << c)) chars[n++] = c;
    const std::string name1 = DemoCharacterName[chars[0]];
    // Handled first because an ending has stage 0, which the stage - 1 indexing further down could
    // not take.
    if (kind == 3) {  // the ending
        std::string s = DemoEndingTemplate;
        s = Replace(s, "{face1}", std::to_string(kSpeakerCode[chars[0]]));
        s = Replace(s, "{end1}", DemoEndingLines[chars[0]][0]);
        s = Replace(s, "{end2}", DemoEndingLines[chars[0]][1]);
        if (n == 2) {
            s = Replace(s, "{face2}", std::to_string(kSpeakerCode[chars[1]]));
            s = Replace(s, "{end3}", DemoEndingLines[chars[1]][0]);
            return Replace(s, "{end4}", DemoEndingPairLast);
        }
        // With a single character, the same face speaks both halves of the ending.
        s = Replace(s, "{face2}", std::to_string(kSpeakerCode[chars[0]]));
        s = Replace(s, "{end3}", Replace(DemoEndingAlone, "{name1}", name1));
        return Replace(s, "{end4}", DemoEndingAloneLast);
    }
    std::string line2;
    // A lone character keeps its own face for the second line in kind 0; a partner or the boss
    // replaces it below.
    int face2 = kSpeakerCode[chars[0]];
    if (n == 2) {
        line2 = Replace(Replace(DemoLinePair, "{name1}", name1), "{name2}", DemoCharacterName[chars[1]]);
        face2 = kSpeakerCode[chars[1]];
    } else if (kind == 1 || kind == 2) {
        line2 = Replace(Replace(DemoLineBoss, "{name1}", name1), "{boss}", DemoBossName[stage - 1]);
        face2 = 9;
    } else {
        line2 = Replace(DemoLineAlone, "{name1}", name1);
    }
    const std::string line1 = std::string(DemoStageName[stage - 1]) + "　" + DemoMomentName[kind];
    std::string s = DemoScriptTemplate;
    s = Replace(s, "{face1}", std::to_string(kSpeakerCode[chars[0]]));
    s = Replace(s, "{face2}", std::to_string(face2));
    s = Replace(s, "{line1}", line1);
    return Replace(s, "{line2}", line2);
}

bool Script(uint32_t id, const std::string& templ, std::vector<ArchiveEntry>* entries) {
    // A hand-written script with the same id replaces the template's text entirely, but goes
    // through the same checks in Compile.
    std::string source = templ;
    for (const DemoHandScript& h : DemoHandScripts)
        if (h.id == id) source = h.text;
    char name[16];
    // Only the low 12 bits of the id go into the name, as at least three hex digits: an id ending
    // in 0x02A gives "s02a.mes". The entry also carries the full id.
    std::snprintf(name, sizeof name, "s%03x.mes", id & 0xFFF);
    ArchiveEntry e{name, id, {}};
    if (!Compile(id, source, &e.data)) return false;
    entries->push_back(std::move(e));
    return true;
}

bool DemoScripts(const std::string& root) {
    bool ok = true;
    const uint32_t flags = KAR_NAMED | KAR_HASHED | KAR_LOWER;
    // The index selects both the rows and the file name; each row goes into the archive its
    // archive field names.
    for (uint32_t a = 0; a < 5; ++a) {
        std::vector<ArchiveEntry> entries;
        for (const DemoPairRecord& row : DemoPairTable) {
            if (row.archive != a) continue;
            // The ids run from base to base + 14, so stage 2, kind 1 is base + 4. Script is called
            // before ok is tested, so one run reports the errors of every script instead of
            // stopping at the first.
            for (int stage = 1; stage <= 5; ++stage)
                for (int kind = 0; kind < 3; ++kind)
                    ok = Script(row.base + uint32_t(3 * (stage - 1) + kind), TemplateSource(row, stage, kind),
                                &entries) && ok;
        }
        ok = WriteFile(root + "/cdimg/" + DemoArchiveNames[a], ArchiveBuild(flags, entries)) && ok;
    }
    // The endings of all rows, whatever their archive, go into one shared file.
    std::vector<ArchiveEntry> endings;
    for (const DemoPairRecord& row : DemoPairTable) ok = Script(row.ending, TemplateSource(row, 0, 3), &endings) && ok;
    return WriteFile(root + "/cdimg/" + DemoEndArchiveName, ArchiveBuild(flags, endings)) && ok;
}

}  // namespace
MKMEDIA_GENERATOR("demoscripts", DemoScripts);
}  // namespace mkmedia
