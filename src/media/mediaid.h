// File ids and archive names of the game's data, made from the media tables (the same tables
// from which tools/mkmedia builds the media tree). FID_<symbol> is an entry's file id,
// KAR_<symbol> an archive's file name below "media\cdimg\".
#pragma once
#include <cstdint>

enum : uint32_t {
    KAR_NAMED = 0x1,
    KAR_HASHED = 0x2,
    KAR_LOWER = 0x4,
};

#define MEDIA_ARCHIVE(sym, file, flags) inline constexpr const char KAR_##sym[] = file;
#include "src/media/archives.def"
#undef MEDIA_ARCHIVE

#define MEDIA_ENTRY(sym, archive, name, id, kind, params) inline constexpr uint32_t FID_##sym = id;
#define MEDIA_FILE(sym, path, kind, params)
#include "src/media/entries.def"
#undef MEDIA_ENTRY
#undef MEDIA_FILE

// The id catalogue: every archive entry's id with its archive's file name and entry name,
// in table order.
struct MediaCatalogRow {
    uint32_t id;
    const char* archive;
    const char* name;
};
#define MEDIA_ENTRY(sym, archive, name, id, kind, params) {id, KAR_##archive, name},
#define MEDIA_FILE(sym, path, kind, params)
inline constexpr MediaCatalogRow kMediaCatalog[] = {
#include "src/media/entries.def"
    {0, "", ""},
};
#undef MEDIA_ENTRY
#undef MEDIA_FILE
