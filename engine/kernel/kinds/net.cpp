// Nets: the face tree, folding, snapping and the family operations.
#include "kernel/kinds/net.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kernel/accessor_util.h"
#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/polygon.h"
#include "kernel/object.h"
#include "kernel/util.h"
#include "kernel/work_stack.h"

namespace {

// Two corners of faces that share an edge lie this close in the flat layout.
constexpr double kShareReach = 0.015;
// Snapping: corners nearer than this are together already; farther than
// the far reach they are not partners.
constexpr double kSnapNear = 0.001;
constexpr double kSnapFar = 100.0;
// A corner closer to the hinge than this is not used for a snap, since its direction from the
// hinge is too short to give a reliable turn.
constexpr double kSnapMinRadius = 0.1;
// Allowed twice in turn_for: for the target's distance from the plane the corner circles in, and
// for the difference between the two distances from the hinge.
constexpr double kSnapSlack = 0.35;
// The gap that may remain after a turn; a turn leaving more is taken back.
constexpr double kSnapCatch = 0.25;
// Bounds the work when turns keep changing the net; net_snap stops earlier once a pass changes
// nothing.
constexpr int kSnapPasses = 8;
// cos 15°: larger turns are never tried.
const double kSnapMinCos = std::cos(3.141592653589793 / 12.0);

// ---- Tree storage ---------------------------------------------------------------------------

void node_free(NetNode* node)
{
    // Frees what the node owns but not the node, which is an element of the tree's array. The
    // source polygon is not owned and is left alone.
    std::free(node->children);
    std::free(node->corners);
    polygon_data_free(&node->outline);
    *node = NetNode{};
}

// A net without faces may have no tree at all, so callers treat null as an empty net.
NetTree* tree_of(const NetData* net)
{
    return net ? net->tree : nullptr;
}

// Room for one more node: the new node zeroed with no parent; null when
// memory runs out.
NetNode* tree_append(NetData* net)
{
    if (!net->tree) {
        net->tree = static_cast<NetTree*>(std::calloc(1, sizeof(NetTree)));
        if (!net->tree)
            return nullptr;
    }
    NetTree* tree = net->tree;
    // The sorted index would lack the new face, so it is dropped before the array changes and
    // look-ups scan until index_ids runs again.
    std::free(tree->by_id);
    tree->by_id = nullptr;
    if (tree->count == tree->capacity) {
        // Doubling a larger capacity would overflow int32_t.
        if (tree->capacity > INT32_MAX / 2)
            return nullptr;
        const int32_t grown = tree->capacity ? tree->capacity * 2 : 8;
        // Growing may move the array, so a NetNode pointer taken before an append must not be used
        // after it. Parents and children are therefore stored as indexes.
        NetNode* larger = static_cast<NetNode*>(std::realloc(tree->nodes, sizeof(NetNode) * size_t(grown)));
        if (!larger)
            return nullptr;
        tree->nodes = larger;
        tree->capacity = grown;
    }
    NetNode* node = &tree->nodes[tree->count++];
    *node = NetNode{};
    // Zero is a valid index, so a zeroed parent would hang the new face from face 0.
    node->parent = -1;
    return node;
}

// Takes the last node away again.
void tree_drop_last(NetTree* tree)
{
    // Meant for undoing an append that failed halfway: the node must not yet be in a parent's
    // child list, which would keep a dangling index.
    std::free(tree->by_id);
    tree->by_id = nullptr;
    node_free(&tree->nodes[--tree->count]);
}

bool child_append(NetNode* parent, int32_t child)
{
    if (parent->child_count == parent->child_capacity) {
        if (parent->child_capacity > INT32_MAX / 2)
            return false;
        // Room grows 4, 8, 16 and so on. On failure the old list stays valid and the parent is
        // unchanged, so the caller can simply give up.
        const int32_t grown = parent->child_capacity ? parent->child_capacity * 2 : 4;
        int32_t* larger = static_cast<int32_t*>(std::realloc(parent->children, sizeof(int32_t) * size_t(grown)));
        if (!larger)
            return false;
        parent->children = larger;
        parent->child_capacity = grown;
    }
    parent->children[parent->child_count++] = child;
    return true;
}

bool outline_set(PolygonData* outline, int32_t count, const Vec2* points)
{
    if (polygon_data_reserve(outline, count) != 1)
        return false;
    std::memcpy(outline->vertices, points, sizeof(Vec2) * size_t(count));
    outline->count = count;
    // The cached triangles belong to the old vertices and must be made again from the new ones.
    outline->tessellated = 0;
    return true;
}

// The face's index by its id: through the sorted index while it holds, else
// by a scan.
int32_t find_indexed(const NetTree* tree, int32_t id);

int32_t scan_for_id(const NetTree* tree, int32_t id)
{
    // The index exists only between a successful index_ids and the next append or drop, so its
    // presence means it matches the nodes.
    if (tree && tree->by_id)
        return find_indexed(tree, id);
    for (int32_t i = 0; tree && i < tree->count; ++i)
        if (tree->nodes[i].id == id)
            return i;
    return -1;
}

int32_t root_of(const NetTree* tree)
{
    // Takes the first face without a parent. Before the hinges are read this is true of each face,
    // and net_read_finish is what makes sure exactly one is left.
    for (int32_t i = 0; tree && i < tree->count; ++i)
        if (tree->nodes[i].parent < 0)
            return i;
    return -1;
}

// Marks the face and everything hanging from it unplaced.
bool unplace_subtree(NetTree* tree, int32_t start)
{
    // An explicit stack is used instead of recursion, so a long chain of faces cannot exhaust the
    // call stack.
    WorkStack<int32_t> stack;
    if (!stack.push(start))
        return false;
    while (!stack.empty()) {
        NetNode& node = tree->nodes[stack.pop()];
        // place_node skips placed faces, so a descendant left marked would keep its corners while
        // the face above it moved.
        node.placed = 0;
        for (int32_t c = 0; c < node.child_count; ++c)
            if (!stack.push(node.children[c]))
                return false;
    }
    return true;
}

// The faces from the root, parents before children (children in the order
// they were hung). False when memory runs out or a face is not reached.
bool pre_order(const NetTree* tree, int32_t* out)
{
    const int32_t root = root_of(tree);
    if (root < 0)
        return false;
    WorkStack<int32_t> stack;
    int32_t n = 0;
    if (!stack.push(root))
        return false;
    while (!stack.empty()) {
        const int32_t i = stack.pop();
        // This also protects the caller's buffer, which has room for tree->count entries.
        if (n == tree->count)
            return false;  // a face reached twice: not a tree
        out[n++] = i;
        const NetNode& node = tree->nodes[i];
        // Pushed in reverse so that they are popped in the order they were hung: children 1, 2, 3
        // go on as 3, 2, 1 and come off as 1, 2, 3.
        for (int32_t c = node.child_count - 1; c >= 0; --c)
            if (!stack.push(node.children[c]))
                return false;
    }
    return n == tree->count;
}

// ---- Placing ---------------------------------------------------------------------------------

Vec3 flat3(const Vec2& p)
{
    return Vec3{p.x, p.y, 0.0};
}

bool corners_room(NetNode* node)
{
    // The room is kept when the vertex count has not changed. The contents need no care, since
    // placing overwrites every corner. place_node has already made sure the count is at least 3.
    const int32_t n = node->outline.count;
    if (node->corner_count != n || !node->corners) {
        Vec3* room = static_cast<Vec3*>(std::realloc(node->corners, sizeof(Vec3) * size_t(n)));
        if (!room)
            return false;
        node->corners = room;
        node->corner_count = n;
    }
    return true;
}

bool place_root(NetTree* tree, NetNode* node)
{
    // The root stays in the plane z = 0 exactly as its outline is drawn, so the folded net stands
    // over the flat one.
    const PolygonData& o = node->outline;
    for (int32_t i = 0; i < o.count; ++i)
        node->corners[i] = flat3(o.vertices[i]);
    // The normal points up for a counterclockwise outline and down for a clockwise one. Outlines
    // from net_read_face keep the direction they came in, so both can occur.
    double turn = 0.0;
    geo_polygon_orientation(o.count, o.vertices, &turn);
    node->normal = Vec3{0.0, 0.0, turn >= 0.0 ? 1.0 : -1.0};
    // A child's hinge in space is worked out by its parent, because only the parent's map knows
    // where that edge went. place_child relies on these two points being set before it runs.
    for (int32_t c = 0; c < node->child_count; ++c) {
        NetNode& child = tree->nodes[node->children[c]];
        child.space_start = flat3(child.hinge_start);
        child.space_end = flat3(child.hinge_end);
    }
    return true;
}

// The map of a face's flat layout into space about its hinge.
struct HingeMap {
    // The hinge start is the origin, x runs along the hinge and y to its left. With a = (1,0) and
    // d = (0,1), the point (0,2) has x = 2 and y = 1, and lands at s + 2m + 1v.
    Vec2 a, d;  // flat hinge start and unit direction
    Vec3 s, m, v;

