/*
 * Exercises the scene reader and writer on texts built in the tests: complete scenes, unusual
 * layouts, faulty texts, failing allocations and number parsing. Texts go in through a helper that
 * wraps the result in an owning pointer, and small helpers copy the scene's arrays into vectors so
 * that they can be compared whole. The rule behind most cases is that a faulty text still gives a
 * scene, with the sound parts kept and the rest empty. Allocation failure and the numeric locale
 * are process-wide settings, so the tests that change them put them back before going on.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel/strbuf.h"
#include "kernel/util.h"
#include "render/model_scene.h"

namespace {

// Routes unique_ptr to scene_free, which releases the scene together with its arrays.
struct SceneDeleter {
    void operator()(ModelScene* scene) const { scene_free(scene); }
};
using ScenePtr = std::unique_ptr<ModelScene, SceneDeleter>;

// Hands over the length explicitly, so a text with a zero byte inside is read past that byte. The
// result may be null, and callers assert on it before use.
ScenePtr read(const std::string& text)
{
    return ScenePtr(scene_read(text.data(), text.size()));
}

// Gives the scene as text. The buffer's bytes are copied into the string before the buffer is
// freed, and a buffer that was never filled counts as an empty text.
std::string written(const ModelScene* scene)
{
    StrBuf buffer{};
    EXPECT_TRUE(scene_write(&buffer, scene));
    std::string text(buffer.data ? buffer.data : "", size_t(buffer.used));
    buf_free(&buffer);
    return text;
}

// Wraps the given lists in a scene with exactly one object, so a case shows just the lists it is
// about.
std::string object_text(const std::string& inner)
{
    return "<scene><objects count=\"1\"><object id=\"0\">" + inner + "</object></objects></scene>";
}

// A missing array becomes an empty vector, so a case can expect empty braces without a null test.
// The count is in numbers, not points: three vertices need 9.
std::vector<double> doubles(const double* values, uint32_t count)
{
    return values ? std::vector<double>(values, values + count) : std::vector<double>{};
}

// Three indices for each triangle, laid end to end; an object without triangles gives an empty
// vector.
std::vector<int32_t> indices(const ModelObject& object)
{
    return object.triangles ? std::vector<int32_t>(object.triangles, object.triangles + 3 * object.triangle_count)
                            : std::vector<int32_t>{};
}

// A scene with every part: preview, two textures, materials with and
// without a texture, an object with coordinates and one without, and an
// object that has no vertices at all.
const char kFullScene[] =
    "<scene><version>1.0</version>"
    "<preview size=\"5\">aGVsbG8=</preview>"
    "<textures count=\"2\"><texture id=\"0\" size=\"3\">YWJj</texture>"
    "<texture id=\"1\" size=\"4\">\n  AAEC\n  /w==\n</texture></textures>"
    "<materials count=\"2\"><material id=\"0\"><texture_id>1</texture_id>"
    "<ambiant>0.1 0.2 0.3</ambiant><diffuse>0.4,0.5,0.6</diffuse><specular>1 1 1</specular>"
    "<shininess>56</shininess></material>"
    "<material id=\"1\"><ambiant>1 0 0</ambiant></material></materials>"
    "<objects count=\"3\"><object id=\"0\"><material_id>0</material_id>"
    "<vertices count=\"3\">0 0 0 2.5 0 0 0 -4 1.25</vertices>"
    "<normals count=\"3\">0 0 1 0 0 1 0 0 1</normals><uvs count=\"3\">0 0 1 0 0 1</uvs>"
    "<triangles count=\"1\">0 1 2</triangles></object>"
    "<object id=\"1\"><material_id>1</material_id><vertices count=\"4\">1 1 1 2 2 2 3 3 3 4 4 4</vertices>"
    "<triangles count=\"2\">0 1 2 1 2 3</triangles></object></objects></scene>";

} // namespace

// Reads the full scene part by part, then writes and reads it again to show that nothing is lost
// on the way.
TEST(SceneRead, ReadsEveryPartAndTwoRoundsGiveOneText)
{
    ScenePtr scene = read(kFullScene);
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->preview_size, 5);
    EXPECT_EQ(std::memcmp(scene->preview, "hello", 5), 0);
    ASSERT_EQ(scene->texture_count, 2u);
    EXPECT_EQ(scene->textures[1].size, 4);
    // The base64 is spread over two lines with spaces in between. AAEC gives the bytes 0, 1, 2 and
    // the padded group on the next line gives 255.
    EXPECT_EQ(std::memcmp(scene->textures[1].bytes, "\x00\x01\x02\xff", 4), 0);
    ASSERT_EQ(scene->material_count, 2u);
    // Ids count from 0, so texture id 1 is the second texture. The link is a pointer into the
    // scene's own array.
    EXPECT_EQ(scene->materials[0].texture, &scene->textures[1]);
    EXPECT_EQ(scene->materials[1].texture, nullptr);
    EXPECT_EQ(scene->materials[0].diffuse[1], 0.5);
    EXPECT_EQ(scene->materials[0].shininess, 0); // never read
    // The text announces three objects but describes two; the third stays in the array with
    // nothing in it.
    ASSERT_EQ(scene->object_count, 3u);
    const ModelObject& first = scene->objects[0];
    EXPECT_EQ(first.material, &scene->materials[0]);
    EXPECT_EQ(doubles(first.vertices, 9), (std::vector<double>{0, 0, 0, 2.5, 0, 0, 0, -4, 1.25}));
    EXPECT_TRUE(scene_object_has_normals(&first));
    EXPECT_TRUE(scene_object_has_uvs(&first));
    // The second object has vertices and triangles only, and that is enough for a usable object.
    EXPECT_FALSE(scene_object_has_normals(&scene->objects[1]));
    EXPECT_EQ(indices(scene->objects[1]), (std::vector<int32_t>{0, 1, 2, 1, 2, 3}));
    // Bounds hold the lowest and highest x, then y, then z, over all objects: the highest y, 4,
    // comes from the second object and the lowest, -4, from the first.
    EXPECT_EQ(scene->bounds[0], 0);
    EXPECT_EQ(scene->bounds[3], 4);
    EXPECT_EQ(scene->bounds[2], -4);

    // The comparison is between two written texts, not with the input, because the writer has its
    // own layout. Once written, a scene must come out the same on the next round.
    const std::string once = written(scene.get());
    ScenePtr again = read(once);
    ASSERT_TRUE(again);
    EXPECT_EQ(written(again.get()), once);
    EXPECT_EQ(again->object_count, 3u);
    // The object without content has to survive writing; if it were left out, the ids and the
    // count would no longer agree.
    EXPECT_EQ(again->objects[2].vertex_count, 0u);
    EXPECT_EQ(doubles(again->objects[0].uvs, 6), doubles(first.uvs, 6));
}

TEST(SceneRead, ListsReadTheSameInAnyOrderAndLayout)
{
    // One object text with the exact vertex numbers and triangle indices it must give, whatever
    // the order and spacing of its lists.
    struct Case {
        const char* name;
        std::string text;
        std::vector<double> vertices;
        std::vector<int32_t> triangles;
    } cases[] = {
        {"triangles first", object_text("<triangles count=\"1\">0 2 1</triangles>"
                                        "<vertices count=\"3\">1 2 3 4 5 6 7 8 9</vertices>"),
         {1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 2, 1}},
        {"one vertex a line", object_text("<vertices count=\"3\">\n1 2 3\n4 5 6\n\t7,8,9\r\n</vertices>"
                                          "<triangles count=\"1\">0 2 1</triangles>"),
         {1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 2, 1}},
        {"a seventh number dropped", object_text("<vertices count=\"2\">1 2 3 4 5 6 7</vertices>"),
         {1, 2, 3, 4, 5, 6}, {}},
        {"fewer numbers than the count", object_text("<vertices count=\"2\">1 2 3 4</vertices>"),
         {1, 2, 3, 4, 0, 0}, {}},
        {"numbers as atof reads them", object_text("<vertices count=\"2\">+1.5 -2e1 3x .5 junk 1e-1</vertices>"),
         {1.5, -20, 3, 0.5, 0, 0.1}, {}},
        {"an unknown element keeps the context", object_text("<vertices count=\"2\">1 2 3<x>4 5</x>6</vertices>"),
         {1, 2, 3, 4, 5, 6}, {}},
    };
    // Vertices are compared over the stored count, so padding shows: count 2 with only 1 2 3 4
    // reads as 1 2 3 4 0 0, while a seventh number is dropped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenePtr scene = read(c.text);
        ASSERT_TRUE(scene);
        ASSERT_EQ(scene->object_count, 1u);
        const ModelObject& object = scene->objects[0];
        EXPECT_EQ(doubles(object.vertices, object.vertex_count * 3), c.vertices);
        // Cases that give no triangles expect an empty vector here.
        EXPECT_EQ(indices(object), c.triangles);
    }
}

TEST(SceneRead, ReadsTheSameUnderADecimalCommaLocale)
{
    // In this locale the C library takes a comma as the decimal sign, so a reader relying on it
    // would stop at the point and read 0.5 as 0.
    const char* was = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    ScenePtr scene = read(object_text("<vertices count=\"1\">0.5 1.25 -2.75</vertices>"));
    // setlocale answers null when the system lacks the locale; then nothing was changed. The
    // locale goes back before the first assertion, so a failure cannot leave it set for later
    // tests.
    if (was)
        std::setlocale(LC_NUMERIC, "C");
    ASSERT_TRUE(scene);
    EXPECT_EQ(doubles(scene->objects[0].vertices, 3), (std::vector<double>{0.5, 1.25, -2.75}));
}

// Texts that announce more than they hold, point outside what they hold or
// break off: each is read without touching memory outside its blocks, and
// what was sound before the fault stays.
TEST(SceneRead, HostileTextsAreBoundedAndKeepWhatWasSound)
{
    struct Case {
        const char* name;
        std::string text;
        // Checks what is left of the text. In the triangle case five are given and two stay: the
        // others hold the index 3, -1, and 4294967298, which would turn into a valid 2 if cut to
        // 32 bits. The triangles come before the vertices there, so they cannot be judged while
        // they are being read.
        std::function<void(const ModelScene&)> check;
    } cases[] = {
        {"negative counts", "<scene><objects count=\"-5\"/><materials count=\"-1\"/></scene>",
         [](const ModelScene& s) {
             // A negative count reads as no entries; taken as unsigned it would be enormous.
             EXPECT_EQ(s.object_count, 0u);
             EXPECT_EQ(s.material_count, 0u);
         }},
        {"huge object count", "<scene><objects count=\"4000000000\"><object id=\"3999999999\"/></objects></scene>",
         [](const ModelScene& s) { EXPECT_LE(s.object_count, 20u); }},
        {"count past 64 bits", object_text("<vertices count=\"99999999999999999999999\">1 2 3</vertices>"),
         [](const ModelScene& s) {
             // The announced count has more digits than 64 bits can hold, so the list must be
             // sized by something else, yet the three numbers present are still read.
             EXPECT_LE(s.objects[0].vertex_count, 40u);
             EXPECT_EQ(s.objects[0].vertices[2], 3);
         }},
        {"object index past the count",
         "<scene><objects count=\"1\"><object id=\"1\"><vertices count=\"1\">1 2 3</vertices></object>"
         "<object id=\"-1\"><vertices count=\"1\">1 2 3</vertices></object></objects></scene>",
         [](const ModelScene& s) {
             // With a count of 1 the only valid id is 0. The objects with ids 1 and -1 are passed
             // over and their vertices do not end up in object 0.
             ASSERT_EQ(s.object_count, 1u);
             EXPECT_EQ(s.objects[0].vertex_count, 0u);
         }},
        {"material and texture ids past their counts",
         "<scene><textures count=\"1\"><texture id=\"0\" size=\"1\">YQ==</texture></textures>"
         "<materials count=\"1\"><material id=\"0\"><texture_id>1</texture_id></material>"
         "<material id=\"7\"><ambiant>1 1 1</ambiant></material></materials>"
         "<objects count=\"1\"><object id=\"0\"><material_id>1</material_id></object></objects></scene>",
         [](const ModelScene& s) {
             // Texture id 1 is one past the single texture, so the link stays null instead of
             // pointing behind the array.
             EXPECT_EQ(s.materials[0].texture, nullptr);
             // The colour belonged to material 7, which does not exist; it must not be written to
             // the material read before it.
             EXPECT_EQ(s.materials[0].ambient[0], 0);
             EXPECT_EQ(s.objects[0].material, nullptr);
         }},
        {"material id before the materials",
         "<scene><objects count=\"1\"><object id=\"0\"><material_id>0</material_id></object></objects>"
         "<materials count=\"1\"><material id=\"0\"/></materials></scene>",
         [](const ModelScene& s) { EXPECT_EQ(s.objects[0].material, nullptr); }},
        {"triangle indices outside the vertices",
         object_text("<triangles count=\"5\">0 1 2 0 1 3 -1 0 1 2 1 0 0 1 4294967298</triangles>"
                     "<vertices count=\"3\">0 0 0 1 0 0 0 1 0</vertices>"),
         [](const ModelScene& s) { EXPECT_EQ(indices(s.objects[0]), (std::vector<int32_t>{0, 1, 2, 2, 1, 0})); }},
        {"base64 past the texture's size",
         "<scene><textures count=\"1\"><texture id=\"0\" size=\"2\">YWJjZGVm\nYWJj</texture></textures></scene>",
         [](const ModelScene& s) {
             // The text decodes to nine letters, but the block was announced with 2 bytes, so
             // decoding stops after a and b.
             ASSERT_EQ(s.textures[0].size, 2);
             EXPECT_EQ(std::memcmp(s.textures[0].bytes, "ab", 2), 0);
         }},
        {"base64 past the preview's size", "<scene><preview size=\"1\">YWJj</preview></scene>",
         [](const ModelScene& s) {
             ASSERT_EQ(s.preview_size, 1);
             EXPECT_EQ(s.preview[0], 'a');
         }},
        {"huge block sizes", "<scene><preview size=\"2000000000\">YWJj</preview><textures count=\"1\">"
                             "<texture id=\"0\" size=\"99999999999\">YWJj</texture></textures></scene>",
         [](const ModelScene& s) {
             // The stored size is cut down from the announced one, so code that walks the block by
             // its size stays inside it. The three decoded bytes are kept.
             EXPECT_LE(s.preview_size, 200);
             EXPECT_LE(s.textures[0].size, 200);
             EXPECT_EQ(s.preview[2], 'c');
         }},
        {"a block that is not base64", "<scene><preview size=\"3\">Y*W</preview></scene>",
         [](const ModelScene& s) { EXPECT_EQ(s.preview[0], 0); }},
        {"texture without a size", "<scene><textures count=\"1\"><texture id=\"0\">YWJj</texture></textures></scene>",
         [](const ModelScene& s) {
             // Without a size there is no block to decode into, so the bytes are ignored and the
             // pointer stays null.
             EXPECT_EQ(s.textures[0].size, 0);
             EXPECT_EQ(s.textures[0].bytes, nullptr);
         }},
        {"fewer normals and coordinates than vertices",
         object_text("<vertices count=\"3\">0 0 0 1 0 0 0 1 0</vertices><normals count=\"2\">0 0 1 0 0 1</normals>"
                     "<uvs count=\"1\">0 0</uvs><triangles count=\"1\">0 1 2</triangles>"),
         [](const ModelScene& s) {
             // Two normals for three vertices would make a lookup by vertex index run off the end,
             // so the object counts as having none. Its triangles remain.
             EXPECT_FALSE(scene_object_has_normals(&s.objects[0]));
             EXPECT_FALSE(scene_object_has_uvs(&s.objects[0]));
             EXPECT_EQ(s.objects[0].triangle_count, 1u);
         }},
        {"lists, blocks and arrays given twice",
         "<scene><preview size=\"1\">YQ==</preview><preview size=\"1\">Yg==</preview>"
         "<materials count=\"1\"><material id=\"0\"/></materials>"
         "<textures count=\"1\"><texture id=\"0\" size=\"1\">YQ==</texture><texture id=\"0\" size=\"1\">Yw==</texture>"
         "</textures><objects count=\"1\"><object id=\"0\"><material_id>0</material_id>"
         "<vertices count=\"1\">1 1 1</vertices><vertices count=\"2\">1 2 3 4 5 6</vertices></object></objects>"
         "<objects count=\"9\"/><materials count=\"5\"/></scene>",
         [](const ModelScene& s) {
             // A repeated block replaces the earlier one: first a, then b.
             EXPECT_EQ(s.preview[0], 'b');
             // A repeated list of materials or objects is ignored, unlike a repeated block.
             // Replacing the array would leave the object's material pointer dangling.
             EXPECT_EQ(s.material_count, 1u);
             EXPECT_EQ(s.textures[0].bytes[0], 'c');
             EXPECT_EQ(s.object_count, 1u);
             EXPECT_EQ(s.objects[0].material, &s.materials[0]);
             // Lists inside an object follow the rule for blocks, so the second one, with two
             // vertices, wins.
             EXPECT_EQ(s.objects[0].vertex_count, 2u);
         }},
        {"lists outside an object", "<scene><vertices count=\"3\">1 2 3</vertices><ambiant>1 1 1</ambiant></scene>",
         [](const ModelScene& s) { EXPECT_EQ(s.object_count, 0u); }},
        {"a text broken off", object_text("<vertices count=\"2\">1 2 3 4 5 6</vertices><triangles cou").substr(0, 90),
         [](const ModelScene& s) {
             // The text is cut after 90 characters. The vertex list closes at character 83, so it
             // is complete, and the cut falls inside the name of the next tag.
             ASSERT_EQ(s.object_count, 1u);
             EXPECT_EQ(s.objects[0].vertex_count, 2u);
             EXPECT_EQ(s.objects[0].vertices[5], 6);
         }},
        {"not XML", "\x01\x02 nothing here", [](const ModelScene& s) { EXPECT_EQ(s.object_count, 0u); }},
        {"a zero byte inside", std::string("<scene><objects count=\"1\">") + '\0' + "</objects></scene>",
         [](const ModelScene& s) { EXPECT_EQ(s.object_count, 1u); }},
        {"empty", "", [](const ModelScene& s) { EXPECT_EQ(s.bounds[0], 3.4028234663852886e38); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenePtr scene = read(c.text);
        // Even the empty text gives a scene. Its lowest bound is then still the largest float, the
        // start value that any real vertex would lower.
        ASSERT_TRUE(scene);
        c.check(*scene);
    }
    // A null text is different from an empty one: it gives no scene, whatever length is passed.
    EXPECT_EQ(scene_read(nullptr, 4), nullptr);
}

TEST(SceneRead, RunningOutOfMemoryLeavesPartsEmpty)
{
    // Every allocation of the read fails in turn: the read either gives no
    // scene (the record itself) or a scene that frees cleanly.
    for (int64_t successes = 0; successes < 40; ++successes) {
        // Lets the given number of allocations succeed before they begin to fail, so each round
        // breaks at a later point of the same read.
        mem_fail_after(successes);
        // The size of the array includes the closing zero, which is not part of the text.
        ModelScene* scene = scene_read(kFullScene, sizeof kFullScene - 1);
        // Failing is switched off before the scene is written, because writing allocates as well
        // and is expected to succeed.
        mem_fail_after(-1);
        if (scene) {
            EXPECT_LE(scene->object_count, 3u);
            // The text is not looked at. Writing walks through the parts of the half-built scene
            // and would stumble over a count without its array.
            written(scene);
        }
        // Also reached with null when the read gave no scene, so scene_free has to accept that.
        scene_free(scene);
    }
}

// The reader's own number parsing gives strtod's double, bit for bit, for
// the writer's six-decimal form and for forms it hands to the general
// reader (long mantissas, exponents).
TEST(SceneRead, NumbersReadAsStrtodReadsThem)
{
    // Hand-picked forms: small and long mantissas, exponents of either case and sign, and numbers
    // with nothing before or after the point.
    std::vector<std::string> tokens = {"0.1", "-0.000001", "123456789.123456", "999999999999999", "1e5", "1.5E-3",
                                       "-2.5e+2", "12345678901234567890.5", "0.30000000000000004", "7.", ".25"};
    // A fixed start value gives the same tokens on every run, so a failure can be repeated.
    uint32_t seed = 56;
    for (int i = 0; i < 2000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The top 24 bits, moved to lie around zero, are divided by a power of two from 1 to
        // 524288, which gives both large whole values and small fractions.
        const double value = (double(seed >> 8) - 8388608.0) / double(1u << (seed % 20));
        char text[64];
        std::snprintf(text, sizeof text, "%.6f", value);
        tokens.push_back(text);
    }
    std::string list;
    for (const std::string& token : tokens)
        list += token + " ";
    // Coordinates come in pairs. There are 11 + 2000 tokens, an odd number, so a 0 is added to
    // fill the last pair. The announced count of 2011 pairs is more than the 1006 the text holds.
    const std::string text = object_text("<uvs count=\"" + std::to_string(tokens.size()) + "\">" + list +
                                         (tokens.size() % 2 ? "0" : "") + "</uvs>");
    ScenePtr scene = read(text);
    ASSERT_TRUE(scene);
    const ModelObject& object = scene->objects[0];
    // The reader may lower the announced count but must keep room for the tokens; this is asserted
    // before the loop indexes the array.
    ASSERT_GE(object.uv_count * 2, tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i)
        EXPECT_EQ(object.uvs[i], std::strtod(tokens[i].c_str(), nullptr)) << tokens[i];
}
