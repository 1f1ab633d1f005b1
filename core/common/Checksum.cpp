/*
 * Puts the CRC-32 in the upper 32 bits, the Adler-32 below.
 */
#include "core/common/Checksum.h"

#include <libdeflate.h>

std::uint64_t Checksum(const void* data, std::size_t size)
{
    return std::uint64_t(libdeflate_crc32(0, data, size)) << 32 | libdeflate_adler32(1, data, size);
}
