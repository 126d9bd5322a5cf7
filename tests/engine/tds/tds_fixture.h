// 3DS files written by the tests from chunk tables, and a scratch folder
// that is the current folder while a test reads texture files.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render/model_scene.h"
#include "render/tds_reader.h"

namespace tds_test {

// A chunk: its identifier, the bytes before its sub-chunks and the
// sub-chunks. Its length is computed unless `length` forces one.
struct Chunk {
    uint16_t id;
    std::string body;
    std::vector<Chunk> kids;
    int64_t length = -1;
};

inline std::string u16(uint32_t value)
{
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

inline std::string u32(uint32_t value)
{
    return u16(value & 0xFFFF) + u16(value >> 16);
}

inline std::string f32(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return u32(bits);
}

inline std::string text(const std::string& value)
{
    return value + std::string(1, '\0');
}

inline std::string bytes_of(const Chunk& chunk)
{
    std::string inner = chunk.body;
    for (const Chunk& kid : chunk.kids)
        inner += bytes_of(kid);
    const uint32_t length = chunk.length >= 0 ? static_cast<uint32_t>(chunk.length)
                                              : static_cast<uint32_t>(inner.size() + 6);
    return u16(chunk.id) + u32(length) + inner;
}

inline Chunk vertices(const std::vector<std::vector<float>>& points)
{
    std::string body = u16(static_cast<uint32_t>(points.size()));
    for (const auto& p : points)
        body += f32(p[0]) + f32(p[1]) + f32(p[2]);
    return {0x4110, body, {}};
}

inline Chunk uvs(const std::vector<std::vector<float>>& pairs)
{
    std::string body = u16(static_cast<uint32_t>(pairs.size()));
    for (const auto& p : pairs)
        body += f32(p[0]) + f32(p[1]);
    return {0x4140, body, {}};
}

inline Chunk faces(const std::vector<std::vector<uint32_t>>& list, std::vector<Chunk> kids = {})
{
    std::string body = u16(static_cast<uint32_t>(list.size()));
    for (const auto& f : list)
        body += u16(f[0]) + u16(f[1]) + u16(f[2]) + u16(7);
    return {0x4120, body, std::move(kids)};
}

inline Chunk face_material(const std::string& name)
{
    return {0x4130, text(name) + u16(1) + u16(0), {}};
}

inline Chunk object(const std::string& name, std::vector<Chunk> kids)
{
    return {0x4000, text(name), std::move(kids)};
}

inline Chunk mesh(std::vector<Chunk> kids)
{
    return {0x4100, "", std::move(kids)};
}

inline Chunk material(std::vector<Chunk> kids)
{
    return {0xAFFF, "", std::move(kids)};
}

inline Chunk material_name(const std::string& name)
{
    return {0xA000, text(name), {}};
}

// A colour chunk (0xA010 ambient, 0xA020 diffuse, 0xA030 specular) holding
// a 24-bit colour sub-chunk.
inline Chunk colour(uint16_t id, unsigned char r, unsigned char g, unsigned char b)
{
    return {id, "", {Chunk{0x0011, std::string{static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)}, {}}}};
}

inline Chunk texture_map(const std::string& file)
{
    return {0xA200, "", {Chunk{0xA300, text(file), {}}}};
}

// The main chunk and its 3D editor chunk around the given chunks.
inline std::string file_of(std::vector<Chunk> kids)
{
    return bytes_of(Chunk{0x4D4D, "", {Chunk{0x3D3D, "", std::move(kids)}}});
}

struct SceneHolder {
    ModelScene* scene = nullptr;
    ~SceneHolder() { scene_free(scene); }
    ModelScene* operator->() const { return scene; }
};

inline ModelScene* load(const std::string& bytes)
{
    return tds_load_scene(0, bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data()), nullptr);
}

// A fresh folder under the system's temporary folder that is the current
// folder until the holder goes; the old current folder comes back then.
struct ScratchFolder {
    std::filesystem::path root;
    std::filesystem::path previous;
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vkd-tds-XXXXXX").string();
        root = mkdtemp(pattern.data());
        previous = std::filesystem::current_path();
        std::filesystem::current_path(root);
    }
    ~ScratchFolder()
    {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(root);
    }
    void write(const std::filesystem::path& name, const std::string& bytes) const
    {
        std::filesystem::create_directories((root / name).parent_path());
        std::ofstream(root / name, std::ios::binary) << bytes;
    }
};

} // namespace tds_test
