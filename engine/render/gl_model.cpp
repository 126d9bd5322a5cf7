/*
 * Places triangle meshes in page space, either drawn at once through OpenGL or queued as
 * translucent triangles, and works out how a two-legged compass stands on two page points.
 * gl_draw_model3d turns the pass and preset into a shadow and a gl_draw_model call. A compass hint
 * runs from its tag to gl_pose_compass, which solves the pose, splits it into rigid parts and
 * draws each under its own modelview. Both routes test whether their transform mirrors the mesh.
 * The queued route reads the stored camera and the direct one OpenGL's current matrices, so the
 * camera must be stored and loaded beforehand.
 */
#include "render/gl_model.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "kernel/geometry/geo_space.h"
#include "kernel/style.h"
#include "render/gl_camera.h"
#include "render/gl_pass.h"
#include "render/gl_style.h"
#include "render/gl_translucent.h"
#include "render/instrument_keys.h"
#include "render/instrument_models.h"
#include "render/model_scene.h"

using geo3::add;
using geo3::cross;
using geo3::scale;
using geo3::sub;

const double GL_SHADOW_COLOUR[4] = {0.5, 0.5, 1.0, 0.25};

// The lengths depend on each other: upper leg plus foot, 78.05 + 105.581, equals the needle leg's
// 183.631, which makes the symmetric pose in pose_legs possible. The largest spread is all four
// laid end to end, 183.631 + 12.6 + 78.05 + 105.581 = 379.862. Changing one length means
// recomputing the others and the literal constants in pose_knee.
const double GL_COMPASS_NEEDLE_LEG = 183.631;
const double GL_COMPASS_HEAD = 12.6;
const double GL_COMPASS_UPPER_LEG = 78.05;
const double GL_COMPASS_FOOT = 105.581;
const double GL_COMPASS_MAX_SPREAD = 379.862;
const double GL_COMPASS_PART_SCALE = 0.7;

