/*
 * Sorts translucent triangles from back to front with a binary space partition tree and draws them
 * blended. gl_queue_triangle projects triangles into a fixed queue; bsp_flush builds the tree from
 * it, cutting triangles that cross a node's plane, and draws by walking it far side first. Queue,
 * nodes, pending pieces and counters are static arrays and values shared by every function, so
 * there is one tree at a time and calls must not overlap. Flushing leaves the queue filled;
 * bsp_queue_clear has to run before a new set is collected.
 */
#include "render/gl_translucent.h"

#include <GL/gl.h>

#include <cmath>

#include "render/gl_camera.h"
#include "render/gl_pass.h"

namespace {

TranslucentTriangle queue[BSP_MAX_QUEUED];
int32_t queue_count = 0;

// Nodes refer to each other by index, with -1 for no link, and the root is node 0. Only the first
// stats.nodes entries are valid.
BspNode nodes[BSP_MAX_NODES];
BspStats stats = {0, 0, 0};

// Pieces waiting for insertion after a cut. A cut pushes at most three and
// the walk takes the last first, so the stack grows by two per cut along
// one path; pieces beyond it are dropped like pieces beyond the node
// capacity.
struct PendingPiece {
    // Holds the parent index and the side in one number: twice the index, plus 1 for the far side.
    // Far of node 5 is 11, which drain_pending splits back into 11 / 2 = 5 and an odd remainder.
    int32_t node;
    TranslucentTriangle piece;
};
enum { PENDING_CAPACITY = 4096 };
PendingPiece pending[PENDING_CAPACITY];
int32_t pending_count = 0;

// The walk's own stack: a chain of far children may be as deep as the tree.
int32_t walk_stack[BSP_MAX_NODES];

// Compared with the squared length of a cross product, that is, with the square of twice the
// triangle's area.
const double kDegenerate = 1e-13;
// A true distance, because node planes have unit length. Vertices this close count as lying on the
// plane, which avoids cutting off slivers caused by rounding.
const double kOnPlane = 1e-8;

Vec3 sub(const Vec3& a, const Vec3& b)
{
    return Vec3{a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 cross(const Vec3& a, const Vec3& b)
{
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 face_normal(const TranslucentTriangle& t)
{
    return cross(sub(t.vertices[1], t.vertices[0]), sub(t.vertices[2], t.vertices[0]));
}

void push_piece(int32_t node, const TranslucentTriangle& piece)
{
    if (pending_count >= PENDING_CAPACITY) {
        ++stats.dropped;
        return;
    }
    pending[pending_count].node = node;
    pending[pending_count].piece = piece;
    ++pending_count;
}

TranslucentTriangle piece_of(const TranslucentTriangle& parent, const Vec3* p, const Vec3* n)
{
    // Starting from a copy carries over the colour, class and, above all, the parent's plane; a
    // thin piece could not yield a reliable plane of its own.
    TranslucentTriangle piece = parent;
    for (int k = 0; k < 3; ++k) {
        piece.vertices[k] = p[k];
        piece.normals[k] = n[k];
    }
    return piece;
}

// Cuts the triangle by the node's plane and queues its pieces on their
// sides.
void split(int32_t node, const TranslucentTriangle& t, const double* d, const int32_t* side, int32_t near_count,
           int32_t far_count)
{
    const Vec3& n = nodes[node].triangle.plane;
    const Vec3* p = t.vertices;
    const Vec3* nv = t.normals;
    ++stats.splits;
    int32_t on = -1;
    for (int k = 0; k < 3; ++k)
        if (side[k] == 0)
            on = k;
    // A cut needs a vertex on each side, so at most one can lie on the plane. Then only the
    // opposite edge is cut, giving two triangles that share the new point x.
    if (on >= 0) {
        const int i = on, j = (on + 1) % 3, k = (on + 2) % 3;
        Vec3 x, nx;
        bsp_split_edge(&p[j], &nv[j], &p[k], &nv[k], d[k], &n, &x, &nx);
        const Vec3 pa[3] = {p[i], p[j], x}, na[3] = {nv[i], nv[j], nx};
        const Vec3 pb[3] = {p[k], p[i], x}, nb[3] = {nv[k], nv[i], nx};
        // Pushed first, so inserted last. The vertex orders (k, i, x) and (i, j, x) both keep the
        // parent's winding.
        push_piece(node * 2 + (side[k] > 0 ? 1 : 0), piece_of(t, pb, nb));
        push_piece(node * 2 + (side[j] > 0 ? 1 : 0), piece_of(t, pa, na));
        return;
    }
    // With no vertex on the plane, the sides split one against two. The lone vertex i keeps the
    // triangle (i, x, y), and the remaining four-sided part is divided along the line from k to x.
    const int32_t lone_side = near_count < far_count ? -1 : 1;
    int i = 0;
    while (side[i] != lone_side)
        ++i;
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    Vec3 x, nx, y, ny;
    // The distance passed must belong to the second end point of the edge, here j, because
    // bsp_split_edge measures back from that end.
    bsp_split_edge(&p[i], &nv[i], &p[j], &nv[j], d[j], &n, &x, &nx);
    bsp_split_edge(&p[i], &nv[i], &p[k], &nv[k], d[k], &n, &y, &ny);
    const int lone = lone_side > 0 ? 1 : 0, other = 1 - lone;
    const Vec3 pa[3] = {p[i], x, y}, na[3] = {nv[i], nx, ny};
    const Vec3 pb[3] = {p[j], p[k], x}, nb[3] = {nv[j], nv[k], nx};
    const Vec3 pc[3] = {p[k], y, x}, nc[3] = {nv[k], ny, nx};
    // Pushed in reverse so that they are inserted in the order listed.
    push_piece(node * 2 + other, piece_of(t, pc, nc));
    push_piece(node * 2 + other, piece_of(t, pb, nb));
    push_piece(node * 2 + lone, piece_of(t, pa, na));
}

// Makes the triangle a new node at the link; counted as dropped when the
// tree is full.
void attach(int32_t& link, const TranslucentTriangle& t)
{
    // The link refers to a field inside the node array. That stays valid across the add only
    // because the array is fixed and does not move; a growing container would break this.
    const int32_t added = bsp_add_node(&t);
    if (added < 0)
        ++stats.dropped;
    else
        link = added;
}

// One triangle down from the node until it comes to rest or is cut.
void descend(int32_t node, TranslucentTriangle t, int first)
{
    if (first) {
        // Only a triangle of its own needs a plane; a piece, however thin,
        // keeps its parent's, so that the pieces cover the parent whole.
        const Vec3 n = face_normal(t);
        const double length2 = dot(n, n);
        if (length2 < kDegenerate) {
            ++stats.dropped;
            return;
        }
        // Dividing by a negative length turns the plane so that its z is not negative: a normal
        // (0, 0, -4) becomes (0, 0, 1). The positive side is then the one of growing z, which the
        // walk treats as far. Vertices and shading normals are not turned.
        const double l = std::sqrt(length2) * (n.z < 0 ? -1.0 : 1.0);
        t.plane = Vec3{n.x / l, n.y / l, n.z / l};
        // In an empty tree the triangle becomes the root, whatever node was asked for.
        if (stats.nodes == 0) {
            if (bsp_add_node(&t) < 0)
                ++stats.dropped;
            return;
        }
    }
    for (;;) {
        double d[3];
        int32_t side[3], near_count = 0, far_count = 0;
        bsp_classify(&nodes[node], &t, d, side, &near_count, &far_count);
        // The pieces are only queued, not inserted by recursion, so the call depth stays constant
        // however often a triangle is cut.
        if (near_count > 0 && far_count > 0) {
            split(node, t, d, side, near_count, far_count);
            return;
        }
        // Triangles in one plane need no order by depth. Adding at the end of the chain keeps
        // insertion order, so later ones are drawn over earlier ones.
        if (near_count == 0 && far_count == 0) {
            int32_t last = node;
            while (nodes[last].coplanar >= 0)
                last = nodes[last].coplanar;
            attach(nodes[last].coplanar, t);
            return;
        }
        // Vertices on the plane do not matter here: a triangle that merely touches the plane goes
        // whole to the side of its other vertices.
        int32_t& child = far_count == 0 ? nodes[node].near_child : nodes[node].far_child;
        if (child < 0) {
            attach(child, t);
            return;
        }
        node = child;
    }
}

void drain_pending(void)
{
    while (pending_count > 0) {
        --pending_count;
        const int32_t target = pending[pending_count].node;
        // The copy is needed because inserting this piece may cut it again and push new pieces
        // into the slot just freed.
        const TranslucentTriangle piece = pending[pending_count].piece;
        bsp_insert_piece(target / 2, target % 2 ? 1 : -1, &piece);
    }
}

void draw_visit(const BspNode* node, int32_t, void*)
{
    bsp_draw_node(node);
}

}  // namespace

void bsp_queue_clear(void)
{
    // The tree is left alone; it holds copies of the triangles, not references to the queue.
    queue_count = 0;
}

int32_t bsp_queue_count(void)
{
    return queue_count;
}

const TranslucentTriangle* bsp_queued(int32_t index)
{
    // The address points into the queue itself, so its contents change once the queue is cleared
    // and refilled.
    return index >= 0 && index < queue_count ? &queue[index] : nullptr;
}

int bsp_queue_append(const TranslucentTriangle* triangle)
{
    if (!triangle || queue_count >= BSP_MAX_QUEUED)
        return 0;
    queue[queue_count++] = *triangle;
    return 1;
}

int bsp_stage_triangle(const Vec3* n1, const Vec3* p0, const Vec3* p1, const Vec3* p2, const Vec3* n0,
                       const Vec3* n2, const double* colour, int32_t cls)
{
    // Writing the alpha test as a negated comparison also turns away NaN. Fully transparent
    // triangles would only cost nodes and cuts.
    if (!p0 || !p1 || !p2 || !colour || !(colour[3] > 0) || queue_count >= BSP_MAX_QUEUED)
        return 0;
    TranslucentTriangle t{};
    const Vec3 face = cross(sub(*p1, *p0), sub(*p2, *p0));
    // A missing first normal becomes the face normal, taken from the points before projection, and
    // the other two fall back to the first. Their length does not matter, as bsp_flush turns on
    // GL_NORMALIZE.
    const Vec3* first = n0 ? n0 : &face;
    t.normals[0] = *first;
    t.normals[1] = n1 ? *n1 : *first;
    t.normals[2] = n2 ? *n2 : *first;
    const double* normal_matrix = gl_view()->normal;
    for (Vec3& n : t.normals) {
        double v[3] = {n.x, n.y, n.z};
        mat3_apply_transposed(normal_matrix, v);
        n = Vec3{v[0], v[1], v[2]};
    }
    // One point that cannot be projected rejects the whole triangle. The tree works on projected
    // vertices, so its depth order is the one seen on screen.
    if (!gl_project_point(p0, &t.vertices[0]) || !gl_project_point(p1, &t.vertices[1]) ||
        !gl_project_point(p2, &t.vertices[2]))
        return 0;
    for (int k = 0; k < 4; ++k)
        t.colour[k] = colour[k];
    t.cls = cls;
    return bsp_queue_append(&t);
}

void gl_queue_triangle(const Vec3* n1, const Vec3* p0, const Vec3* p1, const Vec3* p2, const Vec3* n0,
                       const Vec3* n2, const double* colour, int32_t cls)
{
    if (!p0 || !p1 || !p2)
        return;
    const int32_t pass = gl_get_render_pass();
    // With colour and depth writes off, this drawing can only affect the stencil, by whatever
    // stencil state the caller has set. Pass 2 ends there, pass 3 also queues, and other passes
    // only queue.
    if (pass == 2 || pass == 3) {
        glDisable(GL_CULL_FACE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_FALSE);
        glBegin(GL_TRIANGLES);
        glVertex3d(p0->x, p0->y, p0->z);
        glVertex3d(p1->x, p1->y, p1->z);
        glVertex3d(p2->x, p2->y, p2->z);
        glEnd();
        // The earlier state is not saved: both writes and culling are on afterwards, even if the
        // caller had them off.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        if (pass == 2)
            return;
    }
    bsp_stage_triangle(n1, p0, p1, p2, n0, n2, colour, cls);
}

void bsp_clear(void)
{
    // Resetting the count is enough to empty the tree, because bsp_add_node overwrites the
    // triangle and all three links of a slot before it is used.
    stats = BspStats{0, 0, 0};
    pending_count = 0;
}

int32_t bsp_node_count(void)
{
    return stats.nodes;
}

const BspNode* bsp_node(int32_t index)
{
    return index >= 0 && index < stats.nodes ? &nodes[index] : nullptr;
}

BspStats bsp_stats(void)
{
    return stats;
}

int32_t bsp_add_node(const TranslucentTriangle* triangle)
{
    if (!triangle || stats.nodes >= BSP_MAX_NODES)
        return -1;
    BspNode& node = nodes[stats.nodes];
    node.triangle = *triangle;
    node.near_child = node.far_child = node.coplanar = -1;
    // Nothing points to the new node yet; the caller must store the returned index in a link,
    // otherwise the walk cannot reach it.
    return stats.nodes++;
}

void bsp_classify(const BspNode* node, const TranslucentTriangle* triangle, double* distances, int32_t* sides,
                  int32_t* near_count, int32_t* far_count)
{
    if (!node || !triangle || !near_count || !far_count)
        return;
    *near_count = *far_count = 0;
    const Vec3& q0 = node->triangle.vertices[0];
    for (int k = 0; k < 3; ++k) {
        // Signed distance from the plane through the node's first vertex. With plane (0, 0, 1)
        // through z = 0.5, a vertex at z = 0.2 gives -0.3 and counts as near; one on the plane
        // counts for neither side.
        const double d = dot(sub(triangle->vertices[k], q0), node->triangle.plane);
        int32_t side = 0;
        if (d < -kOnPlane) {
            side = -1;
            ++*near_count;
        } else if (d > kOnPlane) {
            side = 1;
            ++*far_count;
        }
        if (distances)
            distances[k] = d;
        if (sides)
            sides[k] = side;
    }
}

void bsp_split_edge(const Vec3* a, const Vec3* na, const Vec3* b, const Vec3* nb, double s, const Vec3* n,
                    Vec3* x, Vec3* nx)
{
    if (!a || !na || !b || !nb || !n || !x || !nx)
        return;
    const Vec3 ab = sub(*b, *a);
    const double along = dot(ab, *n);
    // An edge parallel to the plane has no single crossing point and would divide by zero, so the
    // end b is used.
    if (along == 0) {
        *x = *b;
        *nx = *na;
        return;
    }
    // The fraction to go back from b towards a. With a at distance -1 and b at 3, along is 4 and t
    // is 0.75, so x lies a quarter of the way from a, and its normal is 0.75 of a's and 0.25 of
    // b's.
    const double t = s / along;
    *x = Vec3{b->x - t * ab.x, b->y - t * ab.y, b->z - t * ab.z};
    *nx = Vec3{(1 - t) * nb->x + t * na->x, (1 - t) * nb->y + t * na->y, (1 - t) * nb->z + t * na->z};
}

void bsp_insert_piece(int32_t node, int32_t side, const TranslucentTriangle* piece)
{
    if (!piece || node < 0 || node >= stats.nodes)
        return;
    // Steps straight to the child, since the side is already known from the cut. Testing against
    // the cutting plane again could, by rounding, split the piece once more. Further cuts below
    // only add to the pending stack.
    int32_t& child = side < 0 ? nodes[node].near_child : nodes[node].far_child;
    if (child >= 0)
        descend(child, *piece, 0);
    else
        attach(child, *piece);
}

void bsp_insert(int32_t node, const TranslucentTriangle* triangle, int first)
{
    if (!triangle)
        return;
    if (stats.nodes > 0 && (node < 0 || node >= stats.nodes))
        return;
    // A piece brings no plane computed for itself in this call, so it may not become the root.
    if (stats.nodes == 0 && !first)
        return;
    descend(node, *triangle, first);
    // Emptying the stack before returning means that the next triangle meets a tree already
    // holding all pieces of this one that found room.
    drain_pending();
}

int32_t bsp_build(void)
{
    bsp_clear();
    // Classes placed early sit closer to the root, are cut by fewer planes and come first among
    // coplanar triangles. A class missing from this list would be queued but not drawn.
    static const int32_t order[5] = {TRANSLUCENT_TANGRAM_TOP, TRANSLUCENT_BLOCK_TOP, TRANSLUCENT_FLAT,
                                     TRANSLUCENT_BEVEL, TRANSLUCENT_CURVED};
    for (int32_t cls : order)
        for (int32_t i = 0; i < queue_count; ++i)
            if (queue[i].cls == cls)
                bsp_insert(0, &queue[i], 1);
    return stats.nodes;
}

void bsp_walk(int32_t node, void (*visit)(const BspNode* node, int32_t index, void* user), void* user)
{
    if (!visit || node < 0 || node >= stats.nodes)
        return;
    int32_t depth = 0;
    int32_t current = node;
    // Far child, node with its coplanar chain, then near child. A root 0 with far 1, near 2 and
    // coplanar 3 is visited as 1, 0, 3, 2. The stack is shared, so the visitor must not start
    // another walk.
    while (current >= 0 || depth > 0) {
        while (current >= 0) {
            walk_stack[depth++] = current;
            current = nodes[current].far_child;
        }
        current = walk_stack[--depth];
        for (int32_t c = current; c >= 0; c = nodes[c].coplanar)
            visit(&nodes[c], c, user);
        current = nodes[current].near_child;
    }
}

void bsp_draw_node(const BspNode* node)
{
    if (!node)
        return;
    const TranslucentTriangle& t = node->triangle;
    // Emits vertices only, so it needs an open GL_TRIANGLES pair; bsp_flush provides it around the
    // whole walk.
    glColor4dv(t.colour);
    for (int k = 0; k < 3; ++k) {
        glNormal3d(t.normals[k].x, t.normals[k].y, t.normals[k].z);
        glVertex3d(t.vertices[k].x, t.vertices[k].y, t.vertices[k].z);
    }
}

void bsp_draw(int32_t node)
{
    bsp_walk(node, draw_visit, nullptr);
}

void bsp_flush(int shiny)
{
    if (queue_count == 0)
        return;
    // Saves the attribute state so that the settings below end with this call. No matrix is set,
    // so those in force must suit vertices that are already projected.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    bsp_build();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Depth is tested but not written: opaque geometry in front still hides the triangles, while
    // they do not hide each other.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_NORMALIZE);
    glDisable(GL_TEXTURE_2D);
    const GLfloat white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};
    if (shiny) {
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, white);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
        glLightfv(GL_LIGHT0, GL_SPECULAR, white);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 3.5f);
    } else {
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 1.0f);
    }
    // Culling is off and back faces are visible, so both sides have to be lit.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    // Chosen before colour tracking is enabled, because from that moment the current colour
    // overwrites the selected material values. This is how each triangle's glColor reaches the
    // lighting.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glBegin(GL_TRIANGLES);
    bsp_draw(0);
    glEnd();
    glLightfv(GL_LIGHT0, GL_SPECULAR, black);
    glPopAttrib();
}
