/*
 * Checks a growable byte buffer and the Base64 code that writes into it and decodes text back to
 * bytes. Encoding appends to a StrBuf, optionally with a prefix on each line, and the decoders
 * take plain text and fill either a caller's array or a new block. The allocating decoder answers
 * 0 with a null pointer for text it refuses, while base64_decoded_length answers -1 for the same
 * text.
 */
#include "kernel/strbuf.h"
#include "kernel/util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// text() uses the stored length and not the terminator, so zero bytes inside the buffer survive
// the comparison.
struct Buffer {
    StrBuf buf = {};
    ~Buffer() { buf_free(&buf); }
    std::string text() const { return std::string(buf.data ? buf.data : "", size_t(buf.used)); }
};

TEST(StrBuf, ReserveGrowsToNeedPlusSlack)
{
    Buffer b;
    // The block comes from the library's own allocator because ~Buffer later hands it to buf_free.
    b.buf.data = static_cast<char*>(mem_alloc_zeroed(100));
    b.buf.capacity = 100;
    b.buf.used = 10;
    ASSERT_TRUE(buf_reserve(200, &b.buf));
    // 20690 is the 10 bytes in use, the 200 asked for and 20480 of slack; the old capacity of 100
    // does not enter the sum.
    EXPECT_EQ(b.buf.capacity, 20690);
    for (int32_t i = 100; i < b.buf.capacity; ++i)
        ASSERT_EQ(b.buf.data[i], 0) << "the new part is zero-filled, byte " << i;

    char* before = b.buf.data;
    // 10 used plus 20680 asked is exactly 20690, so the request still fits and the block must not
    // move.
    EXPECT_TRUE(buf_reserve(20680, &b.buf));
    EXPECT_EQ(b.buf.capacity, 20690) << "enough room: nothing changes";
    EXPECT_EQ(b.buf.data, before);
    EXPECT_FALSE(buf_reserve(-1, &b.buf));
    // Adding the 10 used bytes would overflow a 32-bit count, so the request is refused and the
    // capacity stays as it was.
    EXPECT_FALSE(buf_reserve(INT32_MAX, &b.buf)) << "past the 32-bit range";
    EXPECT_EQ(b.buf.capacity, 20690);
    EXPECT_FALSE(buf_reserve(1, nullptr));
}

TEST(StrBuf, AppendKeepsTextTerminated)
{
    Buffer b;
    // Null data is accepted only with size 0; one byte from null is refused.
    EXPECT_TRUE(buf_append_bytes(&b.buf, nullptr, 0));
    EXPECT_FALSE(buf_append_bytes(&b.buf, nullptr, 1));
    EXPECT_TRUE(buf_append_str(&b.buf, nullptr));
    EXPECT_TRUE(buf_append_str(&b.buf, ""));
    EXPECT_TRUE(buf_append_string(std::string(), &b.buf));
    EXPECT_EQ(b.buf.used, 0);

    EXPECT_TRUE(buf_append_str(&b.buf, "ab"));
    // The size decides how much is copied, so the two X characters stay out. The total is 2 + 2 +
    // 3 = 7, counting the zero byte inside the last piece.
    EXPECT_TRUE(buf_append_bytes(&b.buf, "cdXX", 2));
    EXPECT_TRUE(buf_append_string(std::string("e\0f", 3), &b.buf));
    EXPECT_EQ(b.buf.used, 7);
    EXPECT_EQ(b.text(), std::string("abcde\0f", 7));
    // The terminator lies just past the used bytes and is not counted in them.
    EXPECT_EQ(b.buf.data[b.buf.used], 0);
}

TEST(StrBuf, AppendFillingCapacityExactlyStillTerminates)
{
    Buffer b;
    b.buf.data = static_cast<char*>(mem_alloc_zeroed(4));
    b.buf.capacity = 4;
    // Four characters fill the four bytes, so the buffer has to grow by at least one more for the
    // terminator.
    EXPECT_TRUE(buf_append_str(&b.buf, "abcd"));
    EXPECT_GT(b.buf.capacity, b.buf.used);
    EXPECT_STREQ(b.buf.data, "abcd");
}

TEST(StrBuf, PrintfHasNoLengthLimit)
{
    Buffer b;
    EXPECT_TRUE(buf_printf(&b.buf, "%s=%d;", "n", 42));
    // The second call adds 5002 characters behind the 5 already there, so the formatted length has
    // to be measured and not cut to a fixed size.
    const std::string long_piece(5000, 'x');
    EXPECT_TRUE(buf_printf(&b.buf, "[%s]", long_piece.c_str()));
    EXPECT_EQ(b.text(), "n=42;[" + long_piece + "]");
    EXPECT_EQ(b.buf.data[b.buf.used], 0);
    EXPECT_FALSE(buf_printf(nullptr, "x"));
}

