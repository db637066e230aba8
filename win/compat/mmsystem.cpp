/*
 * Reads RIFF files through a handle that pairs a stdio stream with a logical position and the file
 * size measured at open. Seeking and ascending only set that position; the stream itself is moved
 * just before each read. A caller opens a file, descends into the outer form, passes the filled
 * chunk record as parent of the next descend, reads the data, ascends past it and closes the
 * handle.
 */
#include "win/compat/mmsystem.h"

#include <cstdio>

#include "win/compat/winfile.h"

struct CompatMmio {
    FILE* file;
    int64_t size;
    int64_t pos;
};

namespace {

// Reads exactly n bytes at the position; false (position unchanged) when fewer remain.
bool ReadExact(HMMIO h, uint8_t* out, int64_t n) {
    if (n < 0 || h->pos + n > h->size) return false;
    if (std::fseek(h->file, long(h->pos), SEEK_SET) != 0) return false;
    if (std::fread(out, 1, size_t(n), h->file) != size_t(n)) return false;
    h->pos += n;
    return true;
}

DWORD Le32(const uint8_t* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }

// End of the region a chunk must lie in: the parent's data, or the file.
int64_t RegionEnd(HMMIO h, const MMCKINFO* parent) {
    if (!parent) return h->size;
    // Added in 64 bits: an offset of 12 and a size of 0xFFFFFFFF would wrap to 11 as a DWORD.
    const int64_t end = int64_t(parent->dwDataOffset) + parent->cksize;
    return end < h->size ? end : h->size;
}

// Reads one chunk head at the position, checked against the region's end.
UINT ReadHead(HMMIO h, MMCKINFO* ck, int64_t end) {
    // Too few bytes for a head means the search ran out of chunks, which is reported apart from a
    // damaged file.
    if (h->pos + 8 > end) return MMIOERR_CHUNKNOTFOUND;
    uint8_t head[8];
    if (!ReadExact(h, head, 8)) return MMIOERR_CANNOTREAD;
    ck->ckid = Le32(head);
    ck->cksize = Le32(head + 4);
    ck->fccType = 0;
    ck->dwFlags = 0;
    // ReadExact has already moved the position past the 8 head bytes, so it now names the data.
    ck->dwDataOffset = DWORD(h->pos);
    if (h->pos + int64_t(ck->cksize) > end) return MMIOERR_INVALIDFILE;
    return MMSYSERR_NOERROR;
}

}  // namespace

HMMIO mmioOpenA(const char* path, void*, DWORD flags) {
    // The mask keeps the access mode only, so flags such as MMIO_ALLOCBUF are accepted and have no
    // effect.
    if (!path || (flags & 0x3) != MMIO_READ) return nullptr;
    FILE* f = WinFopen(path, "rb");
    if (!f) return nullptr;
    if (std::fseek(f, 0, SEEK_END) != 0) {
        std::fclose(f);
        return nullptr;
    }
    const long size = std::ftell(f);
    if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return nullptr;
    }
    return new CompatMmio{f, size, 0};
}

UINT mmioClose(HMMIO h, UINT) {
    if (!h) return MMIOERR_CANNOTREAD;
    std::fclose(h->file);
    delete h;
    return MMSYSERR_NOERROR;
}

LONG mmioRead(HMMIO h, char* buffer, LONG size) {
    if (!h || size < 0 || (size && !buffer)) return -1;
    int64_t n = h->size - h->pos;
    if (n > size) n = size;
    if (n <= 0) return 0;
    if (!ReadExact(h, reinterpret_cast<uint8_t*>(buffer), n)) return -1;
    return LONG(n);
}

LONG mmioSeek(HMMIO h, LONG offset, int origin) {
    if (!h) return -1;
    int64_t base = origin == SEEK_SET_MMIO ? 0 : origin == SEEK_CUR_MMIO ? h->pos : origin == SEEK_END_MMIO ? h->size : -1;
    if (base < 0) return -1;
    const int64_t to = base + offset;
    if (to < 0 || to > h->size) return -1;
    h->pos = to;
    return LONG(to);
}

UINT mmioDescend(HMMIO h, MMCKINFO* ck, const MMCKINFO* parent, UINT flags) {
    if (!h || !ck) return MMIOERR_CANNOTREAD;
    const int64_t end = RegionEnd(h, parent);
    // ck carries the request in and the result out; it is written only on a match, so a failed
    // search leaves the request intact.
    const FOURCC wantId = ck->ckid, wantType = ck->fccType;
    for (;;) {
        MMCKINFO c{};
        const UINT r = ReadHead(h, &c, end);
        if (r != MMSYSERR_NOERROR) return r;
        const bool isForm = c.ckid == FOURCC_RIFF || c.ckid == FOURCC_LIST;
        if (isForm) {
            uint8_t type[4];
            if (c.cksize < 4 || !ReadExact(h, type, 4)) return MMIOERR_INVALIDFILE;
            c.fccType = Le32(type);
        }
        // Without a search flag the first chunk is taken, whatever its id.
        bool match = true;
        if (flags & MMIO_FINDCHUNK) match = c.ckid == wantId;
        else if (flags & MMIO_FINDRIFF) match = c.ckid == FOURCC_RIFF && c.fccType == wantType;
        else if (flags & MMIO_FINDLIST) match = c.ckid == FOURCC_LIST && c.fccType == wantType;
        if (match) {
            // A RIFF at offset 0 with size 36 has its data offset moved from 8 to 12 and its size
            // cut to 32; the end stays 44, so mmioAscend still lands there.
            if (isForm) c.dwDataOffset += 4, c.cksize -= 4;  // the data after the form type
            *ck = c;
            return MMSYSERR_NOERROR;
        }
        // Data at 20 with size 5 ends at 25, and the pad byte makes the next head start at 26. A
        // form that did not match is skipped whole.
        const int64_t next = int64_t(c.dwDataOffset) + c.cksize + (c.cksize & 1);
        if (next > end) return MMIOERR_CHUNKNOTFOUND;
        h->pos = next;
    }
}

UINT mmioAscend(HMMIO h, MMCKINFO* ck, UINT) {
    if (!h || !ck) return MMIOERR_CANNOTSEEK;
    int64_t next = int64_t(ck->dwDataOffset) + ck->cksize + (ck->cksize & 1);
    // The last chunk of a file may lack its pad byte, which would put the position one past the
    // end.
    if (next > h->size) next = h->size;
    h->pos = next;
    return MMSYSERR_NOERROR;
}