namespace {

// The foot leans at most this far across; above the knee the leg then
// stands this high.
const double kFootLean = 73.9067;
// The radicand is the foot length squared less the lean squared, 105.581² − 73.9067², so a foot at
// full lean keeps its length.
const double kKneeHeight = std::sqrt(5685.147256109999);
// Needle leg, head and upper leg in a straight line; needle leg and head.
const double kStretchedChain = 274.281;
const double kStretchedHead = 196.231;
// Length of the extension's stem outside the upper leg and the head.
const double kExtensionStem = 78.05 + 36.4;

Vec3 unit(Vec3 v)
{
    geo3_normalize(&v);
    return v;
}

// Leg points are pairs in the vertical plane of the spread: the distance from the needle towards
// the pencil, then the height above the page.
void set_point(double* out, double a, double h)
{
    out[0] = a;
    out[1] = h;
}

// The knee pose: the foot leans its most and the legs meet the head. Its
// constants come from the compass's dimensions (ℓ₁, ℓ₂, δ and κ). 0 when
// the legs cannot reach, so that the stretched pose applies.
int pose_knee(double v, GlCompassPose* pose)
{
    // The knee is fixed at (k, kKneeHeight), one full foot length from the pencil. What remains is
    // a chain of needle leg, head and upper leg from the origin to that knee, with both legs
    // making the same angle with the head's line; g2 is the squared distance the chain has to
    // span.
    const double l1 = GL_COMPASS_NEEDLE_LEG, l2 = GL_COMPASS_UPPER_LEG, d = GL_COMPASS_HEAD;
    const double k = v - kFootLean;
    const double g2 = kKneeHeight * kKneeHeight + k * k;
    const double root = (g2 - 11147.347560999991) * 57329.598199999986 + 1769752.8987843585;
    if (!(root >= 0))
        return 0;
    // c is the cosine of that shared angle, the larger root of 4·l1·l2·c² + 2·d·(l1 + l2)·c + d² +
    // (l1 − l2)² = g2; 57329.598 is 4·l1·l2 and 114659.196 twice that.
    const double u = std::sqrt(root);
    const double c = (2 * u - 6594.361199999999) / 114659.19639999997;
    const double x =
        ((c * 3297.1805999999997 + 14332.399549999996) * 2 + 158.76 + 39812.146660999984 - g2) * 14332.399549999996;
    // x is (2·l1·l2)² times 1 − c², so it reaches 0 when the chain is straight. That happens at a
    // spread of about 337.6; beyond it the caller falls back to the stretched pose.
    if (!(x > 0))
        return 0;
    const double e = std::sqrt(x) / 14332.399549999996 * 0.5;
    // e is the sine to go with c. In a frame along the head, the hinge lies q along and f to one
    // side, and the knee r along and ee across. i and j are the sine and cosine of the turn that
    // brings this knee onto (k, kKneeHeight), and the same turn is then applied to the hinge and
    // the top.
    const double f = e * l1, q = c * l1, r = q + c * l2 + d, ee = e * l2 - f;
    const double i = (r * kKneeHeight + ee * k) / g2, j = (r * k - ee * kKneeHeight) / g2;
    set_point(pose->knee, k, kKneeHeight);
    set_point(pose->hinge, -f * i + q * j, f * j + q * i);
    set_point(pose->top, -f * i + (q + d) * j, f * j + (q + d) * i);
    pose->step = 3;
    return 1;
}

// The legs in a straight chain from the needle, the foot reaching the
// pencil.
void pose_stretched(double v, GlCompassPose* pose)
{
    // The triangle of needle, knee and pencil has the known sides chain, foot and v; along is the
    // knee's foot point by the law of cosines. For v = 350 the knee stands at about (266.5, 64.7).
    // At the largest spread along equals the chain and the height is 0, where rounding could push
    // the radicand below zero, hence the fmax.
    const double l3 = GL_COMPASS_FOOT, chain = kStretchedChain;
    const double along = (v * v + chain * chain - l3 * l3) / (2 * v);
    const double height = std::sqrt(std::fmax(0.0, chain * chain - along * along));
    const double length = std::hypot(along, height);
    set_point(pose->knee, along, height);
    set_point(pose->hinge, along * GL_COMPASS_NEEDLE_LEG / length, height * GL_COMPASS_NEEDLE_LEG / length);
    set_point(pose->top, along * kStretchedHead / length, height * kStretchedHead / length);
    pose->step = 4;
}

// Tries the poses in order of growing spread and records the one used in step, 1 to 4. Needs 0 ≤ v
// ≤ GL_COMPASS_MAX_SPREAD, which gl_compass_pose ensures by clamping.
void pose_legs(double v, GlCompassPose* pose)
{
    const double l1 = GL_COMPASS_NEEDLE_LEG, l3 = GL_COMPASS_FOOT, d = GL_COMPASS_HEAD;
    // Closer than the head is wide, the legs cannot stand symmetrically, so the needle leg stays
    // upright and the head level at full height.
    if (v < d) {
        set_point(pose->hinge, 0, l1);
        set_point(pose->top, d, l1);
        set_point(pose->knee, d, l3);
        pose->step = 1;
        return;
    }
    // Symmetric pose: two equal legs lean by m on either side of a level head. For v = 112.6, m is
    // 50, the head is about 176.7 high and the knee lies on the pencil leg at about (83.9, 101.6).
    const double m = (v - d) / 2;
    if (l1 * l1 - m * m > 0) {
        const double h = std::sqrt(l1 * l1 - m * m);
        set_point(pose->hinge, m, h);
        set_point(pose->top, m + d, h);
        set_point(pose->knee, v - m * l3 / l1, h * l3 / l1);
        pose->step = 2;
        // The foot's lean reaches its limit at a spread of about 269.7. Past that, pose_knee
        // overwrites the symmetric points; when it fails it has written nothing, and the stretched
        // pose replaces them all.
        if (v - pose->knee[0] <= kFootLean || pose_knee(v, pose))
            return;
    }
    pose_stretched(v, pose);
}

bool finite4(double a, double b, double c, double d)
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

}  // namespace