std::string encode(const std::string& bytes, const char* prefix = nullptr)
{
    Buffer b;
    EXPECT_TRUE(buf_append_base64(&b.buf, prefix, int32_t(bytes.size()), bytes.data()));
    return b.text();
}

TEST(Base64, KnownVectors)
{
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = { { "", "" },         { "f", "Zg==" },         { "fo", "Zm8=" },         { "foo", "Zm9v" },
                  { "foob", "Zm9vYg==" }, { "fooba", "Zm9vYmE=" }, { "foobar", "Zm9vYmFy" } };
    for (const auto& c : cases) {
        EXPECT_EQ(encode(c.bytes), c.text);
        unsigned char* decoded = nullptr;
        // For the empty case the 0 is a refusal that happens to equal the byte count, and decoded
        // stays null.
        int32_t length = base64_decode_alloc(&decoded, c.text);
        EXPECT_EQ(length, int32_t(std::strlen(c.bytes))) << c.text;
        if (length > 0) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(decoded), size_t(length)), c.bytes);
        }
        mem_free(decoded);
    }
    EXPECT_EQ(encode("", "  "), "") << "size 0 writes not even the prefix";
}

TEST(Base64, HundredBytesBreakAfterSeventySixCharacters)
{
    std::string bytes;
    for (int i = 0; i < 100; ++i)
        bytes.push_back(char(i * 37 + 11));
    const std::string text = encode(bytes, "  ");

    // 100 bytes make 34 groups, or 136 characters. The first line takes 76 of them (57 bytes) and
    // the second the other 60 (43 bytes), each behind the two-character prefix, with one line
    // break between and none at the end.
    ASSERT_EQ(text.size(), size_t(2 + 76 + 1 + 2 + 60));
    EXPECT_EQ(text.substr(0, 2), "  ");
    EXPECT_EQ(text.find('\n'), size_t(2 + 76));
    EXPECT_EQ(text.substr(79, 2), "  ");
    EXPECT_EQ(text.find('\n', 79), std::string::npos);
    // 100 leaves a remainder of 1 when divided by 3, so the last group carries one byte and two
    // padding signs.
    EXPECT_EQ(text.substr(text.size() - 2), "==");

    EXPECT_EQ(base64_decoded_length(text.c_str()), 100);
    unsigned char* decoded = nullptr;
    ASSERT_EQ(base64_decode_alloc(&decoded, text.c_str()), 100);
    EXPECT_EQ(std::memcmp(decoded, bytes.data(), 100), 0);
    mem_free(decoded);

    // Without a prefix the layout is the same: 76, break, 60.
    const std::string plain = encode(bytes);
    EXPECT_EQ(plain.size(), size_t(76 + 1 + 60));
    EXPECT_EQ(plain.find('\n'), size_t(76));
}

// Whole groups decode apart from stray characters and padding: a stray
// byte at any place of a long text, and padding in the last group, must
// still give the bytes, and padding before the end must still refuse.
TEST(Base64, StrayCharactersAnywhereInALongText)
{
    std::string bytes;
    for (int i = 0; i < 301; ++i)
        bytes.push_back(char(i * 89 + 7));
    // 301 bytes give 404 characters on six lines; with six one-character prefixes and five breaks
    // the text is 415 long and ends in padding.
    const std::string text = encode(bytes, " ");
    ASSERT_EQ(text.substr(text.size() - 2), "==");
    // The end position is included, so strays also land before the first character, between the
    // two padding signs and after the last one.
    for (size_t at = 0; at <= text.size(); ++at) {
        for (const char* stray : { "\n", "\xC3\xA9", "*" }) {
            const std::string mixed = text.substr(0, at) + stray + text.substr(at);
            unsigned char* decoded = nullptr;
            ASSERT_EQ(base64_decode_alloc(&decoded, mixed.c_str()), 301) << at << " " << stray;
            EXPECT_EQ(std::memcmp(decoded, bytes.data(), bytes.size()), 0) << at << " " << stray;
            mem_free(decoded);
        }
        // The bound leaves more than eight characters behind the inserted padding. At most two of
        // them are "=", so alphabet characters follow the padding and the text must be refused.
        // Testing each fourth position keeps the loop short.
        if (at % 4 == 0 && at + 8 < text.size()) {
            unsigned char* decoded = nullptr;
            const std::string padded = text.substr(0, at) + "AA==" + text.substr(at);
            EXPECT_EQ(base64_decode_alloc(&decoded, padded.c_str()), 0) << at;
            EXPECT_EQ(decoded, nullptr) << at;
        }
    }
}

