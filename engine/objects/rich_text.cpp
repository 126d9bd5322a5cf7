/*
 * Keeps formatted text as plain UTF-8 plus a list of runs, each a tag with a start, a length and
 * optional data, and converts it from and to a small markup. Reading takes two passes, first the
 * plain text and then the runs at byte offsets, which are then turned into character positions.
 * Writing sorts the runs by opening and by closing and merges them with the characters. Runs are
 * pushed at the head of the list, so it is newest first, and both the reader and the writer rely
 * on this. The tree owns its text, runs, run data and layout; run lists merely borrow the runs.
 */
#include "objects/rich_text.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <string_view>

#include "kernel/md5.h"
#include "kernel/strbuf.h"
#include "kernel/util.h"

// Runs store these very pointers, so much of the code compares tags by address. The order must
// match the RtfTag indices, and a tag from outside has to pass through canonical before it is
// stored.
const char* const rtf_tags[RTF_TAG_COUNT] = {"FONT", "B",     "I",     "U",    "SUP",    "FC",     "BC",     "WR",
                                             "REF",  "RTL",   "ALIGN", "LEFT", "RIGHT",  "CENTER", "JUSTIFY"};

namespace {

// Longest element name, font face and alignment word the reader accepts, in bytes.
const int kMaxName = 127;

// Bytes of the character at s: its lead byte and the continuation bytes
// that follow, at most as many as the lead announces. A sequence cut short
// ends before the first byte that does not continue it, so a "<" or "&"
// after a broken sequence stays markup. An invalid lead byte is one byte.
int char_bytes(const char* s)
{
    // An invalid lead byte gives 0 here, so the loop is skipped and the result is 1. With a
    // three-byte lead followed by one continuation byte and "<", the result is 2. The terminator
    // is no continuation byte, so the count cannot run past the end of the text.
    int n = utf8_sequence_length(static_cast<unsigned char>(*s));
    int i = 1;
    while (i < n && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

// Characters of text; -1 when it holds an invalid lead byte.
int64_t char_count(const char* text)
{
    int64_t count = 0;
    for (const char* p = text; p && *p; p += char_bytes(p)) {
        // Invalid lead bytes are refused here but merely stepped over by char_at and the writer.
        // Null text counts as 0 characters.
        if (utf8_sequence_length(static_cast<unsigned char>(*p)) == 0)
            return -1;
        ++count;
    }
    return count;
}

// Byte offset of character index in text (the end when it has fewer).
const char* char_at(const char* text, int64_t index)
{
    const char* p = text;
    for (int64_t i = 0; i < index && *p; ++i)
        p += char_bytes(p);
    return p;
}

// Returns the table's own pointer for a tag given by content, or null for an unknown or null one.
// The first loop settles tags that are already table pointers without comparing strings.
const char* canonical(const char* tag)
{
    for (const char* name : rtf_tags)
        if (tag == name)
            return name;
    for (const char* name : rtf_tags)
        if (tag && std::strcmp(tag, name) == 0)
            return name;
    return nullptr;
}

// Compares by content, so callers may pass any string as the tag; a null tag matches no run.
bool same_tag(const TextRun* run, const char* tag)
{
    return tag && std::strcmp(run->tag, tag) == 0;
}

// A FONT run without data gives false, so whoever gets true may read the record and its face.
bool is_font(const TextRun* run)
{
    return run->tag == rtf_tags[RTF_FONT] && run->attribute.data;
}

// A font record owns its face as a separate block, which has to go before the record that points
// to it.
void free_run(TextRun* run)
{
    if (is_font(run))
        mem_free(static_cast<RtfFont*>(run->attribute.data)->face);
    mem_free(run->attribute.data);
    mem_free(run);
}

void free_runs(TextTree* tree)
{
    while (TextRun* run = tree->runs) {
        // The head is moved on before the run is freed, since the link to the next run lies inside
        // it.
        tree->runs = run->next;
        free_run(run);
    }
}

// Pushes a run that takes over data (freed here when the run cannot be made).
TextRun* push_run(TextTree* tree, const char* tag, int32_t start, int32_t length, void* data, int32_t size)
{
    // An unknown tag gives a null name and no run is made, so a run in the list has a tag from the
    // table.
    const char* name = canonical(tag);
    TextRun* run = tree && name ? static_cast<TextRun*>(mem_alloc_zeroed(sizeof(TextRun))) : nullptr;
    if (!run) {
        // Ownership of data passes to this function even when it fails, so callers must not free
        // it afterwards. A font also has its face to release.
        if (data && name == rtf_tags[RTF_FONT])
            mem_free(static_cast<RtfFont*>(data)->face);
        mem_free(data);
        return nullptr;
    }
    *run = TextRun{name, start, length, RunData{data ? size : 0, data}, tree->runs};
    // Putting the new run at the head lets close_run find the latest open run first; sorted_runs
    // turns the order round again.
    tree->runs = run;
    return run;
}

// Makes a record with its own copy of the face, a null face being stored as an empty one. On
// failure nothing is left allocated.
RtfFont* new_font(const char* face, double size)
{
    auto* font = static_cast<RtfFont*>(mem_alloc_zeroed(sizeof(RtfFont)));
    if (!font)
        return nullptr;
    font->size = size;
    font->face = str_dup(face ? face : "");
    if (!font->face) {
        mem_free(font);
        return nullptr;
    }
    return font;
}

// A font needs a deep copy, because a flat one would share the face and free it twice. Null means
// either no data or no memory; rtf_clone tells them apart by looking at the source run.
void* copy_data(const TextRun* run)
{
    if (!run->attribute.data)
        return nullptr;
    if (is_font(run)) {
        const auto* font = static_cast<const RtfFont*>(run->attribute.data);
        return new_font(font->face, font->size);
    }
    return mem_dup(run->attribute.data, static_cast<size_t>(run->attribute.size));
}

// ---- Orders of the writer -------------------------------------------------

// RTL first, FONT next, then longer names before shorter, equal lengths in
// byte order.
bool opens_before_tag(const char* a, const char* b)
{
    // At one start the order is for example RTL, FONT, ALIGN, SUP, BC, FC, B. It is a total order
    // over the tags, so the same runs give the same markup whatever order they were added in.
    auto rank = [](const char* t) { return std::strcmp(t, "RTL") == 0 ? 0 : std::strcmp(t, "FONT") == 0 ? 1 : 2; };
    int ra = rank(a), rb = rank(b);
    if (ra != rb)
        return ra < rb;
    size_t la = std::strlen(a), lb = std::strlen(b);
    if (la != lb)
        return la > lb;
    return std::strcmp(a, b) < 0;
}

bool opens_before(const TextRun* a, const TextRun* b)
{
    if (a->start != b->start)
        return a->start < b->start;
    return opens_before_tag(a->tag, b->tag);
}

// The exact reverse of the opening order: what opened last closes first, which nests the tags of
// runs that end together.
bool closes_before(const TextRun* a, const TextRun* b)
{
    return opens_before(b, a);
}

// WR, RTL and ALIGN are written as single elements that end in "/>", so a closing tag for them
// would have no partner.
bool has_close(const TextRun* run)
{
    return run->tag != rtf_tags[RTF_WR] && run->tag != rtf_tags[RTF_RTL] && run->tag != rtf_tags[RTF_ALIGN];
}

bool append_int(StrBuf* out, int64_t value)
{
    // A 64-bit integer takes at most 20 characters with its sign, so the conversion cannot run out
    // of room.
    char digits[24];
    auto r = std::to_chars(digits, digits + sizeof digits, value);
    return buf_append_bytes(out, digits, static_cast<int32_t>(r.ptr - digits));
}

// Drops the fraction towards zero, 12.9 to 12 and -2.7 to -2. Converting a double outside the
// integer's range is undefined, so such values give 0, as does NaN, which fails both comparisons.
int64_t whole(double value)
{
    if (!(value > -1e15 && value < 1e15))
        return 0;
    return static_cast<int64_t>(value);
}

// Writes the opening form of one run. Missing or too short data falls back to an empty face, zeros
// or no alignment, so that the markup stays well formed. False means an append failed.
bool write_open(StrBuf* out, const TextRun* run)
{
    const char* tag = run->tag;
    const void* data = run->attribute.data;
    if (tag == rtf_tags[RTF_FONT]) {
        const auto* font = static_cast<const RtfFont*>(data);
        return buf_append_str(out, "<FONT face=\"") && buf_append_str(out, font ? font->face : "") &&
               buf_append_str(out, "\" size=\"") && append_int(out, font ? whole(font->size) : 0) &&
               buf_append_str(out, "\">");
    }
    if (tag == rtf_tags[RTF_ALIGN]) {
        // The size is checked before the code is read. Codes 1 to 3 have a form; 0 and anything
        // outside the range write nothing.
        int32_t code = data && run->attribute.size >= 4 ? *static_cast<const int32_t*>(data) : 0;
        static const char* const forms[] = {"", "<ALIGN type=\"CENTER\"/>", "<ALIGN type=\"RIGHT\"/>",
                                            "<ALIGN type=\"JUSTIFY\"/>"};
        return buf_append_str(out, code >= 0 && code <= 3 ? forms[code] : "");
    }
    if (tag == rtf_tags[RTF_REF]) {
        int32_t slot = data ? static_cast<const RtfReference*>(data)->slot : 0;
        return buf_append_str(out, "<REF ref=\"") && append_int(out, slot) && buf_append_str(out, "\">");
    }
    if (tag == rtf_tags[RTF_FC] || tag == rtf_tags[RTF_BC]) {
        RtfColor color{};
        // The colour is copied out only when the data is large enough; otherwise it stays all
        // zeros and is still written.
        if (data && run->attribute.size >= static_cast<int32_t>(sizeof color))
            std::memcpy(&color, data, sizeof color);
        bool ok = buf_append_str(out, "<") && buf_append_str(out, tag) && buf_append_str(out, " color=\"");
        // Four numbers separated by single blanks, the form read_color takes apart: 255, 0, 0, 1
        // becomes "255 0 0 1".
        for (int i = 0; i < 4 && ok; ++i)
            ok = (i == 0 || buf_append_str(out, " ")) && append_int(out, color.rgba[i]);
        return ok && buf_append_str(out, "\">");
    }
    if (tag == rtf_tags[RTF_WR])
        return buf_append_str(out, "<wr/>");
    if (tag == rtf_tags[RTF_RTL])
        return buf_append_str(out, "<RTL/>");
    return buf_append_str(out, "<") && buf_append_str(out, tag) && buf_append_str(out, ">");
}

bool write_close(StrBuf* out, const TextRun* run)
{
    if (!has_close(run))
        return true;
    return buf_append_str(out, "</") && buf_append_str(out, run->tag) && buf_append_str(out, ">");
}

// Control characters and markup characters become the elements and entities that read_text turns
// back, so text survives writing and reading. Without the escapes, a "<" in the text would be read
// as an element.
bool write_char(StrBuf* out, const char* p, int bytes)
{
    switch (*p) {
    case '\t': return buf_append_str(out, "<tab/>");
    case '\n': return buf_append_str(out, "<br/>");
    case '&': return buf_append_str(out, "&amp;");
    case '<': return buf_append_str(out, "&lt;");
    case '>': return buf_append_str(out, "&gt;");
    default: break;
    }
    // An invalid lead byte is left out of the markup, but the caller still counts it as a
    // character, so the positions of later runs hold.
    if (utf8_sequence_length(static_cast<unsigned char>(*p)) == 0)
        return true;
    return buf_append_bytes(out, p, bytes);
}

// The runs of the tree that pass keep, sorted by less; the count in *n.
// Runs that compare equal (same start and tag) stay oldest first, the order
// in which the reader met them, so that reading the written markup again
// nests them as before.
template <class Keep, class Less>
TextRun** sorted_runs(const TextTree* tree, Keep keep, Less less, int32_t* n)
{
    // One pass counts the kept runs for the allocation, and a second one stores them.
    int32_t count = 0;
    for (const TextRun* r = tree->runs; r; r = r->next)
        count += keep(r) ? 1 : 0;
    *n = count;
    auto** items = static_cast<TextRun**>(mem_alloc_zeroed(sizeof(TextRun*) * static_cast<size_t>(count)));
    if (!items)
        return nullptr;
    // The list is newest first, so the array is filled from its end to give oldest first. The
    // stable sort then keeps that order among equal runs.
    int32_t i = count;
    for (TextRun* r = tree->runs; r; r = r->next)
        if (keep(r))
            items[--i] = r;
    std::stable_sort(items, items + count, less);
    return items;
}

// With no characters there is no position to place tags at, so the runs at start 0 are all opened
// and then closed in reverse, which keeps the formatting of an empty text. Runs with another start
// are not written.
bool write_empty_text(const TextTree* tree, StrBuf* out)
{
    int32_t n = 0;
    TextRun** opens = sorted_runs(
        tree, [](const TextRun* r) { return r->start == 0; }, opens_before, &n);
    if (!opens)
        return false;
    bool ok = true;
    for (int32_t i = 0; i < n && ok; ++i)
        ok = write_open(out, opens[i]);
    for (int32_t i = n - 1; i >= 0 && ok; --i)
        ok = write_close(out, opens[i]);
    mem_free(opens);
    return ok;
}

// Index of the character after which the run closes; runs of length 0 close
// right after they open (-2), unclosed runs after the last character.
int64_t close_index(const TextRun* run, int64_t chars)
{
    // A run at 3 with length 2 covers characters 3 and 4 and closes after 4. The value -2 lies
    // below every start that is shown, so the closing filter drops empty runs and write_text
    // closes them at once.
    if (run->length == 0)
        return -2;
    if (run->length < 0)
        return chars - 1;
    return static_cast<int64_t>(run->start) + run->length - 1;
}

// Merges two sorted run arrays with the characters in one pass. With "ab" and a B run at 0 of
// length 1 it writes "<B>a</B>b".
bool write_text(const TextTree* tree, StrBuf* out)
{
    // Counted with char_bytes, as in the loop below, so broken UTF-8 does not make the two
    // disagree.
    int64_t chars = 0;
    for (const char* p = tree->text; *p; p += char_bytes(p))
        ++chars;
    // A run that starts at or behind the end has no character to stand before and is left out.
    auto shown = [chars](const TextRun* r) { return r->start >= 0 && r->start < chars; };
    int32_t n_open = 0, n_close = 0;
    TextRun** opens = sorted_runs(tree, shown, opens_before, &n_open);
    auto closes_less = [chars](const TextRun* a, const TextRun* b) {
        int64_t ea = close_index(a, chars), eb = close_index(b, chars);
        return ea != eb ? ea < eb : closes_before(a, b);
    };
    // Leaves out single elements and runs that were closed when they opened, so that no run gets
    // two closing tags.
    auto closing = [&](const TextRun* r) { return shown(r) && has_close(r) && close_index(r, chars) >= r->start; };
    TextRun** closes = sorted_runs(tree, closing, closes_less, &n_close);
    // If either array could not be made, the loop is skipped and both are still freed below.
    bool ok = opens && closes;
    int32_t o = 0, c = 0;
    int64_t i = 0;
    // i is the character index and moves with p. Both arrays are sorted by position, so the
    // cursors o and c go forward without searching again.
    for (const char* p = tree->text; ok && *p; ++i) {
        // Opening tags go before the character and closing tags after it, so a run of length 1
        // encloses exactly that character.
        for (; ok && o < n_open && opens[o]->start == i; ++o) {
            ok = write_open(out, opens[o]);
            if (ok && opens[o]->length == 0)
                ok = write_close(out, opens[o]);
        }
        int bytes = char_bytes(p);
        ok = ok && write_char(out, p, bytes);
        p += bytes;
        for (; ok && c < n_close && close_index(closes[c], chars) == i; ++c)
            ok = write_close(out, closes[c]);
    }
    mem_free(opens);
    mem_free(closes);
    return ok;
}

// ---- Reader -----------------------------------------------------------

enum TokenKind { TOK_END, TOK_NAME, TOK_NUMBER, TOK_QUOTED, TOK_PUNCT, TOK_OTHER, TOK_BAD };

// begin points into the markup and is not terminated, so the bytes must be read together with
// length. The token is valid as long as the markup is.
struct Token {
    TokenKind kind;
    const char* begin; // name or number bytes, or the quoted value
    int32_t length;
    char punct;
};

// Reads tokens of one element, between its "<" and its ">".
struct ElementScan {
    const char* p;
    const char* end;
};

bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Skips blanks, then takes the longest name, number or quoted value. The scan stops at the
// element's end even when the markup goes on, so a token cannot reach into the next element.
Token next_token(ElementScan& s)
{
    while (s.p < s.end && (*s.p == ' ' || *s.p == '\t' || *s.p == '\r' || *s.p == '\n'))
        ++s.p;
    if (s.p >= s.end)
        return Token{TOK_END, s.p, 0, 0};
    const char* b = s.p;
    if (is_letter(*b)) {
        while (s.p < s.end && (is_letter(*s.p) || *s.p == '-'))
            ++s.p;
        int64_t n = s.p - b;
        // An overlong name is consumed whole but marked bad, so it matches no element and makes
        // the reading fail where a name is required.
        return Token{n > kMaxName ? TOK_BAD : TOK_NAME, b, static_cast<int32_t>(n), 0};
    }
    if (is_digit(*b)) {
        while (s.p < s.end && is_digit(*s.p))
            ++s.p;
        return Token{TOK_NUMBER, b, static_cast<int32_t>(s.p - b), 0};
    }
    if (*b == '"') {
        // The search for the closing quote is bounded by the element's end. Without one, the rest
        // of the element is used up and the token is bad.
        const char* q = static_cast<const char*>(std::memchr(b + 1, '"', static_cast<size_t>(s.end - b - 1)));
        if (!q) {
            s.p = s.end;
            return Token{TOK_BAD, b, 0, 0};
        }
        s.p = q + 1;
        // The token covers the bytes between the quotes, which may be none: "" gives length 0.
        return Token{TOK_QUOTED, b + 1, static_cast<int32_t>(q - b - 1), 0};
    }
    ++s.p;
    if (std::strchr("(),/<=", *b))
        return Token{TOK_PUNCT, b, 1, *b};
    return Token{TOK_OTHER, b, 1, 0};
}

// Compares length and bytes, with case: "b" is not "B", and "FC" does not match "F".
bool token_is(const Token& t, const char* name)
{
    return t.kind == TOK_NAME && static_cast<size_t>(t.length) == std::strlen(name) &&
           std::memcmp(t.begin, name, static_cast<size_t>(t.length)) == 0;
}

// Reads `key = "value"`; false when the tokens are not there.
bool read_attribute(ElementScan& s, const char* key, Token* value)
{
    // All three tokens are taken before any is checked, so a failed attribute is also consumed.
    // Callers must therefore ask for attributes in the order they are written, as read_font does
    // with face before size.
    Token k = next_token(s);
    Token eq = next_token(s);
    *value = next_token(s);
    return token_is(k, key) && eq.kind == TOK_PUNCT && eq.punct == '=' && value->kind == TOK_QUOTED;
}

// Leading decimal integer of a quoted value, 0 when it has none.
int32_t quoted_int(const char* begin, const char* end, const char** stop)
{
    // "12px" gives 12 with stop at "p". Leading blanks, no digits or a number too large for 32
    // bits give 0 with stop at begin, which is how read_color sees that nothing was read.
    int32_t value = 0;
    auto r = std::from_chars(begin, end, value);
    if (r.ec != std::errc())
        value = 0;
    if (stop)
        *stop = r.ec == std::errc() ? r.ptr : begin;
    return value;
}

// The state of the second pass. position advances exactly where read_text appended a byte.
struct Reader {
    TextTree* tree;
    int64_t position; // byte offset in the plain text read so far
};

// Limits a 64-bit position to the largest value a run can store instead of letting it wrap.
int32_t pos32(int64_t p)
{
    return p > INT32_MAX ? INT32_MAX : static_cast<int32_t>(p);
}

// The list is newest first, so the first open run with the tag is the innermost: in "<B>a<B>b</B>"
// the second B is closed. A closing tag without an open run is ignored. The length is in bytes
// until runs_to_characters converts it.
void close_run(Reader& r, const char* tag)
{
    for (TextRun* run = r.tree->runs; run; run = run->next)
        if (run->tag == tag && run->length == -1) {
            int64_t length = r.position - run->start;
            run->length = pos32(length);
            return;
        }
}

bool read_color(Reader& r, ElementScan& s, const char* tag)
{
    Token v;
    if (!read_attribute(s, "color", &v))
        return false;
    auto* color = static_cast<RtfColor*>(mem_alloc_zeroed(sizeof(RtfColor)));
    // False would mean malformed markup and end the reading, so when memory runs out the element
    // is dropped and the reading goes on.
    if (!color)
        return true;
    // The fourth value starts as 1, so a colour of three numbers is complete: "255 0 0" gives 255,
    // 0, 0, 1. Other missing values stay 0.
    color->rgba[3] = 1;
    const char* p = v.begin;
    const char* end = v.begin + v.length;
    for (int i = 0; i < 4; ++i) {
        while (p < end && *p == ' ')
            ++p;
        if (p >= end)
            break;
        const char* stop = p;
        color->rgba[i] = quoted_int(p, end, &stop);
        // Nothing was read at this place, so going on would try the same bytes again for the
        // remaining values.
        if (stop == p)
            break;
        p = stop;
    }
    // A length of -1 marks the run as open until close_run finds its closing tag; without one it
    // stays open to the end of the text.
    push_run(r.tree, tag, pos32(r.position), -1, color, sizeof(RtfColor));
    return true;
}

// Takes the face, then the size, in that order. The size is read as an integer, so "12.5" gives
// 12.
bool read_font(Reader& r, ElementScan& s)
{
    Token face, size;
    if (!read_attribute(s, "face", &face) || face.length > kMaxName || !read_attribute(s, "size", &size))
        return false;
    // The face inside the markup is not terminated, so it is copied into a zeroed buffer one byte
    // longer before new_font takes it as a string.
    char* name = static_cast<char*>(mem_alloc_zeroed(static_cast<size_t>(face.length) + 1));
    if (!name)
        return true;
    std::memcpy(name, face.begin, static_cast<size_t>(face.length));
    RtfFont* font = new_font(name, quoted_int(size.begin, size.begin + size.length, nullptr));
    mem_free(name);
    if (font)
        push_run(r.tree, rtf_tags[RTF_FONT], pos32(r.position), -1, font, sizeof(RtfFont));
    return true;
}

bool read_align(Reader& r, ElementScan& s)
{
    Token type;
    if (!read_attribute(s, "type", &type) || type.length > kMaxName)
        return false;
    auto is = [&type](const char* word) {
        return static_cast<size_t>(type.length) == std::strlen(word) &&
               std::memcmp(type.begin, word, static_cast<size_t>(type.length)) == 0;
    };
    // Words other than these three, "LEFT" among them, give 0, for which the writer puts out
    // nothing.
    int32_t code = is("CENTER") ? 1 : is("RIGHT") ? 2 : is("JUSTIFY") ? 3 : 0;
    auto* data = static_cast<int32_t*>(mem_dup(&code, sizeof code));
    // Alignment holds for the whole text, so the run is placed at 0 wherever the element stands.
    if (data)
        push_run(r.tree, rtf_tags[RTF_ALIGN], 0, 0, data, sizeof code);
    return true;
}

// The reference gets its length of 1 at once, standing for the single placeholder character
// between its tags; its closing tag is therefore not needed to end it.
bool read_ref(Reader& r, ElementScan& s)
{
    Token slot;
    if (!read_attribute(s, "ref", &slot))
        return false;
    rtf_add_reference(r.tree, pos32(r.position), quoted_int(slot.begin, slot.begin + slot.length, nullptr));
    return true;
}

// Reads the element between open (its "<") and end (its ">"). False when it
// is malformed.
bool read_element(Reader& r, const char* open, const char* end)
{
    ElementScan s{open + 1, end};
    Token first = next_token(s);
    // An element that starts with some other sign, such as "<!" or "<?", is skipped without being
    // an error.
    if (first.kind == TOK_OTHER)
        return true;
    bool closing = first.kind == TOK_PUNCT && first.punct == '/';
    Token name = closing ? next_token(s) : first;
    if (name.kind != TOK_NAME)
        return false;
    if (closing) {
        // REF is missing here because its run has a fixed length. Closing tags with other names
        // are accepted and do nothing.
        static const RtfTag closable[] = {RTF_FONT, RTF_FC, RTF_BC, RTF_B, RTF_I, RTF_U, RTF_SUP};
        for (RtfTag t : closable)
            if (token_is(name, rtf_tags[t]))
                close_run(r, rtf_tags[t]);
        return true;
    }
    if (token_is(name, "FONT"))
        return read_font(r, s);
    if (token_is(name, "ALIGN"))
        return read_align(r, s);
    if (token_is(name, "REF"))
        return read_ref(r, s);
    if (token_is(name, "FC"))
        return read_color(r, s, rtf_tags[RTF_FC]);
    if (token_is(name, "BC"))
        return read_color(r, s, rtf_tags[RTF_BC]);
    for (RtfTag t : {RTF_B, RTF_I, RTF_U, RTF_SUP})
        if (token_is(name, rtf_tags[t])) {
            push_run(r.tree, rtf_tags[t], pos32(r.position), -1, nullptr, 0);
            return true;
        }
    if (token_is(name, "RTL")) {
        push_run(r.tree, rtf_tags[RTF_RTL], 0, 0, nullptr, 0);
        return true;
    }
    bool br = token_is(name, "br"), tab = token_is(name, "tab"), wr = token_is(name, "wr");
    if (br || tab || wr) {
        // These elements must close themselves: "<br>" without the slash makes the whole markup
        // malformed.
        Token slash = next_token(s);
        if (slash.kind != TOK_PUNCT || slash.punct != '/')
            return false;
        if (wr)
            push_run(r.tree, rtf_tags[RTF_WR], pos32(r.position), 0, nullptr, 0);
        else if (std::string_view(open + 1, static_cast<size_t>(end - open - 1)) == (br ? "br/" : "tab/"))
            ++r.position;
        return true;
    }
    // Unknown elements are skipped, while the text between their tags stays in the plain text.
    return true;
}

// The character an entity between & and ; stands for, or 0.
char entity_char(const char* name, const char* end)
{
    // Unknown entities give 0, and both passes then drop them without adding a character or moving
    // the position.
    std::string_view n(name, static_cast<size_t>(end - name));
    return n == "lt" ? '<' : n == "gt" ? '>' : n == "amp" ? '&' : n == "nl" ? '\n' : 0;
}

// First pass: the plain text. False when an element or entity is cut off.
bool read_text(const char* markup, StrBuf* text)
{
    // Copies single bytes outside markup, so UTF-8 sequences pass through unchanged. An element
    // ends at the first ">", even one inside quotes, and read_runs cuts at the same places.
    for (const char* p = markup; *p;) {
        if (*p == '<' || *p == '&') {
            const char* end = std::strchr(p, *p == '<' ? '>' : ';');
            if (!end)
                return false;
            std::string_view body(p + 1, static_cast<size_t>(end - p - 1));
            char c = *p == '&' ? entity_char(p + 1, end) : body == "br/" ? '\n' : body == "tab/" ? '\t' : 0;
            if (c && !buf_append_bytes(text, &c, 1))
                return false;
            p = end + 1;
            continue;
        }
        if (!buf_append_bytes(text, p, 1))
            return false;
        ++p;
    }
    return true;
}

// Second pass: the runs.
bool read_runs(Reader& r, const char* markup)
{
    // Must run after read_text has succeeded on the same markup: that pass has shown that each "<"
    // and "&" has its end, so the results of strchr are used without a test.
    for (const char* p = markup; *p;) {
        if (*p == '<') {
            const char* end = std::strchr(p, '>');
            if (!read_element(r, p, end))
                return false;
            p = end + 1;
        } else if (*p == '&') {
            const char* end = std::strchr(p, ';');
            if (entity_char(p + 1, end))
                ++r.position;
            p = end + 1;
        } else {
            ++p;
            ++r.position;
        }
    }
    return true;
}

// The reader places runs at byte offsets of the plain text; this turns them
// into character positions of that text. Counting on the text rather than
// on the markup keeps the two in step when an element splits a UTF-8
// sequence. An offset inside a character counts that character as passed.
bool runs_to_characters(TextTree* tree, const char* text, int64_t bytes)
{
    // One entry for each byte and one more for the end, so that a run ending behind the last
    // character can be looked up too.
    auto* index = static_cast<int32_t*>(mem_alloc_zeroed(sizeof(int32_t) * static_cast<size_t>(bytes + 1)));
    if (!index)
        return false;
    int32_t chars = 0;
    // For a two-byte character followed by "x" the table is 0, 1, 1, 2: the first byte is position
    // 0, the byte inside it already counts as 1, "x" is 1 and the end is 2.
    for (int64_t b = 0; b < bytes; ++chars) {
        int n = char_bytes(text + b);
        index[b] = chars;
        for (int j = 1; j < n; ++j)
            index[b + j] = chars + 1;
        b += n;
    }
    index[bytes] = chars;
    auto at = [&](int64_t offset) { return index[std::clamp<int64_t>(offset, 0, bytes)]; };
    // Start and end are converted separately and the length is their difference, because
    // characters differ in size. Lengths of 0 and -1 are marks rather than distances and stay.
    for (TextRun* run = tree->runs; run; run = run->next) {
        int32_t start = at(run->start);
        if (run->tag == rtf_tags[RTF_REF])
            run->length = 1;
        else if (run->length > 0)
            run->length = at(static_cast<int64_t>(run->start) + run->length) - start;
        // Stored last, since the length above still needs the start in bytes.
        run->start = start;
    }
    mem_free(index);
    return true;
}

// ---- Style words --------------------------------------------------------

// Removes the runs with the tag, all of them or those that start at start.
int remove_runs(TextTree* tree, const char* tag, bool any_start, int32_t start)
{
    if (!tree || !tag)
        return 0;
    int removed = 0;
    // link points at the pointer that leads to the current run, so the head and later runs are
    // unlinked in the same way. After a removal link stays, as it already leads to the next run.
    for (TextRun** link = &tree->runs; *link;) {
        TextRun* run = *link;
        if (same_tag(run, tag) && (any_start || run->start == start)) {
            *link = run->next;
            free_run(run);
            ++removed;
        } else {
            link = &run->next;
        }
    }
    return removed;
}

// New start or end of a run edge after replacing k characters at p by m.
int64_t moved_edge(int64_t edge, int64_t p, int64_t k, int64_t m, bool is_start)
{
    // Replacing 3 characters at 2 by 5 keeps an edge at 1, moves a start at 4 to 2 and an end at 4
    // to 7, and shifts an edge at 9 to 11. For an insertion at p, a run that starts there takes in
    // the new text, while one that ends there does not.
    if (edge <= p)
        return edge;
    if (edge <= p + k)
        return is_start ? p : p + m;
    return edge + m - k;
}

// Finds the word anywhere in the style, also inside a longer word; the order and separators of the
// style words do not matter.
bool has_word(const char* style, const char* word)
{
    return style && std::strstr(style, word);
}

} // namespace

TextTree* rtf_new()
{
    return static_cast<TextTree*>(mem_alloc_zeroed(sizeof(TextTree)));
}

// Without free_layout the layout is kept and still belongs to the tree. Clearing twice is
// harmless, because the pointers are reset.
int rtf_clear(TextTree* tree, int free_layout)
{
    if (!tree)
        return 0;
    mem_free_and_null(&tree->text);
    free_runs(tree);
    if (free_layout)
        mem_free_and_null(&tree->layout);
    return 1;
}

int rtf_free(TextTree* tree)
{
    if (!tree)
        return 0;
    rtf_clear(tree, 1);
    mem_free(tree);
    return 1;
}

// Copies the text and the runs with their data, but not the layout, which is null in the copy.
// When memory runs out the partial copy is freed and null returned.
TextTree* rtf_clone(const TextTree* tree)
{
    TextTree* copy = tree ? rtf_new() : nullptr;
    if (!copy)
        return nullptr;
    if (tree->text && !(copy->text = str_dup(tree->text))) {
        rtf_free(copy);
        return nullptr;
    }
    for (const TextRun* run = tree->runs; run; run = run->next) {
        void* data = copy_data(run);
        // A null copy is a failure when the source had data. push_run takes over data in both
        // outcomes, so freeing the tree is enough afterwards.
        if ((run->attribute.data && !data) || !push_run(copy, run->tag, run->start, run->length, data, run->attribute.size)) {
            rtf_free(copy);
            return nullptr;
        }
    }
    return copy;
}

int rtf_set_text(TextTree* tree, const char* text)
{
    if (!tree)
        return 0;
    char* copy = nullptr;
    // The copy is made before the old text is freed, so a failure changes nothing and text may be
    // the tree's own. The runs are not adjusted; rtf_replace_range does that.
    if (text && !(copy = str_dup(text)))
        return 0;
    mem_free(tree->text);
    tree->text = copy;
    return 1;
}

int rtf_parse(TextTree* tree, const char* markup)
{
    if (!tree)
        return 0;
    // The old content and the layout go first, even if the markup then turns out to be malformed.
    // Null or empty markup is a success that leaves an empty tree.
    rtf_clear(tree, 1);
    if (!markup || !*markup)
        return 1;
    StrBuf text{};
    bool ok = read_text(markup, &text);
    Reader reader{tree, 0};
    // The order matters: the text is checked first, the runs are then placed by byte offset, and
    // the conversion needs the finished text.
    ok = ok && read_runs(reader, markup) && runs_to_characters(tree, text.data ? text.data : "", text.used);
    if (!ok) {
        buf_free(&text);
        rtf_clear(tree, 1);
        return 0;
    }
    // The buffer's memory passes to the tree, and text is reset so that buf_free does not release
    // it as well. Markup with no characters leaves the tree's text null.
    if (text.used > 0) {
        tree->text = text.data;
        text = StrBuf{};
    }
    buf_free(&text);
    return 1;
}

int rtf_write(const TextTree* tree, char** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!tree)
        return 0;
    StrBuf markup{};
    bool ok = tree->text && *tree->text ? write_text(tree, &markup) : write_empty_text(tree, &markup);
    // A tree that writes nothing leaves the buffer without memory; reserving a byte makes the
    // result an empty string rather than null.
    if (ok && !markup.data)
        ok = buf_reserve(1, &markup);
    if (!ok) {
        buf_free(&markup);
        return 0;
    }
    *out = markup.data;
    return 1;
}

TextRun* rtf_add_font(TextTree* tree, int32_t start, int32_t length, const char* face, double size)
{
    if (!tree)
        return nullptr;
    RtfFont* font = new_font(face, size);
    return font ? push_run(tree, rtf_tags[RTF_FONT], start, length, font, sizeof(RtfFont)) : nullptr;
}

TextRun* rtf_add_bold(TextTree* tree, int32_t start, int32_t length)
{
    return push_run(tree, rtf_tags[RTF_B], start, length, nullptr, 0);
}

TextRun* rtf_add_italic(TextTree* tree, int32_t start, int32_t length)
{
    return push_run(tree, rtf_tags[RTF_I], start, length, nullptr, 0);
}

TextRun* rtf_add_underline(TextTree* tree, int32_t start, int32_t length)
{
    return push_run(tree, rtf_tags[RTF_U], start, length, nullptr, 0);
}

TextRun* rtf_add_superscript(TextTree* tree, int32_t start, int32_t length)
{
    return push_run(tree, rtf_tags[RTF_SUP], start, length, nullptr, 0);
}

// Copies the four values, so the caller's array need not live on. An unknown tag gives null, and
// push_run then frees the copy.
TextRun* rtf_add_color_run(TextTree* tree, const int32_t color[4], const char* tag, int32_t start, int32_t length)
{
    if (!tree || !color)
        return nullptr;
    void* data = mem_dup(color, sizeof(RtfColor));
    return data ? push_run(tree, tag, start, length, data, sizeof(RtfColor)) : nullptr;
}

TextRun* rtf_add_text_color(TextTree* tree, int32_t start, int32_t length, const int32_t color[4])
{
    return rtf_add_color_run(tree, color, rtf_tags[RTF_FC], start, length);
}

TextRun* rtf_add_back_color(TextTree* tree, int32_t start, int32_t length, const int32_t color[4])
{
    return rtf_add_color_run(tree, color, rtf_tags[RTF_BC], start, length);
}

TextRun* rtf_add_reference(TextTree* tree, int32_t position, int32_t slot)
{
    if (!tree)
        return nullptr;
    auto* ref = static_cast<RtfReference*>(mem_alloc_zeroed(sizeof(RtfReference)));
    if (!ref)
        return nullptr;
    ref->slot = slot;
    // The slot is known but its value is not yet filled in, so the record starts as undefined.
    ref->value.kind = VALUE_TEXT_UNDEFINED;
    return push_run(tree, rtf_tags[RTF_REF], position, 1, ref, sizeof(RtfReference));
}

TextRun* rtf_add_word_break(TextTree* tree, int32_t position)
{
    return push_run(tree, rtf_tags[RTF_WR], position, 0, nullptr, 0);
}

TextRun* rtf_set_right_to_left(TextTree* tree)
{
    return push_run(tree, rtf_tags[RTF_RTL], 0, 0, nullptr, 0);
}

TextRun* rtf_set_alignment(TextTree* tree, int32_t code)
{
    if (!tree)
        return nullptr;
    // Unknown codes are stored as 0. The run is added to the list without removing an earlier
    // alignment run.
    int32_t stored = code >= 0 && code <= 3 ? code : 0;
    void* data = mem_dup(&stored, sizeof stored);
    return data ? push_run(tree, rtf_tags[RTF_ALIGN], 0, 0, data, sizeof stored) : nullptr;
}

int rtf_set_font_face(TextTree* tree, const char* face)
{
    if (!tree)
        return 0;
    for (TextRun* run = tree->runs; run; run = run->next) {
        if (!is_font(run))
            continue;
        auto* old = static_cast<RtfFont*>(run->attribute.data);
        // The new record is complete before the old one is freed, so face may point into the old
        // record, and a failure leaves this run intact. Runs already passed keep the new face.
        RtfFont* font = new_font(face, old->size);
        if (!font)
            return 0;
        mem_free(old->face);
        mem_free(old);
        run->attribute.data = font;
    }
    return 1;
}

int rtf_set_font_size(TextTree* tree, double size)
{
    if (!tree)
        return 0;
    for (TextRun* run = tree->runs; run; run = run->next)
        if (is_font(run))
            static_cast<RtfFont*>(run->attribute.data)->size = size;
    return 1;
}

int rtf_remove_runs(TextTree* tree, const char* tag)
{
    return remove_runs(tree, tag, true, 0);
}

int rtf_remove_runs_at(TextTree* tree, const char* tag, int32_t start)
{
    return remove_runs(tree, tag, false, start);
}

int rtf_remove_reference_at(TextTree* tree, int32_t position)
{
    return remove_runs(tree, rtf_tags[RTF_REF], false, position);
}

TextRun* rtf_find_run(const TextTree* tree, const char* tag)
{
    // Returns the first match in list order, which is the run pushed last; a null tree or tag
    // gives null.
    for (TextRun* run = tree ? tree->runs : nullptr; run; run = run->next)
        if (same_tag(run, tag))
            return run;
    return nullptr;
}

TextRun* rtf_find_leading_run(const TextTree* tree, const char* tag)
{
    for (TextRun* run = tree ? tree->runs : nullptr; run; run = run->next)
        if (same_tag(run, tag) && run->start == 0)
            return run;
    return nullptr;
}

namespace {

bool list_push(RunList* list, TextRun* run)
{
    // The capacity goes 4, 8, 16 and so on. If the larger array cannot be made, the old one stays
    // valid and is freed with the list.
    if (list->count == list->capacity) {
        int32_t capacity = list->capacity > 0 ? list->capacity * 2 : 4;
        auto* items = static_cast<TextRun**>(mem_alloc_zeroed(sizeof(TextRun*) * static_cast<size_t>(capacity)));
        if (!items)
            return false;
        mem_copy(items, list->items, sizeof(TextRun*) * static_cast<size_t>(list->count));
        mem_free(list->items);
        list->items = items;
        list->capacity = capacity;
    }
    list->items[list->count++] = run;
    return true;
}

} // namespace

// Null means that no run has the tag or that memory ran out, so a list that is returned has at
// least one entry. Its pointers become invalid when their runs are removed or the tree is cleared.
RunList* rtf_find_runs(const TextTree* tree, const char* tag)
{
    if (!rtf_find_run(tree, tag))
        return nullptr;
    auto* list = static_cast<RunList*>(mem_alloc_zeroed(sizeof(RunList)));
    if (!list)
        return nullptr;
    for (TextRun* run = tree->runs; run; run = run->next)
        if (same_tag(run, tag) && !list_push(list, run)) {
            rtf_free_run_list(list);
            return nullptr;
        }
    return list;
}

// Uses the writer's own orders. Note that closing compares starts and tags but not lengths, so it
// gives the reverse opening order.
int rtf_sort_runs(RunList* list, int closing)
{
    if (!list)
        return 0;
    if (list->count > 1) {
        if (closing)
            std::stable_sort(list->items, list->items + list->count, closes_before);
        else
            std::stable_sort(list->items, list->items + list->count, opens_before);
    }
    return 1;
}

void* rtf_run_data(const TextRun* run)
{
    return run ? run->attribute.data : nullptr;
}

TextRun* rtf_run_list_at(const RunList* list, int32_t i)
{
    if (!list || i < 0 || i >= list->count)
        return nullptr;
    return list->items[i];
}

// Frees the array and the list but not the runs, which belong to the tree.
void rtf_free_run_list(RunList* list)
{
    if (!list)
        return;
    mem_free(list->items);
    mem_free(list);
}

// Positions and counts are in characters. The result is the number of characters put in; 0 also
// stands for a bad argument, invalid UTF-8 in either text, or no memory.
int32_t rtf_replace_range(TextTree* tree, int32_t position, int32_t count, const char* text)
{
    if (!tree || position < 0 || count < 0)
        return 0;
    const char* old = tree->text ? tree->text : "";
    int64_t length = char_count(old);
    int64_t m = char_count(text);
    if (length < 0 || m < 0)
        return 0;
    // A range that passes the end changes nothing and returns the length of the text. The sum is
    // formed in 64 bits so that large arguments cannot overflow.
    if (static_cast<int64_t>(position) + count > length)
        return static_cast<int32_t>(std::min<int64_t>(length, INT32_MAX));
    // Character positions become byte places here: in a text of "a", a two-byte character and "b",
    // replacing one character at 1 cuts at byte 1 and goes on at byte 3.
    const char* cut = char_at(old, position);
    const char* rest = char_at(cut, count);
    size_t head = static_cast<size_t>(cut - old);
    size_t add = text ? std::strlen(text) : 0;
    size_t tail = std::strlen(rest);
    auto* joined = static_cast<char*>(mem_alloc_zeroed(head + add + tail + 1));
    if (!joined)
        return 0;
    std::memcpy(joined, old, head);
    if (add)
        std::memcpy(joined + head, text, add);
    std::memcpy(joined + head + add, rest, tail);
    // The old text is freed after everything has been copied, so text may be a part of it.
    mem_free(tree->text);
    tree->text = joined;
    for (TextRun* run = tree->runs; run; run = run->next) {
        int64_t start = moved_edge(run->start, position, count, m, true);
        if (run->length >= 0) {
            // The end is moved by itself and the length formed anew. Replacing one character at 0
            // by three turns a run at 3 of length 2 into one at 5 of length 2. Open runs keep
            // their negative length.
            int64_t end = moved_edge(static_cast<int64_t>(run->start) + run->length, position, count, m, false);
            run->length = pos32(end - start);
        }
        run->start = pos32(start);
    }
    return static_cast<int32_t>(std::min<int64_t>(m, INT32_MAX));
}

int32_t rtf_delete_range(TextTree* tree, int32_t position, int32_t count)
{
    // Null text counts as 0 characters, so a completed deletion returns 0.
    return rtf_replace_range(tree, position, count, nullptr);
}

// Looks at the first n characters, so that a caller can tell how many of them are marks put in by
// rtf_mark_references. Text with an invalid lead byte gives 0.
int32_t rtf_count_marks(const TextTree* tree, int32_t n)
{
    if (!tree || !tree->text || char_count(tree->text) < 0)
        return 0;
    int32_t marks = 0;
    const char* p = tree->text;
    for (int32_t i = 0; i < n && *p; ++i) {
        int bytes = char_bytes(p);
        if (bytes == 3 && (std::strncmp(p, "\xE2\x80\xAD", 3) == 0 || std::strncmp(p, "\xE2\x80\xAC", 3) == 0))
            ++marks;
        p += bytes;
    }
    return marks;
}

// Appends to whatever *out already holds. Without a face nothing is written and the call succeeds,
// and make_markup then leaves out the closing part as well.
int rtf_open_markup(const char* face, const char* style, char** out, double size)
{
    if (!out)
        return 0;
    if (!face)
        return 1;
    char number[24];
    // to_chars does not terminate its output; the last byte of the buffer was held back for this.
    auto r = std::to_chars(number, number + sizeof number - 1, whole(size));
    *r.ptr = '\0';
    bool ok = str_append(out, "<FONT face=\"") && str_append(out, face) && str_append(out, "\" size=\"") &&
              str_append(out, number) && str_append(out, "\">");
    if (ok && style && *style) {
        // Left is the default and needs no element. With several alignment words, left wins, then
        // right, then center, then justify.
        if (!has_word(style, "alignment_left")) {
            const char* align = has_word(style, "alignment_right")     ? "<ALIGN type=\"RIGHT\"/>"
                                : has_word(style, "alignment_center")  ? "<ALIGN type=\"CENTER\"/>"
                                : has_word(style, "alignment_justify") ? "<ALIGN type=\"JUSTIFY\"/>"
                                                                       : nullptr;
            if (align)
                ok = str_append(out, align);
        }
        // rtf_close_markup lists the same words in reverse, so a new word with a closing tag must
        // be added to both tables at mirrored places. righttoleft has no closing form.
        static const char* const words[][2] = {
            {"righttoleft", "<RTL/>"}, {"bold", "<B>"}, {"italic", "<I>"}, {"underline", "<U>"}, {"exponent", "<SUP>"}};
        for (const auto& w : words)
            if (ok && has_word(style, w[0]))
                ok = str_append(out, w[1]);
    }
    return ok ? 1 : 0;
}

// Needs the same style as the opening call, or the tags will not match. FONT was opened first and
// is closed last.
int rtf_close_markup(const char* style, char** out)
{
    if (!out)
        return 0;
    bool ok = true;
    if (style && *style) {
        static const char* const words[][2] = {
            {"exponent", "</SUP>"}, {"underline", "</U>"}, {"italic", "</I>"}, {"bold", "</B>"}};
        for (const auto& w : words)
            if (ok && has_word(style, w[0]))
                ok = str_append(out, w[1]);
    }
    return ok && str_append(out, "</FONT>") ? 1 : 0;
}

namespace {

char* make_markup(const char* face, const char* style, double size, const char* body)
{
    char* out = nullptr;
    // The chain stops at the first failure, and whatever was written until then is freed below, so
    // the result is complete markup or null.
    bool ok = rtf_open_markup(face, style, &out, size) && str_append(&out, body) &&
              (!face || rtf_close_markup(style, &out));
    if (ok && !out)
        out = str_dup("");
    if (!ok)
        str_free(&out);
    return out;
}

} // namespace

char* rtf_make_markup(const char* face, const char* style, double size, const char* text)
{
    return make_markup(face, style, size, text);
}

char* rtf_make_reference_markup(const char* face, const char* style, double size)
{
    return make_markup(face, style, size, "<REF ref=\"1\">-</REF>");
}

namespace {

const char kMarkOpen[] = "\xE2\x80\xAD";  // U+202D left-to-right override
const char kMarkClose[] = "\xE2\x80\xAC"; // U+202C pop directional formatting

// Markup with every REF element wrapped in the marks; false when one has no
// closing element, or no memory.
bool wrap_references(const char* markup, StrBuf* out)
{
    const char* p = markup;
    // The text before the element, the opening mark, the element and the closing mark are appended
    // in turn, and the search goes on behind it. The marks thus stand outside the tags and become
    // characters of their own.
    while (const char* ref = std::strstr(p, "<REF")) {
        const char* close = std::strstr(ref, "</REF>");
        if (!close)
            return false;
        // 6 is the length of "</REF>".
        const char* after = close + 6;
        if (!buf_append_bytes(out, p, static_cast<int32_t>(ref - p)) || !buf_append_str(out, kMarkOpen) ||
            !buf_append_bytes(out, ref, static_cast<int32_t>(after - ref)) || !buf_append_str(out, kMarkClose))
            return false;
        p = after;
    }
    return buf_append_str(out, p);
}

// Markup without any of the two marks; false when no memory.
bool strip_marks(const char* markup, StrBuf* out)
{
    for (const char* p = markup; *p;) {
        // Both marks are three bytes long, and strncmp stops at the terminator, so a shorter rest
        // of the text is not overrun.
        if (std::strncmp(p, kMarkOpen, 3) == 0 || std::strncmp(p, kMarkClose, 3) == 0) {
            p += 3;
            continue;
        }
        if (!buf_append_bytes(out, p, 1))
            return false;
        ++p;
    }
    return true;
}

// Gives every REF run of the tree the kept record of the same slot.
void restore_references(TextTree* tree, const TextTree* kept)
{
    // Reading the markup again made fresh records with undefined values, since markup carries only
    // the slot. Copying the kept record brings the value back; a slot that was not there before
    // stays undefined.
    for (TextRun* run = tree->runs; run; run = run->next) {
        if (run->tag != rtf_tags[RTF_REF] || !run->attribute.data)
            continue;
        auto* ref = static_cast<RtfReference*>(run->attribute.data);
        for (const TextRun* old = kept->runs; old; old = old->next)
            if (old->tag == rtf_tags[RTF_REF] && old->attribute.data &&
                static_cast<const RtfReference*>(old->attribute.data)->slot == ref->slot &&
                old->attribute.size == run->attribute.size) {
                std::memcpy(ref, old->attribute.data, sizeof(RtfReference));
                break;
            }
    }
}

} // namespace

// Works on the markup: the tree is written, the marks are put in or taken out, and the result is
// read back into the same tree. Positions of runs are thereby computed anew instead of being
// shifted by hand.
int rtf_mark_references(TextTree* tree, int on)
{
    char* markup = nullptr;
    if (!tree || !rtf_write(tree, &markup))
        return 0;
    bool has_open = std::strstr(markup, kMarkOpen) != nullptr;
    // An opening mark anywhere counts as already marked, so that switching on twice does not wrap
    // twice. Switching off looks for either mark.
    bool nothing = on ? has_open : !has_open && !std::strstr(markup, kMarkClose);
    if (nothing || (on && !std::strstr(markup, "<REF"))) {
        mem_free(markup);
        return 1;
    }
    StrBuf changed{};
    bool ok = on ? wrap_references(markup, &changed) : strip_marks(markup, &changed);
    mem_free(markup);
    TextTree* kept = ok ? rtf_new() : nullptr;
    if (!kept) {
        buf_free(&changed);
        return 0;
    }
    // The old runs move to kept, so that a failed reading can put them back.
    *kept = *tree;
    // The layout stays with the tree, so kept must not point to it, or freeing kept would release
    // it.
    kept->layout = nullptr;
    *tree = TextTree{nullptr, nullptr, tree->layout};
    // Taken out of the tree while it is read, because rtf_parse clears the tree together with its
    // layout. It is put back on both outcomes.
    TextLayout* layout = tree->layout;
    tree->layout = nullptr;
    // A failed reading leaves the tree empty, so the old content can be moved back over it without
    // a leak. kept is then emptied, so that rtf_free releases just the shell.
    if (!rtf_parse(tree, changed.data ? changed.data : "")) {
        *tree = *kept;
        *kept = TextTree{};
        ok = false;
    } else {
        restore_references(tree, kept);
    }
    tree->layout = layout;
    rtf_free(kept);
    buf_free(&changed);
    return ok ? 1 : 0;
}

namespace {

// Feeds the lowest byte first whatever the machine's byte order, so the digest does not depend on
// it for these numbers.
void md5_int32(Md5* md5, int32_t value)
{
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(uint32_t(value) >> (8 * i));
    md5_update(md5, bytes, 4);
}

} // namespace

// Takes in the text and then the runs in list order, so the same runs in another order give
// another digest. The layout has no part in it.
int rtf_fingerprint(const TextTree* tree, uint8_t digest[16])
{
    if (!tree || !digest)
        return 0;
    Md5 md5;
    md5_init(&md5);
    if (tree->text)
        md5_update(&md5, tree->text, std::strlen(tree->text));
    for (const TextRun* run = tree->runs; run; run = run->next) {
        md5_update(&md5, run->tag, std::strlen(run->tag));
        // A font record holds a pointer to its face, which differs from one copy to the next. Its
        // size and the characters of the face are hashed instead, so equal fonts give equal
        // digests.
        if (is_font(run)) {
            const auto* font = static_cast<const RtfFont*>(run->attribute.data);
            uint64_t bits = 0;
            // The bits of the double are taken as they are and fed in two halves, the low one
            // first, so even the smallest change of size shows.
            std::memcpy(&bits, &font->size, sizeof bits);
            md5_int32(&md5, int32_t(uint32_t(bits)));
            md5_int32(&md5, int32_t(uint32_t(bits >> 32)));
            md5_update(&md5, font->face, std::strlen(font->face));
        } else if (run->attribute.data && run->attribute.size > 0) {
            md5_update(&md5, run->attribute.data, size_t(run->attribute.size));
        }
        md5_int32(&md5, run->start);
        md5_int32(&md5, run->length);
    }
    return md5_final(&md5, digest);
}
