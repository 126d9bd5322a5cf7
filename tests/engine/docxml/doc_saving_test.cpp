// After a save the written view angles become each page's reset angles, so
// that the record no longer counts as turned away from its file.
#include <gtest/gtest.h>

#include "../pages/pages_fixture.h"
#include "document/doc_saving.h"
#include "document/doc_xml_write.h"
#include "kernel/ptr_array.h"

namespace {

TEST(DocSaving, CurrentViewsBecomeTheResetViews)
{
    EXPECT_EQ(doc_reset_page_views(nullptr), 0);
    DocPtr doc = make_doc(0, 2, 1);
    auto* second = static_cast<PageRecord*>(doc->pages->items[1]);
    second->azimuth = 30;
    second->elevation = 45;
    doc->modified = 0;
    doc->forced_modified = 0;
    EXPECT_EQ(doc_reset_page_views(doc.get()), 1);
    EXPECT_EQ(second->opening_azimuth, 30);
    EXPECT_EQ(second->opening_elevation, 45);
    EXPECT_FALSE(doc_differs_from_copy(doc.get()));
    DocPtr empty = make_doc(0, 0, 0);
    EXPECT_EQ(doc_reset_page_views(empty.get()), 1);
}

} // namespace
