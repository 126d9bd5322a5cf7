// The frame of a figure text and its cutting into records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/io_envelope.h"
#include "formats/io_figure.h"

namespace {

struct Source {
    std::string text;
    size_t position = 0;
};

int next(unsigned char* out, void* data)
{
    Source* s = static_cast<Source*>(data);
    if (s->position >= s->text.size())
        return 0;
    *out = static_cast<unsigned char>(s->text[s->position++]);
    return 1;
}

struct Scan {
    int open = 9;
    int end = 9; // the last io_scan_record answer: 0 closed, -1 damaged
    FigureTextVersion version{};
    std::vector<std::string> records;
    std::string rest; // what the source holds behind the closing tag
};

Scan scan_source(IoByteSource next_byte, void* data)
{
    FigureTextScanner scanner;
    EXPECT_EQ(1, io_scanner_init(&scanner, next_byte, data));
    Scan result;
    result.open = io_scan_open(&scanner);
    result.version = scanner.version;
    if (result.open == 1) {
        while ((result.end = io_scan_record(&scanner)) == 1)
            result.records.emplace_back(scanner.record, static_cast<size_t>(scanner.length));
    }
    io_scanner_free(&scanner);
    return result;
}

// Scans through a source of its own and through the text in memory, which
// the scanner reads directly: both must cut the same records.
Scan scan(const std::string& text)
{
    Source source{text};
    Scan result = scan_source(next, &source);
    result.rest = source.text.substr(source.position);

    CharSource memory = {};
    memory.data = text.data();
    memory.length = static_cast<int32_t>(text.size());
    Scan direct = scan_source(io_char_source_next, &memory);
    direct.rest = text.substr(static_cast<size_t>(memory.position));
    EXPECT_EQ(result.open, direct.open) << text;
    EXPECT_EQ(result.end, direct.end) << text;
    EXPECT_EQ(result.records, direct.records) << text;
    EXPECT_EQ(result.rest, direct.rest) << text;
    return result;
}

TEST(FigureEnvelope, WrittenTagsReadBack)
{
    Scan s = scan(std::string(IO_FIGURE_OPEN_TAG) + "\r\nk00(1,2,3);\r\nkat(1,a00=\"4\");\r\n" +
                  IO_FIGURE_CLOSE_TAG + "\r\n<view/>");
    EXPECT_EQ(1, s.open);
    EXPECT_EQ(0, s.end);
    EXPECT_EQ((std::vector<std::string>{"k00(1,2,3);", "kat(1,a00=\"4\");"}), s.records);
    EXPECT_EQ("\r\n<view/>", s.rest);
    EXPECT_EQ(1, s.version.major);
    EXPECT_EQ(0, s.version.minor);
    EXPECT_EQ(1, s.version.revision);
    EXPECT_EQ(240, s.version.build);
    EXPECT_EQ(1, s.version.format_major);
    EXPECT_EQ(0, s.version.format_minor);
}

TEST(FigureEnvelope, Versions)
{
    struct Case {
        const char* tag;
        int32_t major, minor, revision, build, format_major, format_minor;
    };
    const Case cases[] = {
        {"<rn_figure version=\"2.3.4.250\" format=\"1.1\">", 2, 3, 4, 250, 1, 1},
        {"<rn_figure version=\"1.0.1\" format=\"1.0\">", 1, 0, 1, 100, 1, 0},
        {"<rn_figure>", 1, 0, 1, 240, 1, 0},
        {"<rn_figure version=\"1.0\" format=\"x\">", 1, 0, 1, 240, 1, 0},
        {"<rn_figure version=1.0.1.238>", 1, 0, 1, 238, 1, 0},
        {"<rn_figure version=\"1.0.1.99999999999\">", 1, 0, 1, 100, 1, 0},
        {"<tz_figure version=\"1.0.0.12\">", 1, 0, 0, 12, 1, 0},
    };
    for (const Case& c : cases) {
        Scan s = scan(std::string(c.tag) + "</rn_figure>");
        ASSERT_EQ(1, s.open) << c.tag;
        EXPECT_EQ(0, s.end) << c.tag;
        const FigureTextVersion& v = s.version;
        EXPECT_EQ(c.major, v.major) << c.tag;
        EXPECT_EQ(c.minor, v.minor) << c.tag;
        EXPECT_EQ(c.revision, v.revision) << c.tag;
        EXPECT_EQ(c.build, v.build) << c.tag;
        EXPECT_EQ(c.format_major, v.format_major) << c.tag;
        EXPECT_EQ(c.format_minor, v.format_minor) << c.tag;
    }
}

TEST(FigureEnvelope, Texts)
{
    struct Case {
        const char* text;
        int open, end;
        std::vector<std::string> records;
    };
    const Case cases[] = {
        // No "<" at all: an empty figure.
        {"", 0, 9, {}},
        {"just words", 0, 9, {}},
        // Other tags before the figure are passed over.
        {"<?xml version=\"1.0\"?><doc><rn_figure>k00(1);</rn_figure>", 1, 0, {"k00(1);"}},
        {"<a><rn_figure>k00(1);</rn_figure>", 1, 0, {"k00(1);"}},
        {"<tz_figure>k00(1);</tz_figure>", 1, 0, {"k00(1);"}},
        {"<rn_figure>k00(1);<\\rn_figure>", 1, 0, {"k00(1);"}},
        {"<rn_figure></tz_figure>", 1, 0, {}},
        // Line breaks vanish wherever they stand; blanks around records go,
        // also before the closing tag.
        {"<rn_figure>\r\n  k0\r\n0(1,\n2);  \n</rn_figure>", 1, 0, {"k00(1,2);"}},
        {"<rn_figure>k35(1,\"a\tb\");</rn_figure>", 1, 0, {"k35(1,\"ab\");"}},
        // Quotes keep ";", ")" and "<" of a record's strings.
        {"<rn_figure>k35(1,\";)(\");</rn_figure>", 1, 0, {"k35(1,\";)(\");"}},
        {"<rn_figure>k35(1,\"\\\";\");</rn_figure>", 1, 0, {"k35(1,\"\\\";\");"}},
        {"<rn_figure>k35(1,\"\\\\\");k00(2);</rn_figure>", 1, 0, {"k35(1,\"\\\\\");", "k00(2);"}},
        // A backslash escapes only the byte right after it.
        {"<rn_figure>k35(1,\"a\\b\");k00(2);</rn_figure>", 1, 0, {"k35(1,\"a\\b\");", "k00(2);"}},
        {"<rn_figure>k27(1,\"<rn_figure>k00(1);</rn_figure>\");</rn_figure>", 1, 0,
         {"k27(1,\"<rn_figure>k00(1);</rn_figure>\");"}},
        // Damaged texts.
        {"<", -1, 9, {}},
        {"<a>", -1, 9, {}},
        {"<rn_figure", -1, 9, {}},
        {"<rn_figure>", 1, -1, {}},
        {"<rn_figure>k00(1);", 1, -1, {"k00(1);"}},
        {"<rn_figure>k00(1;</rn_figure>", 1, -1, {}},
        {"<rn_figure>k00(1));</rn_figure>", 1, -1, {}},
        {"<rn_figure>k00(1)</rn_figure>", 1, -1, {}},
        {"<rn_figure>k00(1);</rn_fig>", 1, -1, {"k00(1);"}},
        {"<rn_figure>k00(1);</>", 1, -1, {"k00(1);"}},
        {"<rn_figure>k00(1);<rn_figure>", 1, -1, {"k00(1);"}},
        {"<rn_figure>k00(1);</rn_figure", 1, -1, {"k00(1);"}},
        {"<rn_figure>k35(1,\"open);</rn_figure>", 1, -1, {}},
    };
    for (const Case& c : cases) {
        Scan s = scan(c.text);
        EXPECT_EQ(c.open, s.open) << c.text;
        if (c.open == 1) {
            EXPECT_EQ(c.end, s.end) << c.text;
        }
        EXPECT_EQ(c.records, s.records) << c.text;
    }
}

// A tag that never ends is refused instead of collected without bound.
TEST(FigureEnvelope, EndlessTagIsRefused)
{
    EXPECT_EQ(-1, scan("<rn_figure " + std::string(100000, 'x')).open);
    EXPECT_EQ(-1, scan("<rn_figure></" + std::string(100000, 'x') + ">").end);
}

// A record as long as a macro's embedded figure is cut whole.
TEST(FigureEnvelope, LongRecord)
{
    std::string value(1 << 20, 'v');
    Scan s = scan("<rn_figure>k35(1,\"" + value + "\");</rn_figure>");
    EXPECT_EQ(0, s.end);
    ASSERT_EQ(1u, s.records.size());
    EXPECT_EQ(value.size() + 10, s.records[0].size());
}

// The text in memory is cut many bytes at a time: every rule must hold
// wherever a record's bytes fall within such a step, so the same records are
// cut behind 0 to 40 bytes of padding.
TEST(FigureEnvelope, RecordsCutAlikeAtEveryOffset)
{
    const std::string body =
        "k35(1,\"a\\\\\\\"b;\\\\\");\r\n  kat(1,a00=\"\\\\\\\\\",a01=\"x\\\\y\\\"z\");\n"
        "k00(2,\r\n1.5,-0.75);k35(3,\"(;<)\");\tk27(4,\"<rn_figure>k00(1);</rn_figure>\");  \r\n";
    for (size_t pad = 0; pad <= 40; ++pad) {
        const std::string padding(pad, pad % 3 == 0 ? ' ' : '\n');
        Scan s = scan("<rn_figure>" + padding + body + padding + "</rn_figure>");
        EXPECT_EQ(0, s.end) << pad;
        ASSERT_EQ(5u, s.records.size()) << pad;
        EXPECT_EQ("k35(1,\"a\\\\\\\"b;\\\\\");", s.records[0]) << pad;
        EXPECT_EQ("k00(2,1.5,-0.75);", s.records[2]) << pad;
        // Damaged from the same offsets: the text ends inside a record, a
        // ")" closes nothing, a record runs into the closing tag.
        EXPECT_EQ(-1, scan("<rn_figure>" + padding + body + "k35(1,\"open);").end) << pad;
        EXPECT_EQ(-1, scan("<rn_figure>" + padding + body + "k00(1));</rn_figure>").end) << pad;
        EXPECT_EQ(-1, scan("<rn_figure>" + padding + "k00(1)" + padding + "</rn_figure>").end) << pad;
    }
}

TEST(FigureEnvelope, MissingArguments)
{
    FigureTextScanner scanner;
    EXPECT_EQ(0, io_scanner_init(nullptr, next, nullptr));
    EXPECT_EQ(0, io_scanner_init(&scanner, nullptr, nullptr));
    EXPECT_EQ(-1, io_scan_open(nullptr));
    EXPECT_EQ(-1, io_scan_record(nullptr));
    io_scanner_free(nullptr);
}

} // namespace
