// The document commands of the window that the core carries out itself:
// markup put into the text being edited, the page view's reset.
#include <gtest/gtest.h>

#include "document/doc_commands.h"
#include "document/pages.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "objects/text_edit.h"
#include "objects/text_kind.h"
#include "support/fixed_text_host.h"
#include "support/pointer_document.h"

namespace {

class DocCommandsTest : public PointerDocumentTest {
protected:
    void SetUp() override
    {
        PointerDocumentTest::SetUp();
        fixed_text_host_init(&host);
        fig->text_host = &host.host;
    }

    FixedTextHost host;
};

TEST_F(DocCommandsTest, MarkupGoesIntoTheTextBeingEdited)
{
    const char* markup = "<FONT face=\"Arial\" size=\"18\">xy</FONT>";
    // The same markup is accepted further down, once a text has been registered, put on the active
    // layer and opened for editing.
    EXPECT_EQ(doc_edit_text_insert_markup(doc.get(), markup, 0), 0) << "nothing is edited";
    FigObject* text = obj_create_freetext(fig->objects);
    ASSERT_EQ(fig_register_object(text, fig), 1);
    int32_t layer = 0;
    ASSERT_EQ(fig_get_active_layer(fig, &layer), 1);
    obj_add_layer(text, layer);
    ASSERT_EQ(txt_set_markup(text, "<FONT face=\"Arial\" size=\"18\">ab</FONT>"), 1);
    ASSERT_EQ(txt_begin_edit(fig, text, nullptr), 1);
    const struct {
        const char* what;
        const char* markup;
        int clear;
        int answer;
    } cases[] = {
        { "markup", markup, 0, 1 },
        { "null", nullptr, 0, 0 },
        { "empty", "", 0, 0 },
        { "clear", nullptr, 1, 0 },
    };
    for (const auto& c : cases) {
        // The host keeps a running total, so each case compares against the count before it. The
        // expected answer doubles as the number of inserts: 1 for real markup, 0 for the rest.
        const int inserted = host.inserted;
        EXPECT_EQ(doc_edit_text_insert_markup(doc.get(), c.markup, c.clear), c.answer) << c.what;
        EXPECT_EQ(host.inserted - inserted, c.answer) << c.what;
    }
    EXPECT_NE(host.typed.find("xy"), std::string::npos) << host.typed;
    EXPECT_EQ(doc_edit_text_insert_markup(nullptr, markup, 0), 0);
}

TEST_F(DocCommandsTest, ThePageViewGoesBackToItsResetAngles)
{
    ASSERT_EQ(page_set_azimuth(doc.get(), 40), 1);
    ASSERT_EQ(page_set_elevation(doc.get(), 20), 1);
    ASSERT_TRUE(doc_set_page_view_angles(doc.get(), 10, 10, 500));
    // The calls above may mark the document, so the bits are cleared to leave only those set by
    // the reset.
    doc->dirty = 0;
    ASSERT_EQ(page_reset_view(doc.get()), 1);
    double azimuth = -1, elevation = -1;
    page_get_azimuth(doc.get(), &azimuth);
    page_get_elevation(doc.get(), &elevation);
    EXPECT_EQ(azimuth, 0);
    EXPECT_EQ(elevation, 90);
    EXPECT_FALSE(doc_view_animation_running(doc.get())) << "a running turn stops";
    EXPECT_NE(doc->dirty & 0x11u, 0u);
    doc->dirty = 0;
    // The view already stands at 0 and 90, so this reset succeeds without marking anything.
    EXPECT_EQ(page_reset_view(doc.get()), 1);
    EXPECT_EQ(doc->dirty, 0u) << "nothing moved";
    EXPECT_EQ(page_reset_view(nullptr), 0);
}

}  // namespace
