// Scene records: writing them as scene XML, bounds, extent and freeing.
// The reader is in model_scene_read.cpp, the frame and picking in
// model_scene_space.cpp, the drawing in model_scene_draw.cpp.
#include "render/model_scene.h"

#include <charconv>
#include <cstdio>

#include "kernel/strbuf.h"
#include "kernel/util.h"

namespace {

// Writes a scene's records as indented XML, computes their bounds and frees them. scene_write
// emits preview, textures, materials and objects in that order, turning the pointers between
// records into array indices. The append helpers report a failed append as false and their callers
// stop there, so a failed write can leave partial XML in the buffer. scene_compute_bounds has to
// run after vertices change, because scene_extent just subtracts the stored limits.
constexpr double kBoundStart = 3.4028234663852886e38;
// Items of a list written on one line.
constexpr uint32_t kItemsPerLine = 64;

// "%lf" without the C locale: six decimals.
bool append_fixed(StrBuf* out, double value, const char* after)
{
    // Fixed notation of the largest double takes 309 digits before the point; with sign, point and
    // six decimals that is 317 characters, so 400 is enough. One byte is held back because
    // to_chars writes no terminator.
    char text[400];
    std::to_chars_result made = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, 6);
    if (made.ec != std::errc())
        return false;
    *made.ptr = '\0';
    return buf_append_str(out, text) && buf_append_str(out, after);
}

bool append_line(StrBuf* out, int tabs, const char* text)
{
    static const char kTabs[] = "\t\t\t\t\t\t\t\t";
    // The indent is cut from a literal of eight tabs, so tabs must be 0 to 8; the callers here
    // pass 3 to 5.
    return buf_append_bytes(out, kTabs, tabs) && buf_append_str(out, text) && buf_append_str(out, "\n");
}

bool append_counted_open(StrBuf* out, int tabs, const char* name, const char* attribute, long long value)
{
    char line[96];
    std::snprintf(line, sizeof line, "<%s %s=\"%lld\">", name, attribute, value);
    return append_line(out, tabs, line);
}

bool append_close(StrBuf* out, int tabs, const char* name)
{
    char line[64];
    std::snprintf(line, sizeof line, "</%s>", name);
    return append_line(out, tabs, line);
}

// A list of count items of `width` numbers each, 64 items a line after six
// tabs, between its five-tab element lines.
template <class Item>
bool append_list(StrBuf* out, const char* name, uint32_t count, int width, const Item* items)
{
    // With a count of 0 the loop is skipped and items is never read, so it may be null; the
    // opening and closing lines are still written.
    if (!append_counted_open(out, 5, name, "count", count))
        return false;
    for (uint32_t first = 0; first < count; first += kItemsPerLine) {
        if (!buf_append_str(out, "\t\t\t\t\t\t"))
            return false;
        // Comparing the remainder with 64 avoids a wrap in first + 64 near the top of the range.
        // For 150 items the lines hold 64, 64 and 22: at first = 128 the remainder 22 is below 64,
        // so end becomes 150.
        uint32_t end = count - first < kItemsPerLine ? count : first + kItemsPerLine;
        for (uint32_t i = first; i < end; ++i) {
            for (int k = 0; k < width; ++k) {
                const Item value = items[static_cast<size_t>(i) * width + k];
                bool done;
                // The item's size selects the format at compile time: four-byte items are printed
                // as integers, others as six-decimal numbers. A list of float would wrongly match
                // the integer branch.
                if constexpr (sizeof(Item) == sizeof(int32_t)) {
                    char number[16];
                    std::snprintf(number, sizeof number, "%d ", static_cast<int>(value));
                    done = buf_append_str(out, number);
                } else {
                    done = append_fixed(out, static_cast<double>(value), " ");
                }
                if (!done)
                    return false;
            }
        }
        if (!buf_append_str(out, "\n"))
            return false;
    }
    return append_close(out, 5, name);
}

