/*
 * Clicks at figure positions and checks which of two points end up selected. Each click goes
 * through view_of to doc_select_at, with mode 0 replacing the selection and mode 1 extending it.
 * The steps build on each other, so their order matters.
 */
#include "objindex_fixture.h"

#include "document/doc_requests.h"

namespace {

class SelectAtTest : public ObjIndexTest {
protected:
    int select_at(double x, double y, int32_t mode)
    {
        double vx = 0, vy = 0;
        view_of(x, y, &vx, &vy);
        return doc_select_at(doc.get(), vx, vy, mode);
    }
    bool selected(FigObject* obj) { return obj_is_selected(fig, obj) != 0; }
};

TEST_F(SelectAtTest, ClickReplacesOrExtendsTheSelection)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(4, 0);
    const struct {
        double x, y;
        int32_t mode;
        bool a, b;
    } steps[] = {
        { 0, 0, 0, true, false },
        { 4, 0, 1, true, true },   // an extending click keeps what was selected
        { 4, 0, 0, false, true },
        { 2, 3, 1, false, true },  // an empty spot adds nothing
        { 2, 3, 0, false, false },
    };
    for (const auto& s : steps) {
        // Flags left by earlier work are taken first, so those read after the click belong to it.
        doc_take_all_dirty_flags(doc.get());
        EXPECT_EQ(select_at(s.x, s.y, s.mode), 1);
        EXPECT_EQ(selected(a), s.a) << s.x << "," << s.y << " mode " << s.mode;
        EXPECT_EQ(selected(b), s.b) << s.x << "," << s.y << " mode " << s.mode;
        // Both bits are expected even when an extending click on an empty spot changes nothing.
        EXPECT_EQ(doc_take_all_dirty_flags(doc.get()) & 0x201u, 0x201u);
    }
    EXPECT_EQ(doc_select_at(nullptr, 0, 0, 0), 0);
}

} // namespace