    Vec3 operator()(const Vec2& p) const
    {
        const double x = (p.x - a.x) * d.x + (p.y - a.y) * d.y;
        const double y = -(p.x - a.x) * d.y + (p.y - a.y) * d.x;
        return geo3::add(s, geo3::add(geo3::scale(m, x), geo3::scale(v, y)));
    }
};

bool place_child(NetTree* tree, NetNode* node)
{
    // The fold is a rotation about the hinge direction m, starting from the parent's normal. The
    // parent must therefore be placed first, as place_all's order ensures.
    const Vec3 n = tree->nodes[node->parent].normal;
    const double dx = node->hinge_end.x - node->hinge_start.x, dy = node->hinge_end.y - node->hinge_start.y;
    const double len = std::hypot(dx, dy);
    Vec3 m = geo3::sub(node->space_end, node->space_start);
    // A hinge of no length gives no axis. The negated comparison refuses NaN too.
    if (!(len > 0.0) || !geo3_normalize(&m))
        return false;
    const double h = geo3::dot(n, m);
    // The normal is split into its part along the hinge, which a rotation keeps, and the rest w,
    // which turns. The first is nearly zero, since the hinge lies in the parent's plane.
    const Vec3 w = geo3::sub(n, geo3::scale(m, h));
    const double c = std::cos(node->angle), s = std::sin(node->angle);
    // With a parent normal of (0,0,1), a hinge along (1,0,0) and an angle of 90 degrees, the new
    // normal is (0,1,0) and v becomes (0,0,-1). A vertex one unit to the right of the hinge, at y
    // = -1, then rises to z = 1, so positive angles lift a face on that side toward the parent's
    // normal.
    Vec3 normal = geo3::add(geo3::add(geo3::scale(w, c), geo3::scale(m, h)), geo3::scale(geo3::cross(w, m), s));
    if (!geo3_normalize(&normal))
        return false;
    Vec3 v = geo3::cross(normal, m);
    if (!geo3_normalize(&v))
        return false;
    // Both hinge directions have unit length, so the face keeps its flat size and shape in space.
    const HingeMap map{node->hinge_start, Vec2{dx / len, dy / len}, node->space_start, m, v};
    for (int32_t i = 0; i < node->outline.count; ++i)
        node->corners[i] = map(node->outline.vertices[i]);
    node->normal = normal;
    for (int32_t k = 0; k < node->child_count; ++k) {
        NetNode& child = tree->nodes[node->children[k]];
        child.space_start = map(child.hinge_start);
        child.space_end = map(child.hinge_end);
    }
    return true;
}

bool place_node(NetTree* tree, int32_t i)
{
    NetNode* node = &tree->nodes[i];
    // A placed face keeps its corners, so changing one fold costs work for the faces below it and
    // not for the rest of the net.
    if (node->placed)
        return true;
    if (node->outline.count < 3 || !corners_room(node))
        return false;
    if (!(node->parent < 0 ? place_root(tree, node) : place_child(tree, node)))
        return false;
    // Set last, so that a face whose corners could not be worked out is not taken for placed.
    node->placed = 1;
    return true;
}

// Places every unplaced face from the root down; the placed keep their
// corners. False when a face cannot be placed, when memory runs out, or
// when a face is not reached from the root.
bool place_all(NetTree* tree)
{
    // An empty net counts as placed, which makes a net without faces defined in net_compute.
    if (!tree || tree->count == 0)
        return true;
    const int32_t root = root_of(tree);
    WorkStack<int32_t> stack;
    int32_t reached = 0;
    if (root < 0 || !stack.push(root))
        return false;
    while (!stack.empty()) {
        const int32_t i = stack.pop();
        // The count stops the walk when a face is reached twice. A face is placed before its
        // children are pushed, so their hinge ends are ready when they are popped.
        if (++reached > tree->count || !place_node(tree, i))
            return false;
        const NetNode& node = tree->nodes[i];
        for (int32_t c = node.child_count - 1; c >= 0; --c)
            if (!stack.push(node.children[c]))
                return false;
    }
    return reached == tree->count;
}

// ---- Sorted id index -------------------------------------------------------------------------

// Sorts the node indexes by id into the tree's index, which the reader's
// many look-ups use: false when memory runs out or two faces share an id
// (the index then stays stale).
bool index_ids(NetTree* tree)
{
    std::free(tree->by_id);
    tree->by_id = nullptr;
    if (tree->count == 0)
        return true;
    int32_t* order = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * size_t(tree->count)));
    if (!order)
        return false;
    for (int32_t i = 0; i < tree->count; ++i)
        order[i] = i;
    const NetNode* nodes = tree->nodes;
    // Indexes are sorted, not nodes, since children and parents refer to positions. Ids 5, 2, 9
    // give the order 1, 0, 2.
    std::sort(order, order + tree->count, [nodes](int32_t a, int32_t b) { return nodes[a].id < nodes[b].id; });
    // After sorting, equal ids are neighbours, so one pass finds a duplicate.
    for (int32_t i = 1; i < tree->count; ++i) {
        if (nodes[order[i - 1]].id == nodes[order[i]].id) {
            std::free(order);
            return false;
        }
    }
    tree->by_id = order;
    return true;
}