// Solves the pose in a local copy, so out stays untouched when the answer is 0. Hinge, top and
// knee are plane pairs, to be turned into page points by gl_compass_point; needle, pencil,
// direction and side are already in page space.
int gl_compass_pose(double ax, double ay, double bx, double by, GlCompassPose* out)
{
    if (!out || !finite4(ax, ay, bx, by))
        return 0;
    GlCompassPose pose{};
    pose.needle = Vec3{ax, ay, 0};
    double v = std::hypot(bx - ax, by - ay);
    if (v > 0) {
        pose.direction = Vec3{(bx - ax) / v, (by - ay) / v, 0};
    } else {
        // Coinciding points give no direction, so the first column of the stored row-major
        // projection stands in for it.
        const double* p = gl_view()->projection;
        pose.direction = Vec3{p[0], p[4], p[8]};
    }
    // Horizontal and at right angles to the spread: a direction of (1, 0, 0) gives (0, −1, 0).
    pose.side = Vec3{pose.direction.y, -pose.direction.x, 0};
    if (!geo3_normalize(&pose.side))
        pose.side = Vec3{0, 1, 0};
    // A pencil point out of reach is not met: the compass stops at its largest spread, and pencil
    // is set on the line towards (bx, by) at that distance.
    if (v > GL_COMPASS_MAX_SPREAD)
        v = GL_COMPASS_MAX_SPREAD;
    pose.spread = v;
    pose.pencil = v > 0 ? add(pose.needle, scale(pose.direction, v)) : Vec3{bx, by, 0};
    pose_legs(v, &pose);
    const double reach = (v - pose.top[0]) * (v - pose.top[0]) + pose.top[1] * pose.top[1];
    pose.extension = pose.top[0] > GL_COMPASS_HEAD &&
                     reach > GL_COMPASS_NEEDLE_LEG * GL_COMPASS_NEEDLE_LEG + 1;
    *out = pose;
    return 1;
}

Vec3 gl_compass_point(const GlCompassPose* pose, const double* ah)
{
    if (!pose || !ah)
        return Vec3{0, 0, 0};
    return add(add(pose->needle, scale(pose->direction, ah[0])), Vec3{0, 0, ah[1]});
}

namespace {

// A part standing along its local z from the origin; x across it in the
// vertical plane of the spread, y the horizontal side.
GlCompassPart standing_part(const Vec3& origin, const Vec3& towards, const Vec3& side,
                            std::initializer_list<int32_t> meshes)
{
    // side must be a unit vector at right angles to the part's line. With x = z × side and y =
    // side the axes form a left-handed frame, so these parts mirror their meshes and need the
    // facing test in front_faces_outside.
    GlCompassPart part{};
    part.origin = origin;
    part.axis_z = unit(sub(towards, origin));
    part.axis_x = cross(part.axis_z, side);
    part.axis_y = side;
    part.scale[0] = part.scale[1] = part.scale[2] = GL_COMPASS_PART_SCALE;
    for (int32_t mesh : meshes)
        part.meshes[part.mesh_count++] = mesh;
    return part;
}

}  // namespace

