// Deflate compressor: LZ77 with hash chains and lazy evaluation, dynamic Huffman blocks.
#include "src/korun/deflate.h"

#include <cstring>

#include "win/api/loop.h"

namespace {

// ---- sizes and limits ----
constexpr int WSIZE = 32768;                  // window: the largest match distance span
constexpr int WMASK = WSIZE - 1;
constexpr int WINDOW_SIZE = 2 * WSIZE;        // the sliding input buffer
constexpr int WINDOW_SLACK = 512;             // zeroed bytes past the buffer: compares may run on
constexpr int MIN_MATCH = 3, MAX_MATCH = 258;
// Room for the longest match and the start of the next string; Refill tops the window up below
// this.
constexpr int MIN_LOOKAHEAD = MAX_MATCH + MIN_MATCH + 1;  // 262
// Matches stop short of the full window, so a slide by WSIZE never drops bytes that a match may
// still refer to.
constexpr int MAX_DIST = WSIZE - MIN_LOOKAHEAD;           // 32,506
constexpr int HASH_BITS = 13, HASH_SIZE = 1 << HASH_BITS, HASH_MASK = HASH_SIZE - 1;
// Three shifts of 5 bits push a byte out of the 13-bit hash, so it depends on just the last three
// bytes.
constexpr int H_SHIFT = (HASH_BITS + MIN_MATCH - 1) / MIN_MATCH;  // 5
// Position 0 therefore never serves as a match candidate, and in return a zeroed table is a set of
// empty chains.
constexpr int NIL = 0;                        // no candidate
// DeflateLazy drops a three-byte match farther away than this, since its distance bits can cost
// more than three literals.
constexpr int TOO_FAR = 4096;
constexpr int LIT_BUFSIZE = 8192, DIST_BUFSIZE = 8192;

constexpr int MAX_BITS = 15, MAX_BL_BITS = 7;
constexpr int LENGTH_CODES = 29, LITERALS = 256, END_BLOCK = 256;
constexpr int L_CODES = LITERALS + 1 + LENGTH_CODES;  // 286
constexpr int D_CODES = 30, BL_CODES = 19;
constexpr int HEAP_SIZE = 2 * L_CODES + 1;
constexpr int REP_3_6 = 16, REPZ_3_10 = 17, REPZ_11_138 = 18;
constexpr int DYN_TREES = 2;

constexpr int kExtraLbits[LENGTH_CODES] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int kExtraDbits[D_CODES] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                      6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// Lengths that are seldom used stand last, so BuildBlTree can cut a tail of zeros.
constexpr uint8_t kBlOrder[BL_CODES] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Level parameters: good length, maximum lazy length, nice length, maximum chain.
struct LevelConfig {
    // From a previous match of good bytes on, only a quarter of the chain is searched; nice ends a
    // search at once. DeflateLazy stops searching when the previous match has lazy bytes, while
    // DeflateFast inserts the inner strings of matches up to that length.
    int good, lazy, nice, chain;
};
constexpr LevelConfig kLevels[10] = {
    {0, 0, 0, 0},        {4, 4, 8, 4},        {4, 5, 16, 8},       {4, 6, 32, 32},      {4, 4, 16, 16},
    {8, 16, 32, 32},     {8, 16, 128, 128},   {8, 32, 128, 256},   {32, 128, 258, 1024}, {32, 258, 258, 4096},
};

// Symbols come first in an array and BuildTree appends the inner nodes behind them, hence arrays
// of about twice the symbol count.
struct TreeNode {
    uint16_t freq;  // frequency while building
    uint16_t code;  // bit-reversed code once generated
    uint16_t dad;   // parent node while building
    uint16_t len;   // code length
};

struct TreeDesc {
    TreeNode* tree;
    int elems;
    int maxLength;
    int maxCode;  // largest code with a non-zero frequency
};

// ---- work areas (static: one compression at a time) ----
uint8_t window[WINDOW_SIZE + WINDOW_SLACK];
// head holds the newest position of a hash and prevLink the one before each position. Both are
// window offsets, so FillWindow must rebase them at a slide.
uint16_t prevLink[WSIZE];
uint16_t head[HASH_SIZE];

// lBuf has one entry per symbol but dBuf one per match only; the flag bits tell CompressBlock when
// to take a distance.
uint8_t lBuf[LIT_BUFSIZE];       // literal or length - 3
uint16_t dBuf[DIST_BUFSIZE];     // distance - 1
uint8_t flagBuf[LIT_BUFSIZE / 8];  // bit set: the symbol is a match
int lastLit, lastDist, lastFlags;
uint8_t flags, flagBit;

TreeNode dynLtree[HEAP_SIZE];
TreeNode dynDtree[2 * D_CODES + 1];
TreeNode blTree[2 * BL_CODES + 1];
TreeDesc lDesc, dDesc, blDesc;
// Holds two things: the priority heap from index 1 up, and from heapMax to the end the nodes
// already removed, in the order GenBitlen needs.
int heap[2 * L_CODES + 1];
int heapLen, heapMax;
uint8_t depth[2 * L_CODES + 1];
uint16_t blCount[MAX_BITS + 1];

uint8_t lengthCode[MAX_MATCH - MIN_MATCH + 1];
uint8_t distCode[512];
int baseLength[LENGTH_CODES];
int baseDist[D_CODES];
bool tablesBuilt;

// Input and output.
const uint8_t* inPtr;
size_t inLeft;
uint8_t* outPtr;
size_t outCount, outRoom;
bool outOverflow;
uint32_t biBuf;  // 16-bit bit buffer, filled from the least significant bit
int biValid;

// Matcher state.
int strstart, matchStart, lookahead, prevLength, matchLength;
// Turns negative when the window slides past the start of a long block; only its difference from
// strstart is used.
long blockStart;
unsigned insH;
int level, goodMatch, maxLazy, niceMatch;
unsigned maxChain;

// ---- bit output ----
void PutByte(uint8_t b) {
    // When the destination is full, bytes are dropped and the flag is set; the match loops stop on
    // it and DeflateCompress returns -1.
    if (outCount < outRoom) outPtr[outCount++] = b;
    else outOverflow = true;
}
void PutShort(uint32_t w) {
    PutByte(uint8_t(w));
    PutByte(uint8_t(w >> 8));
}
// The value must fit in length bits, 16 at most. One that crosses the buffer's end is split: with
// biValid = 14 and length = 5, two bits complete the short, value >> 2 starts the next one, and
// biValid becomes 3.
void SendBits(uint32_t value, int length) {
    if (biValid > 16 - length) {
        biBuf |= (value << biValid) & 0xFFFF;
        PutShort(biBuf);
        biBuf = (value >> (16 - biValid)) & 0xFFFF;
        biValid += length - 16;
    } else {
        biBuf |= (value << biValid) & 0xFFFF;
        biValid += length;
    }
}
// Pads the last byte with zero bits, so it may run only after the final block.
void BiWindup() {
    if (biValid > 8) PutShort(biBuf);
    else if (biValid > 0) PutByte(uint8_t(biBuf));
    biBuf = 0;
    biValid = 0;
}
// Huffman codes go out from their highest bit but SendBits starts with the lowest, so codes are
// kept reversed: 110 becomes 011. The loop shifts once more than needed and the return undoes it.
uint32_t BiReverse(uint32_t code, int len) {
    uint32_t r = 0;
    do {
        r |= code & 1;
        code >>= 1;
        r <<= 1;
    } while (--len > 0);
    return r >> 1;
}
void SendCode(int c, const TreeNode* tree) { SendBits(tree[c].code, tree[c].len); }

// ---- tables ----
void TablesInit() {
    if (tablesBuilt) return;
    int length = 0, code;
    for (code = 0; code < LENGTH_CODES - 1; ++code) {
        baseLength[code] = length;
        // Each code fills as many entries as its extra bits can tell apart: code 8 has one extra
        // bit and covers the stored lengths 8 and 9.
        for (int n = 0; n < (1 << kExtraLbits[code]); ++n) lengthCode[length++] = uint8_t(code);
    }
    lengthCode[length - 1] = uint8_t(code);  // 258 has a code of its own
    baseLength[code] = MAX_MATCH - MIN_MATCH;
    int dist = 0;
    for (code = 0; code < 16; ++code) {
        baseDist[code] = dist;
        for (int n = 0; n < (1 << kExtraDbits[code]); ++n) distCode[dist++] = uint8_t(code);
    }
    // From here one entry stands for 128 distances, as these codes have at least 7 extra bits;
    // dist goes from 256 to 2.
    dist >>= 7;
    for (; code < D_CODES; ++code) {
        baseDist[code] = dist << 7;
        for (int n = 0; n < (1 << (kExtraDbits[code] - 7)); ++n) distCode[256 + dist++] = uint8_t(code);
    }
    tablesBuilt = true;
}
// Takes the distance less 1: 300 reads distCode[256 + 2], which is code 16 with base 256.
int DCode(int dist) { return dist < 256 ? distCode[dist] : distCode[256 + (dist >> 7)]; }

void InitBlock() {
    for (int n = 0; n < L_CODES; ++n) dynLtree[n].freq = 0;
    for (int n = 0; n < D_CODES; ++n) dynDtree[n].freq = 0;
    for (int n = 0; n < BL_CODES; ++n) blTree[n].freq = 0;
    // CompressBlock ends each block with this symbol, so it needs a code even when nothing was
    // tallied.
    dynLtree[END_BLOCK].freq = 1;
    lastLit = lastDist = lastFlags = 0;
    flags = 0;
    flagBit = 1;
}

// ---- Huffman trees ----
bool Smaller(const TreeNode* tree, int n, int m) {
    // On equal frequency the shallower subtree goes first, which keeps the longest codes short.
    return tree[n].freq < tree[m].freq || (tree[n].freq == tree[m].freq && depth[n] <= depth[m]);
}
// Moves smaller children up until the place for the old heap[k] is found, restoring the heap below
// k.
void PqDownHeap(const TreeNode* tree, int k) {
    const int v = heap[k];
    int j = k << 1;
    while (j <= heapLen) {
        if (j < heapLen && Smaller(tree, heap[j + 1], heap[j])) ++j;
        if (Smaller(tree, v, heap[j])) break;
        heap[k] = heap[j];
        k = j;
        j <<= 1;
    }
    heap[k] = v;
}

// Code lengths from the finished tree, limited to the descriptor's maximum: lengths above it are
// moved to the deepest level that still has room.
void GenBitlen(TreeDesc* desc) {
    TreeNode* tree = desc->tree;
    const int maxCode = desc->maxCode, maxLength = desc->maxLength;
    for (int bits = 0; bits <= MAX_BITS; ++bits) blCount[bits] = 0;
    tree[heap[heapMax]].len = 0;  // the root
    int overflow = 0, h;
    // Upward from heapMax the nodes come in reverse order of removal, so a parent's length is set
    // before its children read it.
    for (h = heapMax + 1; h < HEAP_SIZE; ++h) {
        const int n = heap[h];
        int bits = tree[tree[n].dad].len + 1;
        if (bits > maxLength) bits = maxLength, ++overflow;
        tree[n].len = uint16_t(bits);
        if (n > maxCode) continue;  // not a leaf
        ++blCount[bits];
    }
    if (overflow == 0) return;
    // Each round turns a leaf of the deepest level with room into an inner node with two leaves,
    // itself and one overlong leaf. That takes one from bits, adds two to bits + 1 and takes one
    // from maxLength, settling two overflows while the code stays complete.
    do {
        int bits = maxLength - 1;
        while (blCount[bits] == 0) --bits;
        --blCount[bits];
        blCount[bits + 1] += 2;
        --blCount[maxLength];
        overflow -= 2;
    } while (overflow > 0);
    h = HEAP_SIZE;
    // Walking back from the end of heap meets the rarest symbols first, so they get the longest
    // codes. Inner nodes are passed over.
    for (int bits = maxLength; bits != 0; --bits) {
        int n = blCount[bits];
        while (n != 0) {
            const int m = heap[--h];
            if (m > maxCode) continue;
            tree[m].len = uint16_t(bits);
            --n;
        }
    }
}

// Canonical codes in order of length, bit-reversed for output.
void GenCodes(TreeNode* tree, int maxCode) {
    uint16_t nextCode[MAX_BITS + 1];
    uint32_t code = 0;
    // The first code of a length follows from the shorter ones. With one code of length 1 and two
    // of length 2 it is 0, then (0 + 1) * 2 = 2, giving 0, 10 and 11. blCount must still be as
    // GenBitlen left it for this tree.
    for (int bits = 1; bits <= MAX_BITS; ++bits) nextCode[bits] = uint16_t(code = (code + blCount[bits - 1]) << 1);
    for (int n = 0; n <= maxCode; ++n) {
        const int len = tree[n].len;
        if (len != 0) tree[n].code = uint16_t(BiReverse(nextCode[len]++, len));
    }
}

// Joins the two rarest nodes until one is left, noting each removed node at the top end of heap,
// then derives lengths and codes. Symbols of frequency 0 get length 0 and no code.
void BuildTree(TreeDesc* desc) {
    TreeNode* tree = desc->tree;
    const int elems = desc->elems;
    int maxCode = -1;
    heapLen = 0;
    heapMax = HEAP_SIZE;
    for (int n = 0; n < elems; ++n) {
        if (tree[n].freq != 0) {
            heap[++heapLen] = maxCode = n;
            depth[n] = 0;
        } else {
            tree[n].len = 0;
        }
    }
    // A code needs two symbols at least: force one (or two) of frequency 1.
    while (heapLen < 2) {
        // A block without matches has an empty distance tree and gets symbols 0 and 1; a literal
        // tree with only symbol 256 gets symbol 0 as its second.
        const int node = heap[++heapLen] = maxCode < 2 ? ++maxCode : 0;
        tree[node].freq = 1;
        depth[node] = 0;
    }
    desc->maxCode = maxCode;
    for (int n = heapLen / 2; n >= 1; --n) PqDownHeap(tree, n);
    int node = elems;
    do {
        const int n = heap[1];
        heap[1] = heap[heapLen--];
        PqDownHeap(tree, 1);
        const int m = heap[1];
        heap[--heapMax] = n;
        heap[--heapMax] = m;
        tree[node].freq = uint16_t(tree[n].freq + tree[m].freq);
        depth[node] = uint8_t((depth[n] >= depth[m] ? depth[n] : depth[m]) + 1);
        tree[n].dad = tree[m].dad = uint16_t(node);
        // The joined node takes the second one's place at the root, so one sift serves for both
        // the removal and the insertion.
        heap[1] = node++;
        PqDownHeap(tree, 1);
    } while (heapLen >= 2);
    heap[--heapMax] = heap[1];
    GenBitlen(desc);
    GenCodes(tree, maxCode);
}

// Counts the code-length symbols (with the run codes 16, 17, 18) the tree's lengths need.
void ScanTree(const TreeNode* tree, int maxCode) {
    // A run closes at its limit or when the next length differs. A new length may run to 7, sent
    // once and then repeated up to 6 times; a continued one to 6, zeros to 138. Nine lengths of 5
    // give one 5 and a repeat of six, then two plain 5s.
    int prevlen = -1, nextlen = tree[0].len, count = 0;
    int maxCount = 7, minCount = 4;
    if (nextlen == 0) maxCount = 138, minCount = 3;
    for (int n = 0; n <= maxCode; ++n) {
        const int curlen = nextlen;
        // No length equals -1, so the last run is always closed.
        nextlen = n + 1 <= maxCode ? tree[n + 1].len : -1;
        if (++count < maxCount && curlen == nextlen) continue;
        if (count < minCount) {
            blTree[curlen].freq = uint16_t(blTree[curlen].freq + count);
        } else if (curlen != 0) {
            if (curlen != prevlen) ++blTree[curlen].freq;
            ++blTree[REP_3_6].freq;
        } else if (count <= 10) {
            ++blTree[REPZ_3_10].freq;
        } else {
            ++blTree[REPZ_11_138].freq;
        }
        count = 0;
        prevlen = curlen;
        if (nextlen == 0) maxCount = 138, minCount = 3;
        else if (curlen == nextlen) maxCount = 6, minCount = 3;
        else maxCount = 7, minCount = 4;
    }
}

// Sends the tree's lengths in the code-length code, runs as ScanTree counted them.
void SendTree(const TreeNode* tree, int maxCode) {
    // The limits and branches must stay the same as in ScanTree; otherwise a symbol could be sent
    // that was never counted and has no code.
    int prevlen = -1, nextlen = tree[0].len, count = 0;
    int maxCount = 7, minCount = 4;
    if (nextlen == 0) maxCount = 138, minCount = 3;
    for (int n = 0; n <= maxCode; ++n) {
        const int curlen = nextlen;
        nextlen = n + 1 <= maxCode ? tree[n + 1].len : -1;
        if (++count < maxCount && curlen == nextlen) continue;
        if (count < minCount) {
            do SendCode(curlen, blTree);
            while (--count != 0);
        } else if (curlen != 0) {
            if (curlen != prevlen) {
                SendCode(curlen, blTree);
                // The length itself has just been sent, so the repeat covers one fewer, 3 to 6.
                --count;
            }
            SendCode(REP_3_6, blTree);
            SendBits(uint32_t(count - 3), 2);
        } else if (count <= 10) {
            SendCode(REPZ_3_10, blTree);
            SendBits(uint32_t(count - 3), 3);
        } else {
            SendCode(REPZ_11_138, blTree);
            SendBits(uint32_t(count - 11), 7);
        }
        count = 0;
        prevlen = curlen;
        if (nextlen == 0) maxCount = 138, minCount = 3;
        else if (curlen == nextlen) maxCount = 6, minCount = 3;
        else maxCount = 7, minCount = 4;
    }
}

// Builds the code-length tree; returns the index in kBlOrder of the last length to send (3 at
// least, so that four are always sent).
int BuildBlTree() {
    // Both trees must be built already, as their lengths are the input here. Each is scanned on
    // its own, so no run crosses from one to the other.
    ScanTree(dynLtree, lDesc.maxCode);
    ScanTree(dynDtree, dDesc.maxCode);
    BuildTree(&blDesc);
    int maxBlindex;
    for (maxBlindex = BL_CODES - 1; maxBlindex >= 3; --maxBlindex)
        if (blTree[kBlOrder[maxBlindex]].len != 0) break;
    return maxBlindex;
}

// The counts are sent less their smallest values, 257, 1 and 4; 286 literal codes go out as 29.
void SendAllTrees(int lcodes, int dcodes, int blcodes) {
    SendBits(uint32_t(lcodes - 257), 5);
    SendBits(uint32_t(dcodes - 1), 5);
    SendBits(uint32_t(blcodes - 4), 4);
    for (int rank = 0; rank < blcodes; ++rank) SendBits(blTree[kBlOrder[rank]].len, 3);
    SendTree(dynLtree, lcodes - 1);
    SendTree(dynDtree, dcodes - 1);
}

// Replays the tallied symbols with the codes just built. A flag byte covers eight symbols from its
// lowest bit up, and dx advances only on a match, mirroring Tally.
void CompressBlock() {
    unsigned flag = 0;
    int lx = 0, dx = 0, fx = 0;
    while (lx < lastLit) {
        if ((lx & 7) == 0) flag = flagBuf[fx++];
        int lc = lBuf[lx++];
        if ((flag & 1) == 0) {
            SendCode(lc, dynLtree);
        } else {
            int code = lengthCode[lc];
            SendCode(code + LITERALS + 1, dynLtree);
            // The extra bits are the offset within the code's range: length 14 is stored as 11,
            // which is code 9 with base 10, so one bit of value 1 follows.
            if (kExtraLbits[code] != 0) SendBits(uint32_t(lc - baseLength[code]), kExtraLbits[code]);
            int dist = dBuf[dx++];
            code = DCode(dist);
            SendCode(code, dynDtree);
            if (kExtraDbits[code] != 0) SendBits(uint32_t(dist - baseDist[code]), kExtraDbits[code]);
        }
        flag >>= 1;
    }
    SendCode(END_BLOCK, dynLtree);
}

// Sends the symbols tallied since the last flush as one dynamic block.
void FlushBlock(bool last) {
    flagBuf[lastFlags] = flags;  // the flags of a last, partial byte
    // BuildBlTree reads the lengths of both trees, so they come first. InitBlock may clear the
    // counts and buffers only after CompressBlock has sent them.
    BuildTree(&lDesc);
    BuildTree(&dDesc);
    const int maxBlindex = BuildBlTree();
    // The lowest bit marks the last block and the two above it hold the type, so the value is 5
    // for the last block and 4 for the others.
    SendBits(uint32_t(DYN_TREES << 1) + (last ? 1 : 0), 3);
    SendAllTrees(lDesc.maxCode + 1, dDesc.maxCode + 1, maxBlindex + 1);
    CompressBlock();
    InitBlock();
    if (last) BiWindup();
    blockStart = strstart;
}

// Stores one symbol: dist 0 and a literal lc, or a match of distance dist and length lc + 3.
// True when the block should be flushed now.
bool Tally(int dist, int lc) {
    lBuf[lastLit++] = uint8_t(lc);
    if (dist == 0) {
        ++dynLtree[lc].freq;
    } else {
        --dist;
        ++dynLtree[lengthCode[lc] + LITERALS + 1].freq;
        ++dynDtree[DCode(dist)].freq;
        dBuf[lastDist++] = uint16_t(dist);
        flags |= flagBit;
    }
    flagBit = uint8_t(flagBit << 1);
    if ((lastLit & 7) == 0) {
        flagBuf[lastFlags++] = flags;
        flags = 0;
        flagBit = 1;
    }
    if (level > 2 && (lastLit & 0xFFF) == 0) {
        // Ends a block early where it compresses well and matches have become rare.
        unsigned long outLength = (unsigned long)lastLit * 8;
        // The estimate is 8 bits per symbol plus 5 and the extra bits per distance. At 4096
        // symbols with 1000 matches of 5 extra bits it is 42768 bits, 5346 bytes, so the block
        // ends if it covers more than about 10,700 bytes of input.
        const long inLength = long(strstart) - blockStart;
        for (int dcode = 0; dcode < D_CODES; ++dcode)
            outLength += (unsigned long)dynDtree[dcode].freq * (5 + kExtraDbits[dcode]);
        outLength >>= 3;
        if (lastDist < lastLit / 2 && long(outLength) < inLength / 2) return true;
    }
    // One symbol short of full, so the open flag byte that FlushBlock writes still lies inside
    // flagBuf.
    return lastLit == LIT_BUFSIZE - 1 || lastDist == DIST_BUFSIZE;
}

// ---- window and matches ----
void UpdateHash(unsigned c) { insH = ((insH << H_SHIFT) ^ c) & HASH_MASK; }
// Inserts the string at pos into its hash chain; returns the previous head of the chain.
unsigned InsertString(int pos) {
    // Adds only the third byte, as the hash already covers the first two. Positions must therefore
    // be inserted one after the other, or the hash primed again after a jump.
    UpdateHash(window[pos + MIN_MATCH - 1]);
    const unsigned h = head[insH];
    prevLink[pos & WMASK] = uint16_t(h);
    head[insH] = uint16_t(pos);
    return h;
}

// Slides the window down by WSIZE once the position has reached WSIZE + MAX_DIST, then appends
// as much input as fits.
void FillWindow() {
    // Free space behind the lookahead before a slide; the slide adds WSIZE to it below.
    size_t more = size_t(WINDOW_SIZE - lookahead - strstart);
    if (strstart >= WSIZE + MAX_DIST) {
        std::memcpy(window, window + WSIZE, WSIZE);
        matchStart -= WSIZE;
        strstart -= WSIZE;
        blockStart -= WSIZE;
        // Positions move with the bytes: 40000 becomes 7232. Those below WSIZE have left the
        // window and end their chain as NIL.
        for (uint16_t& h : head) h = uint16_t(h >= WSIZE ? h - WSIZE : NIL);
        for (uint16_t& p : prevLink) p = uint16_t(p >= WSIZE ? p - WSIZE : NIL);
        more += WSIZE;
    }
    const size_t n = inLeft < more ? inLeft : more;
    if (n != 0) {
        std::memcpy(window + strstart + lookahead, inPtr, n);
        inPtr += n;
        inLeft -= n;
        lookahead += int(n);
    }
}

// Bytes common to a and b, at most max; compares eight bytes at a time.
int CommonLength(const uint8_t* a, const uint8_t* b, int max) {
    int n = 0;
    while (n + 8 <= max) {
        uint64_t x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        // The lowest differing bit divided by 8 is the first differing byte, given little-endian
        // loads: a difference of 0x50000 has its lowest bit at 16, so two bytes agree.
        if (x != y) return n + (__builtin_ctzll(x ^ y) >> 3);
        n += 8;
    }
    while (n < max && a[n] == b[n]) ++n;
    return n;
}

// Longest match at strstart along the chain from curMatch; sets matchStart when one longer than
// prevLength is found. Among equal lengths the first (nearest) candidate wins.
int LongestMatch(unsigned curMatch) {
    unsigned chain = maxChain;
    const uint8_t* scan = window + strstart;
    int bestLen = prevLength;
    // A chain runs from newer to older positions, so the first one at or below the limit ends the
    // walk.
    const unsigned limit = strstart > MAX_DIST ? unsigned(strstart - MAX_DIST) : NIL;
    if (prevLength >= goodMatch) chain >>= 2;
    do {
        const uint8_t* match = window + curMatch;
        // A candidate that differs at bestLen can't beat the best, so that byte is tested first.
        // continue jumps to the loop condition, so a rejected candidate still counts against the
        // chain.
        if (match[bestLen] != scan[bestLen] || match[bestLen - 1] != scan[bestLen - 1] || match[0] != scan[0] ||
            match[1] != scan[1])
            continue;
        const int len = 2 + CommonLength(scan + 2, match + 2, MAX_MATCH - 2);
        if (len > bestLen) {
            matchStart = int(curMatch);
            bestLen = len;
            if (len >= niceMatch) break;
        }
    } while ((curMatch = prevLink[curMatch & WMASK]) > limit && --chain != 0);
    return bestLen;
}

void Refill() {
    if (lookahead < MIN_LOOKAHEAD) FillWindow();
}

// Levels 1..3: no lazy evaluation.
void DeflateFast() {
    // Stays at 2 throughout, so LongestMatch accepts only matches of three bytes or more.
    prevLength = MIN_MATCH - 1;
    matchLength = 0;
    while (lookahead != 0 && !outOverflow) {
        const unsigned hashHead = InsertString(strstart);
        if (hashHead != NIL && strstart - int(hashHead) <= MAX_DIST) {
            matchLength = LongestMatch(hashHead);
            // Compares can run past the end of the input into old or zero bytes, so the length is
            // cut to what is really there.
            if (matchLength > lookahead) matchLength = lookahead;
        }
        bool flush;
        if (matchLength >= MIN_MATCH) {
            flush = Tally(strstart - matchStart, matchLength - MIN_MATCH);
            lookahead -= matchLength;
            // A short match has all its strings inserted for later searches. A longer one is
            // jumped over to save time, which breaks the rolling hash, so it is primed with the
            // next two bytes.
            if (matchLength <= maxLazy) {
                --matchLength;
                do InsertString(++strstart);
                while (--matchLength != 0);
                ++strstart;
            } else {
                strstart += matchLength;
                matchLength = 0;
                insH = window[strstart];
                UpdateHash(window[strstart + 1]);
            }
        } else {
            flush = Tally(0, window[strstart]);
            --lookahead;
            ++strstart;
        }
        if (flush) FlushBlock(false);
        Refill();
    }
    FlushBlock(true);
}

// Levels 4..9: a match is kept back one byte and given up for a longer one found there.
void DeflateLazy() {
    bool matchAvailable = false;
    matchLength = MIN_MATCH - 1;
    while (lookahead != 0 && !outOverflow) {
        const unsigned hashHead = InsertString(strstart);
        prevLength = matchLength;
        const int prevMatch = matchStart;
        matchLength = MIN_MATCH - 1;
        if (hashHead != NIL && prevLength < maxLazy && strstart - int(hashHead) <= MAX_DIST) {
            matchLength = LongestMatch(hashHead);
            if (matchLength > lookahead) matchLength = lookahead;
            // Drops to 2, which the code below treats as no match.
            if (matchLength == MIN_MATCH && strstart - matchStart > TOO_FAR) --matchLength;
        }
        // The match kept from the byte before is at least as long, so it wins. Otherwise that byte
        // goes out as a literal and the new match is kept back in its turn.
        if (prevLength >= MIN_MATCH && matchLength <= prevLength) {
            const bool flush = Tally(strstart - 1 - prevMatch, prevLength - MIN_MATCH);
            // The match started at strstart - 1; strstart is inserted already.
            lookahead -= prevLength - 1;
            // The match's first two strings are inserted already: a length of 5 inserts three
            // more, and the final increment moves to the first byte after the match.
            prevLength -= 2;
            do InsertString(++strstart);
            while (--prevLength != 0);
            matchAvailable = false;
            matchLength = MIN_MATCH - 1;
            ++strstart;
            if (flush) FlushBlock(false);
        } else if (matchAvailable) {
            if (Tally(0, window[strstart - 1])) FlushBlock(false);
            ++strstart;
            --lookahead;
        } else {
            matchAvailable = true;
            ++strstart;
            --lookahead;
        }
        Refill();
    }
    // The byte kept back at the end of the input has no longer match to wait for.
    if (matchAvailable) Tally(0, window[strstart - 1]);
    FlushBlock(true);
}

}  // namespace

