// The text tool used in the real window: chosen through the document by
// name, a click on the empty page opens a new text there, and what the
// editor holds when the pointer tool comes back is the figure's new free
// text. The window's own rich-text editor is not part of the view yet, so
// the scripted editor of the engine tests stands in for it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <QApplication>
#include <QTest>

#include "main_window_fixture.h"
#include "../support/fixed_text_host.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "document/tool_table.h"
#include "kernel/figure.h"
#include "kernel/kind_table.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/screen.h"
#include "objects/text_kind.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"

namespace {

class TextToolWindowTest : public MainWindowFixture {
protected:
    int freeTexts()
    {
        int n = 0;
        for (FigObject* obj = figure()->objects->first; obj; obj = obj->next)
            n += obj_is_free_text(obj) ? 1 : 0;
        return n;
    }

    FixedTextHost m_editor;
};

TEST_F(TextToolWindowTest, AClickOnThePageOpensANewTextThatKeepsWhatIsTyped)
{
    MainWindow* window = openWindow();
    fixed_text_host_init(&m_editor);
    figure()->text_host = &m_editor.host;
    doc_clear_history(core());
    window->document()->selectTool(QStringLiteral("text_tool"), false);
    ASSERT_EQ(doc_get_tool(core(), nullptr), tool_id_from_name("text_tool"));

    click(widgetPixel({-2.0, 1.0}));
    ASSERT_TRUE(fig_text_is_editing(figure()));
    EXPECT_EQ(m_editor.opened, 1);
    FigObject* text = figure()->edit_text;
    ASSERT_TRUE(obj_is_free_text(text));
    const TextData* box = obj_text_data(text);
    EXPECT_NEAR(box->x, -2.0, 0.1);
    EXPECT_NEAR(box->y + box->height / 2, 1.0, 0.1);

    const std::string typed = "<FONT face=\"Arial\" size=\"18\">Hello</FONT>";
    m_editor.typed = typed;
    window->document()->selectTool(QStringLiteral("pointer_tool"), false);
    EXPECT_FALSE(fig_text_is_editing(figure()));
    ASSERT_EQ(freeTexts(), 1);
    FigObject* made = figure()->objects->first;
    while (made && !obj_is_free_text(made))
        made = made->next;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::string(obj_text_data(made)->content), typed);
    m_window->view()->updateGL();

    ASSERT_EQ(doc_undo(core()), 1);
    EXPECT_EQ(freeTexts(), 0) << "the new text and its typing are one step";
    figure()->text_host = nullptr;
}

}  // namespace