int32_t find_indexed(const NetTree* tree, int32_t id)
{
    // Needs a built index; callers check by_id or run index_ids first.
    const NetNode* nodes = tree->nodes;
    const int32_t* begin = tree->by_id;
    const int32_t* end = begin + tree->count;
    const int32_t* at =
        std::lower_bound(begin, end, id, [nodes](int32_t i, int32_t want) { return nodes[i].id < want; });
    return at != end && nodes[*at].id == id ? *at : -1;
}

}  // namespace

// ---- Kind data and constructor -----------------------------------------------------------------

NetData* obj_net_data(FigObject* obj)
{
    return obj_is_net(obj) ? static_cast<NetData*>(obj_family_data(obj)) : nullptr;
}

FigObject* obj_create_freenet(ObjectList* list)
{
    if (!list)
        return nullptr;
    return obj_new(obj_record_size(sizeof(NetData), KIND_NET), list, KIND_NET, 0, nullptr);
}

// ---- The tree ------------------------------------------------------------------------------

void net_clear(NetData* net)
{
    NetTree* tree = tree_of(net);
    if (!tree)
        return;
    for (int32_t i = 0; i < tree->count; ++i)
        node_free(&tree->nodes[i]);
    std::free(tree->by_id);
    std::free(tree->nodes);
    std::free(tree);
    // With the pointer cleared the net can be used again: the next tree_append makes a new tree.
    net->tree = nullptr;
}

int net_copy(const NetData* src, NetData* dst)
{
    if (!src || !dst || src == dst)
        return 0;
    net_clear(dst);
    const NetTree* from = src->tree;
    if (!from || from->count == 0)
        return 1;
    for (int32_t i = 0; i < from->count; ++i) {
        const NetNode& s = from->nodes[i];
        NetNode* d = tree_append(dst);
        if (!d)
            break;
        *d = s;
        // The assignment above copied src's pointers. They are reset before anything can fail,
        // because the clean-up with net_clear would otherwise free memory that src still owns.
        d->children = nullptr;
        d->child_capacity = d->child_count = 0;
        d->corners = nullptr;
        d->corner_count = 0;
        d->outline = PolygonData{};
        // The copy's faces have no source polygon, so obj_net_face_source gives null for them.
        d->source = nullptr;
        bool ok = outline_set(&d->outline, s.outline.count, s.outline.vertices);
        d->outline.convex = s.outline.convex;
        // The nodes are copied in the same order, so the child indexes mean the same faces in the
        // copy.
        for (int32_t c = 0; ok && c < s.child_count; ++c)
            ok = child_append(d, s.children[c]);
        if (ok && s.corner_count > 0) {
            d->corners = static_cast<Vec3*>(std::malloc(sizeof(Vec3) * size_t(s.corner_count)));
            ok = d->corners != nullptr;
            if (ok) {
                std::memcpy(d->corners, s.corners, sizeof(Vec3) * size_t(s.corner_count));
                d->corner_count = s.corner_count;
            }
        }
        if (!ok)
            break;
    }
    if (dst->tree && dst->tree->count == from->count)
        return 1;
    net_clear(dst);
    return 0;
}

int32_t net_find_face(const NetData* net, int32_t id)
{
    // Valid ids are positive, so a node whose id is still 0 cannot be found by accident.
    return id > 0 ? scan_for_id(tree_of(net), id) : -1;
}

