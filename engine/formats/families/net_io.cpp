// Creation records of nets, and the net's text.
#include "formats/families/net_io.h"

#include <cstdlib>
#include <cstring>

#include "formats/io_family_table.h"
#include "formats/io_number.h"
#include "kernel/kinds/net.h"
#include "kernel/object_list.h"
#include "kernel/text_buf.h"
#include "kernel/util.h"

// ---- Writing ----------------------------------------------------------------------------------

namespace {

// Fails when the number cannot be formatted as well as when the buffer cannot grow; the callers
// pass either failure on.
bool put_number(TextBuf* b, double x)
{
    char text[IO_NUMBER_TEXT_SIZE];
    return io_format_number(x, nullptr, text) && buf_append(text, b);
}

// Fills the digits in from the end of the array backwards. The longest text, "-2147483648", takes
// 12 bytes with its terminator and fits in 16.
bool put_int(TextBuf* b, int32_t v)
{
    char text[16];
    char* end = text + sizeof(text);
    char* p = end;
    *--p = '\0';
    // Negating in unsigned arithmetic also works for the smallest integer, whose positive value,
    // 2147483648, does not fit in int32_t.
    uint32_t u = v < 0 ? 0u - uint32_t(v) : uint32_t(v);
    // The body runs at least once, so that 0 is written as "0".
    do {
        *--p = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (v < 0)
        *--p = '-';
    return buf_append(p, b);
}

bool put_point(TextBuf* b, const Vec2& p)
{
    return buf_append_char('(', b) && put_number(b, p.x) && buf_append_char(',', b) && put_number(b, p.y) &&
           buf_append_char(')', b);
}

// Writes the id, the number of vertices and then the points: a triangle with id 7 starts
// "node(7,3,(". read_face relies on the count coming before the points.
bool put_face(TextBuf* b, const NetNode& node)
{
    bool ok = buf_append("node(", b) && put_int(b, node.id) && buf_append_char(',', b) &&
              put_int(b, node.outline.count);
    for (int32_t i = 0; ok && i < node.outline.count; ++i)
        ok = buf_append_char(',', b) && put_point(b, node.outline.vertices[i]);
    return ok && buf_append(");", b);
}

// Writes the child's id, the parent's id, the angle and the two ends of the hinge. The parent is
// given by id, whereas the tree refers to it by index, so the caller has to translate.
bool put_hinge(TextBuf* b, const NetNode& node, int32_t parent_id)
{
    return buf_append("link(", b) && put_int(b, node.id) && buf_append_char(',', b) && put_int(b, parent_id) &&
           buf_append_char(',', b) && put_number(b, node.angle) && buf_append_char(',', b) &&
           put_point(b, node.hinge_start) && buf_append_char(',', b) && put_point(b, node.hinge_end) &&
           buf_append(");", b);
}

}  // namespace

// Walks the tree and writes each node's face, followed by its hinge if it has a parent. On success
// the text belongs to the caller, and net_write_values releases it with mem_free; on failure *out
// stays null. A net without a tree adds no entries and is not an error.
int obj_net_write_text(FigObject* obj, char** out)
{
    if (out)
        *out = nullptr;
    const NetData* net = obj_net_data(obj);
    if (!net || !out)
        return 0;
    TextBuf b{};
    buf_init(64, &b);
    bool ok = b.data != nullptr;
    const NetTree* tree = net->tree;
    for (int32_t i = 0; ok && tree && i < tree->count; ++i) {
        const NetNode& node = tree->nodes[i];
        // Holds nodes to the limits that read_face sets, a positive id and at least three
        // vertices, so that no face is written which the reader would refuse for them.
        ok = node.id > 0 && node.outline.count >= 3 && node.outline.vertices && put_face(&b, node);
        // A node with a negative parent index hangs on no other face and gets no link entry.
        if (ok && node.parent >= 0) {
            // The index is checked against the tree before it is used to fetch the parent's id.
            ok = node.parent < tree->count && tree->nodes[node.parent].id > 0 &&
                 put_hinge(&b, node, tree->nodes[node.parent].id);
        }
    }
    if (!ok) {
        buf_free(&b);
        return 0;
    }
    *out = buf_detach(&b);
    return *out ? 1 : 0;
}

// ---- Reading ----------------------------------------------------------------------------------

namespace {

// A cursor over one entry, between its "(" and its ");".
struct Entry {
    const char* p;
    // Exclusive: it points at the ")" that closes the entry, and the methods stop there although
    // the text goes on.
    const char* end;