bool append_base64_block(StrBuf* out, const char* name, int32_t id, int32_t size, const unsigned char* bytes,
                         int tabs)
{
    char line[96];
    // A negative id means the element carries no id attribute, as for the preview.
    if (id >= 0)
        std::snprintf(line, sizeof line, "<%s id=\"%d\" size=\"%d\">", name, id, size);
    else
        std::snprintf(line, sizeof line, "<%s size=\"%d\">", name, size);
    // The data is indented one tab deeper than its element: tabs = 3 picks entry 4, which holds
    // four tabs. With seven entries, tabs may be at most 5.
    static const char kPrefixes[][8] = {"", "\t", "\t\t", "\t\t\t", "\t\t\t\t", "\t\t\t\t\t", "\t\t\t\t\t\t"};
    return append_line(out, tabs, line) && buf_append_base64(out, kPrefixes[tabs + 1], size, bytes) &&
           buf_append_str(out, "\n") && append_close(out, tabs, name);
}

bool append_colour(StrBuf* out, const char* name, const double colour[3])
{
    char open[32];
    char close[32];
    std::snprintf(open, sizeof open, "\t\t\t\t\t<%s>", name);
    std::snprintf(close, sizeof close, "</%s>\n", name);
    return buf_append_str(out, open) && append_fixed(out, colour[0], " ") && append_fixed(out, colour[1], " ") &&
           append_fixed(out, colour[2], close);
}

template <class T>
int32_t index_in(const T* item, const T* first, uint32_t count)
{
    // A null pointer or one outside the array gives -1, and scene_write then leaves the reference
    // out; a pointer to the third item gives 2.
    if (!item || !first || item < first || item >= first + count)
        return -1;
    return static_cast<int32_t>(item - first);
}

// Frees just what the object owns. The material is borrowed from the scene, and the object itself
// lies inside the scene's array.
void free_object(ModelObject* object)
{
    mem_free(object->name);
    mem_free(object->vertices);
    mem_free(object->normals);
    mem_free(object->uvs);
    mem_free(object->triangles);
}

} // namespace

bool scene_write(StrBuf* out, const ModelScene* scene)
{
    if (!out || !scene)
        return false;
    if (!buf_append_str(out, "\t\t<scene>\n\t\t\t<version>1.0</version>\n"))
        return false;
    if (scene->preview && scene->preview_size > 0 &&
        !append_base64_block(out, "preview", -1, scene->preview_size, scene->preview, 3))
        return false;
    // Textures precede materials and materials precede objects because scene_read drops a
    // reference beyond the counts it has already read.
    if (scene->texture_count) {
        if (!append_counted_open(out, 3, "textures", "count", scene->texture_count))
            return false;
        for (uint32_t i = 0; i < scene->texture_count; ++i) {
            const ModelTexture& texture = scene->textures[i];
            // A texture without bytes is still written, with size 0, so that the ids of those
            // after it keep matching their array positions.
            if (!append_base64_block(out, "texture", static_cast<int32_t>(i), texture.bytes ? texture.size : 0,
                                     texture.bytes, 4))
                return false;
        }
        if (!append_close(out, 3, "textures"))
            return false;
    }
    if (scene->material_count) {
        if (!append_counted_open(out, 3, "materials", "count", scene->material_count))
            return false;
        for (uint32_t i = 0; i < scene->material_count; ++i) {
            const ModelMaterial& material = scene->materials[i];
            if (!append_counted_open(out, 4, "material", "id", i))
                return false;
            int32_t texture = index_in(material.texture, scene->textures, scene->texture_count);
            char line[64];
            if (texture >= 0) {
                std::snprintf(line, sizeof line, "<texture_id>%d</texture_id>", texture);
                if (!append_line(out, 5, line))
                    return false;
            }
            // Shininess is an integer but goes through append_fixed, so 32 is written as
            // 32.000000.
            if (!append_colour(out, "ambiant", material.ambient) || !append_colour(out, "diffuse", material.diffuse) ||
                !append_colour(out, "specular", material.specular) || !buf_append_str(out, "\t\t\t\t\t<shininess>") ||
                !append_fixed(out, material.shininess, "</shininess>\n") || !append_close(out, 4, "material"))
                return false;
        }
        if (!append_close(out, 3, "materials"))
            return false;
    }
    if (scene->object_count) {
        if (!append_counted_open(out, 3, "objects", "count", scene->object_count))
            return false;
        for (uint32_t i = 0; i < scene->object_count; ++i) {
            const ModelObject& object = scene->objects[i];
            if (!append_counted_open(out, 4, "object", "id", i))
                return false;
            int32_t material = index_in(object.material, scene->materials, scene->material_count);
            if (material >= 0) {
                char line[64];
                std::snprintf(line, sizeof line, "<material_id>%d</material_id>", material);
                if (!append_line(out, 5, line))
                    return false;
            }
            // A missing array counts as empty whatever its stored count says, which keeps
            // append_list from reading through null.
            const uint32_t vertices = object.vertices ? object.vertex_count : 0;
            const uint32_t normals = object.normals ? object.normal_count : 0;
            if (!append_list(out, "vertices", vertices, 3, object.vertices) ||
                !append_list(out, "normals", normals, 3, object.normals))
                return false;
            // Unlike the other lists, texture coordinates are left out entirely when there are
            // none.
            if (object.uvs && object.uv_count && !append_list(out, "uvs", object.uv_count, 2, object.uvs))
                return false;
            const uint32_t triangles = object.triangles ? object.triangle_count : 0;
            if (!append_list(out, "triangles", triangles, 3, object.triangles) || !append_close(out, 4, "object"))
                return false;
        }
        if (!append_close(out, 3, "objects"))
            return false;
    }
    return buf_append_str(out, "\t\t</scene>\n");
}