int net_read_face(NetData* net, int32_t id, int32_t count, const Vec2* points)
{
    if (!net || id <= 0 || count < 3 || !points)
        return 0;
    for (int32_t i = 0; i < count; ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
            return 0;
    // A repeated id is not noticed here; index_ids finds it when the first hinge is read or the
    // reading is finished. Reading the faces before the hinges also avoids rebuilding the index
    // after each one.
    NetNode* node = tree_append(net);
    if (!node)
        return 0;
    node->id = id;
    if (!outline_set(&node->outline, count, points)) {
        tree_drop_last(net->tree);
        return 0;
    }
    // Faces that are read may be concave, unlike those net_add_face takes, so the flag is worked
    // out from the points.
    node->outline.convex = geo_polygon_is_convex(count, points) == 1 ? 1 : 0;
    return 1;
}

int net_read_hinge(NetData* net, int32_t child_id, int32_t parent_id, double angle, Vec2 a, Vec2 b)
{
    NetTree* tree = tree_of(net);
    if (!tree || child_id <= 0 || parent_id <= 0 || child_id == parent_id || !std::isfinite(angle) ||
        !std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
        return 0;
    if (!tree->by_id && !index_ids(tree))
        return 0;
    const int32_t child = find_indexed(tree, child_id), parent = find_indexed(tree, parent_id);
    // A face can hang from one parent only. child_append comes last in the condition, so a refused
    // hinge leaves both faces unchanged.
    if (child < 0 || parent < 0 || tree->nodes[child].parent >= 0 || !child_append(&tree->nodes[parent], child))
        return 0;
    NetNode& node = tree->nodes[child];
    node.parent = parent;
    node.hinge_start = a;
    node.hinge_end = b;
    node.angle = angle;
    node.placed = 0;
    // The parent has to be placed again to hand the child its hinge in space.
    tree->nodes[parent].placed = 0;
    return 1;
}

int net_read_finish(NetData* net)
{
    if (!net)
        return 0;
    NetTree* tree = net->tree;
    if (!tree || tree->count == 0)
        return 1;
    int32_t roots = 0;
    for (int32_t i = 0; i < tree->count; ++i)
        roots += tree->nodes[i].parent < 0;
    // Without exactly one root no buffer is allocated, and the null pointer makes the check below
    // fail.
    int32_t* order = roots == 1 ? static_cast<int32_t*>(std::malloc(sizeof(int32_t) * size_t(tree->count))) : nullptr;
    // One root is not enough: if faces 2 and 3 hang from each other beside the root 1, the walk
    // reaches one face of three and the net is cleared.
    const bool ok = order && (tree->by_id || index_ids(tree)) && pre_order(tree, order);
    std::free(order);
    if (!ok)
        net_clear(net);
    return ok ? 1 : 0;
}

// ---- Faces ---------------------------------------------------------------------------------

namespace {

bool near(const Vec2& p, const Vec2& q)
{
    return std::hypot(p.x - q.x, p.y - q.y) <= kShareReach;
}

// The first earlier face sharing an edge with the new outline: its index
// and the edge's start b on it; false when none does.
bool find_shared_edge(const NetTree* tree, int32_t before, const PolygonData& o, int32_t* out_node, int32_t* out_b)
{
    // Faces are tried in the order they joined, so the oldest neighbour becomes the parent.
    // Further shared edges are ignored, since a second parent would make the tree a cycle.
    for (int32_t j = 0; j < before; ++j) {
        const PolygonData& q = tree->nodes[j].outline;
        for (int32_t i = 0; i < o.count; ++i) {
            const Vec2& p0 = o.vertices[i];
            const Vec2& p1 = o.vertices[(i + 1) % o.count];
            for (int32_t b = 0; b < q.count; ++b) {
                const Vec2& q0 = q.vertices[b];
                const Vec2& q1 = q.vertices[(b + 1) % q.count];
                // Neighbours may run along the shared edge in either direction, so both pairings
                // of the ends are tried.
                if ((near(p0, q0) && near(p1, q1)) || (near(p0, q1) && near(p1, q0))) {
                    *out_node = j;
                    *out_b = b;
                    return true;
                }
            }
        }
    }
    return false;
}

// The smallest positive id that no face but `skip` has.
int32_t smallest_free_id(const NetTree* tree, int32_t skip)
{
    int32_t id = 1;
    // Ids 1, 2 and 4 give 3. The new face is skipped because it has no id of its own yet.
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (int32_t i = 0; i < tree->count && !taken; ++i)
            taken = i != skip && tree->nodes[i].id == id;
        if (!taken)
            return id;
    }
    return id;
}

bool polygon_is_convex(const PolygonData* p)
{
    // The flag serves as a shortcut; when it is 0 the outline is still tested, as 0 may mean that
    // nobody has looked.
    return p->convex || geo_polygon_is_convex(p->count, p->vertices) == 1;
}

}  // namespace

int net_add_face(NetData* net, FigObject* polygon, double angle, int32_t want_id, int32_t* out_id)
{
    if (out_id)
        *out_id = -1;
    const PolygonData* from = obj_polygon_data(polygon);
    if (!net || !out_id || !from || from->count <= 2 || !from->vertices || !polygon_is_convex(from) ||
        !std::isfinite(angle))
        return 0;
    // The face is appended first and completed in place. A failure further down removes it again,
    // so the net is changed entirely or not at all.
    NetNode* node = tree_append(net);
    if (!node)
        return 0;
    NetTree* tree = net->tree;
    const int32_t index = tree->count - 1;
    bool ok = outline_set(&node->outline, from->count, from->vertices);
    if (ok) {
        PolygonData& o = node->outline;
        o.convex = 1;
        // Vertices in the middle of a straight side go, which can lower the count; hence the test
        // for more than two corners afterwards.
        geo_polygon_drop_collinear(&o.count, o.vertices);
        double turn = 0.0;
        // Added outlines are made counterclockwise, so a parent's interior lies to the left of its
        // edges and the new face to the right. The sign of the fold angle depends on this.
        if (geo_polygon_orientation(o.count, o.vertices, &turn) == 1 && turn < 0.0)
            std::reverse(o.vertices, o.vertices + o.count);
        ok = o.count > 2;
    }
    int32_t parent = -1, b = 0;
    // The first face becomes the root and needs no neighbour; a later one must share an edge with
    // a face already there.
    if (ok && index > 0) {
        ok = find_shared_edge(tree, index, node->outline, &parent, &b);
        if (ok) {
            const PolygonData& q = tree->nodes[parent].outline;
            // The hinge is the parent's own edge, not the new face's, whose ends may be off by the
            // sharing tolerance. Its direction follows the parent's outline.
            node->hinge_start = q.vertices[b];
            node->hinge_end = q.vertices[(b + 1) % q.count];
            node->angle = angle;
        }
    }
    if (ok)
        node->id = want_id > 0 ? want_id : smallest_free_id(tree, index);
    // A wanted id that another face already has is refused, since look-ups by id need it to be
    // unique.
    if (ok && want_id > 0) {
        for (int32_t i = 0; i < index && ok; ++i)
            ok = tree->nodes[i].id != want_id;
    }
    // This is the last step that can fail, so tree_drop_last never removes a face that its parent
    // already lists.
    if (ok && parent >= 0)
        ok = child_append(&tree->nodes[parent], index);
    if (!ok) {
        tree_drop_last(tree);
        // When the first face was refused, the tree made for it goes too.
        if (tree->count == 0)
            net_clear(net);
        return 0;
    }
    node = &tree->nodes[index];
    node->parent = parent;
    node->source = polygon;
    // The parent is placed again on the same spot, which gives the new child its hinge in space.
    // The parent's other children keep their corners.
    if (parent >= 0)
        tree->nodes[parent].placed = 0;
    *out_id = node->id;
    return 1;
}

int obj_net_add_face(FigObject* net, FigObject* polygon, int32_t* out_id)
{
    if (out_id)
        *out_id = -1;
    NetData* d = obj_net_data(net);
    if (!d || !out_id || !obj_is_defined(net) || !obj_is_defined(polygon))
        return 0;
    // The wanted id 0 asks for the smallest free one.
    return net_add_face(d, polygon, NET_FIRST_FOLD, 0, out_id);
}

int obj_net_add_faces(FigObject* net, FigObject* const* polygons, int32_t count)
{
    NetData* d = obj_net_data(net);
    if (!d || !polygons || count < 1)
        return 0;
    bool* added = static_cast<bool*>(std::calloc(size_t(count), sizeof(bool)));
    if (!added)
        return 0;
    int32_t total = 0;
    // A polygon that touches no face yet may fit once another has joined, so the list is swept
    // until a sweep adds nothing. For a strip A, B, C given as A, C, B, the first sweep takes A
    // and B and the second takes C.
    for (bool again = true; again;) {
        again = false;
        for (int32_t i = 0; i < count; ++i) {
            int32_t id = -1;
            if (added[i] || !obj_net_add_face(net, polygons[i], &id) || id <= 0)
                continue;
            added[i] = true;
            again = true;
            ++total;
        }
    }
    std::free(added);
    // One joined face is enough for success; polygons that found no neighbour are passed over
    // without notice.
    return total > 0 ? 1 : 0;
}

int obj_net_face_count(FigObject* obj, int32_t* out)
{
    const NetTree* tree = out ? tree_of(obj_net_data(obj)) : nullptr;
    if (!tree)
        return acc_fail(out);
    *out = tree->count;
    return 1;
}

int obj_net_face_id_at(FigObject* obj, int32_t position, int32_t* out)
{
    const NetTree* tree = out ? tree_of(obj_net_data(obj)) : nullptr;
    // Positions count the faces in storage order from 0 and are unrelated to their ids.
    if (!tree || position < 0 || position >= tree->count)
        return acc_fail(out);
    *out = tree->nodes[position].id;
    return 1;
}

int obj_net_root_id(FigObject* obj, int32_t* out)
{
    const NetTree* tree = out ? tree_of(obj_net_data(obj)) : nullptr;
    const int32_t root = root_of(tree);
    if (root < 0)
        return acc_fail(out);
    *out = tree->nodes[root].id;
    return 1;
}

int obj_get_net_root_id(FigObject* obj, int32_t* out)
{
    return obj_net_root_id(obj, out);
}

FigObject* obj_net_face_source(FigObject* obj, int32_t id)
{
    NetData* d = obj_net_data(obj);
    const int32_t i = net_find_face(d, id);
    return i >= 0 ? d->tree->nodes[i].source : nullptr;
}

namespace {

// The face id with a hinge above it: its node; null for the root or an
// unknown id.
NetNode* hinged_face(FigObject* obj, int32_t id)
{
    NetData* d = obj_net_data(obj);
    const int32_t i = net_find_face(d, id);
    NetNode* node = i >= 0 ? &d->tree->nodes[i] : nullptr;
    // The pointer leads into the tree's array, so it holds until a face is added or the net is
    // cleared.
    return node && node->parent >= 0 ? node : nullptr;
}

void turn_hinge(NetTree* tree, NetNode* node, double angle)
{
    node->angle = angle;
    // The index comes from the pointer's distance to the array's start, so node must be an element
    // of this tree. The faces stay unplaced until place_all runs.
    unplace_subtree(tree, int32_t(node - tree->nodes));
}

}  // namespace

int net_get_fold_angle(FigObject* obj, int32_t id, double* out)
{
    const NetNode* node = out ? hinged_face(obj, id) : nullptr;
    if (!node)
        return acc_fail(out);
    *out = node->angle;
    return 1;
}

int net_set_fold_angle(FigObject* obj, int32_t id, double angle)
{
    NetNode* node = hinged_face(obj, id);
    if (!node || !std::isfinite(angle))
        return 0;
    // This changes the angle without placing the faces; obj_set_net_fold_angle also marks the net
    // as changed.
    turn_hinge(obj_net_data(obj)->tree, node, angle);
    return 1;
}

int obj_net_get_face(FigObject* obj, int32_t id, Vec3* out_normal, int32_t* out_count, Vec3** out_corners,
                     int32_t* out_convex)
{
    acc_fail(out_normal, out_count, out_corners, out_convex);
    NetData* d = obj_net_data(obj);
    const int32_t i = net_find_face(d, id);
    if (i < 0 || !out_normal || !out_count || !out_corners || !out_convex)
        return 0;
    const NetNode& node = d->tree->nodes[i];
    // Corners exist only after placing, so a face just added or turned gives nothing until the net
    // is computed.
    if (!node.placed || node.corner_count < 3)
        return 0;
    // The caller gets its own array and must free it; later folds do not alter it.
    Vec3* copy = static_cast<Vec3*>(mem_alloc_zeroed(sizeof(Vec3) * size_t(node.corner_count)));
    if (!copy)
        return 0;
    std::memcpy(copy, node.corners, sizeof(Vec3) * size_t(node.corner_count));
    *out_normal = node.normal;
    *out_count = node.corner_count;
    *out_corners = copy;
    *out_convex = node.outline.convex;
    return 1;
}

int net_get_hinge(FigObject* obj, int32_t id, Vec3* out_start, Vec3* out_end, Vec3* out_normal)
{
    acc_fail(out_start, out_end, out_normal);
    const NetNode* node = hinged_face(obj, id);
    if (!node || !node->placed || !out_start || !out_end || !out_normal)
        return 0;
    *out_start = node->space_start;
    *out_end = node->space_end;
    *out_normal = node->normal;
    return 1;
}

int net_translate(FigObject* obj, Vec2 vector)
{
    NetTree* tree = tree_of(obj_net_data(obj));
    if (!tree || tree->count == 0 || !std::isfinite(vector.x) || !std::isfinite(vector.y))
        return 0;
    for (int32_t i = 0; i < tree->count; ++i) {
        NetNode& node = tree->nodes[i];
        for (int32_t k = 0; k < node.outline.count; ++k) {
            node.outline.vertices[k].x += vector.x;
            node.outline.vertices[k].y += vector.y;
        }
        // The cached triangles still have the old coordinates.
        node.outline.tessellated = 0;
        // The hinges move with the outlines, since HingeMap measures vertices from the flat hinge
        // start. A shift of one without the other would tear the faces apart.
        node.hinge_start = Vec2{node.hinge_start.x + vector.x, node.hinge_start.y + vector.y};
        node.hinge_end = Vec2{node.hinge_end.x + vector.x, node.hinge_end.y + vector.y};
        node.placed = 0;
    }
    return 1;
}

int net_turn_face_to_point(FigObject* obj, int32_t id, const Vec3* point)
{
    NetNode* node = point ? hinged_face(obj, id) : nullptr;
    if (!node || !node->placed)
        return 0;
    const Vec3 S = node->space_start, E = node->space_end;
    // The normal of the plane through the hinge and the point, oriented so that it equals the
    // face's own normal when the point already lies on the face's side. A point on the hinge line
    // gives no plane and is refused just below.
    Vec3 k = geo3::cross(geo3::sub(S, E), geo3::sub(*point, E));
    Vec3 w = geo3::sub(*point, S);
    if (!geo3_normalize(&k) || !geo3_normalize(&w))
        return 0;
    double c = geo3::dot(node->normal, k);
    // Rounding can push the cosine of two unit vectors slightly past 1, where acos gives NaN. A
    // value of 1.000000005 is taken as 1; beyond 1.00000001 the turn is refused.
    if (std::fabs(c) > 1.0) {
        if (std::fabs(c) > 1.00000001)
            return 0;
        c = c > 0.0 ? 1.0 : -1.0;
    }
    double turn = std::acos(c);
    // acos gives the size of the turn alone. A point on the side the normal points to asks for a
    // larger fold angle, one on the other side for a smaller one.
    if (geo3::dot(node->normal, w) < 0.0)
        turn = -turn;
    turn_hinge(obj_net_data(obj)->tree, node, node->angle + turn);
    return 1;
}

// ---- Snapping --------------------------------------------------------------------------------

namespace {

// Works on a net with all its faces placed. The two orders are borrowed from net_snap, which fills
// and frees them.
struct Snapper {
    NetTree* tree;
    int32_t* pre;
    int32_t* post;

    // The nearest corner of another face within [0.001, 100]: its face and
    // corner; false when there is none.
    bool partner(int32_t s, int32_t j, int32_t* out_node, int32_t* out_corner) const
    {
        const Vec3& p = tree->nodes[s].corners[j];
        double best = 0.0;
        bool found = false;
        for (int32_t i = 0; i < tree->count; ++i) {
            const NetNode& other = tree->nodes[i];
            if (i == s || !other.placed)
                continue;
            for (int32_t k = 0; k < other.corner_count; ++k) {
                double dist = 0.0;
                geo3_distance(&p, &other.corners[k], &dist);
                // Strict comparison keeps the first of several equally near corners. Corners
                // already together are left out, so a finished joint is not worked on again.
                if (dist >= kSnapNear && dist <= kSnapFar && (!found || dist < best)) {
                    best = dist;
                    found = true;
                    *out_node = i;
                    *out_corner = k;
                }
            }
        }
        return found;
    }

    void mark_up(int32_t i, int32_t bit)
    {
        // Starts with the face itself and ends after the root, whose parent is -1.
        for (; i >= 0; i = tree->nodes[i].parent)
            tree->nodes[i].flags |= bit;
    }

    bool mark_down(int32_t start, int32_t bit)
    {
        WorkStack<int32_t> stack;
        if (!stack.push(start))
            return false;
        while (!stack.empty()) {
            NetNode& node = tree->nodes[stack.pop()];
            node.flags |= bit;
            for (int32_t c = 0; c < node.child_count; ++c)
                if (!stack.push(node.children[c]))
                    return false;
        }
        return true;
    }

    double gap(int32_t A, int32_t a, int32_t B, int32_t b) const
    {
        double dist = 0.0;
        geo3_distance(&tree->nodes[A].corners[a], &tree->nodes[B].corners[b], &dist);
        return dist;
    }

    // The turn about e's hinge that brings corner a of A over corner b of
    // B, when it is small enough to try: true with it.
    bool turn_for(const NetNode& e, const Vec3& l, const Vec3& u, double* out) const
    {
        const Vec3 S = e.space_start, E = e.space_end;
        Vec3 f{};
        double t = 0.0;
        // f is the foot of the moving corner l on the hinge line, the centre of the circle l
        // follows when the hinge turns.
        if (geo3_project_point_on_line(&l, &S, &E, &f, &t) != 1)
            return false;
        const Vec3 lf = geo3::sub(l, f);
        double r = 0.0;
        geo3_length(&lf, &r);
        Vec3 q = geo3::cross(geo3::sub(S, E), geo3::sub(l, E));
        if (r < kSnapMinRadius || !geo3_normalize(&q))
            return false;
        const Vec3 axis = geo3::sub(E, S);
        Vec3 u2{};
        // The target u is projected into the plane of that circle, since no turn of this hinge can
        // move l out of it.
        if (geo3_project_point_on_plane(&u, &f, &axis, &u2) != 1)
            return false;
        double off = 0.0, reach = 0.0;
        geo3_distance(&u, &u2, &off);
        geo3_distance(&f, &u2, &reach);
        // The target may miss the circle a little. With l at radius 2, a target at 2.2 from the
        // centre and 0.1 off the plane is tried; one at 2.5 is not.
        if (off > kSnapSlack || std::fabs(r - reach) > kSnapSlack)
            return false;
        Vec3 x = lf, y = geo3::sub(u2, f);
        if (!geo3_normalize(&x) || !geo3_normalize(&y))
            return false;
        const double c = geo3::dot(x, y);
        // Excludes turns above 15 degrees and, with c below 1, corners that already point the same
        // way. The negated form also refuses NaN.
        if (!(c >= kSnapMinCos && c < 1.0))
            return false;
        // The size comes from the angle and the sign from q, the face's normal in the sense of the
        // hinge: a target on the side q points to needs a positive turn.
        const double turn = std::acos(c);
        *out = geo3::dot(q, geo3::sub(u, l)) < 0.0 ? -turn : turn;
        return true;
    }

    // One try of bringing corner a of A onto corner b of B: -1 when the
    // net cannot be placed any more, else whether a hinge turned.
    int attempt(int32_t A, int32_t a, int32_t B, int32_t b)
    {
        // Bit 1 marks the faces above and below A, bit 2 those from B up to the root. A hinge
        // marked 1 alone can move A without carrying B along. With A and B both hanging from the
        // root, the root gets 3, A gets 1 and B gets 2, so A's hinge is tried.
        for (int32_t i = 0; i < tree->count; ++i)
            tree->nodes[i].flags = 0;
        mark_up(A, 1);
        if (!mark_down(A, 1))
            return -1;
        mark_up(B, 2);
        int changed = 0;
        for (int32_t k = 0; k < tree->count; ++k) {
            // The order runs from the leaves up, so hinges deeper in the tree are tried before
            // those that would move a larger part of the net.
            NetNode& e = tree->nodes[post[k]];
            if (e.flags != 1 || e.parent < 0)
                continue;
            const double before = gap(A, a, B, b);
            double turn = 0.0;
            if (!turn_for(e, tree->nodes[A].corners[a], tree->nodes[B].corners[b], &turn))
                continue;
            const double angle = e.angle;
            turn_hinge(tree, &e, angle + turn);
            // The corners must be worked out again before the gap can be measured.
            if (!place_all(tree))
                return -1;
            const double after = gap(A, a, B, b);
            // A turn is kept when it closes the gap to 0.25 or less and makes it smaller: from 0.3
            // to 0.05 it stays, from 0.3 to 0.28 it is taken back.
            if (after > kSnapCatch || !(after < before)) {
                // The saved angle is restored instead of subtracting the turn, so no rounding
                // error builds up.
                turn_hinge(tree, &tree->nodes[post[k]], angle);
                if (!place_all(tree))
                    return -1;
            } else {
                changed = 1;
            }
        }
        return changed;
    }

    // One pass: -1 on failure, else whether anything changed.
    int pass()
    {
        int changed = 0;
        for (int32_t k = 0; k < tree->count; ++k) {
            const int32_t s = pre[k];
            for (int32_t j = 0; j < tree->nodes[s].corner_count; ++j) {
                int32_t other = -1, corner = -1;
                if (!tree->nodes[s].placed || !partner(s, j, &other, &corner))
                    continue;
                // Both sides are tried in turn: first hinges on this face's side move toward the
                // partner, then hinges on the partner's side close what is left.
                const int first = attempt(s, j, other, corner);
                const int second = first < 0 ? -1 : attempt(other, corner, s, j);
                if (second < 0)
                    return -1;
                changed |= first | second;
            }
        }
        return changed;
    }
};

}  // namespace

int net_snap(FigObject* obj)
{
    NetTree* tree = tree_of(obj_net_data(obj));
    // The net must be defined, because the snapper starts from the corners of placed faces.
    if (!tree || tree->count == 0 || !obj_is_defined(obj))
        return 0;
    // One block holds both orders, pre in the first half and post in the second, so a single free
    // releases them.
    int32_t* orders = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * 2 * size_t(tree->count)));
    Snapper snap{tree, orders, orders ? orders + tree->count : nullptr};
    bool ok = orders && pre_order(tree, snap.pre);
    if (ok) {
        // Reversed, parents before children becomes children before parents.
        for (int32_t i = 0; i < tree->count; ++i)
            snap.post[i] = snap.pre[tree->count - 1 - i];
        for (int k = 0; k < kSnapPasses && ok; ++k) {
            // A net in which nothing could be snapped still counts as success; only a failed
            // placement or lack of memory gives 0.
            const int changed = snap.pass();
            ok = changed >= 0;
            if (changed <= 0)
                break;
        }
    }
    std::free(orders);
    return ok ? 1 : 0;
}

