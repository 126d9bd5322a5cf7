/*
 * Lays text out by arithmetic alone and plays a scripted editor for code that expects a real one.
 * Both measuring slots go through fixed_text_size, while index_at applies the same character and
 * line sizes in reverse, from a point to a character. The editor slots share the host's typed
 * markup: opening fills it, inserting appends to it and committing parses it into the caller's
 * tree. The host owns the resize record from opening until closing, reopening, initialising again
 * or destruction.
 */
#include "support/fixed_text_host.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "objects/rich_text.h"
#include "objects/text_reference.h"
#include "kernel/util.h"

namespace {

constexpr double kMinReflowWidth = 37.795;

double font_size(const TextTree* tree)
{
    // A missing FONT run, or one whose size is not positive, falls back to 18, so the divisions by
    // the size further down never meet zero.
    const TextRun* run = rtf_find_leading_run(tree, rtf_tags[RTF_FONT]);
    const RtfFont* font = run ? static_cast<const RtfFont*>(rtf_run_data(run)) : nullptr;
    return font && font->size > 0 ? font->size : 18.0;
}

int measure(double* out, void* user, const TextTree* tree, double width_limit, double)
{
    static_cast<FixedTextHost*>(user)->measured++;
    // References measure as the values they show.
    TextTree* resolved = rtf_clone_resolved(tree);
    // When no resolved clone can be made, the tree is measured as it stands.
    fixed_text_size(resolved ? resolved : tree, width_limit, &out[0], &out[1]);
    rtf_free(resolved);
    return 1;
}

// The character under the point: lines of 1.2 × the size, characters of
// 0.6 × the size, each placeholder one character wide; past the end of a
// line, its end.
int32_t index_at(void*, const double*, const TextTree* tree, const double* point)
{
    const double size = font_size(tree);
    const int line = std::max(0, static_cast<int>(point[1] / (1.2 * size)));
    const int column = std::max(0, static_cast<int>(point[0] / (0.6 * size)));
    const char* p = tree && tree->text ? tree->text : "";
    int32_t index = 0;
    for (int l = 0; l < line && *p; ++p) {
        l += *p == '\n';
        // UTF-8 continuation bytes are passed over, so the index counts characters and not bytes.
        index += (static_cast<unsigned char>(*p) & 0xC0) != 0x80;
    }
    for (int c = 0; c < column && *p && *p != '\n'; ++p)
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80)
            ++c, ++index;
    return index;
}

int reflow(double* out, void* user, const TextTree* tree, double width, double)
{
    static_cast<FixedTextHost*>(user)->reflowed++;
    // The width that was really used is reported back, not the one asked for: 10 becomes 37.795,
    // which holds three characters at size 18.
    const double w = std::max(width, kMinReflowWidth);
    double unused = 0;
    fixed_text_size(tree, w, &unused, &out[1]);
    out[0] = w;
    return 1;
}

void release(FixedTextHost* h)
{
    if (h->resize && h->resize->free_fn)
        h->resize->free_fn(h->resize);
    // Cleared so that a second release, such as closing and then destroying the host, does not
    // free the record twice.
    h->resize = nullptr;
}

int open_editor(void* user, const TextTree* tree, const double*, TextEditResize* resize)
{
    FixedTextHost* h = static_cast<FixedTextHost*>(user);
    h->opened++;
    h->shown = tree && tree->text ? tree->text : "";
    // The editor starts out holding what it was opened on.
    char* markup = nullptr;
    h->typed = tree && rtf_write(tree, &markup) && markup ? markup : "";
    mem_free(markup);
    // A record left from an earlier opening is freed before the new one takes its place.
    release(h);
    h->resize = resize;
    return 1;
}

// Puts the piece at the end of what was typed (the cursor of a scripted
// editor stays at the end).
void insert(void* user, const TextTree* tree)
{
    FixedTextHost* h = static_cast<FixedTextHost*>(user);
    h->inserted++;
    char* markup = nullptr;
    if (tree && rtf_write(tree, &markup) && markup)
        h->typed += markup;
    mem_free(markup);
}

void close_editor(void* user, int)
{
    FixedTextHost* h = static_cast<FixedTextHost*>(user);
    h->closed++;
    release(h);
}

void commit(void* user, TextTree* tree)
{
    rtf_parse(tree, static_cast<FixedTextHost*>(user)->typed.c_str());
}

}  // namespace

void fixed_text_size(const TextTree* tree, double width_limit, double* out_w, double* out_h)
{
    const double size = font_size(tree);
    const double char_w = 0.6 * size;
    // At least one character fits on a line however narrow the limit; 0 stands for no wrapping.
    const int per_line = width_limit > 0 ? std::max(1, static_cast<int>(width_limit / char_w)) : 0;
    int lines = 0, widest = 0;
    const char* p = tree && tree->text ? tree->text : "";
    // The body runs before the test, so empty text still has one line, and a trailing newline adds
    // an empty one.
    do {
        const char* end = std::strchr(p, '\n');
        int chars = 0;
        for (const char* q = p; *q && q != end; ++q)
            chars += (static_cast<unsigned char>(*q) & 0xC0) != 0x80;
        // Rounds up to whole lines. At size 18 a limit of 50 fits 4 characters, so 10 characters
        // take (10 + 3) / 4 = 3 lines.
        const int wrapped = per_line && chars > per_line ? (chars + per_line - 1) / per_line : 1;
        lines += wrapped;
        widest = std::max(widest, per_line && chars > per_line ? per_line : chars);
        p = end ? end + 1 : nullptr;
    } while (p);
    *out_w = widest * char_w;
    *out_h = lines * 1.2 * size;
}

FixedTextHost::~FixedTextHost()
{
    release(this);
}

int fixed_text_host_resize(FixedTextHost* host, double width, double height)
{
    if (!host || !host->resize || !host->resize->resized)
        return 0;
    host->resize->resized(host->resize, width, height);
    return 1;
}

void fixed_text_host_init(FixedTextHost* host, int edit_slots)
{
    // Must come before the reset, as a host used earlier may still hold an open editor's record.
    release(host);
    host->host = TextEditHost{};
    host->measured = host->reflowed = host->opened = host->closed = host->inserted = 0;
    host->shown.clear();
    host->typed.clear();
    // The slots cast this pointer back to the host, so the host has to stay at the same address
    // while it is in use.
    host->host.user = host;
    host->host.measure = measure;
    host->host.reflow = reflow;
    host->host.index_at = index_at;
    if (edit_slots) {
        host->host.open_editor = open_editor;
        host->host.close_editor = close_editor;
        host->host.commit = commit;
        host->host.insert = insert;
    }
}
