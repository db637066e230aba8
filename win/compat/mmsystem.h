// The stand-in for the WinMM multimedia file calls (RIFF chunk reading) and the wave format
// record. Files are opened as the file calls of win/compat/winfile.h find them.
//
// Every chunk is checked against the data it sits in: a chunk head must lie inside its
// parent (or the file), and its stated size must end inside it too. A chunk that would run
// past its parent is an invalid file (MMIOERR_INVALIDFILE), never read past. mmioRead never
// reads past the end of the file. Chunks are found in the RIFF manner: each chunk's data is
// followed by a pad byte when its size is odd.
#pragma once
#include "win/compat/wintypes.h"

using FOURCC = DWORD;
constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
    return DWORD(uint8_t(a)) | DWORD(uint8_t(b)) << 8 | DWORD(uint8_t(c)) << 16 | DWORD(uint8_t(d)) << 24;
}
constexpr FOURCC FOURCC_RIFF = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC FOURCC_LIST = mmioFOURCC('L', 'I', 'S', 'T');

// A wave format in memory (not a file layout: readers fill it field by field).
constexpr WORD WAVE_FORMAT_PCM = 1;
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};

struct CompatMmio;
using HMMIO = CompatMmio*;

struct MMCKINFO {
    FOURCC ckid;
    DWORD cksize;
    FOURCC fccType;       // form or list type of "RIFF" and "LIST" chunks
    DWORD dwDataOffset;   // file offset of the chunk's data
    DWORD dwFlags;
};

constexpr DWORD MMIO_READ = 0x0, MMIO_ALLOCBUF = 0x10000;
constexpr UINT MMIO_FINDCHUNK = 0x10, MMIO_FINDRIFF = 0x20, MMIO_FINDLIST = 0x40;
constexpr LONG SEEK_SET_MMIO = 0, SEEK_CUR_MMIO = 1, SEEK_END_MMIO = 2;
constexpr UINT MMSYSERR_NOERROR = 0, MMIOERR_CANNOTREAD = 259, MMIOERR_CANNOTSEEK = 260,
               MMIOERR_CHUNKNOTFOUND = 265, MMIOERR_INVALIDFILE = 288;

// Opens a file for reading (only MMIO_READ is supported; the info record is not used and may
// be null). Null when it cannot be opened.
HMMIO mmioOpenA(const char* path, void* info, DWORD flags);
UINT mmioClose(HMMIO h, UINT flags);
// Reads up to size bytes at the current position; the count read (0 at the end), -1 on error.
LONG mmioRead(HMMIO h, char* buffer, LONG size);
// Moves the position (origin SEEK_SET_MMIO, SEEK_CUR_MMIO, SEEK_END_MMIO); the new position,
// or -1 when it would leave the file.
LONG mmioSeek(HMMIO h, LONG offset, int origin);
// Reads the chunk head at the current position into ck (parent: the chunk searched within,
// or null for the whole file). MMIO_FINDCHUNK / MMIO_FINDRIFF / MMIO_FINDLIST skip chunks
// until one of ck->ckid (or "RIFF"/"LIST" with form ck->fccType) is found. Leaves the
// position at the start of the chunk's data (after the form type of "RIFF"/"LIST").
UINT mmioDescend(HMMIO h, MMCKINFO* ck, const MMCKINFO* parent, UINT flags);
// Moves to the end of the chunk (its pad byte included).
UINT mmioAscend(HMMIO h, MMCKINFO* ck, UINT flags);
