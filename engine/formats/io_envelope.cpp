#include "formats/io_envelope.h"

#include <cstring>

#include "formats/io_figure.h"
#include "formats/io_values.h"
#include "kernel/util.h"

namespace {

// A tag longer than this is no figure tag; reading it whole would let a
// damaged text grow one without end.
enum { kTagLimit = 4096, kNameBytes = 10 };

const FigureTextVersion kDefaultVersion = {1, 0, 1, 240, 1, 0};

bool is_figure_name(const char* tag_name)
{
    return std::strncmp(tag_name, "rn_figure", 9) == 0 || std::strncmp(tag_name, "tz_figure", 9) == 0;
}

// Reads up to count numbers separated by "." at text; how many were read.
int read_dotted(const char* text, int32_t* numbers, int count)
{
    int read = 0;
    const char* p = text;
    while (read < count) {
        const char* stop = nullptr;
        if (!io_parse_int(p, &numbers[read], &stop))
            break;
        ++read;
        if (*stop != '.')
            break;
        p = stop + 1;
    }
    return read;
}

// The value of an attribute of the tag: after the word, "=" and an optional
// double quote; null when the tag lacks it.
const char* attribute_value(const char* tag, const char* word)
{
    const char* at = std::strstr(tag, word);
    if (!at)
        return nullptr;
    const char* p = at + std::strlen(word);
    while (*p == ' ')
        ++p;
    if (*p != '=')
        return nullptr;
    ++p;
    while (*p == ' ')
        ++p;
    if (*p == '"')
        ++p;
    return p;
}

void read_version(const char* tag, FigureTextVersion* version)
{
    *version = kDefaultVersion;
    if (const char* text = attribute_value(tag, "version")) {
        int32_t n[4] = {0, 0, 0, 0};
        int read = read_dotted(text, n, 4);
        if (read >= 3) {
            version->major = n[0];
            version->minor = n[1];
            version->revision = n[2];
            version->build = read == 4 ? n[3] : 100;
        }
    }
    if (const char* text = attribute_value(tag, "format")) {
        int32_t n[2] = {0, 0};
        if (read_dotted(text, n, 2) == 2) {
            version->format_major = n[0];
            version->format_minor = n[1];
        }
    }
}

// The text in memory when the source is the usual one, so that the scanner
// can read it directly instead of calling out for every byte; null for any
// other source.
CharSource* direct_source(const FigureTextScanner* s)
{
    if (s->source != io_char_source_next)
        return nullptr;
    CharSource* src = static_cast<CharSource*>(s->data);
    return src && src->data && src->position >= 0 ? src : nullptr;
}

bool next_byte(FigureTextScanner* s, unsigned char* c)
{
    if (CharSource* src = direct_source(s)) {
        if (src->position >= src->length)
            return false;
        *c = static_cast<unsigned char>(src->data[src->position++]);
        return true;
    }
    return s->source(c, s->data) == 1;
}

// Makes room for count more bytes and the terminator, doubling the room so
// that long records (a macro's embedded figure) cost linear time.
bool reserve(FigureTextScanner* s, int32_t count)
{
    if (count > INT32_MAX / 4 - s->length)
        return false;
    if (s->length + count < s->capacity)
        return true;
    int32_t grown = s->capacity < 64 ? 64 : s->capacity;
    while (grown <= s->length + count) {
        if (grown >= INT32_MAX / 2)
            return false;
        grown *= 2;
    }
    char* data = static_cast<char*>(mem_realloc(static_cast<size_t>(grown), s->record));
    if (!data)
        return false;
    s->record = data;
    s->capacity = grown;
    return true;
}

bool append(FigureTextScanner* s, char c)
{
    if (!reserve(s, 1))
        return false;
    s->record[s->length++] = c;
    s->record[s->length] = '\0';
    return true;
}

// Bytes that change nothing in the record scan but the record itself: all
// of 32 and more except < " ( ) ; and the backslash.
struct PlainBytes {
    bool plain[256];
    constexpr PlainBytes() : plain()
    {
        for (int c = 32; c < 256; ++c)
            plain[c] = c != '<' && c != '"' && c != '\\' && c != '(' && c != ')' && c != ';';
    }
};
constexpr PlainBytes kPlainBytes;

// Copies the run of plain bytes at the source's position into the record in
// one step, for a source in memory. 1 when bytes were copied, 0 when none
// were (another source, or the next byte is not plain), -1 when memory ran
// out.
int append_plain_run(FigureTextScanner* s)
{
    CharSource* src = direct_source(s);
    if (!src)
        return 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(src->data);
    int32_t start = src->position, end = start;
    while (end < src->length && kPlainBytes.plain[bytes[end]])
        ++end;
    int32_t count = end - start;
    if (count == 0)
        return 0;
    if (!reserve(s, count))
        return -1;
    std::memcpy(s->record + s->length, src->data + start, static_cast<size_t>(count));
    s->length += count;
    s->record[s->length] = '\0';
    src->position = end;
    return 1;
}

void clear_record(FigureTextScanner* s)
{
    s->length = 0;
    if (s->record)
        s->record[0] = '\0';
}

// Collects "<" and the bytes of 32 and more after it up to ">" into the
// record; for the closing tag.
bool read_closing_tag(FigureTextScanner* s)
{
    clear_record(s);
    if (!append(s, '<'))
        return false;
    unsigned char c;
    while (next_byte(s, &c)) {
        if (c < 32)
            continue;
        if (c == '>')
            return s->length > 3 && (s->record[1] == '/' || s->record[1] == '\\')
                   && is_figure_name(s->record + 2);
        if (s->length >= kTagLimit || !append(s, static_cast<char>(c)))
            return false;
    }
    return false;
}

void trim_record(FigureTextScanner* s)
{
    int32_t start = 0;
    while (s->length > 0 && s->record[s->length - 1] == ' ')
        s->record[--s->length] = '\0';
    while (start < s->length && s->record[start] == ' ')
        ++start;
    if (start > 0) {
        std::memmove(s->record, s->record + start, static_cast<size_t>(s->length - start + 1));
        s->length -= start;
    }
}

} // namespace

