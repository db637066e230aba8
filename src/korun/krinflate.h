// Raw DEFLATE decoder (RFC 1951 streams with no zlib or gzip wrapper).
#pragma once
#include <cstddef>
#include <cstdint>

// Decodes the raw DEFLATE stream of srcSize bytes at src into dst, which has room for dstSize
// bytes (the unpacked size that the container stores beside the stream). Stored, fixed-code
// and dynamic-code blocks are all accepted; decoding stops after the block with the final bit.
// Returns the number of bytes written. A damaged or truncated stream, or one that would unpack
// to more than dstSize bytes, records a soft assertion and returns -1.
// Never reads outside [src, src + srcSize) and never writes outside [dst, dst + dstSize); bytes
// of dst beyond the returned count may have been overwritten. Re-entrant (state on the stack).
int32_t krInflate(const void* src, size_t srcSize, void* dst, size_t dstSize);
