/*
 * Finds the centre of a net's facet in space and projects it onto the page, trying the object
 * itself if it is a facet, then the net's current facet, then its dependents in order; the result
 * stays zero until the projection succeeds.
 */
#include "objects/seq_positions.h"

#include "kernel/accessors.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/facet.h"
#include "kernel/object.h"
#include "kernel/screen.h"

namespace {

bool facet_centre(FigObject* facet, Vec3* out)
{
    // The parent tests come first, so a facet standing outside a net is refused.
    return obj_is_facet(facet) && facet->parent_count == 1 && obj_is_net(facet->parents[0]) &&
           obj_get_facet_center(facet, out) == 1;
}

// The centre of the facet that stands for the object in a replay.
bool replay_facet_centre(FigObject* obj, Vec3* out)
{
    if (obj_is_facet(obj))
        return facet_centre(obj, out);
    if (!obj_is_net(obj))
        return false;
    if (facet_centre(obj_find_net_facet(obj), out))
        return true;
    for (int32_t i = 0; i < obj->dependent_count; ++i)
        if (facet_centre(obj->dependents[i], out))
            return true;
    return false;
}

}  // namespace

int seq_net_facet_position(Figure* fig, FigObject* net, Vec2* out)
{
    if (!out)
        return 0;
    *out = Vec2{};
    Vec3 centre{};
    if (!fig || !net || !replay_facet_centre(net, &centre))
        return 0;
    Vec2 seen{centre.x, centre.y};
    if (!fig_project_point3(centre.x, centre.y, centre.z, &seen, fig))
        return 0;
    *out = seen;
    return 1;
}