void scene_free(ModelScene* scene)
{
    if (!scene)
        return;
    // What the records own goes first, since these loops still read the arrays freed below. The
    // null checks allow a scene whose counts are set but whose arrays are missing.
    for (uint32_t i = 0; scene->objects && i < scene->object_count; ++i)
        free_object(&scene->objects[i]);
    for (uint32_t i = 0; scene->materials && i < scene->material_count; ++i)
        mem_free(scene->materials[i].name);
    for (uint32_t i = 0; scene->textures && i < scene->texture_count; ++i) {
        mem_free(scene->textures[i].file_name);
        mem_free(scene->textures[i].bytes);
    }
    mem_free(scene->objects);
    mem_free(scene->materials);
    mem_free(scene->textures);
    mem_free(scene->preview);
    mem_free(scene);
}

void scene_compute_bounds(ModelScene* scene)
{
    if (!scene)
        return;
    // Starting inverted lets the first value replace both limits without a special case.
    for (int axis = 0; axis < 3; ++axis) {
        scene->bounds[2 * axis] = kBoundStart;
        scene->bounds[2 * axis + 1] = -kBoundStart;
    }
    for (uint32_t i = 0; scene->objects && i < scene->object_count; ++i) {
        ModelObject& object = scene->objects[i];
        for (int axis = 0; axis < 3; ++axis) {
            object.bounds[2 * axis] = kBoundStart;
            object.bounds[2 * axis + 1] = -kBoundStart;
        }
        for (uint32_t v = 0; object.vertices && v < object.vertex_count; ++v) {
            for (int axis = 0; axis < 3; ++axis) {
                const double value = object.vertices[3 * static_cast<size_t>(v) + axis];
                if (value < object.bounds[2 * axis])
                    object.bounds[2 * axis] = value;
                // Not an else branch: the first vertex has to set both limits. A first value of 2
                // becomes minimum and maximum alike. A NaN fails both comparisons and is passed
                // over.
                if (value > object.bounds[2 * axis + 1])
                    object.bounds[2 * axis + 1] = value;
            }
        }
        // An object without vertices still has inverted limits, which fail both tests and leave
        // the scene's union unchanged.
        for (int axis = 0; axis < 3; ++axis) {
            if (object.bounds[2 * axis] < scene->bounds[2 * axis])
                scene->bounds[2 * axis] = object.bounds[2 * axis];
            if (object.bounds[2 * axis + 1] > scene->bounds[2 * axis + 1])
                scene->bounds[2 * axis + 1] = object.bounds[2 * axis + 1];
        }
    }
}

void scene_extent(const ModelScene* scene, double* width, double* height, double* depth)
{
    double* out[3] = {width, height, depth};
    for (int axis = 0; axis < 3; ++axis) {
        // Each output is optional. A scene without vertices gives a negative extent, about
        // -6.8e38, so callers must not assume a size of at least 0.
        if (out[axis])
            *out[axis] = scene ? scene->bounds[2 * axis + 1] - scene->bounds[2 * axis] : 0.0;
    }
}

bool scene_object_has_normals(const ModelObject* object)
{
    // The counts must match because normals and vertices are walked with the same index.
    return object && object->normals && object->vertices && object->normal_count == object->vertex_count;
}

bool scene_object_has_uvs(const ModelObject* object)
{
    return object && object->uvs && object->vertices && object->uv_count == object->vertex_count;
}
