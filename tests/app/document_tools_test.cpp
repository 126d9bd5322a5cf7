/*
 * Leads one document through a series of tool names and checks after each selection which tool is
 * current, that editing was stopped once, that the window was told, and that no dirty flag
 * remains. The rows share the document, so each starts from the tool the row before it left, and
 * their order matters.
 */
#include "app_fixture.h"
#include "signal_log.h"

#include "ui/window/document.h"
#include "document/doc_modify.h"
#include "document/doc_tools.h"
#include "document/tool_table.h"

namespace {

class DocumentToolsTest : public AppFixture {};

// A tool chosen by name becomes current at once, closes the open editors and
// tells the window; a name no tool has keeps the current tool.
TEST_F(DocumentToolsTest, ToolsAreSelectedByName)
{
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        { "segment_tool", "segment_tool" },
        { "point_tool", "point_tool" },
        { "no_such_tool", "point_tool" },
        { "", "pointer_tool" },
        { "line_tool", "line_tool" },
        { "pointer_tool", "pointer_tool" },
    };
    start();
    Document document(0, nullptr);
    DocRecord* core = document.record();
    // Flags left from creating the document are taken first, so the zero expected in the loop
    // concerns the selection alone.
    doc_take_all_dirty_flags(core);
    for (const auto& c : cases) {
        int edits = 0;
        const auto connection = QObject::connect(m_app.get(), &Application::stopEdition, [&] { ++edits; });
        SignalLog log(&document, { QStringLiteral("tools"), QStringLiteral("cursor") });
        document.selectTool(QString::fromLatin1(c.name), false);
        EXPECT_EQ(doc_get_tool(core, nullptr), tool_id_from_name(c.expected)) << c.name;
        EXPECT_EQ(edits, 1) << c.name;
        EXPECT_TRUE(log.names.contains(QStringLiteral("tools"))) << c.name;
        EXPECT_EQ(doc_take_all_dirty_flags(core), 0u) << c.name;
        QObject::disconnect(connection);
    }
}

}  // namespace
