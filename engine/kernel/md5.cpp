#include "kernel/md5.h"

#include <cstring>

namespace {

const uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

uint32_t rotate_left(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// One step of a round, picked by the template argument so that the
// compiler unrolls the 64 steps without branches (media of megabytes are
// digested on every open). The steps form one chain through b: the message
// word and constant are added first, off the chain, and the second round's
// function is taken as the sum of its two disjoint halves, so that only the
// half holding b waits for it.
template <int Round>
void step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t m, uint32_t sine, int shift)
{
    a += m + sine;
    if (Round == 0)
        a += d ^ (b & (c ^ d));
    else if (Round == 1)
        a += (c & ~d) + (b & d);
    else if (Round == 2)
        a += b ^ (c ^ d);
    else
        a += c ^ (b | ~d);
    a = b + rotate_left(a, shift);
}

template <int Round>
void run_round(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d, const uint32_t m[16])
{
    static const int kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
    const int* shift = kShifts[Round];
    for (int i = Round * 16; i < Round * 16 + 16; i += 4) {
        auto word = [i](int k) {
            int n = i + k;
            return Round == 0 ? n % 16 : Round == 1 ? (5 * n + 1) % 16 : Round == 2 ? (3 * n + 5) % 16 : (7 * n) % 16;
        };
        step<Round>(a, b, c, d, m[word(0)], kSine[i], shift[0]);
        step<Round>(d, a, b, c, m[word(1)], kSine[i + 1], shift[1]);
        step<Round>(c, d, a, b, m[word(2)], kSine[i + 2], shift[2]);
        step<Round>(b, c, d, a, m[word(3)], kSine[i + 3], shift[3]);
    }
}

void transform(uint32_t state[4], const uint8_t block[64])
{
    uint32_t m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 | uint32_t(block[i * 4 + 2]) << 16 |
               uint32_t(block[i * 4 + 3]) << 24;
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    run_round<0>(a, b, c, d, m);
    run_round<1>(a, b, c, d, m);
    run_round<2>(a, b, c, d, m);
    run_round<3>(a, b, c, d, m);
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

int md5_init(Md5* md5)
{
    if (!md5)
        return 0;
    *md5 = Md5{{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, 0, {}};
    return 1;
}

int md5_update(Md5* md5, const void* bytes, size_t size)
{
    if (!md5 || (!bytes && size > 0))
        return 0;
    const auto* p = static_cast<const uint8_t*>(bytes);
    size_t used = size_t(md5->bytes % 64);
    md5->bytes += size;
    if (used > 0) {
        size_t take = 64 - used < size ? 64 - used : size;
        std::memcpy(md5->block + used, p, take);
        p += take;
        size -= take;
        if (used + take < 64)
            return 1;
        transform(md5->state, md5->block);
    }
    // Whole blocks are digested where they lie; only a tail waits in the
    // record's block for the next piece.
    for (; size >= 64; size -= 64, p += 64)
        transform(md5->state, p);
    if (size > 0)
        std::memcpy(md5->block, p, size);
    return 1;
}

int md5_final(Md5* md5, uint8_t digest[16])
{
    if (!md5 || !digest)
        return 0;
    uint64_t bits = md5->bytes * 8;
    const uint8_t one = 0x80, zero = 0;
    md5_update(md5, &one, 1);
    while (md5->bytes % 64 != 56)
        md5_update(md5, &zero, 1);
    uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = uint8_t(bits >> (8 * i));
    md5_update(md5, length, 8);
    for (int i = 0; i < 16; ++i)
        digest[i] = uint8_t(md5->state[i / 4] >> (8 * (i % 4)));
    return 1;
}
