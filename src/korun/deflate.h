// Deflate compressor for replay images: one memory block in, one raw DEFLATE stream out
// (RFC 1951, no zlib or gzip wrapper, no trailer), readable by krInflate. LZ77 over a sliding
// 32 KB window with hash chains and lazy matching, then Huffman coding; every block is sent with
// dynamic codes (BTYPE 2), the last one with the final bit.
//
// Uses static work areas: not re-entrant, main thread only. Allocates nothing.
#pragma once
#include <cstddef>
#include <cstdint>

// Room a caller gives beyond the input length; enough for any input that ordinary data makes.
constexpr size_t DEFLATE_OUTPUT_SLACK = 65536;
constexpr size_t DEFLATE_INPUT_MAX = 0x7FFF0000;

// Compresses length bytes at source into destination, which has room for destinationSize
// bytes, at level 1..9 (the replay files use 8), and returns the stream's size in bytes.
// Returns -1 when the stream would not fit in destinationSize bytes or length is above
// DEFLATE_INPUT_MAX: nothing is then written past destinationSize, and what was written is no
// stream. Never reads outside [source, source + length). An empty input gives one final block
// holding only the end-of-block code. A level outside 1..9 stops the program (FatalStop).
int32_t DeflateCompress(const void* source, void* destination, int level, size_t length,
                        size_t destinationSize);