    void blanks()
    {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }
    // Skips blanks, then consumes c if it comes next. On a mismatch the character stays in place.
    bool take(char c)
    {
        blanks();
        if (p == end || *p != c)
            return false;
        ++p;
        return true;
    }
    // A decimal integer in the 32-bit range.
    bool integer(int32_t* out)
    {
        blanks();
        bool negative = false;
        if (p < end && (*p == '-' || *p == '+'))
            negative = *p++ == '-';
        if (p == end || *p < '0' || *p > '9')
            return false;
        int64_t v = 0;
        for (; p < end && *p >= '0' && *p <= '9'; ++p) {
            v = v * 10 + (*p - '0');
            // One more than INT32_MAX is let through here because the sign is not applied yet:
            // 2147483648 is valid after a minus. The range test below refuses it without one.
            // Stopping this early also keeps the 64-bit sum from overflowing.
            if (v > int64_t(INT32_MAX) + 1)
                return false;
        }
        v = negative ? -v : v;
        if (v > INT32_MAX || v < INT32_MIN)
            return false;
        *out = int32_t(v);
        return true;
    }
    // A finite number.
    bool number(double* out)
    {
        const char* stop = p;
        // Subtracting a number from itself gives 0 for finite values but NaN for infinity and NaN,
        // so the last test refuses those two.
        if (!io_parse_number_span(p, end, out, &stop) || stop == p || !(*out - *out == 0.0))
            return false;
        p = stop;
        return true;
    }
    bool point(Vec2* out)
    {
        return take('(') && number(&out->x) && take(',') && number(&out->y) && take(')');
    }
    // True when nothing but blanks is left, which lets the readers refuse entries with surplus
    // text.
    bool done()
    {
        blanks();
        return p == end;
    }
};

// The first place at or after `from` where `word` starts; null when there
// is none. Walks the text once, so reading many entries stays linear.
const char* find_from(const char* from, const char* word)
{
    for (const char* p = from; *p; ++p) {
        size_t k = 0;
        // The end of the text counts as a mismatch, so the comparison does not read beyond the
        // terminator.
        while (word[k] && p[k] == word[k])
            ++k;
        if (!word[k])
            return p;
    }
    return nullptr;
}

// The entries named `word` in turn: each cut between the "(" after the word
// and the next ");". Null when there are no more; `bad` set when an entry
// does not close.
struct Entries {
    const char* at;
    const char* word;
    bool bad = false;

