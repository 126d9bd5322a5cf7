// Script commands on nets: locating a net moves it so that its first
// corner lands on the point; locating one of its facets sets that face's
// fold angle; a pulse of a net or a facet shows in the drawing.
#include "engine/objcommands/commands_fixture.h"

#include <algorithm>
#include <vector>

#include "document/doc_tick.h"
#include "kernel/object_style.h"
#include "objects/script_animations.h"
#include "render/fig_render.h"
#include "render/gl_pass.h"
#include "render/render_pass.h"
#include "support/recording_host.h"

#include "formats/families/net_io.h"
#include "kernel/graph.h"
#include "kernel/kinds/facet.h"
#include "kernel/kinds/net.h"
#include "kernel/object_list.h"

TEST_F(CommandsTest, LocatingANetMovesItAndLocatingAFacetFoldsItsFace)
{
    FigObject* net = placed(obj_create_freenet(fig->objects));
    ASSERT_EQ(1, net_read_text(obj_net_data(net), "node(1,4,(1,1),(2,1),(2,2),(1,2));node(2,4,(2,1),(3,1),(3,2),(2,2));"
                                                   "link(2,1,0.5,(2,1),(2,2));"));
    obj_mark_changed(net);
    FigObject* facet = placed(obj_create_facet_net(fig->objects, net, 2));
    ASSERT_NE(nullptr, facet);

    EXPECT_EQ(1, run("locate_objects", ref(net) + ",\"-3,4\""));
    EXPECT_EQ("moved;", log);
    Vec3 normal{};
    Vec3* corners = nullptr;
    int32_t count = 0, convex = 0;
    ASSERT_EQ(1, obj_is_defined(net));
    ASSERT_EQ(1, obj_net_get_face(net, 1, &normal, &count, &corners, &convex));
    EXPECT_EQ(-3.0, corners[0].x);
    EXPECT_EQ(4.0, corners[0].y);
    mem_free(corners);

    EXPECT_EQ(1, run("locate_objects", ref(facet) + ",\"1.25,0\""));
    double angle = 0;
    ASSERT_EQ(1, obj_get_net_fold_angle(net, &angle, 2));
    EXPECT_EQ(1.25, angle);
}

namespace {

// The facet drawings of one frame whose style carries a blink phase.
int32_t blinking_facets(Figure* fig, RecordingHost& host)
{
    host.clear();
    const int32_t view[4] = {0, 0, 800, 600};
    for (int32_t pass = 0; pass < 5; ++pass) {
        gl_set_render_pass(pass);
        EXPECT_EQ(fig_render(view, view, render_pass_mask(pass, 0, 0), fig, &host), 1);
    }
    gl_set_render_pass(0);
    int32_t n = 0;
    for (const RecordedCall* call : host.of_slot(DRAW_3D_TRIANGLES))
        n += call->has_style && (call->style.flags & STYLE_FLAG_ANIMATION) ? 1 : 0;
    return n;
}

}  // namespace

// A net pulses with its facets, which draw it; a facet pulses alone. Under
// the document's clock the pulse shows in the drawing and then ends.
TEST_F(CommandsTest, PulsingANetOrOneOfItsFacetsShowsInTheDrawingAndEnds)
{
    FigObject* net = placed(obj_create_freenet(fig->objects));
    ASSERT_EQ(1, net_read_text(obj_net_data(net), "node(1,4,(1,1),(2,1),(2,2),(1,2));node(2,4,(2,1),(3,1),(3,2),(2,2));"
                                                   "link(2,1,0,(2,1),(2,2));"));
    obj_mark_changed(net);
    FigObject* first = placed(obj_create_facet_net(fig->objects, net, 1));
    FigObject* second = placed(obj_create_facet_net(fig->objects, net, 2));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    obj_list_recompute_all(fig->objects, nullptr);
    for (int32_t i = 0; i < fig->layer_count; ++i)
        fig->layers[i].flags |= LAYER_DRAWABLE;
    RecordingHost host;
    host.attach(fig);
    ASSERT_EQ(0, blinking_facets(fig, host)) << "nothing pulses yet";

    // One facet pulsing alone first: what it draws blinking in a frame is
    // what each facet of the pulsing net draws.
    const struct {
        const char* what;
        FigObject* target;
        std::vector<FigObject*> pulsing;
    } rows[] = {
        {"one facet", second, {second}},
        {"the net", net, {net, first, second}},
    };
    int32_t per_facet = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(1, run("pulse_objects", ref(r.target) + ",250,1"));
        for (FigObject* obj : {net, first, second}) {
            const bool expected = std::find(r.pulsing.begin(), r.pulsing.end(), obj) != r.pulsing.end();
            EXPECT_EQ(expected, anim_object_is_animated(fig, obj)) << obj->kind;
        }
        fig_tick_script_animations(1000, fig);
        fig_tick_script_animations(1100, fig);
        const int32_t facets = int32_t(r.pulsing.size()) - (r.target == net ? 1 : 0);
        if (per_facet == 0)
            per_facet = blinking_facets(fig, host);
        EXPECT_GT(per_facet, 0);
        EXPECT_EQ(facets * per_facet, blinking_facets(fig, host));
        fig_tick_script_animations(1400, fig);
        fig_tick_script_animations(1500, fig);
        for (FigObject* obj : {net, first, second})
            EXPECT_FALSE(anim_object_is_animated(fig, obj));
        EXPECT_EQ(0, blinking_facets(fig, host)) << "the pulse ended";
    }
    EXPECT_EQ(1, run("pulse_objects", ref(net) + ",250,1"));
    EXPECT_TRUE(act_stop_object_animations(fig, net));
    EXPECT_FALSE(anim_object_is_animated(fig, first)) << "stopping a net stops its facets";
}
