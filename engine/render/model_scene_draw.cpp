// Drawing one mesh of a scene with OpenGL, as it is or grown along its
// normals for halos and pulses.
#include <GL/gl.h>

#include <cmath>

#include "render/model_scene.h"

namespace {

// Draws one object with fixed-function OpenGL. The entry point sets blending and material, then
// picks one of two paths: indexed client arrays when growth is exactly zero and the indices all
// fit the vertices, otherwise immediate mode, which tests each triangle and can displace its
// corners. The scan here matters because glDrawElements does no bounds check of its own, so one
// stray index sends the whole object down the immediate path. Texturing and blending are switched
// off again at the end.
bool triangles_inside(const ModelObject* object)
{
    const size_t indices = static_cast<size_t>(object->triangle_count) * 3;
    for (size_t i = 0; i < indices; ++i)
        if (object->triangles[i] < 0 || static_cast<uint32_t>(object->triangles[i]) >= object->vertex_count)
            return false;
    return true;
}

void apply_material(const ModelMaterial* material, const double colour[4])
{
    // Without a material the caller's colour is used whole and the texture state is left alone;
    // with one, only its alpha counts and red, green and blue come from the material.
    if (!material) {
        glColor4d(colour[0], colour[1], colour[2], colour[3]);
        return;
    }
    if (material->texture) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, material->texture->gl_name);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    const float specular[4] = {float(material->specular[0]), float(material->specular[1]),
                               float(material->specular[2]), float(colour[3])};
    const float diffuse[4] = {float(material->diffuse[0]), float(material->diffuse[1]), float(material->diffuse[2]),
                              float(colour[3])};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glColor4d(material->ambient[0], material->ambient[1], material->ambient[2], colour[3]);
}

void draw_arrays(const ModelObject* object, bool normals, bool uvs)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    // Stride 0 means tightly packed doubles. GL keeps only the pointer, so the arrays must stay
    // alive until glDrawElements returns.
    glVertexPointer(3, GL_DOUBLE, 0, object->vertices);
    if (normals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_DOUBLE, 0, object->normals);
    }
    if (uvs) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_DOUBLE, 0, object->uvs);
    }
    // Signed indices can be read as unsigned because the caller has already ruled out negative
    // ones.
    glDrawElements(GL_TRIANGLES, GLsizei(object->triangle_count * 3), GL_UNSIGNED_INT, object->triangles);
    // Disabling an array that was not enabled is harmless, so no condition is needed, and the next
    // object cannot inherit stale pointers.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Triangle by triangle, each vertex pushed out along its normal by growth
// units of the page whatever the modelview's scale; a triangle with an index
// outside the vertices is skipped.
void draw_grown(const ModelObject* object, double growth, bool normals, bool uvs)
{
    double m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    double inverse[3];
    for (int c = 0; c < 3; ++c) {
        // The matrix is column-major, so column c is the image of model axis c and its length is
        // that axis's scale. With a scale of 2 along x the inverse is 0.5: a growth of 3 moves a
        // vertex with normal (1,0,0) by 1.5 model units, which is 3 after the modelview.
        const double length = std::sqrt(m[4 * c] * m[4 * c] + m[4 * c + 1] * m[4 * c + 1] + m[4 * c + 2] * m[4 * c + 2]);
        inverse[c] = length > 0.0 ? 1.0 / length : 0.0;
    }
    glBegin(GL_TRIANGLES);
    for (uint32_t t = 0; t < object->triangle_count; ++t) {
        const int32_t* corner = object->triangles + 3 * static_cast<size_t>(t);
        bool inside = true;
        for (int k = 0; k < 3; ++k)
            inside = inside && corner[k] >= 0 && static_cast<uint32_t>(corner[k]) < object->vertex_count;
        // Skipping before any corner is emitted keeps the vertices in groups of three.
        if (!inside)
            continue;
        for (int k = 0; k < 3; ++k) {
            const size_t v = static_cast<size_t>(corner[k]);
            const double* p = object->vertices + 3 * v;
            // The push is scaled so that it measures growth after the
            // modelview; the normal itself stays as stored, since the
            // lighting (with normal rescaling) expects unit normals.
            double n[3] = {0, 0, 0};
            if (normals) {
                glNormal3dv(object->normals + 3 * v);
                for (int a = 0; a < 3; ++a)
                    n[a] = object->normals[3 * v + a] * inverse[a];
            }
            if (uvs)
                glTexCoord2dv(object->uvs + 2 * v);
            // Comes last because glVertex captures the current normal and texture coordinate.
            // Without normals n stays zero and the object is drawn at its own size.
            glVertex3d(p[0] + growth * n[0], p[1] + growth * n[1], p[2] + growth * n[2]);
        }
    }
    glEnd();
}

} // namespace

void scene_draw_object(double growth, const double colour[4], ModelObject* object)
{
    if (!colour || !object || !object->vertices || !object->triangles || object->triangle_count == 0)
        return;
    // An alpha of 0.95 or less blends, and so does NaN, because the comparison is negated.
    if (!(colour[3] > 0.95))
        glEnable(GL_BLEND);
    apply_material(object->material, colour);
    const bool normals = scene_object_has_normals(object);
    const bool uvs = scene_object_has_uvs(object);
    if (growth == 0.0 && triangles_inside(object))
        draw_arrays(object, normals, uvs);
    else
        draw_grown(object, growth, normals, uvs);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}