// Splits the pose into rigid parts: needle leg, foot, upper leg and head, in that order. The mesh
// numbers index the compass scene's objects, so they depend on the object order in that scene. out
// must have room for five parts.
int32_t gl_compass_parts(const GlCompassPose* pose, GlCompassPart* out)
{
    if (!pose || !out)
        return 0;
    const Vec3 a = pose->needle, b = pose->pencil, s = pose->side;
    const Vec3 h = gl_compass_point(pose, pose->hinge);
    const Vec3 t = gl_compass_point(pose, pose->top);
    const Vec3 k = gl_compass_point(pose, pose->knee);
    out[0] = standing_part(a, h, s, {4, 7, 12, 9});
    out[1] = standing_part(b, k, s, {3, 6, 8, 11, 1});
    out[2] = standing_part(k, t, s, {5});
    GlCompassPart head{};
    // The head sits midway between hinge and top. Its x runs from the top back to the hinge, so
    // that x × side points up when the head is level. Unlike the standing parts, this frame is
    // right-handed.
    head.origin = scale(add(h, t), 0.5);
    head.axis_x = unit(sub(h, t));
    head.axis_y = s;
    head.axis_z = cross(head.axis_x, s);
    head.scale[0] = head.scale[1] = head.scale[2] = GL_COMPASS_PART_SCALE;
    head.meshes[0] = 2;
    head.meshes[1] = 10;
    head.mesh_count = 2;
    out[3] = head;
    if (!pose->extension)
        return 4;
    GlCompassPart ext{};
    const Vec3 u = pose->direction;
    const Vec3 d = unit(add(u, Vec3{0, 0, pose->top[1] - pose->knee[1]}));
    ext.origin = add(a, scale(u, pose->knee[0]));
    ext.axis_x = scale(cross(s, d), 4);
    ext.axis_y = scale(s, 4);
    ext.axis_z = scale(d, pose->spread - kExtensionStem - pose->knee[0]);
    ext.scale[0] = ext.scale[1] = GL_COMPASS_PART_SCALE;
    ext.scale[2] = 1;
    ext.meshes[0] = 0;
    ext.mesh_count = 1;
    out[4] = ext;
    return 5;
}

// Takes both matrices in OpenGL's column-major layout, as glGetDoublev returns them. With an
// identity modelview and a projection scaling by (1, 1, −1) the determinant is −1 and the answer
// 1. A missing matrix also answers 1, the usual counterclockwise front.
int gl_model_keeps_winding(const double* projection, const double* modelview)
{
    if (!projection || !modelview)
        return 1;
    double p[16], m[16], c[16];
    // Row-major copies, as the matrix library takes them.
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col) {
            p[4 * r + col] = projection[4 * col + r];
            m[4 * r + col] = modelview[4 * col + r];
        }
    mat4_mul(c, p, m);
    // Device coordinates run right, up and into the screen, a left-handed
    // frame: a mapping that keeps the outside of a mesh facing the viewer
    // counterclockwise turns the right-handed model frame into it, so its
    // linear part has a negative determinant.
    const double det = c[0] * (c[5] * c[10] - c[6] * c[9]) - c[1] * (c[4] * c[10] - c[6] * c[8]) +
                       c[2] * (c[4] * c[9] - c[5] * c[8]);
    return det < 0 ? 1 : 0;
}

