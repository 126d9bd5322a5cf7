/*
 * Builds a small scene by hand, writes it with scene_write and compares the text, then checks the
 * bounds and extents computed from its vertices. The tests share a builder, which fills the
 * scene's arrays and computes the bounds last, and a helper that turns the written buffer into a
 * std::string. A test that needs another shape edits the scene's fields after building, and has to
 * compute the bounds again if it changes the vertices.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "kernel/strbuf.h"
#include "kernel/util.h"
#include "render/model_scene.h"

namespace {

// One textured material and one object of two triangles, built by hand.
ModelScene* two_triangle_scene(bool with_uvs)
{
    // Zeroed memory matters here: what is not set below stays zero or null. Without coordinates,
    // for example, uv_count is 0 and uvs is null.
    auto* scene = static_cast<ModelScene*>(mem_alloc_zeroed(sizeof(ModelScene)));
    scene->texture_count = 1;
    scene->textures = static_cast<ModelTexture*>(mem_alloc_zeroed(sizeof(ModelTexture)));
    scene->textures[0].size = 3;
    // Three raw bytes without a terminator. Base64 turns each three bytes into four characters, so
    // "abc" is written as YWJj with no padding.
    scene->textures[0].bytes = static_cast<unsigned char*>(mem_dup("abc", 3));
    scene->material_count = 1;
    scene->materials = static_cast<ModelMaterial*>(mem_alloc_zeroed(sizeof(ModelMaterial)));
    ModelMaterial& material = scene->materials[0];
    // Links are pointers into the scene's own arrays, while the written text shows them as
    // positions: this one becomes texture_id 0.
    material.texture = &scene->textures[0];
    material.shininess = 56;
    material.ambient[0] = 1;
    material.diffuse[1] = 0.5;
    material.specular[2] = -0.25;
    scene->object_count = 1;
    scene->objects = static_cast<ModelObject*>(mem_alloc_zeroed(sizeof(ModelObject)));
    ModelObject& object = scene->objects[0];
    object.material = &material;
    // Counts are in points, not in doubles: 4 vertices take 12 doubles, 4 texture coordinates take
    // 8, and 2 triangles take 6 indexes.
    object.vertex_count = object.normal_count = 4;
    const double vertices[12] = {0, 0, 0, 2, 0, 0, 2, 3, 0, 0, 3, -1.5};
    object.vertices = static_cast<double*>(mem_dup(vertices, sizeof vertices));
    const double normals[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    object.normals = static_cast<double*>(mem_dup(normals, sizeof normals));
    if (with_uvs) {
        object.uv_count = 4;
        const double uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        object.uvs = static_cast<double*>(mem_dup(uvs, sizeof uvs));
    }
    object.triangle_count = 2;
    const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    object.triangles = static_cast<int32_t*>(mem_dup(triangles, sizeof triangles));
    // Must come after the vertices are in place, since the bounds are read from them.
    scene_compute_bounds(scene);
    return scene;
}

std::string written(const ModelScene* scene)
{
    StrBuf buffer{};
    EXPECT_TRUE(scene_write(&buffer, scene));
    // The length is passed along, so the text does not depend on a terminator, and a buffer
    // without data gives an empty string.
    std::string text(buffer.data ? buffer.data : "", buffer.used);
    buf_free(&buffer);
    return text;
}

} // namespace

TEST(SceneWrite, WritesEveryPartInItsLinesAndOnlyWhatTheSceneHas)
{
    ModelScene* scene = two_triangle_scene(true);
    // Numbers carry six decimals, and every item of a list is followed by a blank, the last one
    // included, before the line ends.
    EXPECT_EQ(written(scene),
              "\t\t<scene>\n"
              "\t\t\t<version>1.0</version>\n"
              "\t\t\t<textures count=\"1\">\n"
              "\t\t\t\t<texture id=\"0\" size=\"3\">\n"
              "\t\t\t\t\tYWJj\n"
              "\t\t\t\t</texture>\n"
              "\t\t\t</textures>\n"
              "\t\t\t<materials count=\"1\">\n"
              "\t\t\t\t<material id=\"0\">\n"
              "\t\t\t\t\t<texture_id>0</texture_id>\n"
              "\t\t\t\t\t<ambiant>1.000000 0.000000 0.000000</ambiant>\n"
              "\t\t\t\t\t<diffuse>0.000000 0.500000 0.000000</diffuse>\n"
              "\t\t\t\t\t<specular>0.000000 0.000000 -0.250000</specular>\n"
              "\t\t\t\t\t<shininess>56.000000</shininess>\n"
              "\t\t\t\t</material>\n"
              "\t\t\t</materials>\n"
              "\t\t\t<objects count=\"1\">\n"
              "\t\t\t\t<object id=\"0\">\n"
              "\t\t\t\t\t<material_id>0</material_id>\n"
              "\t\t\t\t\t<vertices count=\"4\">\n"
              "\t\t\t\t\t\t0.000000 0.000000 0.000000 2.000000 0.000000 0.000000 2.000000 3.000000 0.000000 "
              "0.000000 3.000000 -1.500000 \n"
              "\t\t\t\t\t</vertices>\n"
              "\t\t\t\t\t<normals count=\"4\">\n"
              "\t\t\t\t\t\t0.000000 0.000000 1.000000 0.000000 0.000000 1.000000 0.000000 0.000000 1.000000 "
              "0.000000 0.000000 1.000000 \n"
              "\t\t\t\t\t</normals>\n"
              "\t\t\t\t\t<uvs count=\"4\">\n"
              "\t\t\t\t\t\t0.000000 0.000000 1.000000 0.000000 1.000000 1.000000 0.000000 1.000000 \n"
              "\t\t\t\t\t</uvs>\n"
              "\t\t\t\t\t<triangles count=\"2\">\n"
              "\t\t\t\t\t\t0 1 2 0 2 3 \n"
              "\t\t\t\t\t</triangles>\n"
              "\t\t\t\t</object>\n"
              "\t\t\t</objects>\n"
              "\t\t</scene>\n");
    scene_free(scene);

    // No texture on the material, no coordinates on the object: neither line.
    scene = two_triangle_scene(false);
    // Only the link is cut; the texture itself stays in the scene. Its own tag reads "texture id"
    // with a blank, so the search for "texture_id" cannot match it.
    scene->materials[0].texture = nullptr;
    const std::string text = written(scene);
    EXPECT_EQ(text.find("texture_id"), std::string::npos);
    EXPECT_EQ(text.find("uvs"), std::string::npos);
    scene_free(scene);
}

TEST(SceneWrite, LongListsBreakEvery64ItemsAndNumbersIgnoreTheLocale)
{
    ModelScene* scene = two_triangle_scene(false);
    ModelObject& object = scene->objects[0];
    object.triangle_count = 130;
    object.triangles = static_cast<int32_t*>(mem_realloc(130 * 3 * sizeof(int32_t), object.triangles));
    // The remainder keeps each index between 0 and 3, within the four vertices.
    for (int i = 0; i < 130 * 3; ++i)
        object.triangles[i] = i % 4;
    // The result is null where this locale is not installed. The test then still checks the line
    // breaks, but no longer the decimal comma.
    const char* was = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const std::string text = written(scene);
    // Restored before the first ASSERT, which would leave the test at once and let the locale leak
    // into later tests.
    if (was)
        std::setlocale(LC_NUMERIC, "C");
    const size_t open = text.find("<triangles count=\"130\">\n");
    ASSERT_NE(open, std::string::npos);
    const size_t close = text.find("\t\t\t\t\t</triangles>", open);
    const std::string lists = text.substr(open, close - open);
    int lines = 0;
    for (char c : lists)
        lines += c == '\n';
    EXPECT_EQ(lines, 4); // the opening line, then 64, 64 and 2 triangles
    EXPECT_NE(text.find("-1.500000"), std::string::npos);
    scene_free(scene);
}

TEST(SceneBounds, ObjectsWidenFromInvertedStartsAndEmptyOnesStayInverted)
{
    ModelScene* scene = two_triangle_scene(false);
    double width = 0, height = 0, depth = 0;
    scene_extent(scene, &width, &height, &depth);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 3);
    EXPECT_EQ(depth, 1.5);
    // Bounds hold low and high values in pairs, so index 4 is the low z, set by the fourth vertex.
    EXPECT_EQ(scene->bounds[4], -1.5);

    // With no vertices nothing widens the start values: lows stay at the largest float and highs
    // at its negative.
    scene->objects[0].vertex_count = 0;
    scene_compute_bounds(scene);
    EXPECT_EQ(scene->objects[0].bounds[0], 3.4028234663852886e38);
    EXPECT_EQ(scene->bounds[1], -3.4028234663852886e38);
    scene_free(scene);

    // The three variables still hold 2, 3 and 1.5, so the sum shows that a null scene overwrites
    // them with zero.
    scene_extent(nullptr, &width, &height, &depth);
    EXPECT_EQ(width + height + depth, 0);
}