int obj_net_leaf_value(FigObject* obj, int32_t* out)
{
    const NetTree* tree = out ? tree_of(obj_net_data(obj)) : nullptr;
    int32_t i = root_of(tree);
    if (i < 0)
        return acc_fail(out);
    // Follows the first child down from the root: root 1 with children 2 and 3, where 2 has child
    // 4, gives 4. The step limit ends the walk even if the links formed a cycle.
    for (int32_t steps = 0; tree->nodes[i].child_count > 0 && steps < tree->count; ++steps)
        i = tree->nodes[i].children[0];
    *out = tree->nodes[i].id;
    return 1;
}

// ---- Measures and picks ------------------------------------------------------------------------

int obj_net_area(FigObject* obj, double* out)
{
    const NetTree* tree = out && acc_current(obj) ? tree_of(obj_net_data(obj)) : nullptr;
    if (!tree)
        return acc_fail(out);
    double sum = 0.0;
    for (int32_t i = 0; i < tree->count; ++i) {
        double area = 0.0;
        // Measured on the flat outlines, since folding does not change an area. A clockwise
        // outline has a negative signed area, hence the absolute value.
        const PolygonData& o = tree->nodes[i].outline;
        geo_polygon_signed_area(o.count, &area, o.vertices);
        sum += std::fabs(area);
    }
    *out = sum;
    return 1;
}