namespace {

Vec3 mesh_point(const double* values, uint32_t index)
{
    const double* p = values + 3 * static_cast<size_t>(index);
    return Vec3{p[0], p[1], p[2]};
}

// Maps mesh coordinates as x·v.x + y·v.y + z·v.z; the axes carry the scale, and the origin is left
// to the caller so that normals can use the same mapping.
Vec3 frame_map(const Vec3& v, const Vec3& x, const Vec3& y, const Vec3& z)
{
    return add(add(scale(x, v.x), scale(y, v.y)), scale(z, v.z));
}

double det3(const Vec3& a, const Vec3& b, const Vec3& c)
{
    return geo3::dot(a, cross(b, c));
}

// Whether the camera with the frame (x, y, z) keeps the meshes' winding on
// the screen, from the stored camera's combined matrix.
bool frame_keeps_winding(const Vec3& x, const Vec3& y, const Vec3& z)
{
    // cx, cy and cz are the frame's axes after the camera's linear part, so the determinant's sign
    // combines both: a mirrored frame under a mirroring camera cancels out.
    const double* c = gl_view()->combined;
    const Vec3 r0{c[0], c[1], c[2]}, r1{c[4], c[5], c[6]}, r2{c[8], c[9], c[10]};
    const Vec3 cx{geo3::dot(r0, x), geo3::dot(r1, x), geo3::dot(r2, x)};
    const Vec3 cy{geo3::dot(r0, y), geo3::dot(r1, y), geo3::dot(r2, y)};
    const Vec3 cz{geo3::dot(r0, z), geo3::dot(r1, z), geo3::dot(r2, z)};
    return det3(cx, cy, cz) < 0;
}

// The mesh's faces queued in the colour. Queued triangles are lit on the
// side they turn towards the screen, so under a mirroring camera or frame
// each face is queued with two corners swapped: otherwise a face turned
// towards the viewer would be lit from behind.
void queue_mesh(const ModelObject& mesh, const Vec3& origin, const Vec3& x, const Vec3& y, const Vec3& z,
                const Vec3& xn, const Vec3& yn, const Vec3& zn, bool swap, const double* colour)
{
    if (!mesh.vertices || !mesh.triangles)
        return;
    const bool normals = scene_object_has_normals(&mesh);
    for (uint32_t t = 0; t < mesh.triangle_count; ++t) {
        const int32_t* f = mesh.triangles + 3 * static_cast<size_t>(t);
        // The swap acts on the indices, before points and normals are fetched, so each corner
        // keeps its own normal.
        int32_t i[3] = {f[0], f[1], f[2]};
        if (swap)
            std::swap(i[1], i[2]);
        Vec3 p[3], n[3];
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
            // An index outside the vertex array drops its whole triangle; the rest of the mesh is
            // still queued.
            inside = inside && i[k] >= 0 && static_cast<uint32_t>(i[k]) < mesh.vertex_count;
            if (!inside)
                break;
            p[k] = add(origin, frame_map(mesh_point(mesh.vertices, i[k]), x, y, z));
            if (normals)
                n[k] = frame_map(mesh_point(mesh.normals, i[k]), xn, yn, zn);
        }
        if (!inside)
            continue;
        if (normals)
            gl_queue_triangle(&n[1], &p[0], &p[1], &p[2], &n[0], &n[2], colour, TRANSLUCENT_FLAT);
        else
            gl_queue_triangle(nullptr, &p[0], &p[1], &p[2], nullptr, nullptr, colour, TRANSLUCENT_FLAT);
    }
}

void mesh_translucent(const ModelScene* scene, const Vec3& origin, const Vec3& x, const Vec3& y, const Vec3& z,
                      const double* colour)
{
    if (!scene || !scene->objects)
        return;
    // Normals are turned by unit axes, so the frame's scale does not enter their lengths. The
    // winding depends only on frame and camera, so one test serves the whole scene.
    const Vec3 xn = unit(x), yn = unit(y), zn = unit(z);
    const bool swap = !frame_keeps_winding(x, y, z);
    for (uint32_t i = 0; i < scene->object_count; ++i)
        queue_mesh(scene->objects[i], origin, x, y, z, xn, yn, zn, swap, colour);
}

// The meshes' counterclockwise faces are their outsides: the front faces
// follow the current matrices' orientation, so that culling never leaves a
// model's inside showing.
void front_faces_outside(void)
{
    // Reads the matrices as they stand, so this must run after the model's own transform is
    // multiplied in; calling it earlier would miss a mirroring basis.
    double modelview[16], projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glFrontFace(gl_model_keeps_winding(projection, modelview) ? GL_CCW : GL_CW);
}

void current_colour(double* rgba)
{
    glGetDoublev(GL_CURRENT_COLOR, rgba);
}

}  // namespace

void gl_draw_mesh_translucent(const ModelScene* scene, const Vec3* origin, const Vec3* axis_x, const Vec3* axis_y,
                              const Vec3* axis_z)
{
    if (!scene || !origin || !axis_x || !axis_y || !axis_z)
        return;
    double colour[4];
    current_colour(colour);
    mesh_translucent(scene, *origin, *axis_x, *axis_y, *axis_z, colour);
}

// Queues the distributor mesh, stretched to the given axes, as the shadow body. It does nothing
// unless the frame's shadow flag is set in the view state, so callers need not check it.
void gl_draw_shadow(const Vec3* centre, const Vec3* axis_x, const Vec3* axis_y, const Vec3* axis_z)
{
    if (!centre || !axis_x || !axis_y || !axis_z || !gl_view()->shadow)
        return;
    mesh_translucent(instruments_scene(INSTRUMENT_DISTRIBUTOR), *centre, *axis_x, *axis_y, *axis_z,
                     GL_SHADOW_COLOUR);
}

