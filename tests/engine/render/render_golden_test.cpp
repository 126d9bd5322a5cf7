// A small figure drawn through the whole chain (the view's drawing table,
// its adapters, the five passes and the per-kind drawing) into a recording
// host, compared line by line with golden logs under tests/data/render/.
//
// The logs change only on purpose: run the test with VKD_UPDATE_GOLDEN=1 to
// rewrite them, then read the difference before committing it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "document/doc_lifecycle.h"
#include "document/doc_properties.h"
#include "document/draw_callbacks.h"
#include "kernel/figure.h"
#include "support/recording_host.h"
#include "support/sample_figure.h"

namespace {

std::string golden_path(const char* name)
{
    return std::string(VKD_TEST_DATA_DIR) + "/render/" + name;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Compares with the golden log, or rewrites it under the explicit switch.
void expect_golden(const std::string& log, const char* name)
{
    const std::string path = golden_path(name);
    const char* update = std::getenv("VKD_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << log;
        return;
    }
    const std::string want = read_file(path);
    ASSERT_FALSE(want.empty()) << "missing golden log " << path << " (VKD_UPDATE_GOLDEN=1 writes it)";
    if (log == want)
        return;
    std::istringstream a(log), b(want);
    std::string la, lb;
    for (int line = 1;; ++line) {
        bool ha = static_cast<bool>(std::getline(a, la));
        bool hb = static_cast<bool>(std::getline(b, lb));
        if (!ha && !hb)
            break;
        if (!ha || !hb || la != lb) {
            ADD_FAILURE() << name << " differs first at line " << line << "\n  drawn:  " << (ha ? la : "(end)")
                          << "\n  golden: " << (hb ? lb : "(end)");
            return;
        }
    }
}

class RenderGolden : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = doc_create(DOC_PROFILE_CREATOR);
        ASSERT_NE(doc, nullptr);
        fig = doc->figure;
        ASSERT_TRUE(sample_figure_build(doc, &sample));
        table = draw_callbacks_new();
        ASSERT_NE(table, nullptr);
        FigDrawEntry slots[DRAW_SLOT_COUNT];
        // The usual host has no circle slot: circles arrive as polylines.
        host.host_table(slots, uint64_t{1} << DRAW_CIRCLE);
        ASSERT_EQ(draw_callbacks_init(table, slots), 1);
        ASSERT_EQ(draw_callbacks_set_document(table, doc), 1);
        ASSERT_EQ(draw_callbacks_set_scale(table, 37.8, 37.8), 1);
    }
    void TearDown() override
    {
        draw_callbacks_free(table);
        doc_delete(doc);
    }

    std::string render()
    {
        host.clear();
        const int32_t area[4] = {0, 0, 600, 800};  // top, left, bottom, right
        EXPECT_EQ(draw_callbacks_render(table, area, area, nullptr, &host), 1);
        return host.log();
    }

    DocRecord* doc = nullptr;
    Figure* fig = nullptr;
    DrawCallbacks* table = nullptr;
    RecordingHost host;
    SampleFigure sample;
};

TEST_F(RenderGolden, SmallFigureUnderThePointerTool)
{
    expect_golden(render(), "figure.log");
}

TEST_F(RenderGolden, SmallFigureUnderTheMaskTool)
{
    fig->current_tool = 17;  // mask_tool
    expect_golden(render(), "figure_mask_tool.log");
}

TEST_F(RenderGolden, SmallFigureWithHiddenObjectsRevealed)
{
    // Revealing refreshes the hover, which would replace the tool feedback
    // the sample draws; with the pointer outside the view it stays.
    doc->figure->pointer.inView = 0;
    ASSERT_EQ(doc_set_revealed(doc, 1), 1);
    expect_golden(render(), "figure_revealed.log");
}

}  // namespace
