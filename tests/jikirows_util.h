// Hides rows of the character table for one test: each named row reads as a ship not built
// (no definition) until the object goes, when the rows get their definitions back. For the
// tests of what the select and the joins do with cards that have no ship.
#pragma once
#include <initializer_list>
#include <vector>

#include "src/game/jiki.h"

class JikiRowsHidden {
public:
    explicit JikiRowsHidden(std::initializer_list<int> rows) {
        for (int r : rows) {
            saved_.push_back({r, JikiCharTable[r].def});
            JikiCharTable[r].def = nullptr;
        }
    }
    ~JikiRowsHidden() {
        for (const auto& s : saved_) JikiCharTable[s.row].def = s.def;
    }
    JikiRowsHidden(const JikiRowsHidden&) = delete;
    JikiRowsHidden& operator=(const JikiRowsHidden&) = delete;

private:
    struct Saved {
        int row;
        const JkCharDef* def;
    };
    std::vector<Saved> saved_;
};