void gl_draw_outline_shadow(int32_t count, const double* points)
{
    if (!points)
        return;
    // The box starts inside out, so the first finite point sets all four sides; if none is found
    // it stays inverted and nothing is drawn.
    double box[4] = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    // count is the number of doubles, two to a point; an odd last value is ignored.
    for (int32_t i = 0; i + 1 < count; i += 2) {
        if (!std::isfinite(points[i]) || !std::isfinite(points[i + 1]))
            continue;
        box[0] = std::fmin(box[0], points[i]);
        box[1] = std::fmin(box[1], points[i + 1]);
        box[2] = std::fmax(box[2], points[i]);
        box[3] = std::fmax(box[3], points[i + 1]);
    }
    if (box[0] > box[2])
        return;
    const Vec3 centre{(box[0] + box[2]) / 2, (box[1] + box[3]) / 2, 0};
    // The axes are half extents widened by 5 page units, so even a single point gets a body.
    // Points (0, 0) and (10, 20) give the centre (5, 10) and half extents 10 and 15.
    const Vec3 ax{(box[2] - box[0]) / 2 + 5, 0, 0}, ay{0, (box[3] - box[1]) / 2 + 5, 0}, az{0, 0, 5};
    gl_draw_shadow(&centre, &ax, &ay, &az);
}

// Draws at once with the colour current at the call, so the caller sets that first. The matrix
// stack and the counterclockwise front face are restored afterwards; the modelview matrix mode and
// GL_NORMALIZE stay set.
void gl_draw_model(const ModelPlacement* placement, double depth, double growth, const ModelScene* scene)
{
    if (!placement || !scene || !scene->objects)
        return;
    Vec3 origin, x, y, z;
    scene_frame(placement, &origin, depth, &x, &y, &z, scene);
    double colour[4];
    current_colour(colour);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslated(origin.x, origin.y, origin.z);
    gl_mult_basis(&z, &x, &y);
    front_faces_outside();
    // The basis may scale the mesh, which would also scale its normals and falsify the lighting;
    // OpenGL has to bring them back to unit length.
    glEnable(GL_NORMALIZE);
    for (uint32_t i = 0; i < scene->object_count; ++i)
        scene_draw_object(growth, colour, &scene->objects[i]);
    glFrontFace(GL_CCW);
    glPopMatrix();
}

void gl_draw_model3d(const ModelScene* scene, const ModelPlacement* placement, double depth, const DrawStyle* style)
{
    if (!placement || !style)
        return;
    // A missing model is replaced by the not-found scene; only when that is missing too is nothing
    // drawn.
    if (!scene)
        scene = instruments_scene(INSTRUMENT_MODEL_NOT_FOUND);
    if (!scene)
        return;
    // The shadow brings its own colour and goes to the queue, so it can precede the preset. Its
    // centre is dropped to z = 0, putting it on the page whatever the model's depth.
    if (gl_get_render_pass() == 1 && (style->flags & 0x400u)) {
        Vec3 centre, ax, ay, az;
        scene_halo_frame(placement, depth, &centre, &az, &ay, &ax);
        centre.z = 0;
        gl_draw_shadow(&centre, &ax, &ay, &az);
    }
    switch (gl_apply_pass_preset(style)) {
    case GL_PRESET_OPAQUE:
        gl_draw_model(placement, depth, gl_pulse_scale(style), scene);
        break;
    case GL_PRESET_HALO_MARK:
        gl_draw_model(placement, depth, 0.8 * gl_halo_width(style), scene);
        break;
    case GL_PRESET_TRANSLUCENT:
    case GL_PRESET_HIGHLIGHT:
        gl_draw_model(placement, depth, 0, scene);
        break;
    default:
        break;
    }
}

