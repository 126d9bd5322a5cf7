// 3DS files from outside: whatever the bytes, every face names vertices the
// object has, every object has one normal per vertex, every material and
// texture a scene points to is one of its own, and the scene writes.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kernel/strbuf.h"
#include "render/model_scene.h"
#include "render/tds_reader.h"

namespace {

// Texture names are opened in the current folder: while a file is read
// that is an empty folder of this run's own, so that runs are alike
// wherever they start. The fuzzer's own folder comes back after each input
// (it reads its corpus by relative names).
class InEmptyFolder {
public:
    InEmptyFolder() : back_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        static std::string folder;
        if (folder.empty()) {
            char pattern[] = "/tmp/vkd-tds-fuzz-XXXXXX";
            if (!mkdtemp(pattern))
                std::abort();
            folder = pattern;
            std::atexit([] { rmdir(folder.c_str()); });
        }
        if (back_ < 0 || chdir(folder.c_str()) != 0)
            std::abort();
    }
    ~InEmptyFolder()
    {
        if (fchdir(back_) != 0)
            std::abort();
        close(back_);
    }

private:
    int back_;
};

template <class T>
bool points_into(const T* item, const T* first, uint32_t count)
{
    return !item || (first && item >= first && item < first + count);
}

void check(const ModelScene& scene)
{
    for (uint32_t i = 0; i < scene.object_count; ++i) {
        const ModelObject& o = scene.objects[i];
        if (o.normal_count != o.vertex_count || (o.vertex_count && !o.normals) || (o.uv_count && !o.uvs) ||
            !points_into(o.material, scene.materials, scene.material_count))
            std::abort();
        for (uint32_t t = 0; t < 3 * o.triangle_count; ++t)
            if (o.triangles[t] < 0 || static_cast<uint32_t>(o.triangles[t]) >= o.vertex_count)
                std::abort();
    }
    for (uint32_t i = 0; i < scene.material_count; ++i)
        if (!points_into(scene.materials[i].texture, scene.textures, scene.texture_count))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InEmptyFolder folder;
    ModelScene* scene = tds_load_scene(0, size, data, nullptr);
    if (!scene)
        std::abort();
    check(*scene);
    StrBuf text{};
    if (!scene_write(&text, scene))
        std::abort();
    buf_free(&text);
    scene_free(scene);
    return 0;
}