int obj_pick_net(FigObject* obj, const Vec3* a, const Vec3* b, double* out_t, Vec3* out_point, HitPart* hit)
{
    acc_fail(out_t, out_point, hit);
    const NetTree* tree = tree_of(obj_net_data(obj));
    if (!tree || !a || !b || !out_t || !out_point || !hit)
        return 0;
    int32_t best = -1;
    // The nearest crossing so far is kept in the outputs themselves. At equal distance the face
    // found first stays, which is the one added later because the loop runs backwards.
    for (int32_t i = tree->count - 1; i >= 0; --i) {
        const NetNode& node = tree->nodes[i];
        double t = 0.0;
        Vec3 p{};
        if (!node.placed || node.corner_count <= 2 ||
            geo3_intersect_line_polygon(a, b, node.corner_count, node.corners, &node.normal, node.outline.convex, &t,
                                        &p, nullptr) != 1 ||
            t < 0.0 || t > 1.0 || (best >= 0 && !(t < *out_t)))
            continue;
        best = i;
        *out_t = t;
        *out_point = p;
    }
    if (best < 0 || tree->nodes[best].id <= 0)
        return acc_fail(out_t, out_point, hit);
    *hit = HitPart{NET_HIT_FACE, tree->nodes[best].id, 0};
    return 1;
}

