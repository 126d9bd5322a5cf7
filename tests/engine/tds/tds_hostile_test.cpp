// Damaged and hostile 3DS files: the reading stops where the damage starts,
// keeps what came before and never writes beyond its arrays.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "tds_fixture.h"

using namespace tds_test;

namespace {

// Writes a chosen length into the chunk's header while bytes_of still writes the whole body, so
// header and content can disagree. A value of 0 or more is taken as it is; a negative one would
// bring the computed length back.
Chunk with_length(Chunk chunk, int64_t length)
{
    chunk.length = length;
    return chunk;
}

// One damaged file and what must be left of it. The bytes are built when the table is made, and
// the check runs only once the scene is known not to be null.
struct HostileCase {
    const char* name;
    std::string bytes;
    // Takes a lambda or a plain function such as expect_first_only.
    std::function<void(const ModelScene&)> check;
};

// A sound object of three vertices and one face. Cases put it in front of the damage, so that its
// survival shows that what came earlier is kept.
Chunk first_object()
{
    return object("first", {mesh({vertices({{1, 1, 1}, {2, 2, 2}, {3, 3, 4}}), faces({{0, 1, 2}})})});
}

// An ASSERT here returns from this helper alone, and the caller goes on. The object count is
// asserted first because the lines below read objects[0].
void expect_first_only(const ModelScene& s)
{
    ASSERT_EQ(s.object_count, 1u);
    EXPECT_STREQ(s.objects[0].name, "first");
    EXPECT_EQ(s.objects[0].vertex_count, 3u);
    EXPECT_EQ(s.objects[0].triangle_count, 1u);
}

// n chunks each holding the next, the innermost holding the given bytes.
std::string nested(int n, uint16_t id, const std::string& inner)
{
    // The headers are made in a loop and joined once. bytes_of would call itself once per level
    // and copy the inner bytes each time, which 100,000 levels do not allow.
    std::string out;
    std::vector<std::string> headers(n);
    size_t length = inner.size();
    // Lengths grow from the inside outwards, so the headers are filled from the last one back.
    // With 10 inner bytes and n = 2, headers[1] gets 16 and headers[0] gets 22.
    for (int i = 0; i < n; ++i) {
        length += 6;
        headers[n - 1 - i] = u16(id) + u32(static_cast<uint32_t>(length));
    }
    // After the loop, length is the outermost chunk's length and so the size of the whole result.
    out.reserve(length);
    for (const std::string& header : headers)
        out += header;
    return out + inner;
}

} // namespace

// The object after the broken chunk must not turn up, which the object count of one in
// expect_first_only checks.
TEST(TdsHostile, AChunkShorterThanItsHeaderEndsTheReading)
{
    // A header takes 6 bytes, so 0 to 5 are the lengths no chunk can have. Length 0 matters most:
    // a walk that advanced by it would stay on the same chunk for good.
    for (int64_t length = 0; length < 6; ++length) {
        SCOPED_TRACE(length);
        const std::string bytes = file_of({first_object(), with_length(Chunk{0x1234, "", {}}, length),
                                           object("after", {})});
        SceneHolder scene{load(bytes)};
        ASSERT_NE(scene.scene, nullptr);
        expect_first_only(*scene.scene);
    }
}

