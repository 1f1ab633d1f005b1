#pragma once
#include <cstddef>
#include <cstdint>

// Names a run of bytes in 64 bits, its CRC-32 beside its Adler-32: the two together tell
// apart what changes by accident, at a fraction of a general hash's cost over the megabytes
// of a picture. Not meant to withstand a collision made on purpose.
std::uint64_t Checksum(const void* data, std::size_t size);
