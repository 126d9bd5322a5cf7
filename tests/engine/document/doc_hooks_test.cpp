// What the figure asks of its document and reports to it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "document/doc_hooks.h"
#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "kernel/figure.h"
#include "kernel/ptr_array.h"
#include "kernel/util.h"
#include "objects/event_script.h"

namespace {

// Lets DocPtr close the document on every way out, including the early return of a failed ASSERT.
struct DocDeleter {
    void operator()(DocRecord* doc) const { doc_delete(doc); }
};
using DocPtr = std::unique_ptr<DocRecord, DocDeleter>;

TEST(DocHooks, ClassCodesFindTheirStyleSlots)
{
    // Pairs of class code and style slot, where -1 means that the class has no slot. The last row
    // checks that a negative code is answered in the same way.
    const int32_t rows[][2] = {{0, -1}, {1, 0},   {4, -1},  {15, 5},  {16, 1},  {36, -1}, {37, -1}, {44, 11},
                               {45, 10}, {76, 30}, {86, 31}, {88, -1}, {94, 25}, {95, 26}, {96, -1}, {-1, -1}};
    for (const auto& row : rows)
        EXPECT_EQ(doc_style_slot_of_class(row[0]), row[1]) << "class " << row[0];
}

TEST(DocHooks, DefaultStyleCopiesTheSlot)
{
    DocPtr doc(doc_create(DOC_PROFILE_CREATOR));
    Figure* fig = doc_get_figure(doc.get());
    DocStyleSlot& point = doc->default_styles[0];
    // Class 1 uses slot 0, which is filled here in field order: point shape 9, arrow shape 2, pen
    // size 3, pen colour, filled, fill colour. Slot 1 gets another shape, so that reading the
    // wrong slot is noticed.
    point = DocStyleSlot{9, 2, 3, {0.1, 0.2, 0.3, 1.0}, 1, {0.5, 0.6, 0.7, 0.8}};
    doc->default_styles[1].pointshape = 4;

    DrawStyle out;
    // Filled with ones, so a field that the hook forgets to write cannot pass for a cleared one.
    std::memset(&out, 0xff, sizeof out);
    // Called through the figure's own table, which also proves that doc_create installed the hook.
    ASSERT_EQ(fig->document_hooks.default_style(fig, 1, &out), 1);
    EXPECT_EQ(out.pointshape, 0) << "shape 9 is no point shape";
    EXPECT_EQ(out.arrowshape, 2);
    EXPECT_EQ(out.pensize, 3.0);
    EXPECT_EQ(out.filled, 1);
    EXPECT_EQ(out.pencolor[1], 0.2);
    EXPECT_EQ(out.fillcolor[3], 0.8);
    EXPECT_EQ(out.alphavariant, 0);
    EXPECT_EQ(out.flags, 0u) << "the rest is cleared";

    // Class 10 takes its style from slot 1, whose shape 4 is valid and passes unchanged, unlike
    // the 9 above.
    ASSERT_EQ(doc_hook_default_style(fig, 10, &out), 1);
    EXPECT_EQ(out.pointshape, 4);

    struct Case {
        int32_t class_code;
        int32_t alphavariant;
        int32_t hasgridlines;
    };
    // Two settings depend on the class and not on the slot: class 76 turns on alphavariant and
    // class 94 turns on the grid lines. Class 3 gets neither.
    const Case marks[] = {{76, 1, 0}, {94, 0, 1}, {3, 0, 0}};
    for (const Case& c : marks) {
        ASSERT_EQ(doc_hook_default_style(fig, c.class_code, &out), 1);
        EXPECT_EQ(out.alphavariant, c.alphavariant) << c.class_code;
        EXPECT_EQ(out.hasgridlines, c.hasgridlines) << c.class_code;
    }

    // Class 37 has no slot, so the hook must return 0 and leave the caller's style as it was. The
    // 42 would be lost if it cleared the style before checking the class.
    out.pensize = 42.0;
    EXPECT_EQ(doc_hook_default_style(fig, 37, &out), 0) << "numbers take the built-in style";
    EXPECT_EQ(out.pensize, 42.0);
    EXPECT_EQ(doc_hook_default_style(fig, 1, nullptr), 0);

    // A figure made on its own belongs to no document and so has no default styles to offer.
    Figure* alone = fig_new();
    EXPECT_EQ(doc_hook_default_style(alone, 1, &out), 0);
    fig_free(&alone);
}

TEST(DocHooks, DefaultFontComesFromTheDocument)
{
    DocPtr doc(doc_create(DOC_PROFILE_CREATOR));
    Figure* fig = doc_get_figure(doc.get());
    str_assign(&doc->default_font_face, "Times New Roman");
    doc->default_font_size = 12;
    char* face = nullptr;
    char* style = nullptr;
    double size = 0.0;
    // Both texts come back as copies that the caller frees, even the empty style.
    ASSERT_EQ(fig_get_default_font(fig, &face, &style, &size), 1);
    EXPECT_STREQ(face, "Times New Roman");
    EXPECT_STREQ(style, "");
    EXPECT_EQ(size, 12.0);
    mem_free(face);
    mem_free(style);

    // Starts as a pointer that is not null and must not be read. The call fails for lack of a
    // place for the style, but still has to reset face and size, so the caller is not left with
    // stale values.
    face = reinterpret_cast<char*>(1);
    EXPECT_EQ(doc_hook_default_font(fig, &face, nullptr, &size), 0);
    EXPECT_EQ(face, nullptr);
    EXPECT_EQ(size, 0.0);
}

struct HitProbe {
    int calls;
    double u, v;
    int answer;
};
// Global because the host callback is a plain function without a user pointer, so it has no other
// way to reach the test's data.
HitProbe g_probe;

int probe_host(DocRecord*, const char* name, double u, double v)
{
    EXPECT_STREQ(name, "img");
    ++g_probe.calls;
    g_probe.u = u;
    g_probe.v = v;
    return g_probe.answer;
}

TEST(DocHooks, MediaHitAsksTheHostInsideTheImage)
{
    DocPtr doc(doc_create(DOC_PROFILE_PLAYER));
    Figure* fig = doc_get_figure(doc.get());
    // Four corners as x,y pairs, going round from (10,10) to (10,20).
    const double square[8] = {10, 10, 20, 10, 20, 20, 10, 20};
    const double tiny[8] = {0, 0, 3, 0, 3, 3, 0, 3};

    // With no host to ask, a point in the image counts as a hit.
    EXPECT_EQ(doc_hook_media_hit(fig, "img", square, 15, 15), 1) << "no host callback";
    doc_set_host_callback(doc.get(), probe_host);

    struct Case {
        const char* what;
        const double* corners;
        double px, py;
        int answer;
        int result;
        int calls;
        double u, v;
    };
    // The host gets the position as a share of the image: (15,12) gives u = (15-10)/10 = 0.5 and v
    // = (12-10)/10 = 0.2. Points outside are clamped to 0..1 and still asked about, so (5,30)
    // becomes 0 and 1. The 3 by 3 image counts as hit without asking the host, however far away
    // the point is.
    const Case cases[] = {
        {"inside", square, 15, 12, 0, 0, 1, 0.5, 0.2},
        {"inside, hit", square, 12, 19, 1, 1, 1, 0.2, 0.9},
        {"left of and above", square, 5, 30, 1, 1, 1, 0.0, 1.0},
        {"right of and below", square, 26, -4, 1, 1, 1, 1.0, 0.0},
        {"too small to test", tiny, 100, 100, 0, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The position starts at -1, which no clamped share can equal, so values left from the
        // case before cannot satisfy the checks.
        g_probe = HitProbe{0, -1, -1, c.answer};
        EXPECT_EQ(fig->document_hooks.image_hit(fig, "img", c.corners, c.px, c.py), c.result) << c.what;
        EXPECT_EQ(g_probe.calls, c.calls) << c.what;
        if (c.calls) {
            EXPECT_DOUBLE_EQ(g_probe.u, c.u) << c.what;
            EXPECT_DOUBLE_EQ(g_probe.v, c.v) << c.what;
        }
    }
    EXPECT_EQ(doc_hook_media_hit(fig, "img", nullptr, 0, 0), 0);
    EXPECT_EQ(doc_hook_media_hit(nullptr, "img", square, 0, 0), 0);
}

TEST(DocHooks, ButtonScriptSelectsTheToolOfItsLastCommand)
{
    DocPtr doc(doc_create(DOC_PROFILE_CREATOR));
    Figure* fig = doc_get_figure(doc.get());
    const int32_t point_tool = 38;
    const int32_t line_tool = 44;
    struct Case {
        const char* script;
        int32_t tool;
        int selects;
    };
    // Only the onClick event counts, and in it the last select_tool decides: the same script
    // selects line_tool but not point_tool. Further arguments, later commands of another kind and
    // other events do not change that. The name must match as a whole, so line_tool_2 is not
    // line_tool, and a tool number without a name matches nothing.
    const Case cases[] = {
        {"onClick(select_tool(point_tool);select_tool(line_tool););", line_tool, 1},
        {"onClick(select_tool(point_tool);select_tool(line_tool););", point_tool, 0},
        {"onClick(select_tool(line_tool,0);goto_page(next););", line_tool, 1},
        {"onClick(select_tool(line_tool););onDown(select_tool(point_tool););", line_tool, 1},
        {"onDown(select_tool(line_tool););", line_tool, 0},
        {"onDown(select_tool(line_tool););onClick(goto_page(next););", line_tool, 0},
        {"onClick(select_tool(););", line_tool, 0},
        {"onClick(select_tool(line_tool_2););", line_tool, 0},
        {"onClick(select_tool(line_tool)", line_tool, 1},  // the end of the text closes the event
        {"onClick(goto_page(next););", line_tool, 0},
        {nullptr, line_tool, 0},
        {"onClick(select_tool(line_tool););", 9999, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(doc_script_selects_tool(fig, c.script, c.tool), c.selects) << (c.script ? c.script : "null");

    Figure* alone = fig_new();
    EXPECT_EQ(doc_script_selects_tool(alone, cases[0].script, line_tool), 0) << "no document";
    fig_free(&alone);
}

TEST(DocHooks, EventsReachTheDocument)
{
    DocPtr doc(doc_create(DOC_PROFILE_PLAYER));
    Figure* fig = doc_get_figure(doc.get());
    // Four different reports that must all have the same effect on the document. The flag is reset
    // before each call, so one working hook cannot hide another that does nothing.
    void (*changes[])(Figure*) = {fig->event_hooks.objects_changed_after_read,
                                  fig->event_hooks.objects_changed_after_build, fig->event_hooks.changed,
                                  fig->event_hooks.changed_other};
    for (auto change : changes) {
        doc->modified = 0;
        ASSERT_NE(change, nullptr);
        change(fig);
        EXPECT_EQ(doc->modified, 1);
    }

    // Empties the flags first, so the exact comparison below sees only what the action adds.
    doc_take_all_dirty_flags(doc.get());
    // Event, command and argument are joined into one script and queued on the document, with
    // DIRTY_ACTIONS telling the host to fetch it.
    ASSERT_EQ(fig->event_hooks.action(fig, "onClick", "goto_page", "3"), 1);
    EXPECT_EQ(doc->dirty, uint32_t(DIRTY_ACTIONS));
    ASSERT_EQ(ptr_array_count(doc->action_requests), 1);
    const EventScript* request = static_cast<const EventScript*>(doc->action_requests->items[0]);
    EXPECT_STREQ(act_script_text(request), "onClick(goto_page(3))");

    // A modification has to be open before the edit ends, as closing it is the effect being
    // tested. The second argument of text_edit_ended says whether the text changed.
    ASSERT_EQ(doc_begin_modification(doc.get(), 1), 1);
    fig->event_hooks.text_edit_ended(fig, 0);
    EXPECT_EQ(doc_modification_open(doc.get()), 1) << "an unchanged text leaves it open";
    fig->event_hooks.text_edit_ended(fig, 1);
    EXPECT_EQ(doc_modification_open(doc.get()), 0);

    // The same hooks on a figure without a document must return quietly, and the action reports
    // that nobody took it.
    Figure* alone = fig_new();
    doc_hook_changed(alone);
    EXPECT_EQ(doc_hook_action(alone, "onClick", "goto_page", "3"), 0);
    doc_hook_text_edit_ended(alone, 1);
    fig_free(&alone);
}

} // namespace
