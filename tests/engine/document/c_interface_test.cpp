// The one header of the C interface is enough to open, use and close a
// document.
#include <gtest/gtest.h>

#include "document/vkd_doc.h"

TEST(CInterface, OneHeaderOpensUsesAndClosesADocument)
{
    for (int32_t profile : {0, 1, 2, 3}) {
        DocRecord* doc = doc_create(profile);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc_get_profile(doc), profile);
        EXPECT_TRUE(doc_selection_is_empty(doc));
        EXPECT_EQ(doc_select_tool(doc, tool_id_from_name("segment_tool"), 0, nullptr), 1);
        // The tool chosen by name reads back as its number, 46.
        EXPECT_EQ(doc_get_tool(doc, nullptr), 46);
        int32_t vx = 0, vy = 0;
        double fx = 0, fy = 0;
        EXPECT_EQ(doc_figure_to_view(doc, 2.0, 3.0, &vx, &vy), 1);
        EXPECT_EQ(doc_view_to_figure(doc, vx, vy, &fx, &fy), 1);
        // View coordinates are whole numbers, so going there and back is inexact. The tolerance is
        // one view unit at 37.8 per figure unit, about 0.026.
        EXPECT_NEAR(fx, 2.0, 1.0 / 37.8);
        EXPECT_NEAR(fy, 3.0, 1.0 / 37.8);
        EXPECT_EQ(doc_delete(doc), 1);
    }
    // A null document answers 3, which is also a valid profile.
    EXPECT_EQ(doc_get_profile(nullptr), 3);
    EXPECT_EQ(doc_delete(nullptr), 0);
}