// ---- The kernel's entries ------------------------------------------------------------------------

namespace {

int changed_if(FigObject* net, int done)
{
    // A refused operation does not mark the net, so nothing that depends on it is recomputed for
    // no reason.
    if (done)
        obj_mark_changed(net);
    return done ? 1 : 0;
}

}  // namespace

int obj_translate_net(Vec2 vector, FigObject* net)
{
    return changed_if(net, net_translate(net, vector));
}

int obj_turn_net_face(FigObject* net, int32_t id, const Vec3* point)
{
    // The net must be defined, as the turn is measured from the hinge and normal of the last
    // placement.
    return changed_if(net, obj_net_data(net) && obj_is_defined(net) && net_turn_face_to_point(net, id, point));
}

int obj_snap_net(FigObject* net)
{
    return changed_if(net, net_snap(net));
}

int obj_locate_net(FigObject* net, Vec2 at)
{
    obj_recompute(net);
    const NetTree* tree = tree_of(obj_net_data(net));
    if (!tree || tree->count == 0 || tree->nodes[0].outline.count == 0)
        return 0;
    // The first vertex of the first face is the net's reference point. If it is at (2,3), locating
    // the net at (10,5) moves everything by (8,2).
    const Vec2 first = tree->nodes[0].outline.vertices[0];
    return obj_translate_net(Vec2{at.x - first.x, at.y - first.y}, net);
}

