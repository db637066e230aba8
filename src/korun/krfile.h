// Archives, file ids and open files.
//
// Archives (".kar" under "media\cdimg\") are read whole into the static heap and serve their
// entries from memory; entries are found by 32-bit file id over all loaded archives in slot
// order, or by name. Compressed entries (id bit 31) are inflated into a buffer of the open
// file's own. Paths holding a separator are loose files under "media\cdimg\", read from disk.
// Every image is checked when it is loaded: an image whose directory or entries do not fit it
// is refused, so later accesses never leave it. Main thread only.
//
// Archive layout (little-endian, offsets from the start of the file):
//   0  4      not read (the writer's signature)
//   4  u16    flags: KRFILE_FLAG_NAMED, KRFILE_FLAG_HASHED, KRFILE_FLAG_LOWER; bit 3 is the
//             keep mark while the image is loaded
//   6  u16    entry count n
//   8  4 x n  offset of each entry
//   [hashed] 2n slots {u16 hash, u16 offset of a name record from the end of the slots}, then
//            name records {u16 entry index, u16 not read, NUL-terminated name}
// Entry: 12-byte 8.3 name (base blank-padded to 8, '.', extension, blanks to 12), u32 file id,
//   u32 stored size, data; with id bit 31 the data is u32 unpacked size, then raw DEFLATE.
#pragma once
#include <cstddef>
#include <cstdint>

using FileId = uint32_t;

constexpr uint32_t FILEID_COMPRESSED = 0x80000000u;
constexpr int KRFILE_ARCHIVE_MAX = 16;
constexpr int KRFILE_OPEN_MAX = 16;
constexpr int32_t OPEN_FILE_INFO_UNUSED = -1;
constexpr uint16_t KRFILE_FLAG_NAMED = 0x1, KRFILE_FLAG_HASHED = 0x2, KRFILE_FLAG_LOWER = 0x4,
                   KRFILE_FLAG_KEEP = 0x8;
constexpr int KRFILE_PATH_MAX = 64;  // a loose file's path below "media\cdimg\", NUL included

// An entry as it lies in a loaded image (its 20-byte head; the data follows). Read it through
// the accessors below.
struct KRFILEENTRY {
    uint8_t head[20];
};
uint32_t krFileEntryId(const KRFILEENTRY* entry);
uint32_t krFileEntryStoredSize(const KRFILEENTRY* entry);
const uint8_t* krFileEntryData(const KRFILEENTRY* entry);
// The size of the entry's data as a reader sees it: the unpacked size for a compressed entry.
uint32_t krFileEntryDataSize(const KRFILEENTRY* entry);

// A loaded archive slot: the image (a static-heap block) and its size; null when free.
struct KRARCHIVE {
    uint8_t* image;
    uint32_t size;
};

struct OPEN_FILE_INFO {
    const KRFILEENTRY* entry;  // the archive entry, for entries opened by name
    int32_t handle;            // the slot's index, fixed at start-up
    uint32_t flags;            // bit 0: keep mark
    int32_t position;          // offset of the next read
    int32_t size;              // data size; OPEN_FILE_INFO_UNUSED for a free slot
    int32_t owned;             // 1: data is the slot's own buffer (inflated), freed on close
    uint8_t* data;             // the data in memory; null for a loose file read on demand
    char path[KRFILE_PATH_MAX];
};

// A data block handed out by krFileMeMOpenByID: one static-heap record per open block, chained
// from krFileMemChain; the caller gives it back with krFileMemClose.
struct FILEMEM {
    FILEMEM* next;
    uint8_t* data;
    int32_t owned;
    int32_t size;
};

extern KRARCHIVE krArchive[KRFILE_ARCHIVE_MAX];
extern OPEN_FILE_INFO krOpenFile[KRFILE_OPEN_MAX];
extern FILEMEM* krFileMemChain;

void krFileInit();

// Reads "media\cdimg\" + path whole into the static heap; the slot, or -1 when no slot is free
// ("0"), the heap has no room, or the image is damaged. A missing file records "fsize != -1"
// and then waits behind the read-error screen until it can be read.
int krFileArchiveLoad(const char* path);
// Installs a copy of an archive image held in memory, as krFileArchiveLoad does with a file.
int krFileArchiveLoadMemory(const void* image, size_t size);
void krFileArchiveFree(int slot);
// The entries of a loaded archive in directory order (0 / null for a free slot or a bad index).
uint32_t krFileArchiveEntryCount(int slot);
const KRFILEENTRY* krFileArchiveEntry(int slot, uint32_t index);

// Opens a loose file (the name holds '\' or '/') or an entry found by name (falling back to the
// name with 'z' as its extension's first letter). A handle 0..15, or -1.
int krFileOpen(const char* name);
// Opens an entry by id (falling back to the id with bit 31 set). A handle, or -1.
int krFileOpenByID(FileId id);
// Copies up to length bytes from the position (0, or a length passing the end: the rest) and
// advances; returns the count (0 at the end, or for a handle that is not open).
int32_t krFileRead(int handle, void* destination, int32_t length);
// Moves the position by offset bytes, kept within 0..size.
void krFileSeek(int handle, int32_t offset);
// The size of an open file (unpacked size for compressed data); -1 for a free slot.
int32_t krFileSizeGet(int handle);
void krFileClose(int handle);
// Opens the id, copies all of it to destination (which holds it), closes. The count copied,
// or -1 when the id cannot be opened ("fh != -1").
int32_t krFileLoadByID(FileId id, void* destination);
// Size of a loose file or of the entry found by name (unpacked when compressed); -1 if absent.
int32_t krFileSizeByName(const char* name);
// The first entry of this exact id: archives in slot order, entries in directory order.
const KRFILEENTRY* krFileEntrySearchByID(FileId id);
// The first entry of this name over the archives that allow name search.
const KRFILEENTRY* krFileEntrySearchByName(const char* name);

// The whole data of an id (in place for stored entries, inflated for compressed ones), or null.
void* krFileMeMOpenByID(FileId id);
void krFileMemClose(void* data);

// Scene-change keep pass and sweep: open files and loaded archives.
void krFileMarkAll();
void krFileSweep();
void krFileArchiveMarkAll();
void krFileArchiveSweep();
