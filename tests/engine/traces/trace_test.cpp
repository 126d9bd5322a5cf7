// Traces: the ring of samples (recording, capacity changes, the control
// number), each traceable shape recorded, drawn once per sample through the
// render pass and hit-tested, and images of traces.
#include <cmath>
#include <functional>
#include <vector>

#include "engine/renderkind/renderkind_fixture.h"
#include "kernel/graph.h"
#include "kernel/kinds/anglemark.h"
#include "kernel/kinds/conic.h"
#include "kernel/kinds/locus.h"
#include "kernel/kinds/sector.h"
#include "kernel/kinds/trace.h"
#include "kernel/number_constructors.h"
#include "kernel/object_descriptor.h"
#include "kernel/style_access.h"
#include "objects/object_describe.h"

namespace {

// Drives traces by moving a free point and recomputing the list, so that samples are recorded
// through the graph and not by direct calls. The tests then look at the ring from three sides: xs
// loads the samples one by one into the trace's template, drawn sends them through the render pass
// into the recording host, and the hit tests probe small squares from around. Loading and drawing
// both go through the one template object, so a sample has to be read before the next is loaded.
// Each drawn call clears the host first, so counts of draw calls refer to the latest pass.
class TraceTest : public RenderKindTest {
protected:
    // Moves the free point and lets the graph bring everything up to date,
    // as a drag step followed by drawing does.
    void SetUp() override
    {
        // The base fixture is set up first; the area set after it is the one drawn later takes
        // from ctx.
        RenderKindTest::SetUp();
        set_area(-10, -10, 10, 10);
    }
    void move(FigObject* p, double x, double y)
    {
        // Each move needs its own recomputation, because the trace records while the list is
        // recomputed; two moves before a single one would leave the first position unrecorded.
        obj_move_point_to(p, x, y);
        obj_list_recompute_all(list, nullptr);
    }
    // The x of each sample of a trace of points, oldest first.
    std::vector<double> xs(FigObject* trace)
    {
        std::vector<double> out;
        // The loop has no count to go by: obj_trace_load returns 0 for the first index past the
        // last sample.
        for (int32_t i = 0; obj_trace_load(trace, i); ++i) {
            Vec2 at{};
            EXPECT_EQ(obj_get_point(obj_trace_template(trace), &at), 1);
            out.push_back(at.x);
        }
        return out;
    }
    // The phase-1 calls the samples make through the render pass.
    int drawn(FigObject* trace)
    {
        // The callback gets a single user pointer, so the render context, the counter and the
        // trace travel together in one struct.
        struct Count {
            RenderContext* ctx;
            int emits;
            FigObject* trace;
        } count{&ctx, 0, trace};
        host.clear();
        WorldRect area{};
        rect_assign(&area, ctx.area[0], ctx.area[1], ctx.area[2], ctx.area[3]);
        // The lambda captures nothing, which lets it convert to a plain function pointer. It
        // forwards each phase it receives to the renderer but counts just GEOM_EMIT, where the
        // object handed over must be the template and not the trace itself.
        auto forward = [](FigObject* obj, int32_t phase, const ObjGeometry* geom, void* user) {
            Count* c = static_cast<Count*>(user);
            if (phase == GEOM_EMIT) {
                ++c->emits;
                EXPECT_EQ(obj, obj_trace_template(c->trace));
            }
            return render_emit_object(obj, phase, geom, c->ctx);
        };
        EXPECT_EQ(obj_emit_geometry(trace, &area, forward, &count), 1);
        return count.emits;
    }
    static WorldRect around(double x, double y, double r = 0.05)
    {
        // r is half the side, so the default gives a square 0.1 wide centred on the point.
        WorldRect rect{};
        rect_assign(&rect, x - r, y - r, x + r, y + r);
        return rect;
    }
};

TEST_F(TraceTest, RingKeepsTheNewestSamplesAcrossCapacityChanges)
{
    // In the first row, x = 1, 2, 3 fill slots 0 to 2, then 4 and 5 overwrite slots 0 and 1; next
    // is 2 and the oldest sample left is 3. After shrinking, next is the number of records modulo
    // the new capacity: 5 mod 3 is 2 and 6 mod 2 is 0. Growing leaves next where it was.
    const struct {
        const char* what;
        int32_t capacity;
        int32_t records;  // the point at x = 1, 2, … records
        int32_t resized;  // -1: left as it is
        std::vector<double> kept;
        int32_t next;
    } cases[] = {
        {"a full ring overwrites its oldest", 3, 5, -1, {3, 4, 5}, 2},
        {"shrinking a full ring keeps the newest", 5, 5, 3, {3, 4, 5}, 2},
        {"shrinking a wrapped ring keeps the newest", 4, 6, 2, {5, 6}, 0},
        {"shrinking a part-filled ring keeps it all", 6, 2, 3, {1, 2}, 2},
        {"growing keeps the samples and next", 5, 3, 8, {1, 2, 3}, 3},
        {"growing a wrapped ring keeps next", 3, 5, 6, {3, 4, 5}, 2},
        {"capacity 0 frees every sample", 5, 5, 0, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FigObject* p = obj_create_freepoint(list, 0, 0);
        FigObject* trace = obj_create_trace(list, p, nullptr);
        ASSERT_NE(trace, nullptr);
        ASSERT_EQ(obj_set_trace_capacity(trace, c.capacity), 1);
        for (int32_t i = 1; i <= c.records; ++i)
            move(p, i, 0);
        // The new capacity is set after the samples are in, so the ring has to carry its contents
        // over.
        if (c.resized >= 0) {
            ASSERT_EQ(obj_set_trace_capacity(trace, c.resized), 1);
        }
        EXPECT_EQ(xs(trace), c.kept);
        EXPECT_EQ(obj_get_trace_data(trace)->next, c.next);
        // This has to come before the DRAW_POINT count, which reads the calls that this pass
        // leaves in the host.
        EXPECT_EQ(drawn(trace), static_cast<int>(c.kept.size()));
        EXPECT_EQ(count(DRAW_POINT), c.kept.size());
        obj_delete(list, &p, nullptr, nullptr);
    }
}

TEST_F(TraceTest, ARingWithoutSlotsRecordsNothingUntilItHasSome)
{
    // A new trace has no slots, so the move to x = 1 leaves no sample, and it is not made up for
    // later: once there are two slots, x = 2 is the first sample.
    FigObject* p = obj_create_freepoint(list, 0, 0);
    FigObject* trace = obj_create_trace(list, p, nullptr);
    move(p, 1, 0);
    EXPECT_EQ(obj_trace_sample_count(trace), 0);
    EXPECT_EQ(obj_trace_record(trace), 0);
    // Capacities just outside the range at either end are refused with 0.
    EXPECT_EQ(obj_set_trace_capacity(trace, -1), 0);
    EXPECT_EQ(obj_set_trace_capacity(trace, TRACE_CAPACITY_MAX + 1), 0);
    ASSERT_EQ(obj_set_trace_capacity(trace, 2), 1);
    move(p, 2, 0);
    EXPECT_EQ(xs(trace), std::vector<double>{2});
    // Clearing drops the samples but keeps the slots, so the capacity still reads 2.
    ASSERT_EQ(obj_clear_trace(trace), 1);
    int32_t capacity = 0;
    EXPECT_EQ(obj_get_trace_capacity(trace, &capacity), 1);
    EXPECT_EQ(capacity, 2);
    EXPECT_EQ(obj_trace_sample_count(trace), 0);
    // On an object that is not a trace, all three calls return 0.
    EXPECT_EQ(obj_get_trace_capacity(p, &capacity), 0);
    EXPECT_EQ(obj_set_trace_capacity(p, 3), 0);
    EXPECT_EQ(obj_clear_trace(p), 0);
}

TEST_F(TraceTest, ControlNumberNearZeroLetsTheTraceRecord)
{
    // The test is on closeness to zero, not equality: 0.05 and -0.075 let the trace record and 0.2
    // does not. The last row has the value 0 but an undefined status, and the status wins.
    const struct {
        double value;
        bool undefined;
        int32_t recorded;
    } cases[] = {{0.05, false, 1}, {-0.075, false, 1}, {0.2, false, 0}, {0.0, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        FigObject* p = obj_create_freepoint(list, 0, 0);
        FigObject* control = obj_create_freenumber(list, c.value);
        if (c.undefined) {
            // The record is copied and written back with a new status, so the value stays at 0 and
            // the undefined status alone can stop the recording.
            NumberValue v = *obj_number_value(control);
            v.status = NUMBER_UNDEFINED;
            obj_set_number_record(control, &v);
        }
        FigObject* trace = obj_create_trace(list, p, control);
        ASSERT_NE(trace, nullptr);
        ASSERT_EQ(obj_set_trace_capacity(trace, 4), 1);
        move(p, 1, 0);
        EXPECT_EQ(obj_trace_sample_count(trace), c.recorded);
        // A control that holds back recording does not make the trace itself undefined.
        EXPECT_TRUE(obj_is_defined(trace));
        obj_delete(list, &p, nullptr, nullptr);
        obj_delete(list, &control, nullptr, nullptr);
    }
}

// Objects built on a moving point P, each passing through P.
struct ShapeCase {
    const char* what;
    int32_t shape;
    // Receives P and returns the object to trace, which for the point case is P itself.
    std::function<FigObject*(ObjectList*, FigObject* p)> build;
    int32_t slot;  // what the render pass draws each sample with; -1: not counted
    bool through_p = true;  // the drawn form passes through P
};

TEST_F(TraceTest, EachShapeRecordsDrawsOncePerSampleAndHitsItsSamples)
{
    auto point = [](ObjectList* l, double x, double y) { return obj_create_freepoint(l, x, y); };
    // The sector's circle also passes through P, so its outline moves with P along with the
    // sector's starting point.
    const ShapeCase cases[] = {
        {"point", TRACE_POINT, [](ObjectList*, FigObject* p) { return p; }, DRAW_POINT},
        {"segment", TRACE_LINE, [&](ObjectList* l, FigObject* p) { return obj_create_segment(l, p, point(l, 0, -3)); },
         DRAW_SEGMENT},
        {"vector", TRACE_VECTOR,
         [&](ObjectList* l, FigObject* p) { return obj_create_vector2pts(l, point(l, 0, -3), p); }, -1},
        {"circle", TRACE_CIRCLE,
         [&](ObjectList* l, FigObject* p) { return obj_create_circle2pts(l, point(l, 0, -3), p); }, -1},
        {"arc", TRACE_ARC,
         [&](ObjectList* l, FigObject* p) { return obj_create_arccircle(l, p, point(l, 1, -2), point(l, 3, -1)); },
         -1},
        {"polygon", TRACE_POLYGON,
         [&](ObjectList* l, FigObject* p) {
             FigObject* corners[] = {p, point(l, 1, -3), point(l, -1, -3)};
             return obj_create_polygon(l, 3, corners);
         },
         -1},
        {"conic", TRACE_CONIC,
         [&](ObjectList* l, FigObject* p) {
             FigObject* points[] = {p, point(l, 3, -1), point(l, 0, -3), point(l, -3, -1), point(l, 2, 2)};
             return obj_create_conic5pts(l, points);
         },
         -1, false},
        {"angle mark", TRACE_ANGLE_MARK,
         [&](ObjectList* l, FigObject* p) { return obj_create_anglemark_3pts(l, point(l, 3, -3), p, point(l, -3, -3)); },
         -1, false},
        {"circle sector", TRACE_SECTOR,
         [&](ObjectList* l, FigObject* p) {
             return obj_create_circlesector_cc2pts(l, obj_create_circle2pts(l, point(l, 0, -3), p), p,
                                                   point(l, 3, -3));
         },
         -1},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.what);
        FigObject* p = obj_create_freepoint(list, -2, 1);
        FigObject* traced = c.build(list, p);
        ASSERT_NE(traced, nullptr);
        EXPECT_EQ(trace_shape_of(traced), c.shape);
        FigObject* trace = obj_create_trace(list, traced, nullptr);
        ASSERT_NE(trace, nullptr);
        // Five slots hold the three samples below and the later one at (4, 4), so no sample is
        // overwritten before the hit tests.
        ASSERT_EQ(obj_set_trace_capacity(trace, 5), 1);
        // P already stands at (-2, 1), so the first move changes nothing in position, yet it is
        // recorded: three moves give three samples.
        for (double x : {-2.0, -1.0, 0.0})
            move(p, x, 1);
        EXPECT_EQ(obj_trace_sample_count(trace), 3);
        EXPECT_EQ(drawn(trace), 3);
        if (c.slot >= 0) {
            EXPECT_EQ(count(c.slot), 3u);
        }
        // Every place P passed holds a sample; elsewhere nothing is hit.
        move(p, 4, 4);
        // With P at (4, 4) the traced object has left the probed places, so a hit must come from a
        // sample. The circle about (0, -3), for example, now has a radius of about 8.06, while
        // (-2, 1) lies 4.47 from its centre, exactly the radius of the first sample.
        for (double x : {-2.0, -1.0}) {
            if (!c.through_p)
                break;
            WorldRect probe = around(x, 1);
            EXPECT_EQ(obj_meets_rect(traced, &probe, 1), 0);
            EXPECT_EQ(obj_meets_rect(trace, &probe, 1), 1) << x;
            // The same square as the probe, given as four corners in order, so both hit tests face
            // the same question.
            const Vec2 quad[4] = {{x - 0.05, 0.95}, {x + 0.05, 0.95}, {x + 0.05, 1.05}, {x - 0.05, 1.05}};
            EXPECT_EQ(obj_meets_quad(trace, quad, 1), 1) << x;
        }
        WorldRect away = around(-4.5, 4.5);
        if (c.through_p) {
            EXPECT_EQ(obj_meets_rect(trace, &away, 1), 0);
        }
        obj_delete(list, &p, nullptr, nullptr);
    }
}

TEST_F(TraceTest, AnArcIsTracedAsAnArcAndOtherObjectsNotAtAll)
{
    FigObject* a = obj_create_freepoint(list, 1, 0);
    FigObject* arc = obj_create_arccircle(list, a, obj_create_freepoint(list, 0, 1), obj_create_freepoint(list, -1, 0));
    EXPECT_EQ(trace_shape_of(arc), TRACE_ARC);
    FigObject* number = obj_create_freenumber(list, 1);
    EXPECT_EQ(trace_shape_of(number), TRACE_NONE);
    EXPECT_EQ(obj_create_trace(list, number, nullptr), nullptr);
    // The second parent has to be a number, so a point given as the control is refused, as is a
    // missing traced object below.
    EXPECT_EQ(obj_create_trace(list, a, a), nullptr);
    EXPECT_EQ(obj_create_trace(list, nullptr, nullptr), nullptr);
}

TEST_F(TraceTest, OlderSamplesFadeWhenTheStyleAsksForIt)
{
    FigObject* p = obj_create_freepoint(list, 0, 0);
    FigObject* trace = obj_create_trace(list, p, nullptr);
    ASSERT_EQ(obj_set_trace_capacity(trace, 4), 1);
    ObjectStyle s;
    objstyle_init(&s);
    s.alphavariant = 1;
    ASSERT_EQ(obj_set_style(trace, &s), 1);
    // Six records into four slots leave x = 3 to 6, so the fading is checked on a ring that has
    // wrapped.
    for (int i = 1; i <= 6; ++i)
        move(p, i, 0);
    EXPECT_EQ(drawn(trace), 4);
    std::vector<const RecordedCall*> points = host.of_slot(DRAW_POINT);
    ASSERT_EQ(points.size(), 4u);
    // Oldest first: x = 3, 4, 5, 6, each more opaque than the one before.
    for (size_t i = 0; i < points.size(); ++i) {
        // World x lands at 100 + 10x in the area from -10 to 10, so the samples are drawn at 130,
        // 140, 150 and 160.
        EXPECT_NEAR(points[i]->values[0], 100 + 10 * (3 + double(i)), 1e-9);
        if (i > 0) {
            EXPECT_LT(points[i - 1]->style.pencolor[3], points[i]->style.pencolor[3]);
        }
    }
    // The newest sample is drawn fully opaque; fading applies to the older ones.
    EXPECT_NEAR(points.back()->style.pencolor[3], 1.0, 1e-12);
    // The trace's own style is given back untouched.
    ObjectStyle after{};
    ASSERT_EQ(obj_get_style(trace, &after), 1);
    EXPECT_EQ(after.pencolor[3], s.pencolor[3]);
}

TEST_F(TraceTest, ImageOfATraceIsItsSourceSamplesTransformed)
{
    FigObject* p = obj_create_freepoint(list, 0, 0);
    FigObject* source = obj_create_trace(list, p, nullptr);
    ASSERT_EQ(obj_set_trace_capacity(source, 4), 1);
    const Vec2 positions[] = {{1, 0}, {2, 1}, {3, -1}};
    for (const Vec2& at : positions)
        move(p, at.x, at.y);
    FigObject* centre = obj_create_freepoint(list, 1, 1);
    FigObject* angle = obj_create_freenumber(list, 90);
    FigObject* image = obj_create_tr_rotate(list, source, centre, angle);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(obj_get_build_subtype(image), 73);

    // Takes the source positions before rotation and works out each image by hand. At 90 degrees
    // about (1, 1), the sample (1, 0) has dx = 0 and dy = -1 and lands at (2, 1). A failed ASSERT
    // leaves just this lambda, so the calls after it still run.
    auto expect_rotated = [&](double degrees, std::vector<Vec2> samples) {
        const double a = degrees * kPi / 180;
        obj_list_recompute_all(list, nullptr);
        ASSERT_EQ(obj_trace_sample_count(image), static_cast<int32_t>(samples.size()));
        for (size_t i = 0; i < samples.size(); ++i) {
            ASSERT_EQ(obj_trace_load(image, static_cast<int32_t>(i)), 1);
            Vec2 got{};
            ASSERT_EQ(obj_get_point(obj_trace_template(image), &got), 1);
            const double dx = samples[i].x - 1, dy = samples[i].y - 1;
            EXPECT_TRUE(near_point(1 + dx * std::cos(a) - dy * std::sin(a), 1 + dx * std::sin(a) + dy * std::cos(a),
                                   got, 1e-12));
        }
    };
    expect_rotated(90, {positions[0], positions[1], positions[2]});
    // The new angle applies to samples recorded earlier as well, and their number stays at three:
    // the image follows its source's ring and adds no sample for its own change.
    obj_set_number_value(angle, 30);
    expect_rotated(30, {positions[0], positions[1], positions[2]});
    // The source goes on recording; the image follows it.
    move(p, 5, 5);
    // The source has four slots, so the new position joins the first three without pushing one
    // out.
    expect_rotated(30, {positions[0], positions[1], positions[2], {5, 5}});
    // This constructor takes a trace as its source; a plain point is refused.
    EXPECT_EQ(obj_create_tr_rotate(list, p, centre, angle), nullptr);
}

TEST_F(TraceTest, DescriptorSetsTheCapacityOrEmptiesTheRing)
{
    FigObject* p = obj_create_freepoint(list, 0, 0);
    FigObject* trace = obj_create_trace(list, p, nullptr);
    ASSERT_EQ(obj_set_trace_capacity(trace, 3), 1);
    move(p, 1, 0);
    ObjectDescriptor d{};
    objdesc_init(&d, DESC_TRACE);
    ASSERT_EQ(fig_describe_object(fig, trace, &d), 1);
    EXPECT_EQ(d.trace_editable, 1);
    EXPECT_EQ(d.trace_capacity, 3);
    // Raising the capacity through the descriptor keeps the sample already recorded.
    d.trace_capacity = 7;
    ASSERT_EQ(fig_apply_description(fig, &d, trace), 1);
    EXPECT_EQ(obj_get_trace_data(trace)->capacity, 7);
    EXPECT_EQ(obj_trace_sample_count(trace), 1);
    // Zero means something else here than in obj_set_trace_capacity: the samples go, but the
    // capacity stays at 7.
    d.trace_capacity = 0;
    ASSERT_EQ(fig_apply_description(fig, &d, trace), 1);
    EXPECT_EQ(obj_get_trace_data(trace)->capacity, 7);
    EXPECT_EQ(obj_trace_sample_count(trace), 0);
    objdesc_free(&d);
}

}  // namespace