TEST(Base64, DecodedLength)
{
    const struct {
        const char* text;
        int32_t length;
    } cases[] = {
        { "AAAA", 3 },
        { "AAA=", 2 },
        { "AA==", 1 },
        { "AAA", -1 },
        { "", -1 },
        { "====", -1 },          // more than two "="
        { "A===", -1 },
        { "AA=A", -1 },          // alphabet after "="
        { "AA==AAAA", -1 },
        { "AAAAA", -1 },
        { "  Zm9v\n  YmFy\n", 6 }, // prefix and line breaks skipped
        { "Zm\xC3\xA9" "9v", 3 },  // bytes outside 7-bit ASCII skipped
        { " \n\t", -1 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base64_decoded_length(c.text), c.length) << c.text;
        // Decoding checks the text by the same rules.
        unsigned char* decoded = nullptr;
        // The two functions report refusal differently: -1 from the length, 0 from the decoder.
        EXPECT_EQ(base64_decode_alloc(&decoded, c.text), c.length < 0 ? 0 : c.length) << c.text;
        EXPECT_EQ(decoded == nullptr, c.length < 0) << c.text;
        mem_free(decoded);
    }
    EXPECT_EQ(base64_decoded_length(nullptr), -1);
}

TEST(Base64, DecodeStopsAtCapacity)
{
    unsigned char out[8] = {};
    // The capacity cuts through the first group: "foo" would fit no further than "fo", and the
    // third byte must not be written.
    EXPECT_EQ(base64_decode("Zm9vYmFy", 2, out), 2);
    EXPECT_EQ(std::memcmp(out, "fo", 2), 0);
    EXPECT_EQ(out[2], 0) << "nothing past the capacity";
    // Unlike base64_decode_alloc, this function does not refuse a text with a broken end. "Zm9v"
    // gives 3 bytes and the two characters left over are dropped.
    EXPECT_EQ(base64_decode("Zm9vYm", 8, out), 3) << "incomplete last group writes nothing";
    EXPECT_EQ(base64_decode("Zm8=", 8, out), 2) << "padding yields no bytes";
    EXPECT_EQ(base64_decode("Zm9v", 0, out), 0);
    EXPECT_EQ(base64_decode(nullptr, 8, out), -1);
    EXPECT_EQ(base64_decode("Zm9v", 8, nullptr), -1);
}

TEST(Base64, DecodeAllocRefusesInvalidText)
{
    for (const char* text : { "AAA", "", "AA=A", static_cast<const char*>(nullptr) }) {
        // The decoder has to overwrite this marker with null on refusal, so a caller can free the
        // pointer without checking the result.
        unsigned char* out = reinterpret_cast<unsigned char*>(&out); // anything but null
        EXPECT_EQ(base64_decode_alloc(&out, text), 0);
        EXPECT_EQ(out, nullptr);
    }
    EXPECT_EQ(base64_decode_alloc(nullptr, "AAAA"), 0);
}

// A span ends where its size says, whatever follows; a zero byte inside
// it is skipped like a line break.
TEST(Base64, DecodeSpanReadsOnlyItsBytes)
{
    const char text[] = "Zm9v\0YmFy=";
    struct Case {
        size_t size;
        int32_t length;
        const char* bytes;
    } cases[] = {{4, 3, "foo"}, {9, 6, "foobar"}, {6, 0, nullptr}, {10, 0, nullptr}, {0, 0, nullptr}};
    // Size 4 ends before the zero byte and 9 takes in both groups. Size 6 leaves a fifth character
    // without its group, and 10 adds a "=" behind complete groups, so both are refused.
    for (const Case& c : cases) {
        unsigned char* out = nullptr;
        EXPECT_EQ(base64_decode_span(&out, text, c.size), c.length) << c.size;
        if (c.bytes) {
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size_t(c.length)), c.bytes);
        } else {
            EXPECT_EQ(out, nullptr) << c.size;
        }
        mem_free(out);
    }
    EXPECT_EQ(base64_decode_span(nullptr, text, 4), 0);
    unsigned char* out = nullptr;
    EXPECT_EQ(base64_decode_span(&out, nullptr, 4), 0);
}

TEST(Base64, EncodeRefusesBadArguments)
{
    Buffer b;
    EXPECT_FALSE(buf_append_base64(&b.buf, nullptr, 3, nullptr));
    EXPECT_FALSE(buf_append_base64(&b.buf, nullptr, -1, "abc"));
    EXPECT_FALSE(buf_append_base64(nullptr, nullptr, 3, "abc"));
    EXPECT_EQ(b.buf.used, 0);
}

} // namespace
