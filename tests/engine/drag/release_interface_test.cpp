// What a release does, through the document's entry points: click and
// rectangle selection with the pointer tool, and the toggle tools' click on
// empty space.
#include "drag_fixture.h"

#include <set>

#include "kernel/kinds/point.h"
#include "kernel/object_kinds.h"
#include "tools/pointer_handlers.h"

namespace {

class ReleaseSelection : public DragDocument {
protected:
    void SetUp() override
    {
        DragDocument::SetUp();
        a = point(-3, 2);
        b = point(1, -2);
        c = point(5, -2);
        segment = place(obj_create_segment(fig->objects, b, c));
        obj_list_recompute_all(fig->objects, nullptr);
        on = place(obj_create_pointon(fig->objects, segment));
        settle();
    }
    std::set<FigObject*> selected()
    {
        std::set<FigObject*> s;
        for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
            if (obj_is_selected(fig, obj))
                s.insert(obj);
        return s;
    }
    FigObject *a = nullptr, *b = nullptr, *c = nullptr, *segment = nullptr, *on = nullptr;
};

TEST_F(ReleaseSelection, ClicksWithThePointerTool)
{
    struct Case {
        const char* name;
        int before;      // 0 nothing, 1 b selected, 2 a and b selected
        int target;      // 0 a, 1 the point on the segment, 2 empty space
        int32_t modifiers;
        int after;       // 0 none, 1 {a}, 2 {a, b}, 3 {b}, 4 {on}
    } cases[] = {
        {"a click replaces the selection", 1, 0, 0, 1},
        {"Shift adds", 1, 0, POINTER_SHIFT, 2},
        {"Control adds an unselected object", 1, 0, POINTER_CONTROL, 2},
        {"Control removes a selected one", 2, 0, POINTER_CONTROL, 3},
        {"a point on a segment selects only the point", 0, 1, 0, 4},
        {"empty space clears", 2, 2, 0, 0},
        {"empty space with Shift keeps", 2, 2, POINTER_SHIFT, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fig_select_all(fig, 0, 0);
        if (k.before >= 1)
            fig_select_object(fig, b, 1);
        if (k.before == 2)
            fig_select_object(fig, a, 1);
        const Pixel at = k.target == 0 ? pixel_of(a) : k.target == 1 ? pixel_of(on) : Pixel{700, 80};
        click(at, k.modifiers);
        const std::set<FigObject*> wanted[] = {{}, {a}, {a, b}, {b}, {on}};
        EXPECT_EQ(selected(), wanted[k.after]);
        EXPECT_TRUE(drag_lists_empty());
        EXPECT_EQ(fig->pointer.down, 0);
    }
}

TEST_F(ReleaseSelection, ARectanglePicksWhatLiesInsideAndAZeroSizeOneStillPicks)
{
    // Around a and nothing else.
    const Pixel pa = pixel_of(a);
    drag({{pa.x - 30, pa.y - 30}, {pa.x + 10, pa.y + 10}, {pa.x + 30, pa.y + 30}});
    EXPECT_EQ(selected(), std::set<FigObject*>{a});

    // Out and back to the press point: the rectangle has no size, yet the
    // point at its place is picked.
    fig_select_all(fig, 0, 0);
    // On a whole pixel: the view's origin.
    FigObject* exact = point(0, 0);
    const Pixel origin = pixel_of(Vec2{0, 0});
    Vec2 w = world_of(origin);
    ASSERT_EQ(w.x, 0.0);
    drag({origin, {origin.x + 40, origin.y + 40}, origin});
    EXPECT_EQ(selected(), std::set<FigObject*>{exact});
}

TEST_F(ReleaseSelection, ControlClickOnEmptySpaceWithAToggleToolMarksEverything)
{
    struct Case {
        int32_t tool;
        uint32_t bit;
        bool set_on_all;
    } cases[] = {
        {19, STATE_MOVE_LOCK, true},   // lock_move_tool
        {24, STATE_TEMPLATE, true},    // template_tool
        {5, STATE_VALUED, false},      // a choose tool clears its mark instead
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tool);
        ASSERT_EQ(doc_select_tool(doc.get(), k.tool, 0, nullptr), 1);
        // One object carries the bit already.
        fig_set_object_flags(fig, a, 1, k.bit);
        click({700, 80}, POINTER_CONTROL);
        int marked = 0, total = 0;
        for (FigObject* obj = fig->objects->first; obj; obj = obj->next) {
            ++total;
            marked += (obj->state & k.bit) ? 1 : 0;
        }
        if (k.set_on_all)
            EXPECT_EQ(marked, total);
        else
            EXPECT_EQ(marked, 0);
        for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
            fig_set_object_flags(fig, obj, 0, k.bit);
    }
}

}  // namespace