// Returns the number of bytes written, or -1 for unusable arguments or a destination that is too
// small; a level outside 1 to 9 calls FatalStop. The work areas are static, so two calls must not
// overlap. Empty input still gives one block, with only the end symbol.
int32_t DeflateCompress(const void* source, void* destination, int lvl, size_t length, size_t destinationSize) {
    if (lvl < 1 || lvl > 9) FatalStop();
    if (length > DEFLATE_INPUT_MAX || (length != 0 && !source) || (destinationSize != 0 && !destination)) return -1;
    TablesInit();
    level = lvl;
    goodMatch = kLevels[lvl].good;
    maxLazy = kLevels[lvl].lazy;
    niceMatch = kLevels[lvl].nice;
    maxChain = unsigned(kLevels[lvl].chain);

    inPtr = static_cast<const uint8_t*>(source);
    inLeft = length;
    outPtr = static_cast<uint8_t*>(destination);
    outCount = 0;
    outRoom = destinationSize;
    outOverflow = false;
    biBuf = 0;
    biValid = 0;

    lDesc = {dynLtree, L_CODES, MAX_BITS, 0};
    dDesc = {dynDtree, D_CODES, MAX_BITS, 0};
    blDesc = {blTree, BL_CODES, MAX_BL_BITS, 0};
    InitBlock();

    // Chains left from an earlier call would point at other data, so they are emptied along with
    // the window.
    std::memset(head, 0, sizeof head);
    std::memset(prevLink, 0, sizeof prevLink);
    std::memset(window, 0, sizeof window);
    strstart = 0;
    blockStart = 0;
    matchStart = 0;
    lookahead = 0;
    FillWindow();
    insH = 0;
    // Needs the filled window: the first InsertString adds only the third byte to this hash.
    for (int j = 0; j < MIN_MATCH - 1; ++j) UpdateHash(window[j]);

    if (level <= 3) DeflateFast();
    else DeflateLazy();
    return outOverflow ? -1 : int32_t(outCount);
}
