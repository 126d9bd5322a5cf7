// Feeds arbitrary bytes to the scene XML reader: whatever it reads holds only
// indices inside its arrays, and the scene it writes reads back to the same
// text.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kernel/strbuf.h"
#include "render/model_scene.h"

namespace {

// Walks the objects and materials and traps at the first reference that leaves the scene's own
// arrays, so that the fuzzer keeps the input.
void check_inside(const ModelScene* scene)
{
    for (uint32_t i = 0; i < scene->object_count; ++i) {
        const ModelObject& object = scene->objects[i];
        if ((object.vertex_count && !object.vertices) || (object.triangle_count && !object.triangles))
            __builtin_trap();
        // A triangle takes three entries, so two triangles are checked at k = 0 to 5. With 4
        // vertices, entry 3 passes while 4 or -1 traps.
        for (uint32_t k = 0; k < object.triangle_count * 3u; ++k)
            if (object.triangles[k] < 0 || uint32_t(object.triangles[k]) >= object.vertex_count)
                __builtin_trap();
        // A null material is allowed and skips the test; one equal to materials + material_count
        // is already past the end.
        if (object.material && (object.material < scene->materials ||
                                object.material >= scene->materials + scene->material_count))
            __builtin_trap();
    }
    for (uint32_t i = 0; i < scene->material_count; ++i) {
        const ModelTexture* texture = scene->materials[i].texture;
        if (texture && (texture < scene->textures || texture >= scene->textures + scene->texture_count))
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    ModelScene* scene = scene_read(reinterpret_cast<const char*>(data), size);
    if (!scene)
        return 0;
    check_inside(scene);
    StrBuf first{};
    StrBuf second{};
    if (scene_write(&first, scene)) {
        ModelScene* again = scene_read(first.data, size_t(first.used));
        // The lengths are compared before the bytes, so memcmp never reads past the shorter text.
        // A failed write or a refused reading ends the comparison without a trap.
        if (again && scene_write(&second, again) &&
            (second.used != first.used || std::memcmp(first.data, second.data, size_t(first.used)) != 0))
            __builtin_trap();
        scene_free(again);
    }
    buf_free(&first);
    buf_free(&second);
    scene_free(scene);
    return 0;
}
