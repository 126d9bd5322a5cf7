// MD5 digests (RFC 1321), for cache keys; not for anything that must resist
// an attacker.
#pragma once

#include <cstddef>
#include <cstdint>

struct Md5 {
    uint32_t state[4];
    uint64_t bytes;        // message bytes so far
    uint8_t block[64];     // pending bytes of the current block
};

// Starts a digest; 0 for a null record, else 1.
int md5_init(Md5* md5);
// Adds size bytes; 0 for a null record or null bytes with size > 0, else 1.
int md5_update(Md5* md5, const void* bytes, size_t size);
// Writes the 16-byte digest and leaves the record finished; 0 for a null
// record or digest, else 1.
int md5_final(Md5* md5, uint8_t digest[16]);
