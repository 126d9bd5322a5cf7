/*
 * Collects text in one growing block and converts bytes to and from base64. Appends reserve one
 * byte beyond what they write, and growth fills new room with zeros, so the text stays terminated.
 * The encoder and both decoding tables derive from a single alphabet string and therefore cannot
 * disagree. Decoding either fills storage the caller has sized, with a separate function to
 * measure and check the text, or runs one checked pass that allocates the result itself.
 */
#include "kernel/strbuf.h"

#include "kernel/util.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Extra room on every growth, so that a writer appending piece by piece
// reallocates rarely.
const int32_t kGrowthSlack = 20480;
// A multiple of four, so a full line holds 19 whole groups, which carry 57 input bytes.
const int kBase64LineLength = 76;
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Reserves n bytes plus the terminator that keeps data a text.
bool reserve_text(int32_t n, StrBuf* buffer)
{
    // INT32_MAX itself is refused because n + 1 would overflow.
    return n < INT32_MAX && buf_reserve(n + 1, buffer);
}

// The 6-bit value of each byte as an alphabet character, 64 for "=", -1 for
// bytes to skip; a table because media texts are megabytes long.
struct Base64Values {
    int8_t value[256];
    constexpr Base64Values() : value()
    {
        for (int c = 0; c < 256; ++c)
            value[c] = -1;
        for (int i = 0; i < 64; ++i)
            value[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<int8_t>(i);
        value[static_cast<unsigned char>('=')] = 64;
    }
};
constexpr Base64Values kBase64Values;

// The same values placed where a group of four letters puts them (the
// first letter's six bits highest), one table per place; any byte that is
// not a letter of the alphabet ("=" included) sets a bit no letter sets, so
// a whole group is checked with one test.
const uint32_t kBase64Stray = 0x80000000u;
struct Base64Places {
    uint32_t bits[4][256];
    constexpr Base64Places() : bits()
    {
        for (int place = 0; place < 4; ++place)
            for (int c = 0; c < 256; ++c) {
                int v = kBase64Values.value[c];
                // The shifts are 18, 12, 6 and 0 for the four places. "T" has value 19, so in the
                // first place it gives 19 << 18 = 0x4C0000. Letters reach no higher than bit 23,
                // which leaves bit 31 free as the stray mark.
                bits[place][c] = v >= 0 && v < 64 ? uint32_t(v) << (18 - 6 * place) : kBase64Stray;
            }
    }
};
constexpr Base64Places kBase64Places;

int base64_value(unsigned char c)
{
    return kBase64Values.value[c];
}

// Packs one to three bytes into 24 bits and cuts them into four 6-bit indexes; absent bytes count
// as zero and their characters become "=". The single byte 0x4D gives indexes 19 and 16, thus
// "TQ==". Bytes past n are not read, so the last group may end exactly at the end of the input.
void base64_encode_group(const unsigned char* in, int n, char out[4])
{
    uint32_t v = uint32_t(in[0]) << 16;
    if (n > 1)
        v |= uint32_t(in[1]) << 8;
    if (n > 2)
        v |= in[2];
    out[0] = kBase64Alphabet[(v >> 18) & 63];
    out[1] = kBase64Alphabet[(v >> 12) & 63];
    out[2] = n > 1 ? kBase64Alphabet[(v >> 6) & 63] : '=';
    out[3] = n > 2 ? kBase64Alphabet[v & 63] : '=';
}

} // namespace

bool buf_reserve(int32_t n, StrBuf* buffer)
{
    if (!buffer || n < 0)
        return false;
    // Summed in 64 bits, since used + n may exceed the 32-bit range before the limit below is
    // tested.
    int64_t need = int64_t(buffer->used) + n;
    if (need <= buffer->capacity)
        return true;
    // A first append of 5 bytes asks for 6 with the terminator and gets a capacity of 20486.
    int64_t grown = need + kGrowthSlack;
    if (grown > INT32_MAX)
        return false;
    char* data = static_cast<char*>(mem_realloc(size_t(grown), buffer->data));
    if (!data)
        return false;
    // The appends that copy bytes write no terminator of their own; they rely on this fill to find
    // a zero after the text.
    std::memset(data + buffer->capacity, 0, size_t(grown - buffer->capacity));
    buffer->data = data;
    buffer->capacity = int32_t(grown);
    return true;
}