int io_scanner_init(FigureTextScanner* scanner, IoByteSource source, void* data)
{
    if (!scanner || !source)
        return 0;
    *scanner = FigureTextScanner{};
    scanner->source = source;
    scanner->data = data;
    scanner->version = kDefaultVersion;
    return 1;
}

void io_scanner_free(FigureTextScanner* scanner)
{
    if (!scanner)
        return;
    mem_free(scanner->record);
    *scanner = FigureTextScanner{};
}

int io_scan_open(FigureTextScanner* scanner)
{
    if (!scanner || !scanner->source)
        return -1;
    scanner->version = kDefaultVersion;
    bool seen_open = false;
    bool in_tag = false;
    unsigned char c;
    while (next_byte(scanner, &c)) {
        if (!in_tag) {
            if (c != '<')
                continue;
            seen_open = in_tag = true;
            clear_record(scanner);
            if (!append(scanner, '<'))
                return -1;
            continue;
        }
        if (c < 32)
            continue;
        // A tag never holds a "<": one that comes starts the next tag (a
        // document's "<![CDATA[" stands right before the figure's tag).
        if (c == '<') {
            clear_record(scanner);
            if (!append(scanner, '<'))
                return -1;
            continue;
        }
        if (c == '>') {
            if (scanner->length >= kNameBytes && is_figure_name(scanner->record + 1)) {
                read_version(scanner->record, &scanner->version);
                clear_record(scanner);
                return 1;
            }
            // A tag of two bytes with its ">" ("<>") goes on collecting
            // until it is long enough to tell.
            if (scanner->length + 1 >= 3)
                in_tag = false;
            else if (!append(scanner, static_cast<char>(c)))
                return -1;
            continue;
        }
        if (scanner->length >= kTagLimit || !append(scanner, static_cast<char>(c)))
            return -1;
        if (scanner->length == kNameBytes && !is_figure_name(scanner->record + 1))
            in_tag = false;
    }
    clear_record(scanner);
    return seen_open ? -1 : 0;
}

int io_scan_record(FigureTextScanner* scanner)
{
    if (!scanner || !scanner->source)
        return -1;
    clear_record(scanner);
    int32_t depth = 0;
    bool quoted = false, backslash = false;
    unsigned char c;
    for (;;) {
        int run = append_plain_run(scanner);
        if (run < 0)
            return -1;
        if (run > 0)
            backslash = false;
        if (!next_byte(scanner, &c))
            break;
        if (c == '<' && depth == 0) {
            trim_record(scanner);
            if (scanner->length != 0)
                return -1;
            return read_closing_tag(scanner) ? (clear_record(scanner), 0) : -1;
        }
        if (c < 32)
            continue;
        if (!append(scanner, static_cast<char>(c)))
            return -1;
        if (c == '"' && !backslash) {
            quoted = !quoted;
            continue;
        }
        if (c == '\\') {
            backslash = !backslash;
            continue;
        }
        backslash = false;
        if (quoted)
            continue;
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth < 0)
                return -1;
        } else if (c == ';' && depth == 0) {
            trim_record(scanner);
            return 1;
        }
    }
    return -1;
}
