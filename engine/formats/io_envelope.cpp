#include "formats/io_envelope.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// One bit for each of the sixteen bytes at p that is not plain.
uint32_t special_mask(const unsigned char* p)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i control = _mm_set1_epi8(31);
    // "(" and ")" differ only in the lowest bit; a byte is below 32 when
    // the larger of it and 31 is 31.
    __m128i special = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')),
                                   _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(1)), _mm_set1_epi8(')')));
    special = _mm_or_si128(special, _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(';')),
                                                 _mm_cmpeq_epi8(v, _mm_set1_epi8('<'))));
    special = _mm_or_si128(special, _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
    special = _mm_or_si128(special, _mm_cmpeq_epi8(_mm_max_epu8(v, control), control));
    return static_cast<uint32_t>(_mm_movemask_epi8(special));
}
#endif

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

// Where a record's scan stands between the bytes that are not plain.
struct RecordScan {
    int32_t depth;
    bool quoted;
    bool backslash;
    bool dropped;     // a byte below 32 stands inside the record
    int32_t previous; // the last byte that was not plain
};

enum StepResult { STEP_ON, STEP_END, STEP_TAG, STEP_DAMAGED };

// Takes the byte at position at, which is not plain, by the rules of
// io_scan_record; a plain byte since the last one ends an escape.
StepResult scan_step(RecordScan* r, unsigned char c, int32_t at)
{
    if (at != r->previous + 1)
        r->backslash = false;
    r->previous = at;
    if (c == '<' && r->depth == 0)
        return STEP_TAG;
    if (c < 32) {
        r->dropped = true;
        return STEP_ON;
    }
    if (c == '"' && !r->backslash) {
        r->quoted = !r->quoted;
        return STEP_ON;
    }
    if (c == '\\') {
        r->backslash = !r->backslash;
        return STEP_ON;
    }
    r->backslash = false;
    if (r->quoted)
        return STEP_ON;
    if (c == '(')
        ++r->depth;
    else if (c == ')' && --r->depth < 0)
        return STEP_DAMAGED;
    else if (c == ';' && r->depth == 0)
        return STEP_END;
    return STEP_ON;
}

// The first byte at or after i that is not plain and the step it makes,
// or STEP_DAMAGED at the end of the text; *at gets the byte's position.
StepResult scan_to_step(RecordScan* r, const unsigned char* bytes, int32_t i, int32_t n, int32_t* at)
{
#if defined(__SSE2__)
    // Records are mostly plain bytes: sixteen are looked at in one step.
    for (; n - i >= 16; i += 16) {
        for (uint32_t mask = special_mask(bytes + i); mask; mask &= mask - 1) {
            *at = i + __builtin_ctz(mask);
            StepResult step = scan_step(r, bytes[*at], *at);
            if (step != STEP_ON)
                return step;
        }
    }
#endif
    for (; i < n; ++i) {
        if (kPlainBytes.plain[bytes[i]])
            continue;
        *at = i;
        StepResult step = scan_step(r, bytes[i], i);
        if (step != STEP_ON)
            return step;
    }
    *at = n;
    return STEP_DAMAGED;
}

// Cuts the next record straight out of a text in memory, in one pass that
// follows the rules of io_scan_record and copies the record once it is
// found; most records hold no byte below 32 but the line break before them.
int scan_record_direct(FigureTextScanner* s, CharSource* src)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(src->data);
    const int32_t n = src->length;
    int32_t i = src->position;
    // Blanks and dropped bytes before a record change no state: they would
    // be trimmed away.
    while (i < n && (bytes[i] == ' ' || bytes[i] < 32))
        ++i;
    const int32_t start = i;
    RecordScan r = {0, false, false, false, start - 1};
    int32_t at = n;
    StepResult step = scan_to_step(&r, bytes, start, n, &at);
    src->position = at < n ? at + 1 : n;
    if (step == STEP_TAG) {
        // Only blanks may stand before the closing tag.
        for (int32_t j = start; j < at; ++j)
            if (bytes[j] >= 32 && bytes[j] != ' ')
                return -1;
        return read_closing_tag(s) ? (clear_record(s), 0) : -1;
    }
    if (step != STEP_END)
        return -1;
    const int32_t count = at + 1 - start;
    if (!reserve(s, count))
        return -1;
    if (!r.dropped) {
        std::memcpy(s->record, bytes + start, static_cast<size_t>(count));
        s->length = count;
    } else {
        int32_t length = 0;
        for (int32_t j = start; j <= at; ++j)
            if (bytes[j] >= 32)
                s->record[length++] = static_cast<char>(bytes[j]);
        s->length = length;
    }
    // The record ends with its ";": only the front could hold blanks, and
    // those were passed over.
    s->record[s->length] = '\0';
    return 1;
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
    if (CharSource* src = direct_source(scanner))
        return scan_record_direct(scanner, src);
    int32_t depth = 0;
    bool quoted = false, backslash = false;
    unsigned char c;
    for (;;) {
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
