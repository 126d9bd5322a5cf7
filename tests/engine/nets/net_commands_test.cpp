// Script commands on nets: locating a net moves it so that its first
// corner lands on the point; locating one of its facets sets that face's
// fold angle.
#include "engine/objcommands/commands_fixture.h"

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
