// The distance tool in the main window: hovering the second point shows the
// measure's label with its value, laid out by the view's own text measures.
#include <gtest/gtest.h>

#include <string>

#include "main_window_fixture.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "document/page_layers.h"
#include "document/tool_table.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/kind_table.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/rich_text.h"
#include "objects/text_kind.h"
#include "objects/text_layout.h"
#include "objects/text_reference.h"
#include "tools/tool_record.h"
#include "window_wait.h"

namespace {

// Plays a user taking a measure: two free points are put in the figure, the first is clicked and
// the second only hovered, so the measure stays unfinished. The preview label is then looked up
// among the figure's objects, awaited until it has a size, and read as resolved text.
class MeasureLabelWindowTest : public MainWindowFixture {
protected:
    FigObject* place(FigObject* obj)
    {
        obj_add_layer(obj, doc_current_layer(core()));
        fig_register_object(obj, figure());
        return obj;
    }
    // The label the tool shows as its preview, or null.
    FigObject* previewLabel() const
    {
        for (FigObject* obj = figure()->objects->first; obj; obj = obj->next)
            if (obj_is_label(obj) && tool_object_is_provisional(obj))
                return obj;
        return nullptr;
    }
    // What the label reads with its references resolved.
    std::string shown(FigObject* label) const
    {
        // The resolved tree is the caller's to free, so its text is copied into the string first.
        // A null tree or null text reads as an empty string.
        TextTree* resolved = rtf_clone_resolved(txt_get_tree(figure(), label));
        std::string out = resolved && resolved->text ? resolved->text : "";
        rtf_free(resolved);
        return out;
    }
};

TEST_F(MeasureLabelWindowTest, TheHoveredDistanceShowsItsValueInItsLabel)
{
    openWindow();
    place(obj_create_freepoint(figure()->objects, -3, -1));
    place(obj_create_freepoint(figure()->objects, 3, -1));
    obj_list_recompute_all(figure()->objects, nullptr);
    doc_clear_history(core());
    m_window->document()->selectTool(QStringLiteral("distance_tool"), false);
    ASSERT_EQ(doc_get_tool(core(), nullptr), tool_id_from_name("distance_tool"));

    click(widgetPixel({-3, -1}));
    move(widgetPixel({0, 2}));
    move(widgetPixel({3, -1}));
    FigObject* label = nullptr;
    // Each pass asks for a repaint and looks the label up again. It is captured by reference, so
    // the label that passes is the one read below.
    ASSERT_TRUE(waitUntil([&] {
        m_window->view()->update();
        label = previewLabel();
        const TextData* t = obj_text_data(label);
        return t && t->width > 0 && t->height > 0;
    })) << "the label is laid out while the second point is hovered";
    // The points share y = -1 and lie at x = -3 and x = 3, so the distance is 3 - (-3) = 6.
    EXPECT_EQ(shown(label), "6 cm");
}

}  // namespace