TEST(TdsHostile, DamagedTablesKeepWhatCameBefore)
{
    // Each case pairs its damage with the counts that must remain. Objects opened before the
    // damage still count, even when their lists could not be read.
    const std::vector<HostileCase> cases = {
        {"a list running past its object, inside the file",
         file_of({first_object(),
                  object("second", {mesh({with_length(vertices({{5, 5, 5}}), 400)})}),
                  object("third", {})}) + std::string(500, '\0'),
         [](const ModelScene& s) {
             // The vertex list really takes 20 bytes but claims 400. The 500 zero bytes at the end
             // keep that claim inside the file, so only the end of the enclosing object can expose
             // it. The third object is not reached.
             ASSERT_EQ(s.object_count, 2u);
             EXPECT_EQ(s.objects[1].vertex_count, 0u);
         }},
        {"a count beyond the bytes reads the points there are",
         file_of({object("first", {mesh({Chunk{0x4110, u16(1000) + f32(1) + f32(2) + f32(3) + f32(4), {}},
                                         Chunk{0x4120, u16(60000) + u16(0) + u16(0) + u16(0) + u16(0), {}},
                                         Chunk{0x4140, u16(9) + f32(1), {}}})})}),
         [](const ModelScene& s) {
             // The body size decides, not the count. Sixteen bytes of floats hold one 12-byte
             // point with 4 bytes left over, 8 bytes hold one face of three indices and its flags,
             // and 4 bytes are only half a texture coordinate pair.
             ASSERT_EQ(s.object_count, 1u);
             EXPECT_EQ(s.objects[0].vertex_count, 1u);
             EXPECT_EQ(s.objects[0].triangle_count, 1u);
             EXPECT_EQ(s.objects[0].uv_count, 0u);
         }},
        {"faces past the vertices are dropped",
         file_of({object("first", {mesh({vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                                         faces({{0, 1, 2}, {0, 1, 3}, {65535, 0, 1}, {2, 1, 0}})})})}),
         [](const ModelScene& s) {
             // With three vertices the highest index is 2, so the faces naming 3 and 65535 go. The
             // two that stay are moved together: triangles[3] is the first index of (2, 1, 0).
             const ModelObject& o = s.objects[0];
             ASSERT_EQ(o.triangle_count, 2u);
             EXPECT_EQ(o.triangles[3], 2);
             EXPECT_EQ(o.normal_count, 3u);
         }},
        {"lists and material parts before any object or material belong to none",
         file_of({vertices({{1, 1, 1}}), faces({{0, 0, 0}}, {face_material("m")}), uvs({{1, 1}}),
                  mesh({vertices({{1, 1, 1}})}), material_name("m"), colour(0xA020, 1, 2, 3), first_object()}),
         expect_first_only},
        {"a material inside an object ends the reading",
         file_of({first_object(), object("second", {mesh({vertices({{9, 9, 9}})}), material({material_name("in")})}),
                  material({material_name("out")})}),
         [](const ModelScene& s) {
             // The vertex read before the material stays with the second object. Neither the inner
             // material nor the one after the object is taken.
             ASSERT_EQ(s.object_count, 2u);
             EXPECT_EQ(s.objects[1].vertex_count, 1u);
             EXPECT_EQ(s.material_count, 0u);
         }},
        {"a texture or object inside an object ends the reading",
         file_of({material({material_name("m")}), first_object(),
                  object("second", {texture_map("wood.png"), object("inner", {})}), object("third", {})}),
         [](const ModelScene& s) {
             // The material ahead of the objects was read, so materials[0] exists, and the stray
             // texture must not be attached to it. The inner object and the third one are not
             // counted.
             ASSERT_EQ(s.object_count, 2u);
             EXPECT_EQ(s.texture_count, 0u);
             EXPECT_EQ(s.materials[0].texture, nullptr);
         }},
        {"a material inside a mesh outside any object ends the reading",
         file_of({first_object(), mesh({material({material_name("in")}), object("in", {})}),
                  material({material_name("out")})}),
         [](const ModelScene& s) {
             // The helper checks the object that was kept; the count below shows that the later
             // material was not reached.
             expect_first_only(s);
             EXPECT_EQ(s.material_count, 0u);
         }},
        {"trailing bytes too short for a header are ignored",
         file_of({first_object()}) + "ab",
         expect_first_only},
        {"100,000 nested chunks are walked without recursion",
         nested(100000, 0x4D4D, bytes_of(Chunk{0x3D3D, "", {first_object()}})),
         expect_first_only},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneHolder scene{load(c.bytes)};
        // A null scene ends the whole test here, whereas an ASSERT inside a check ends only that
        // check and the next case still runs.
        ASSERT_NE(scene.scene, nullptr);
        c.check(*scene.scene);
    }
}