int obj_set_net_fold_angle(double angle, FigObject* net, int32_t id)
{
    return changed_if(net, net_set_fold_angle(net, id, angle));
}

int obj_get_net_fold_angle(FigObject* net, double* out, int32_t id)
{
    return net_get_fold_angle(net, id, out);
}

int obj_net_attach_face(int32_t* out_id, FigObject* polygon, FigObject* net)
{
    return changed_if(net, obj_net_add_face(net, polygon, out_id));
}

int obj_net_attach_faces(FigObject* net, int32_t count, FigObject* const* polygons)
{
    return changed_if(net, obj_net_add_faces(net, polygons, count));
}

int obj_get_net_hinge(Vec3* out_start, Vec3* out_end, Vec3* out_normal, FigObject* net, int32_t id)
{
    // After a change a face may still carry an old placement, so an undefined net is refused
    // before the hinge is read.
    if (!obj_net_data(net) || !obj_is_defined(net))
        return acc_fail(out_start, out_end, out_normal);
    return net_get_hinge(net, id, out_start, out_end, out_normal);
}

// ---- Family operations -----------------------------------------------------------------------

namespace {

int net_compute(FigObject* obj)
{
    NetData* d = obj_net_data(obj);
    // Only unplaced faces are worked out, so computing an unchanged net again is cheap.
    return d && place_all(d->tree) ? 1 : 0;
}

// The flat outline of the first placed face that meets the rectangle.
int net_emit(FigObject* obj, const WorldRect* rect, ObjGeometry* geom)
{
    const NetTree* tree = tree_of(obj_net_data(obj));
    SegmentList pieces{};
    // The loop ends with the first face that yields pieces, so later faces are not clipped.
    for (int32_t i = 0; tree && i < tree->count && pieces.count == 0; ++i)
        if (tree->nodes[i].placed)
            geo_polygon_clip_to_rect(rect, &tree->nodes[i].outline, &pieces);
    return obj_geometry_take_pieces(geom, &pieces);
}

int net_pick_solid(FigObject* obj, const Vec3* point, const Vec3* direction, HitPart* hit, double* distance,
                   Vec3* out_point)
{
    // The ray is picked as the segment from the point to the point plus the direction, so a face
    // beyond that end is missed and the distance is a fraction of the direction: with (0,0,-10), a
    // face 3 units below gives 0.3.
    const Vec3 end = geo3::add(*point, *direction);
    return obj_pick_net(obj, point, &end, distance, out_point, hit);
}

int net_parents_valid(FigObject* const*, int32_t count, int32_t kind, int32_t)
{
    return kind == KIND_NET && count == 0 ? 1 : 0;
}

int net_copy_data(FigObject* dst, const FigObject* src)
{
    // net_copy takes the source first, the reverse of this entry's order.
    return net_copy(obj_net_data(const_cast<FigObject*>(src)), obj_net_data(dst));
}

int net_free_data(FigObject* obj)
{
    net_clear(obj_net_data(obj));
    return 1;
}

}  // namespace

extern const FamilyOps net_family_ops;
constexpr FamilyOps net_family_ops = [] {
    // Operations not assigned below stay null in the table.
    FamilyOps ops = {};
    ops.compute = net_compute;
    ops.emit = net_emit;
    ops.pick_solid = net_pick_solid;
    ops.parents_valid = net_parents_valid;
    ops.copy_data = net_copy_data;
    ops.free_data = net_free_data;
    return ops;
}();