    // Moves on to the next entry with this word and passes over entries with other words. That
    // lets net_read_text scan the same text once for "node" and once for "link".
    bool next(Entry* e)
    {
        const char* w = find_from(at, word);
        const char* open = w ? find_from(w + std::strlen(word), "(") : nullptr;
        const char* close = open ? find_from(open + 1, ");") : nullptr;
        // No further word is the normal end, and bad stays false. A word without its "(" or ");"
        // also returns false but sets bad, so a caller must look at bad after the loop.
        if (!w)
            return false;
        if (!close) {
            bad = true;
            return false;
        }
        *e = Entry{open + 1, close};
        // Continues behind the two characters of ");".
        at = close + 2;
        return true;
    }
};

// The shortest text of one point, "(0,0)": a count beyond what the entry
// can hold is refused before anything is allocated for it.
constexpr int32_t kShortestPoint = 5;

bool read_face(NetData* net, Entry e)
{
    int32_t id = 0, count = 0;
    // In "node(1,1000,(0,0));" six characters remain after the count, room for 6 / 5 = 1 point, so
    // 1000 is refused. A count of 2 or less cannot outline a face.
    if (!e.integer(&id) || !e.take(',') || !e.integer(&count) || id <= 0 || count <= 2 ||
        count > (e.end - e.p) / kShortestPoint)
        return false;
    Vec2* points = static_cast<Vec2*>(std::malloc(sizeof(Vec2) * size_t(count)));
    bool ok = points != nullptr;
    for (int32_t i = 0; ok && i < count; ++i)
        ok = e.take(',') && e.point(&points[i]);
    // done() refuses an entry with more points than it announced. The array is freed right
    // afterwards, so net_read_face must not hold on to it.
    ok = ok && e.done() && net_read_face(net, id, count, points);
    std::free(points);
    return ok;
}

// Reads the fields in the order put_hinge writes them. The net is not touched until the whole
// entry has been parsed and nothing is left over.
bool read_hinge(NetData* net, Entry e)
{
    int32_t child = 0, parent = 0;
    double angle = 0.0;
    Vec2 a{}, b{};
    return e.integer(&child) && e.take(',') && e.integer(&parent) && e.take(',') && e.number(&angle) &&
           e.take(',') && e.point(&a) && e.take(',') && e.point(&b) && e.done() &&
           net_read_hinge(net, child, parent, angle, a, b);
}

}  // namespace

// Fills a net that has no tree yet. The result is 1 on success; when parsing fails, the net is
// cleared so that no half-built tree remains.
int net_read_text(NetData* net, const char* text)
{
    if (!net)
        return 0;
    // A net that already has a tree is cleared and refused rather than added to.
    if (net->tree) {
        net_clear(net);
        return 0;
    }
    // A null text is accepted and leaves the net without faces.
    if (!text)
        return 1;
    bool ok = true;
    Entry e{};
    // All faces are read before the first hinge, because hinges name faces by id. The order of the
    // entries in the text is therefore free.
    Entries faces{text, "node"};
    while (ok && faces.next(&e))
        ok = read_face(net, e);
    Entries hinges{text, "link"};
    while (ok && !faces.bad && hinges.next(&e))
        ok = read_hinge(net, e);
    // Both bad flags are tested because an unclosed entry ends its loop just as the end of the
    // text does. net_read_finish runs only when every entry was read.
    ok = ok && !faces.bad && !hinges.bad && net_read_finish(net);
    if (!ok)
        net_clear(net);
    return ok ? 1 : 0;
}

// ---- Records ------------------------------------------------------------------------------------

namespace {

// The whole net is one value, its text, and it has no parents.
bool net_shape(int32_t kind, int32_t, const char*, CreationShape* out)
{
    *out = {0, 1};
    return kind == KIND_NET;
}

FigObject* net_construct(const CreationInput* in, RecordFields* f)
{
    char* text = nullptr;
    // The text is read before the net is created, so an unreadable string leaves the list as it
    // was.
    if (in->kind != KIND_NET || !io_field_string(f, true, &text))
        return nullptr;
    const int32_t before = in->list->count;
    FigObject* net = obj_create_freenet(in->list);
    // A text that does not parse takes the new net away again through io_refuse_new.
    const bool ok = net && net_read_text(obj_net_data(net), text);
    mem_free(text);
    return ok ? net : io_refuse_new(in->list, net, before);
}

// The net's text goes out as one string, with the same true flag that net_construct passes when it
// reads it. The text is released whether or not the write succeeds.
bool net_write_values(TextBuf* record, FigObject* obj)
{
    char* text = nullptr;
    const bool ok = obj_net_write_text(obj, &text) && io_put_string_value(record, text, true);
    mem_free(text);
    return ok;
}

uint32_t net_write_rules(const FigObject*)
{
    return IO_WRITE_FREE;
}

void net_offset(FigObject* obj, double dx, double dy)
{
    obj_translate_net(Vec2{dx, dy}, obj);
}

}  // namespace

extern constexpr FormatFamilyOps net_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = net_shape;
    ops.construct = net_construct;
    ops.write_values = net_write_values;
    ops.write_rules = net_write_rules;
    ops.offset = net_offset;
    return ops;
}();
