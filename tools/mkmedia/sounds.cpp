// The sound data of the media tree: the effect and voice banks "se.bin" and "voice.bin" with
// every row of the sound table (src/media/soundtab.h), the music under "bgm\" and the
// narration under "na\".
//
// Every bank row is its own tone (its pitch comes from its row index), so that a test hears
// which row played. Looping rows are mono and run 2000 frames past their loop end. Music n is
// "%02d.wav" (WAVE) and "qz2bgm%02d.ogg" (Ogg Vorbis): a game on the first music set finds no
// "qz2bgm%02d.wav" and falls back to the Ogg file. Narration files share one clip per folder.
#include <cstdio>
#include <map>
#include <string>

#include "src/media/soundtab.h"
#include "tools/mkmedia/mkmedia.h"
#include "tools/mkmedia/soundgen.h"

namespace mkmedia {

namespace {

constexpr int kMusicNumbers = 32;  // music 0..31
constexpr int kMusicFrames = kSoundGenRate * 5 / 2;
constexpr int kNarrationFrames = kSoundGenRate * 2 / 5;

// The pitch of a bank row: distinct for every row.
double RowHz(int row) { return 120.0 + 13.0 * row; }

const SoundLoopRow* LoopOf(uint32_t id) {
    for (const SoundLoopRow* l = kSoundLoopTable; l->id; ++l)
        if (l->id == id) return l;
    return nullptr;
}

bool Banks(const std::string& root) {
    std::vector<BankEntry> se, voice;
    const int firstVoice = SoundFirstVoiceRowOf();
    for (int r = 0; r < SOUND_ROW_COUNT; ++r) {
        const SoundRow& row = kSoundTable[r];
        const SoundLoopRow* loop = LoopOf(row.id);
        std::vector<int16_t> s;
        if (loop) s = SynthTone(loop->end + 2000, RowHz(r), 8000, 0);
        else if (r < firstVoice) s = SynthTone(kSoundGenRate * (12 + r % 5) / 100, RowHz(r), 9000, 100);
        else s = SynthTone(kSoundGenRate * 3 / 10, RowHz(r), 9000, 200);
        BankEntry e{std::string(row.name) + ".wav", WaveImage(s, 1, kSoundGenRate)};
        if (e.name.size() > 12) {
            std::fprintf(stderr, "mkmedia: sound row %s: name longer than 12 characters\n", row.name);
            return false;
        }
        // The explosion row lives in the effect bank.
        (r < firstVoice || std::string(row.name) == "exp" ? se : voice).push_back(std::move(e));
    }
    return WriteFile(root + "/se.bin", BankBuild(se)) && WriteFile(root + "/voice.bin", BankBuild(voice));
}

bool Music(const std::string& root) {
    bool ok = true;
    for (int n = 0; n < kMusicNumbers; ++n) {
        const double hz = 110.0 * (1.0 + n / 12.0);
        const auto s = SynthTone(kMusicFrames, hz, 7000, 0, 2, hz * 1.5);
        char name[64];
        std::snprintf(name, sizeof name, "/bgm/%02d.wav", n);
        ok = WriteFile(root + name, WaveImage(s, 2, kSoundGenRate)) && ok;
        const Bytes ogg = OggEncode(s, 2, kSoundGenRate, 0x4D00 + n);
        std::snprintf(name, sizeof name, "/bgm/qz2bgm%02d.ogg", n);
        ok = !ogg.empty() && WriteFile(root + name, ogg) && ok;
    }
    return ok;
}

bool Narration(const std::string& root) {
    std::map<std::string, Bytes> clips;  // one clip per folder
    bool ok = true;
    for (int i = 0; i < SOUND_NARRATION_COUNT; ++i) {
        char path[64];
        SoundNarrationPath(i, path, sizeof path);
        std::string p = path;
        if (p.size() < 10 || p.compare(0, 9, "media\\na\\") != 0) continue;
        const size_t sep = p.find('\\', 9);
        if (sep == std::string::npos) continue;  // a name that has no folder cannot be opened
        const std::string folder = p.substr(9, sep - 9);
        auto it = clips.find(folder);
        if (it == clips.end()) {
            const double hz = 200.0 + 7.0 * double(clips.size());
            it = clips.emplace(folder, OggEncode(SynthTone(kNarrationFrames, hz, 8000, 300), 1, kSoundGenRate,
                                                 0x4E00 + int(clips.size())))
                     .first;
            if (it->second.empty()) return false;
        }
        ok = WriteFile(root + "/" + p.substr(6), it->second) && ok;
    }
    return ok;
}

}  // namespace

MKMEDIA_GENERATOR("sound banks", Banks);
MKMEDIA_GENERATOR("music", Music);
MKMEDIA_GENERATOR("narration", Narration);

}  // namespace mkmedia