// The expected results come to this: the part of the name after the last slash or backslash is
// looked up in the current folder, and only a regular file there is read.
TEST(TdsHostile, TextureNamesReadOnlyAFileOfTheCurrentFolder)
{
    ScratchFolder folder;
    folder.write("model/wood.png", "wood");
    folder.write("model/WOOD.JPG", "jpeg");
    // Two files share the name x.png with different contents, so the bytes read tell which folder
    // they came from.
    folder.write("model/x.png", "beside");
    folder.write("x.png", "above");
    folder.write("secret.txt", "secret");
    std::filesystem::create_directory(folder.root / "model/folder.png");
    // The link's target exists and can be read, so a null texture means that the link itself was
    // refused.
    std::filesystem::create_symlink(folder.root / "secret.txt", folder.root / "model/link.png");
    // Opening a pipe for reading normally waits for a writer, and there is none here. A reader
    // that opened it like a plain file would hang the test.
    ASSERT_EQ(mkfifo((folder.root / "model/pipe.png").c_str(), 0600), 0);
    // The current folder moves one level down, which gives the names with two dots something real
    // to reach. The holder's destructor still returns to the folder from before the test.
    std::filesystem::current_path(folder.root / "model");
    // Kept in a variable because the table below stores only a pointer to its characters.
    const std::string absolute = (folder.root / "secret.txt").string();

    struct NameCase {
        const char* name;
        const char* bytes; // null: no texture
    };
    const NameCase names[] = {
        {"wood.png", "wood"},
        {"C:\\TEX\\WOOD.JPG", "jpeg"},
        {"..\\x.png", "beside"},
        {"../x.png", "beside"},
        {"textures/wood.png", "wood"},
        {absolute.c_str(), nullptr},
        {"..\\secret.txt", nullptr},
        {"link.png", nullptr},
        {"folder.png", nullptr},
        {"pipe.png", nullptr},
        {"missing.png", nullptr},
        {"wood.png/", nullptr},
        {"..", nullptr},
        {"", nullptr},
    };
    for (const NameCase& c : names) {
        SCOPED_TRACE(c.name);
        SceneHolder scene{load(file_of({material({texture_map(c.name)})}))};
        ASSERT_EQ(scene->material_count, 1u);
        const ModelTexture* texture = scene->materials[0].texture;
        if (!c.bytes) {
            EXPECT_EQ(texture, nullptr);
            // A name that cannot be used leaves no empty entry in the texture list either.
            EXPECT_EQ(scene->texture_count, 0u);
            continue;
        }
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(scene->texture_count, 1u);
        // The bytes are compared by their stored size, so nothing depends on a terminating zero
        // after them.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(texture->bytes), texture->size), c.bytes);
    }
}

// Sharing goes by the file name without its folders: wood.png and maps\wood.png lead to one entry.
// The missing file takes no place in the list, so rock.png comes second.
TEST(TdsHostile, MaterialsNamingOneTextureShareIt)
{
    ScratchFolder folder;
    folder.write("wood.png", "wood");
    folder.write("rock.png", "rock");
    SceneHolder scene{load(file_of({material({texture_map("wood.png")}), material({texture_map("missing.png")}),
                                    material({texture_map("maps\\wood.png")}), material({texture_map("rock.png")})}))};
    ASSERT_EQ(scene->material_count, 4u);
    ASSERT_EQ(scene->texture_count, 2u);
    EXPECT_EQ(scene->materials[0].texture, &scene->textures[0]);
    EXPECT_EQ(scene->materials[1].texture, nullptr);
    EXPECT_EQ(scene->materials[2].texture, &scene->textures[0]);
    EXPECT_EQ(scene->materials[3].texture, &scene->textures[1]);
    EXPECT_STREQ(scene->textures[1].file_name, "rock.png");
}