// Draws nothing when the scene is missing or a coordinate is not finite. Of the style only
// fillcolor is used.
void gl_pose_compass(const DrawStyle* style, double needle_x, double needle_y, double pencil_x, double pencil_y)
{
    const ModelScene* scene = instruments_scene(INSTRUMENT_COMPASSES);
    GlCompassPose pose;
    if (!style || !scene || !scene->objects || !gl_compass_pose(needle_x, needle_y, pencil_x, pencil_y, &pose))
        return;
    GlCompassPart parts[5];
    const int32_t count = gl_compass_parts(&pose, parts);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_NORMALIZE);
    for (int32_t p = 0; p < count; ++p) {
        const GlCompassPart& part = parts[p];
        glPushMatrix();
        glTranslated(part.origin.x, part.origin.y, part.origin.z);
        gl_mult_basis(&part.axis_z, &part.axis_x, &part.axis_y);
        glScaled(part.scale[0], part.scale[1], part.scale[2]);
        // Has to be decided for each part, since the head's frame is right-handed and the standing
        // parts' frames are left-handed.
        front_faces_outside();
        for (int32_t m = 0; m < part.mesh_count; ++m)
            if (static_cast<uint32_t>(part.meshes[m]) < scene->object_count)
                scene_draw_object(0, style->fillcolor, &scene->objects[part.meshes[m]]);
        glPopMatrix();
    }
    glFrontFace(GL_CCW);
}

namespace {

// tag_length counts the terminating zero, which is compared too, so a longer tag with the same
// beginning does not match. The 27 letters of "virtual_compass_pick_center" need a length of at
// least 28.
bool tag_is(const char* tag, int32_t tag_length, const char* key)
{
    const size_t size = std::strlen(key) + 1;
    return tag_length >= 0 && static_cast<size_t>(tag_length) >= size && std::memcmp(tag, key, size) == 0;
}

DrawStyle white_style(void)
{
    DrawStyle white{};
    white.pensize = 1;
    white.filled = 1;
    for (int i = 0; i < 4; ++i)
        white.fillcolor[i] = 1;
    return white;
}

}  // namespace

// Draws in pass 1 only. The centre hint reads two parameters, the circle hint four; an unknown tag
// draws nothing. style serves only to set the opaque state, as the compass itself is white.
void gl_draw_compass_hint(const char* tag, int32_t tag_length, const double* parameters, const DrawStyle* style)
{
    if (!tag || !parameters || !style || gl_get_render_pass() != 1)
        return;
    DrawStyle white = white_style();
    if (tag_is(tag, tag_length, "virtual_compass_pick_center")) {
        gl_state_opaque(style);
        // A fraction of a unit apart: the compass stands closed on the needle.
        const double* p = gl_view()->projection;
        // With p[0] = 0.002 and p[4] = 0 the pencil lands 0.0252 units from the needle, well under
        // the head's width, so pose_legs takes its first pose.
        gl_pose_compass(&white, parameters[0], parameters[1], parameters[0] + GL_COMPASS_HEAD * p[0],
                        parameters[1] + GL_COMPASS_HEAD * p[4]);
    } else if (tag_is(tag, tag_length, "virtual_compass_pick_circle")) {
        gl_state_opaque(style);
        for (int i = 0; i < 4; ++i)
            white.pencolor[i] = 1;
        gl_pose_compass(&white, parameters[0], parameters[1], parameters[2], parameters[3]);
    }
}

void gl_draw_compass_hint_slot(const int32_t* flags, int32_t count, const double* points, const DrawStyle* style)
{
    if (!flags || !points || !style || count < 2)
        return;
    const char* tag = render_instrument_key_name(flags[0]);
    if (!tag)
        return;
    // count is the number of doubles in points. With fewer than four the pencil repeats the needle
    // point, which gives a spread of 0 and the direction taken from the projection.
    const double parameters[4] = {points[0], points[1], count >= 4 ? points[2] : points[0],
                                  count >= 4 ? points[3] : points[1]};
    gl_draw_compass_hint(tag, static_cast<int32_t>(std::strlen(tag) + 1), parameters, style);
}
