/*
 * Builds small 3DS files from chunk tables, loads them and checks the scene that comes back:
 * geometry, colours, names, normals and links between objects and materials. In the table test
 * each case gives only its inner chunks; the loop wraps them with file_of, loads them and hands
 * the scene to the case's check. The later tests also call tds_load_scene directly, to pass a
 * preview or no bytes. The last one switches on failing allocations, a setting that outlives the
 * call and has to be set back after each load.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <functional>

#include "kernel/util.h"
#include "tds_fixture.h"

using namespace tds_test;

namespace {

// What every colour of a material is expected to be when the file gives none.
constexpr double kGrey = 92.0 / 255.0;

// Reads three doubles. EXPECT_DOUBLE_EQ allows a difference of a few last bits, so 51 / 255 may be
// compared with 0.2.
void expect_colour(const double* colour, double r, double g, double b)
{
    EXPECT_DOUBLE_EQ(colour[0], r);
    EXPECT_DOUBLE_EQ(colour[1], g);
    EXPECT_DOUBLE_EQ(colour[2], b);
}

// The ASSERT keeps the reads below inside the normals and returns from this helper only. The
// tolerance is there because normals come out of a square root and a division.
void expect_normal(const ModelObject& object, uint32_t vertex, double x, double y, double z)
{
    ASSERT_LT(vertex, object.normal_count);
    const double* n = &object.normals[3 * vertex];
    EXPECT_NEAR(n[0], x, 1e-12);
    EXPECT_NEAR(n[1], y, 1e-12);
    EXPECT_NEAR(n[2], z, 1e-12);
}

// The chunks go inside the 3D editor chunk; a case does not add the outer two chunks itself.
struct ReadCase {
    const char* name;
    std::vector<Chunk> chunks;
    std::function<void(const ModelScene&)> check;
};

} // namespace

TEST(TdsReader, ReadsTheChunksOfMeshesAndMaterials)
{
    // Each component of (1, 1, 1) scaled to length 1, about 0.577.
    const double third = 1.0 / std::sqrt(3.0);
    const std::vector<ReadCase> cases = {
        {"a vertex's y is turned over",
         {object("box", {mesh({vertices({{1, 2, 3}})})})},
         [](const ModelScene& s) {
             // Only y changes its sign: 2 in the file becomes -2. The bounds are taken from the
             // turned value, as bounds[2] shows.
             ASSERT_EQ(s.object_count, 1u);
             ASSERT_EQ(s.objects[0].vertex_count, 1u);
             EXPECT_STREQ(s.objects[0].name, "box");
             EXPECT_EQ(s.objects[0].vertices[0], 1.0);
             EXPECT_EQ(s.objects[0].vertices[1], -2.0);
             EXPECT_EQ(s.objects[0].vertices[2], 3.0);
             EXPECT_EQ(s.bounds[2], -2.0);
         }},
        {"the diffuse colour is drawn, the ambient one is the scene's diffuse",
         {material({colour(0xA010, 255, 0, 0), colour(0xA020, 0, 51, 0), colour(0xA030, 0, 0, 102)})},
         [](const ModelScene& s) {
             // The two colours change places: the 51 of chunk 0xA020 arrives in ambient as 51 /
             // 255 = 0.2, and the 255 of chunk 0xA010 in diffuse as 1. The specular colour stays
             // where it is, with 102 / 255 = 0.4.
             ASSERT_EQ(s.material_count, 1u);
             expect_colour(s.materials[0].ambient, 0, 0.2, 0);
             expect_colour(s.materials[0].diffuse, 1, 0, 0);
             expect_colour(s.materials[0].specular, 0, 0, 0.4);
             EXPECT_EQ(s.materials[0].shininess, 0);
             EXPECT_EQ(s.materials[0].texture, nullptr);
         }},
        {"a material without colours stays grey",
         {material({material_name("plain")})},
         [](const ModelScene& s) {
             // Having a name but no colour chunks must leave all three colours at the default, not
             // at zero.
             ASSERT_EQ(s.material_count, 1u);
             EXPECT_STREQ(s.materials[0].name, "plain");
             expect_colour(s.materials[0].ambient, kGrey, kGrey, kGrey);
             expect_colour(s.materials[0].diffuse, kGrey, kGrey, kGrey);
             expect_colour(s.materials[0].specular, kGrey, kGrey, kGrey);
         }},
        {"a flat face adds nothing and a lone vertex points along (1, 1, 1)",
         {object("o", {mesh({vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}),
                             faces({{0, 1, 2}, {3, 3, 3}})})})},
         [third](const ModelScene& s) {
             // Face (3, 3, 3) has no area, so vertex 3 gathers a zero sum, which cannot be scaled
             // to length 1. The direction (1, 1, 1) stands in for it.
             const ModelObject& o = s.objects[0];
             ASSERT_EQ(o.normal_count, 4u);
             // (0,1,0) in the file is (0,-1,0) here: the face turns to +z.
             for (uint32_t v = 0; v < 3; ++v)
                 expect_normal(o, v, 0, 0, 1);
             expect_normal(o, 3, third, third, third);
         }},
        {"an object without a mesh has no vertices",
         {object("light", {Chunk{0x4600, u32(0) + u32(0) + u32(0), {}}})},
         [](const ModelScene& s) {
             // The object still counts, but without vertices no normals are allocated and the
             // pointer stays null.
             ASSERT_EQ(s.object_count, 1u);
             EXPECT_EQ(s.objects[0].vertex_count, 0u);
             EXPECT_EQ(s.objects[0].normals, nullptr);
         }},
        {"a face group takes the first material of its name, an unknown name none",
         {material({material_name("red")}), material({material_name("red")}),
          object("a", {mesh({vertices({{0, 0, 0}}), faces({}, {face_material("red")})})}),
          object("b", {mesh({faces({}, {face_material("blue")})})})},
         [](const ModelScene& s) {
             // Both materials are called red, and comparing addresses shows that the earlier one
             // was taken. Object b has a face list without vertices and still goes through the
             // name lookup.
             ASSERT_EQ(s.object_count, 2u);
             EXPECT_EQ(s.objects[0].material, &s.materials[0]);
             EXPECT_EQ(s.objects[1].material, nullptr);
         }},
        {"texture coordinates are read as pairs",
         {object("o", {mesh({vertices({{0, 0, 0}, {1, 1, 1}}), uvs({{0.25f, 0.5f}, {1, 0}})})})},
         [](const ModelScene& s) {
             // These values have exact float forms, so they survive the widening to double and can
             // be compared for equality. Index 2 is the start of the second pair.
             ASSERT_EQ(s.objects[0].uv_count, 2u);
             EXPECT_EQ(s.objects[0].uvs[0], 0.25);
             EXPECT_EQ(s.objects[0].uvs[1], 0.5);
             EXPECT_EQ(s.objects[0].uvs[2], 1.0);
         }},
        {"a name of 300 bytes keeps 255 and the reading goes on after the 256th",
         {Chunk{0x4000, std::string(300, 'n') + std::string(1, '\0'), {mesh({vertices({{1, 1, 1}})})}}},
         [](const ModelScene& s) {
             // Reading resumes among the left-over letters. Taken as a header they give a length
             // of 0x6E6E6E6E, about 1.85 billion bytes, so the mesh behind them is not found.
             ASSERT_EQ(s.object_count, 1u);
             EXPECT_EQ(std::string(s.objects[0].name), std::string(255, 'n'));
             // The 44 bytes after the 256th do not make a chunk that fits.
             EXPECT_EQ(s.objects[0].vertex_count, 0u);
         }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneHolder scene{load(file_of(c.chunks))};
        // The checks take a reference, so the scene must exist before it is dereferenced below.
        ASSERT_NE(scene.scene, nullptr);
        c.check(*scene.scene);
    }
}

TEST(TdsReader, KeepsACopyOfThePreviewAndReadsATruncatedFileUpToItsEnd)
{
    std::string bytes = file_of({object("a", {mesh({vertices({{1, 1, 1}, {2, 2, 2}})})}),
                                 object("b", {mesh({vertices({{3, 3, 3}, {4, 4, 4}})})})});
    // The preview travels beside the file's bytes, with its own size as the first argument.
    const unsigned char preview[] = {0x89, 'P', 'N', 'G'};
    {
        // The inner block frees this scene before the bytes are shortened for the second half of
        // the test.
        SceneHolder whole{tds_load_scene(4, bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                         preview)};
        ASSERT_EQ(whole->preview_size, 4);
        EXPECT_EQ(std::memcmp(whole->preview, preview, 4), 0);
        EXPECT_EQ(whole->objects[1].vertex_count, 2u);
    }
    // Cut inside b's second vertex: the main chunk and b claim more than
    // the file holds; what is there is read.
    bytes.resize(bytes.size() - 5);
    // A vertex takes 12 bytes; cutting 5 leaves 7 of b's second one, which is not a whole point.
    // Object a lies wholly before the cut and keeps both of its vertices.
    SceneHolder cut{load(bytes)};
    ASSERT_EQ(cut->object_count, 2u);
    EXPECT_EQ(cut->objects[0].vertex_count, 2u);
    EXPECT_EQ(cut->objects[1].vertex_count, 1u);
    EXPECT_EQ(cut->preview, nullptr);
}

TEST(TdsReader, GivesNothingForNoBytesAndNullWhenMemoryRunsOut)
{
    // No bytes at all is a valid, empty scene, while a null pointer with a size of 10 is refused.
    SceneHolder empty{tds_load_scene(0, 0, nullptr, nullptr)};
    ASSERT_NE(empty.scene, nullptr);
    EXPECT_EQ(empty->object_count, 0u);
    EXPECT_EQ(tds_load_scene(0, 10, nullptr, nullptr), nullptr);

    const std::string bytes = file_of({material({material_name("m")}),
                                       object("o", {mesh({vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                                                          faces({{0, 1, 2}})})})});
    // Every allocation failing in turn: a scene or null, never a leak.
    for (int64_t n = 0; n < 40; ++n) {
        mem_fail_after(n);
        ModelScene* scene = load(bytes);
        // Set back straight after the load, so that the failure does not reach the next round's
        // setup or later tests.
        mem_fail_after(-1);
        // The load may have given null, and scene_free has to accept that as well.
        scene_free(scene);
    }
}
