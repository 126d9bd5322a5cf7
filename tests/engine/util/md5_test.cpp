#include "kernel/md5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string hex_md5(const std::string& text, size_t piece)
{
    Md5 md5;
    md5_init(&md5);
    for (size_t i = 0; i < text.size(); i += piece)
        md5_update(&md5, text.data() + i, std::min(piece, text.size() - i));
    uint8_t digest[16];
    md5_final(&md5, digest);
    std::string hex;
    char two[3];
    for (uint8_t b : digest) {
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}

// Test suite of RFC 1321, fed whole and in uneven pieces.
TEST(Md5, ReferenceDigests)
{
    struct Case {
        std::string text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {std::string("1234567890") + "1234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.digest, hex_md5(c.text, c.text.size() + 1)) << c.text;
        EXPECT_EQ(c.digest, hex_md5(c.text, 7)) << c.text;
    }
    EXPECT_EQ(0, md5_init(nullptr));
    Md5 md5;
    md5_init(&md5);
    EXPECT_EQ(0, md5_update(&md5, nullptr, 1));
    EXPECT_EQ(0, md5_final(&md5, nullptr));
}

// Long input crosses the record's pending block every way: whole blocks
// fed where they lie, pieces that fill a block and run on, a tail held over.
TEST(Md5, MillionLettersInAnyPieces)
{
    const std::string text(1000000, 'a');
    for (size_t piece : {text.size(), size_t(1), size_t(63), size_t(64), size_t(65), size_t(1000)})
        EXPECT_EQ("7707d6ae4e027c70eea2a935c2296f21", hex_md5(text, piece)) << piece;
}

} // namespace
