// Loading a document into a record empties its figure the way every whole
// figure reset does: the objects go, the figure's settings stay, and the
// pointer tool is active whatever tool was before.
#include "docread_fixture.h"

#include "document/doc_tools.h"
#include "document/tool_table.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/object_list.h"
#include "kernel/tool_commands.h"

namespace {

TEST(DocLoadReset, LoadKeepsTheFigureSettingsAndEndsOnThePointerTool)
{
    for (const char* tool : {"segment_tool", "macro_instantiation_tool"}) {
        SCOPED_TRACE(tool);
        ReadResult r;
        r.doc.reset(doc_create(DOC_PROFILE_CREATOR));
        Figure* fig = r.doc->figure;
        ASSERT_NE(obj_create_freepoint(fig->objects, 1, 1), nullptr);
        ASSERT_EQ(doc_select_tool(r.doc.get(), tool_id_from_name(tool), -1, nullptr), 1);
        fig->blink_phase = 1;
        const std::string text = doc_text("");
        ASSERT_EQ(io_read_document(r.doc.get(), static_cast<int32_t>(text.size()), text.data(), nullptr), 1);
        EXPECT_EQ(fig->objects->count, 0) << "the old objects are gone";
        EXPECT_EQ(fig->current_tool, TOOL_CMD_POINTER);
        EXPECT_EQ(fig->blink_phase, 1) << "a reset keeps the figure's settings";
    }
}

}  // namespace
