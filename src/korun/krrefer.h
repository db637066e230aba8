// Shared file data: file data loaded once per file id into the handle heap and shared by
// reference count. Users raise the count through krReferGet and lower it themselves when
// they let go; entries whose count is 0 are freed by krReferFreeUnused (once per drawn frame).
// Main thread only.
#pragma once
#include <cstdint>

// One shared file's entry, chained from krReferHead (a native record: nothing stores it).
struct KRREFER {
    KRREFER* next;
    uint32_t id;     // the file id as asked for
    int32_t count;   // references
    int32_t size;    // data bytes (the unpacked size of a compressed entry); 0 when not loaded
    int32_t zero;
    void* data;      // handle-heap block held through this field (compaction rewrites it);
                     // freed (null) once its user has built the native form from it
    void* native;    // an immovable block its user built from the data once (the native form
                     // of a model file), freed with the entry; null until then
};

// The chain's static head (id 0, count 1, no data); loaded entries follow in request order.
extern KRREFER krReferHead;

// The head entry and the "Refer" pool.
void krReferInit();
// The entry of this id, its count raised by one; an id not yet in the chain is loaded (the
// file opened by its low 28 bits) with count 1. A file that cannot be opened records
// "fh != -1" and leaves the entry without data (size 0) in the chain. Null only when no
// record can be had.
KRREFER* krReferGet(uint32_t id);
// Frees every entry whose count is 0: unlinked, its data freed through its handle.
void krReferFreeUnused();