bool buf_append_bytes(StrBuf* buffer, const void* bytes, int32_t n)
{
    if (!buffer || n < 0)
        return false;
    if (n == 0)
        return true;
    if (!bytes || !reserve_text(n, buffer))
        return false;
    std::memcpy(buffer->data + buffer->used, bytes, size_t(n));
    buffer->used += n;
    return true;
}

bool buf_append_str(StrBuf* buffer, const char* text)
{
    if (!buffer)
        return false;
    if (!text)
        return true;
    size_t n = std::strlen(text);
    // The length is tested before the cast, as a longer text would turn into a wrong or negative
    // count.
    return n <= size_t(INT32_MAX) && buf_append_bytes(buffer, text, int32_t(n));
}

bool buf_append_string(const std::string& text, StrBuf* buffer)
{
    if (!buffer)
        return false;
    return text.size() <= size_t(INT32_MAX) && buf_append_bytes(buffer, text.data(), int32_t(text.size()));
}

bool buf_printf(StrBuf* buffer, const char* format, ...)
{
    if (!buffer || !format)
        return false;
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up args, so the writing pass needs its own copy, which is ended on
    // failure too.
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    bool done = n >= 0 && reserve_text(n, buffer);
    if (done) {
        // The size includes the terminator that vsnprintf writes, while used grows by n alone so
        // that the next append overwrites it.
        std::vsnprintf(buffer->data + buffer->used, size_t(n) + 1, format, again);
        buffer->used += n;
    }
    va_end(again);
    return done;
}

void buf_free(StrBuf* buffer)
{
    if (!buffer)
        return;
    mem_free(buffer->data);
    buffer->data = nullptr;
    buffer->used = 0;
    buffer->capacity = 0;
}

bool buf_append_base64(StrBuf* buffer, const char* line_prefix, int32_t size, const void* bytes)
{
    if (!buffer || size < 0 || (size > 0 && !bytes))
        return false;
    if (size == 0)
        return true;
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    if (!buf_append_str(buffer, line_prefix))
        return false;
    int line = 0;
    char group[4];
    int32_t i = 0;
    for (; size - i >= 3; i += 3) {
        // The break is written before a group that needs it, not after a full line, so the output
        // does not end in an empty prefixed line. After 19 groups line is 76, and 76 + 4 exceeds
        // the limit.
        if (line + 4 > kBase64LineLength) {
            if (!buf_append_bytes(buffer, "\n", 1) || !buf_append_str(buffer, line_prefix))
                return false;
            line = 0;
        }
        base64_encode_group(in + i, 3, group);
        if (!buf_append_bytes(buffer, group, 4))
            return false;
        line += 4;
    }
    // One or two bytes remain, and their group skips the line test: 58 input bytes give a single
    // line of 80 characters.
    if (i < size) {
        base64_encode_group(in + i, int(size - i), group);
        if (!buf_append_bytes(buffer, group, 4))
            return false;
    }
    return true;
}

int32_t base64_decoded_length(const char* text)
{
    if (!text)
        return -1;
    int64_t alphabet = 0;
    int padding = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        int v = base64_value(*p);
        if (v < 0)
            continue;
        if (v == 64) {
            if (++padding > 2)
                return -1;
        } else {
            if (padding > 0)
                return -1;
            ++alphabet;
        }
    }
    int64_t characters = alphabet + padding;
    if (characters % 4 != 0)
        return -1;
    // Each "=" takes one byte off the last group: "TQ==" has 2 letters and 2 paddings, so 4 / 4 *
    // 3 - 2 = 1. A text without any letters ends up as -1 below.
    int64_t length = characters / 4 * 3 - padding;
    if (length <= 0 || length > INT32_MAX)
        return -1;
    return int32_t(length);
}

