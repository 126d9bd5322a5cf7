// Seeded random drags through the document's entry points: random paths,
// modifiers, selections and move locks over a figure of free points, points
// on a segment, a circle, an arc and a line, a point in a polygon, and
// built objects. After every release the carried points lie on their
// carriers, the move-locked free points have not moved and the drag lists
// are empty; at the end, undoing every drag gives back the first figure.
#include "drag_fixture.h"
#include "support/test_lcg.h"

#include <cstdint>
#include <string>
#include <vector>

#include "document/doc_properties.h"
#include "kernel/dispatch.h"
#include "kernel/object_kinds.h"
#include "kernel/polygon_constructors.h"
#include "tools/pointer_handlers.h"

namespace {

class RandomDrags : public DragDocument {
protected:
    void SetUp() override
    {
        DragDocument::SetUp();
        ObjectList* list = fig->objects;
        FigObject* a = point(-5, -3);
        FigObject* b = point(-1, -4);
        FigObject* c = point(2, 3);
        FigObject* d = point(5, 1);
        FigObject* e = point(4, -4);
        FigObject* f = point(-4, 3);
        FigObject* g = point(0, 5);
        FigObject* segment = place(obj_create_segment(list, a, b));
        FigObject* circle = place(obj_create_circle2pts(list, c, d));
        FigObject* arc = place(obj_create_arccircle(list, f, g, c));
        FigObject* line = place(obj_create_line2pts(list, d, e));
        FigObject* corners[] = {b, e, d};
        FigObject* triangle = place(obj_create_polygon(list, 3, corners));
        place(obj_create_pt_mid2pts(list, a, c));
        place(obj_create_segment(list, e, f));
        obj_list_recompute_all(list, nullptr);
        for (FigObject* carrier : {segment, circle, arc, line})
            place(obj_create_pointon(list, carrier));
        place(obj_create_pointin(list, triangle));
        for (FigObject* obj = list->first; obj; obj = obj->next)
            if (obj->kind >= KIND_FREE_POINT && obj->kind <= KIND_BUILT_POINT)
                points.push_back(obj);
        // Locks in force, as in a locked document.
        doc_set_locked(doc.get(), 1);
        settle();
    }

    // What must hold after a release; locked holds the free points that
    // were move-locked before the drag, with their positions.
    void expect_after_release(const std::vector<std::pair<FigObject*, Vec2>>& locked, int drag_index)
    {
        EXPECT_TRUE(drag_lists_empty()) << "drag " << drag_index;
        for (FigObject* obj = fig->objects->first; obj; obj = obj->next) {
            if (obj->kind != KIND_POINT_ON || !obj->defined)
                continue;
            Vec2 p = position(obj);
            double distance = 1;
            ASSERT_EQ(obj_distance(obj->parents[0], p, &distance), 1);
            EXPECT_LT(distance, 1e-7) << "drag " << drag_index << ": a point left its carrier of kind "
                                      << obj->parents[0]->kind;
        }
        for (const auto& [obj, before] : locked) {
            Vec2 now = position(obj);
            EXPECT_EQ(now.x, before.x) << "drag " << drag_index << ": a locked point moved";
            EXPECT_EQ(now.y, before.y) << "drag " << drag_index;
        }
    }

    // Selections and locks change as a command would: in a step of their own.
    void random_setup(Lcg& rng)
    {
        doc_begin_modification(doc.get(), 0);
        if (rng.below(3) == 0)
            fig_select_all(fig, 0, 0);
        for (int k = rng.below(3); k > 0; --k) {
            FigObject* obj = nth_object(rng.below(count_objects()));
            fig_select_object(fig, obj, rng.below(2));
        }
        if (rng.below(4) == 0) {
            FigObject* p = points[static_cast<size_t>(rng.below(static_cast<int32_t>(points.size())))];
            fig_set_object_movelock(fig, p, rng.below(2));
        }
        doc_end_modification(doc.get());
    }

    std::vector<double> positions()
    {
        std::vector<double> all;
        for (FigObject* p : points) {
            Vec2 v = p->defined ? position(p) : Vec2{};
            all.push_back(v.x);
            all.push_back(v.y);
        }
        return all;
    }

    int32_t count_objects()
    {
        int32_t n = 0;
        for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
            ++n;
        return n;
    }
    FigObject* nth_object(int32_t i)
    {
        FigObject* obj = fig->objects->first;
        while (i-- > 0 && obj->next)
            obj = obj->next;
        return obj;
    }

    std::vector<FigObject*> points;
};

TEST_F(RandomDrags, CarriedPointsStayOnTheirCarriersLockedPointsStayAndUndoGivesBackTheStart)
{
    for (uint64_t seed : {11u, 12u, 13u, 14u}) {
        SCOPED_TRACE(seed);
        TearDown();
        points.clear();
        SetUp();
        const std::string start = figure_text(doc.get());
        Lcg rng{seed};
        int moved_drags = 0;
        for (int i = 0; i < 60; ++i) {
            random_setup(rng);
            std::vector<std::pair<FigObject*, Vec2>> locked;
            for (FigObject* p : points)
                if (p->kind == KIND_FREE_POINT && fig_is_move_locked(fig, p))
                    locked.emplace_back(p, position(p));
            // Start on an object most of the time, else anywhere.
            Pixel at = {rng.below(800), rng.below(600)};
            if (rng.below(4) != 0) {
                FigObject* p = points[static_cast<size_t>(rng.below(static_cast<int32_t>(points.size())))];
                if (p->defined)
                    at = pixel_of(p);
            }
            const int32_t modifiers = rng.below(4);
            const std::vector<double> before = positions();
            doc_pointer_press(doc.get(), 1, modifiers, at.x, at.y);
            for (int k = 1 + rng.below(6); k > 0; --k) {
                at.x += rng.below(161) - 80;
                at.y += rng.below(161) - 80;
                doc_pointer_move(doc.get(), 1, modifiers, at.x, at.y);
            }
            doc_pointer_release(doc.get(), 1, modifiers, at.x, at.y);
            obj_list_recompute_all(fig->objects, nullptr);
            expect_after_release(locked, i);
            moved_drags += positions() != before ? 1 : 0;
            if (HasFailure())
                return;
        }
        EXPECT_GT(moved_drags, 10) << "the drags moved the figure";
        int undone = 0;
        while (doc_can_undo(doc.get()) && undone < 1000) {
            ASSERT_EQ(doc_undo(doc.get()), 1);
            ++undone;
        }
        const std::string end = figure_text(doc.get());
        EXPECT_TRUE(end == start) << undone << " steps undone" << first_difference(end, start);
    }
}

}  // namespace
