// Random labels on points, segments, rays, circles, arcs, polygons and
// conics, dragged at random through the document: an attached label hangs
// on its object within reach, a freed one was dragged past its limit, the
// labels follow their objects, and undo gives the first figure back.

#include <random>
#include <string>
#include <vector>

#include "engine/labels/label_fixture.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/kinds/conic.h"
#include "kernel/polygon_constructors.h"

namespace {

// For each seed, lays out seven objects with one label apiece, drags labels at random, then moves
// every object by its handle, and at last undoes the drags and compares the figure text with the
// first one. One generator drives both the choice of parents and the drags, so a seed settles the
// whole run. The list of labelled objects holds plain pointers into the current document, so it is
// cleared before the next figure is built.
class LabelProperty : public LabelDocument {
protected:
    struct Labelled {
        FigObject* object;
        FigObject* handle;  // a free point that moves the object
        FigObject* label;
    };

    // objects and handles are filled in step: handles[i] is the free point that moves objects[i],
    // and the lone point is its own handle. A new object needs an entry in both.
    void build(std::mt19937& rng)
    {
        ObjectList* list = fig->objects;
        std::vector<FigObject*> objects;
        std::vector<FigObject*> handles;
        FigObject* p = point(-7, 5);
        objects.push_back(p);
        handles.push_back(p);
        FigObject* a = point(-4, 4);
        objects.push_back(place(obj_create_segment(list, a, point(-1, 5))));
        handles.push_back(a);
        FigObject* c = point(2, 5);
        objects.push_back(place(obj_create_ray2pts(list, c, point(4, 4))));
        handles.push_back(c);
        FigObject* centre = point(-6, 0);
        objects.push_back(place(obj_create_circle2pts(list, centre, point(-4.5, 0))));
        handles.push_back(centre);
        FigObject* start = point(0, 0);
        objects.push_back(place(obj_create_arccircle(list, start, point(1.5, 1.5), point(3, 0))));
        handles.push_back(start);
        FigObject* corners[3] = {point(5, -1), point(8, -1), point(6.5, 2)};
        objects.push_back(place(obj_create_polygon(list, 3, corners)));
        handles.push_back(corners[0]);
        FigObject* five[5] = {point(-3, -4), point(-1, -3), point(1, -3.5), point(2, -5), point(-1, -6)};
        objects.push_back(place(obj_create_conic5pts(list, five)));
        handles.push_back(five[0]);
        FigObject* extra = point(7, -6);
        std::uniform_int_distribution<int> coin(0, 1);
        for (size_t i = 0; i < objects.size(); ++i) {
            // Half the labels have a second parent, which lets them come away.
            std::vector<FigObject*> parents{objects[i]};
            if (coin(rng))
                parents.push_back(extra);
            // Most handles lie on their object, so the label starts about 0.42 away at most. The
            // circle's handle is its centre (-6, 0): the box's far corner (-5.1, 0.7) is 1.14 from
            // it, about 0.36 short of the radius 1.5, so this label too starts within reach.
            const Vec2 near_object = position(handles[i]);
            labelled.push_back({objects[i], handles[i], label(parents, Vec2{near_object.x + 0.3, near_object.y + 0.3})});
        }
        settle();
    }
    static double distance_to(FigObject* obj, Vec2 p)
    {
        // If the distance cannot be had, -1 would slip under the callers' upper bounds, so it is
        // the check on the next line that reports it.
        double d = -1;
        EXPECT_EQ(obj_distance(obj, p, &d), 1);
        return d;
    }
    void expect_hangs(const Labelled& l)
    {
        const Vec2 anchor = anchor_of(l.label);
        EXPECT_LT(distance_to(l.object, anchor), 1e-6) << "the anchor lies on its object";
        EXPECT_LT(reach_of(l.label), glue_limits(l.label).near_limit + 1e-9) << "the box stays within reach";
    }

    std::vector<Labelled> labelled;
};

TEST_F(LabelProperty, RandomDragsKeepLabelsOnTheirObjectsAndUndoRestoresTheFigure)
{
    // Counted over all seeds. The checks at the end make sure that both outcomes really occurred;
    // otherwise the loop could pass without having tested one of them.
    int32_t freed = 0, held = 0;
    for (unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        labelled.clear();
        build(rng);
        const std::string first = figure_text(doc.get());
        for (const Labelled& l : labelled)
            expect_hangs(l);
        std::uniform_int_distribution<size_t> which(0, labelled.size() - 1);
        std::uniform_real_distribution<double> step(-3.5, 3.5);
        int32_t steps = 0;
        for (int32_t i = 0; i < 24; ++i) {
            const Labelled& l = labelled[which(rng)];
            // A freed label is not dragged again and the round is not counted, so 24 is the number
            // of tries, not of drags.
            if (!obj_text_is_fixed(l.label))
                continue;
            const Vec2 from = corner_of(l.label);
            const Vec2 asked = drag_label(l.label, Vec2{from.x + step(rng), from.y + step(rng)});
            ++steps;
            if (obj_text_is_fixed(l.label)) {
                expect_hangs(l);
                ++held;
                continue;
            }
            ++freed;
            EXPECT_EQ(l.label->parent_count, 2) << "only a label of two parents comes away";
            EXPECT_NEAR(corner_of(l.label).x, asked.x, 1e-9) << "a freed label stays where dropped";
            EXPECT_NEAR(corner_of(l.label).y, asked.y, 1e-9);
        }
        // The objects move; the attached labels keep their offsets and hang
        // on at their places, the freed ones stay.
        for (const Labelled& l : labelled) {
            const bool fixed = obj_text_is_fixed(l.label) != 0;
            Vec2 offset{};
            if (fixed) {
                ASSERT_EQ(obj_get_glue_offset(l.label, &offset), 1);
            }
            const Vec2 before = corner_of(l.label);
            const Vec2 at = position(l.handle);
            // The drop rounds to pixels, so the object does not move by exactly (0.5, -0.4). The
            // checks below therefore compare the label's offset from its anchor, which must not
            // change, and not its new corner.
            drag({pixel_of(at), pixel_of(Vec2{at.x + 0.5, at.y - 0.4})});
            ++steps;
            if (!fixed) {
                EXPECT_NEAR(corner_of(l.label).x, before.x, 1e-9);
                continue;
            }
            Vec2 now{};
            ASSERT_EQ(obj_get_glue_offset(l.label, &now), 1);
            EXPECT_NEAR(now.x, offset.x, 1e-12);
            EXPECT_NEAR(now.y, offset.y, 1e-12);
            EXPECT_LT(distance_to(l.object, anchor_of(l.label)), 1e-6);
        }
        // One undo for each drag, at most 24 + 7 = 31. The count keeps the loop from undoing
        // anything older than the first text, and doc_can_undo ends it early if the history runs
        // out.
        for (int32_t i = 0; i < steps && doc_can_undo(doc.get()); ++i)
            ASSERT_EQ(doc_undo(doc.get()), 1);
        obj_list_recompute_all(fig->objects, nullptr);
        EXPECT_EQ(figure_text(doc.get()), first) << first_difference(figure_text(doc.get()), first);
        // Closed and opened in this order so that the next seed gets a new document, and the
        // fixture's own closing TearDown() finds one after the last seed.
        TearDown();
        SetUp();
    }
    EXPECT_GT(freed, 0) << "some drags freed a label";
    EXPECT_GT(held, 0);
}

}  // namespace