// Does not validate the order or number of "=" characters; a caller that needs a checked text
// calls base64_decoded_length first.
int32_t base64_decode(const char* text, int32_t capacity, unsigned char* out)
{
    if (!text || !out)
        return -1;
    if (capacity <= 0)
        return 0;
    int32_t written = 0;
    uint32_t bits = 0;
    int filled = 0;
    int padding = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        int v = base64_value(*p);
        if (v < 0)
            continue;
        if (v == 64) {
            ++padding;
            // Padding enters as zero bits so that the group still fills up to four characters; the
            // count decides how many bytes are dropped.
            v = 0;
        }
        bits = (bits << 6) | uint32_t(v);
        if (++filled < 4)
            continue;
        const unsigned char decoded[3] = { uint8_t(bits >> 16), uint8_t(bits >> 8), uint8_t(bits) };
        for (int k = 0; k < 3 - padding && k < 3; ++k) {
            out[written++] = decoded[k];
            // The capacity may run out inside a group, so it is tested after each byte.
            if (written == capacity)
                return written;
        }
        bits = 0;
        filled = 0;
        padding = 0;
    }
    return written;
}

int32_t base64_decode_alloc(unsigned char** out, const char* text)
{
    if (out)
        *out = nullptr;
    return text ? base64_decode_span(out, text, std::strlen(text)) : 0;
}

int32_t base64_decode_span(unsigned char** out, const char* text, size_t size)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!text)
        return 0;
    // One pass that checks the text as base64_decoded_length does while it
    // decodes into a block sized for the longest result the text allows.
    size_t capacity = size / 4 * 3;
    // Three bytes need four characters, so size / 4 * 3 bounds the output, and skipped characters
    // only make it smaller. Fewer than four characters cannot hold a group.
    if (capacity == 0 || capacity > INT32_MAX)
        return 0;
    // Every byte the answer holds is written: the block needs no zeroing.
    unsigned char* block = static_cast<unsigned char*>(mem_realloc(capacity, nullptr));
    if (!block)
        return 0;
    int64_t alphabet = 0;
    int padding = 0;
    uint32_t bits = 0;
    int filled = 0;
    size_t written = 0;
    bool valid = true;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = p + size;
    while (p < end && valid) {
        // The bulk of an image is whole groups of four letters between the
        // line breaks: they decode without the bookkeeping of a stray
        // character or of padding.
        if (filled == 0 && padding == 0) {
            const unsigned char* run = p;
            while (end - p >= 4) {
                const uint32_t group = kBase64Places.bits[0][p[0]] | kBase64Places.bits[1][p[1]]
                    | kBase64Places.bits[2][p[2]] | kBase64Places.bits[3][p[3]];
                // p still stands at the start of this group, so the single-character path below
                // reads it again and sorts out the skipped byte or padding. Once that path
                // completes a group without padding, the fast loop takes over again.
                if (group & kBase64Stray)
                    break;
                block[written] = uint8_t(group >> 16);
                block[written + 1] = uint8_t(group >> 8);
                block[written + 2] = uint8_t(group);
                written += 3;
                p += 4;
            }
            // Only letters were consumed in the run, so the distance is their number.
            alphabet += p - run;
            if (p == end)
                break;
        }
        int v = base64_value(*p++);
        if (v < 0)
            continue;
        if (v == 64) {
            valid = ++padding <= 2;
            v = 0;
        } else {
            // A letter after "=" makes the text invalid, which ends the loop.
            valid = padding == 0;
            ++alphabet;
        }
        bits = (bits << 6) | uint32_t(v);
        if (++filled < 4)
            continue;
        // A padded group also writes all three bytes; they fit the capacity, and the length worked
        // out below leaves the surplus out.
        block[written] = uint8_t(bits >> 16);
        block[written + 1] = uint8_t(bits >> 8);
        block[written + 2] = uint8_t(bits);
        written += 3;
        bits = 0;
        filled = 0;
    }
    // Padding only ever stands in the last group, whose bytes it cancels.
    int64_t characters = alphabet + padding;
    int64_t length = characters / 4 * 3 - padding;
    // The last comparison ties the count of characters to the bytes really written: "TQ==" wrote
    // 3, less 2 for padding, which matches the length 1.
    if (!valid || characters % 4 != 0 || length <= 0 || size_t(length) != written - size_t(padding)) {
        mem_free(block);
        return 0;
    }
    *out = block;
    // The block can be larger than this length, so the caller must go by the returned value.
    return int32_t(length);
}
