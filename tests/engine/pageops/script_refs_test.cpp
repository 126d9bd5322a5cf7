// Page numbers and layer ids inside action scripts: the text rewrites, and
// the document walks over page scripts and object scripts.
#include <gtest/gtest.h>

#include <string>

#include "document/page_lists.h"
#include "document/page_ops.h"
#include "document/pages.h"
#include "document/script_refs.h"
#include "kernel/figure.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/button_kind.h"
#include "pageops_fixture.h"
#include "tools/tool_activate.h"

namespace {

// The script after the rewrite, and whether it was rewritten.
struct Rewritten {
    bool changed;
    std::string text;
};

// Numbers from low to high move by shift, and the number moved becomes to. Moving page 2 to place
// 4 is low 3, high 4, shift -1, moved 2, to 4: pages 3 and 4 step down and 2 turns into 4. A moved
// of 0 names no page.
Rewritten renumber(const char* script, int32_t low, int32_t high, int32_t shift, int32_t moved, int32_t to)
{
    char* text = script ? str_dup(script) : nullptr;
    // The rewrite gets the address of the pointer because it may put a new text there. The pointer
    // must be freed as it stands after the call, once the result has copied the text.
    bool changed = script_renumber_page_references(&text, low, high, shift, moved, to);
    Rewritten result{changed, text ? text : "(null)"};
    mem_free(text);
    return result;
}

Rewritten clear_layer(const char* script, int32_t id)
{
    // Unlike renumber(), this helper takes no null script, as the result's string is built
    // straight from the text.
    char* text = str_dup(script);
    bool changed = script_clear_layer_reference(&text, id);
    Rewritten result{changed, text};
    mem_free(text);
    return result;
}

TEST(ScriptPageReferences, RewritesOnlyTheNumbersThatMove)
{
    // Inserting after page 1 of 4 moves pages 2 to 4 up by one, hence low 2, high 4, shift 1. In
    // the removal row only 4 and 5 move down, so a reference to 3 stays 3 and now means the page
    // that followed it. A malformed event leaves the whole script alone, even a valid goto_page
    // before it; a last event closed only by the end of the text is rewritten and gains its
    // parenthesis.
    const struct {
        const char* what;
        const char* script;
        int32_t low, high, shift, moved, to;
        bool changed;
        const char* expected;
    } cases[] = {
        {"insert after page 1 of 4", "onClick(hide_objects(12);goto_page(3))", 2, 4, 1, 0, 0, true,
         "onClick(hide_objects(12);goto_page(4))"},
        {"below the range", "onClick(goto_page(1))", 2, 4, 1, 0, 0, false, "onClick(goto_page(1))"},
        {"above the range", "onClick(goto_page(5))", 2, 4, 1, 0, 0, false, "onClick(goto_page(5))"},
        {"next is no number", "onClick(goto_page(next))", 0, 9, 1, 0, 0, false, "onClick(goto_page(next))"},
        {"0 is no page", "onClick(goto_page(0))", 0, 9, 1, 0, 5, false, "onClick(goto_page(0))"},
        {"moved page", "onClick(goto_page(2))", 3, 4, -1, 2, 4, true, "onClick(goto_page(4))"},
        {"further arguments stay", "onClick(goto_page(3, fade))", 2, 4, 1, 0, 0, true,
         "onClick(goto_page(4, fade))"},
        {"only the second event names a page", "onEnter(show_text(1));onClick(goto_page(3))", 2, 4, 1, 0, 0,
         true, "onEnter(show_text(1));onClick(goto_page(4))"},
        {"malformed last event", "onClick(goto_page(3));onEnter(goto_page(4);oops)", 2, 4, 1, 0, 0, false,
         "onClick(goto_page(3));onEnter(goto_page(4);oops)"},
        {"a command without parentheses", "onClick(goto_page(3);oops", 2, 4, 1, 0, 0, false,
         "onClick(goto_page(3);oops"},
        {"an event the end of the text closes", "onClick(goto_page(3)", 2, 4, 1, 0, 0, true,
         "onClick(goto_page(4))"},
        {"a command merely containing the name", "onClick(my_goto_page(3))", 2, 4, 1, 0, 0, false,
         "onClick(my_goto_page(3))"},
        {"no page command", "onClick(hide_objects(3))", 2, 4, 1, 0, 0, false, "onClick(hide_objects(3))"},
        {"removal", "onClick(goto_page(3);goto_page(4);goto_page(5))", 4, 5, -1, 0, 0, true,
         "onClick(goto_page(3);goto_page(3);goto_page(4))"},
    };
    for (const auto& c : cases) {
        Rewritten got = renumber(c.script, c.low, c.high, c.shift, c.moved, c.to);
        EXPECT_EQ(got.changed, c.changed) << c.what;
        EXPECT_EQ(got.text, c.expected) << c.what;
    }
    // Two kinds of null: first a valid address holding no text, then no address at all. Both
    // report no change.
    EXPECT_FALSE(renumber(nullptr, 1, 9, 1, 0, 0).changed);
    EXPECT_FALSE(script_renumber_page_references(nullptr, 1, 9, 1, 0, 0));
}

TEST(ScriptLayerReferences, ClearsOnlyTheLayerGone)
{
    // A cleared reference becomes 0 in place, so the other arguments and the command stay. Only
    // layer commands count: the 5 in goto_page(5) is a page. Clearing id 0 reports no change,
    // since 0 already stands for no layer.
    const struct {
        const char* script;
        int32_t id;
        bool changed;
        const char* expected;
    } cases[] = {
        {"onClick(hide_layers(5))", 5, true, "onClick(hide_layers(0))"},
        {"onClick(show_layers(5, 6);toggle_layers_visibility(5))", 5, true,
         "onClick(show_layers(0, 6);toggle_layers_visibility(0))"},
        {"onClick(hide_layers(6))", 5, false, "onClick(hide_layers(6))"},
        {"onClick(goto_page(5);hide_layers(6))", 5, false, "onClick(goto_page(5);hide_layers(6))"},
        {"onClick(hide_layers(0))", 0, false, "onClick(hide_layers(0))"},
        {"onClick(hide_layers(5);oops)", 5, false, "onClick(hide_layers(5);oops)"},
    };
    for (const auto& c : cases) {
        Rewritten got = clear_layer(c.script, c.id);
        EXPECT_EQ(got.changed, c.changed) << c.script;
        EXPECT_EQ(got.text, c.expected) << c.script;
    }
}

// A button keeps its script in its own data, which the walks reach too.
FigObject* scripted_button(DocRecord* doc, const char* script)
{
    // The button is put on no layer, so the walks must find it through the figure's object list.
    FigObject* button = obj_create_button_icon(doc->figure->objects);
    obj_set_button_script(button, script);
    return button;
}

std::string button_script(FigObject* button)
{
    // The getter hands out a text that the caller frees; a button without a script leaves it null
    // and reads as "(none)".
    char* text = nullptr;
    obj_get_button_script(button, &text);
    std::string script = text ? text : "(none)";
    mem_free(text);
    return script;
}

// Inserting a page with a construction tool current and nothing selected
// still follows the objects' scripts, buttons too.
TEST(DocScriptReferences, ObjectScriptsFollowWhateverTheToolAndSelection)
{
    const int32_t tools[] = {1, 63};
    for (int32_t tool : tools) {
        // Each tool gets a fresh document, because the insertion shifts the page numbers the
        // scripts start from.
        DocPtr doc = make_pages_doc(4);
        DocRecord* d = doc.get();
        FigObject* button = scripted_button(d, "onClick(goto_page(3))");
        // The point is on page 4's layer, which the current page 1 does not show, so the walk
        // cannot be limited to displayed objects.
        FigObject* point = scripted_point(d, doc_layer_at(d, 4), "onClick(goto_page(3))");
        ASSERT_EQ(fig_activate_tool(nullptr, d->figure, tool), 1);
        // The new page goes in after current page 1, so old page 3 becomes page 4 and both scripts
        // must follow.
        ASSERT_TRUE(doc_insert_page(d));
        EXPECT_STREQ(obj_action_script(point), "onClick(goto_page(4))") << "tool " << tool;
        EXPECT_EQ(button_script(button), "onClick(goto_page(4))") << "tool " << tool;
        EXPECT_EQ(d->figure->count_selected, 0) << "tool " << tool;
        // Both bits must be set; other dirty bits are ignored.
        EXPECT_EQ(d->dirty & 0x201u, 0x201u);
    }
}

// Removing the last page showing layer 5 clears it from every object
// script, on any layer, buttons too; page scripts keep it.
TEST(DocScriptReferences, LayerReferencesLeaveEveryObjectScript)
{
    DocPtr doc = make_pages_doc(3);
    DocRecord* d = doc.get();
    ASSERT_EQ(fig_activate_tool(nullptr, d->figure, 63), 1);
    FigObject* button = scripted_button(d, "onClick(hide_layers(3))");
    FigObject* first = scripted_point(d, doc_layer_at(d, 1), "onClick(hide_layers(3))");
    // Names two layers so that the check shows 3 cleared and 2 kept within the same script.
    FigObject* other = scripted_point(d, doc_layer_at(d, 2), "onClick(show_layers(3);show_layers(2))");
    page_record(d, 2)->action_script = str_dup("onEnter(hide_layers(3))");
    // Calls the walk directly with layer 3; no page is removed here. Neither point is on that
    // layer, so what counts is the reference in the script and not where the object is.
    doc_clear_layer_references(d, 3);
    EXPECT_STREQ(obj_action_script(first), "onClick(hide_layers(0))");
    EXPECT_STREQ(obj_action_script(other), "onClick(show_layers(0);show_layers(2))");
    EXPECT_EQ(button_script(button), "onClick(hide_layers(0))");
    EXPECT_STREQ(page_record(d, 2)->action_script, "onEnter(hide_layers(3))");
}

TEST(DocScriptReferences, MissingDocumentDoesNothing)
{
    // There is no result to compare: the test passes if both calls return on a null document.
    doc_renumber_page_references(nullptr, 1, 2, 1, 0, 0);
    doc_clear_layer_references(nullptr, 1);
}

}  // namespace
