/*
 * Compares the shipped instrument scenes and light description with what the readers make of them,
 * then tries the light reader on short hand-written texts. Files are loaded from the resources
 * folder at run time. A scene read directly is owned by a unique_ptr, while instruments_load fills
 * scene slots and a light table that outlive a single test. A filled slot keeps its scene through
 * a later load, so tests that look at slots call instruments_free first, and the tests that fill
 * the light table set it back to zeros when they finish.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "render/gl_camera.h"
#include "render/instrument_models.h"
#include "render/model_scene.h"

namespace {

// Reads a resource file whole, in binary so that no line end is altered. A file that cannot be
// opened gives an empty string, which is why callers check for empty text or for a null scene.
std::string shipped(const char* name)
{
    std::ifstream file(std::string(VKD_TEST_DATA_DIR "/../../resources/opengl/") + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The counts a scene text announces, in text order: every `count` attribute.
std::vector<uint32_t> announced_counts(const std::string& text)
{
    std::vector<uint32_t> counts;
    // Compiled once and reused over calls. It takes digits only, so a signed or empty count would
    // be passed over and the two lists would differ in length.
    static const std::regex count("count=\"([0-9]+)\"");
    for (std::sregex_iterator i(text.begin(), text.end(), count), end; i != end; ++i)
        counts.push_back(uint32_t(std::stoul((*i)[1])));
    return counts;
}

// The same counts as the read scene holds them.
std::vector<uint32_t> read_counts(const ModelScene& scene)
{
    std::vector<uint32_t> counts;
    // A zero count is left out because a text without that list has no count attribute to match
    // it. The object count is pushed without such a test.
    if (scene.texture_count)
        counts.push_back(scene.texture_count);
    if (scene.material_count)
        counts.push_back(scene.material_count);
    counts.push_back(scene.object_count);
    for (uint32_t i = 0; i < scene.object_count; ++i) {
        // The order vertices, normals, coordinates, triangles has to follow the order of the lists
        // in the files, since the two vectors are compared element by element.
        const ModelObject& o = scene.objects[i];
        counts.push_back(o.vertex_count);
        counts.push_back(o.normal_count);
        if (o.uvs)
            counts.push_back(o.uv_count);
        counts.push_back(o.triangle_count);
    }
    return counts;
}

// Lets unique_ptr release a scene through scene_free, so a failing ASSERT that leaves the test
// early does not leak it.
struct SceneDeleter {
    void operator()(ModelScene* scene) const { scene_free(scene); }
};

// Highest z of a mesh: how far it reaches along its part's axis.
double top_of(const ModelScene& scene, int mesh) { return scene.objects[mesh].bounds[5]; }

// Indexed by instrument slot: the position of a name is the slot its scene is loaded into, and the
// order in which load_shipped passes the texts.
const char* const kSceneFiles[INSTRUMENT_SLOT_COUNT] = {"compasses.xml", "model-not-found.xml", "ruler.xml",
                                                        "draft.xml",     "protractor.xml",      "distributor.xml"};

// Loads the six scenes and the lights in one call and returns the loader's answer, 1 on success.
// The strings live in a local array because the loader gets bare pointers and lengths, which must
// stay valid until it returns.
int load_shipped()
{
    std::string texts[7];
    for (int i = 0; i < 6; ++i)
        texts[i] = shipped(kSceneFiles[i]);
    texts[6] = shipped("lights.xml");
    return instruments_load(texts[0].data(), texts[0].size(), texts[1].data(), texts[1].size(), texts[2].data(),
                            texts[2].size(), texts[3].data(), texts[3].size(), texts[4].data(), texts[4].size(),
                            texts[5].data(), texts[5].size(), texts[6].data(), texts[6].size());
}

// Passes null with length 0 for the six scenes, so the call exercises the light description alone
// and returns its answer.
int load_lights(const std::string& text)
{
    return instruments_load(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, text.data(),
                            text.size());
}

} // namespace

// Reads each shipped file and compares its announced counts with those of the scene, which catches
// a list that was cut short or dropped. Material colours are checked just for the files with a
// single material.
TEST(InstrumentScenes, EveryShippedSceneReadsWithTheCountsItAnnounces)
{
    struct Expect {
        const char* file;
        uint32_t materials;
        uint32_t objects;
        double ambient[3];
        double specular[3];
    } expected[] = {
        {"compasses.xml", 13, 13, {-1}, {-1}},
        {"model-not-found.xml", 1, 1, {1, 1, 1}, {0, 0, 0}},
        {"ruler.xml", 1, 1, {0, 0.564998, 1}, {1, 1, 1}},
        {"draft.xml", 1, 1, {0, 0.564998, 1}, {1, 1, 1}},
        {"protractor.xml", 1, 1, {0, 0.564998, 1}, {1, 1, 1}},
        {"distributor.xml", 1, 1, {0.8, 0.8, 0.8}, {1, 1, 1}},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.file);
        const std::string text = shipped(e.file);
        // Separates a file that was not found from one that does not parse.
        ASSERT_FALSE(text.empty());
        std::unique_ptr<ModelScene, SceneDeleter> scene(scene_read(text.data(), text.size()));
        ASSERT_TRUE(scene);
        EXPECT_EQ(read_counts(*scene), announced_counts(text));
        EXPECT_EQ(scene->material_count, e.materials);
        EXPECT_EQ(scene->object_count, e.objects);
        for (uint32_t i = 0; i < scene->object_count; ++i) {
            const ModelObject& o = scene->objects[i];
            EXPECT_GT(o.triangle_count, 0u);
            EXPECT_TRUE(scene_object_has_normals(&o));
            EXPECT_NE(o.material, nullptr);
        }
        // The compasses have 13 materials, so their row holds -1 as a mark that there is no single
        // colour to compare.
        if (e.ambient[0] >= 0) {
            const ModelMaterial& m = scene->materials[0];
            for (int k = 0; k < 3; ++k) {
                EXPECT_DOUBLE_EQ(m.ambient[k], e.ambient[k]);
                // The diffuse colour is compared with the ambient values on purpose: the table has
                // no column of its own for it because the two agree in these files.
                EXPECT_DOUBLE_EQ(m.diffuse[k], e.ambient[k]);
                EXPECT_DOUBLE_EQ(m.specular[k], e.specular[k]);
            }
        }
    }
}

TEST(InstrumentScenes, TheMissingModelIsATexturedBoxOfTwelveTriangles)
{
    const std::string text = shipped("model-not-found.xml");
    std::unique_ptr<ModelScene, SceneDeleter> scene(scene_read(text.data(), text.size()));
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->texture_count, 1u);
    // The material points into the scene's own texture array, so the pointer is valid only as long
    // as the scene.
    EXPECT_EQ(scene->materials[0].texture, &scene->textures[0]);
    EXPECT_EQ(scene->objects[0].triangle_count, 12u);
    EXPECT_TRUE(scene_object_has_uvs(&scene->objects[0]));
    const ModelTexture& png = scene->textures[0];
    // The reads below reach up to byte 23, so the size is checked with an ASSERT before the bytes
    // are touched.
    ASSERT_GT(png.size, 24);
    EXPECT_EQ(std::memcmp(png.bytes, "\x89PNG\r\n\x1a\n", 8), 0);
    // PNG stores its integers with the highest byte first. A width of 256 is the bytes 0, 0, 1, 0,
    // and the third one shifted by 8 gives 256.
    auto be32 = [&](int at) {
        return uint32_t(png.bytes[at]) << 24 | uint32_t(png.bytes[at + 1]) << 16 | uint32_t(png.bytes[at + 2]) << 8 |
               png.bytes[at + 3];
    };
    EXPECT_EQ(be32(16), 256u); // IHDR width
    EXPECT_EQ(be32(20), 256u); // and height
}

// Ties the mesh numbers and heights of the compass model to the lengths its parts need to meet. If
// the model file is replaced or its objects are reordered, these figures have to be worked out
// again.
TEST(InstrumentScenes, TheCompassPartsReachTheirJointsAtSevenTenthsScale)
{
    const std::string text = shipped("compasses.xml");
    std::unique_ptr<ModelScene, SceneDeleter> scene(scene_read(text.data(), text.size()));
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->object_count, 13u);
    // Model units to drawn units: the needle leg is 262.33 high in the file, and 262.33 times 0.7
    // is 183.631.
    const double scale = 0.7;
    // The needle leg (4, 7, 12, 9) reaches the hinge, the pencil's foot (3,
    // 6, 8, 11, 1) the knee, the upper part (5) the top of the pencil leg.
    double needle = 0, foot = 0;
    for (int mesh : {4, 7, 12, 9})
        needle = std::max(needle, top_of(*scene, mesh));
    for (int mesh : {3, 6, 8, 11, 1})
        foot = std::max(foot, top_of(*scene, mesh));
    // The three heights belong together: the foot's 105.581 and the upper part's 78.05 add up to
    // the needle leg's 183.631, so both legs end at one height.
    EXPECT_NEAR(needle * scale, 183.631, 1e-5);
    EXPECT_NEAR(foot * scale, 105.581, 1e-5);
    EXPECT_NEAR(top_of(*scene, 5) * scale, 78.05, 1e-5);
    // Both points start on the page; the extension is one unit long.
    EXPECT_EQ(scene->objects[4].bounds[4], 0);
    EXPECT_EQ(scene->objects[3].bounds[4], 0);
    EXPECT_EQ(scene->objects[0].bounds[4], 0);
    EXPECT_EQ(scene->objects[0].bounds[5], 1);
    // The head spans the offset between the legs' tops.
    EXPECT_GT((scene->objects[2].bounds[1] - scene->objects[2].bounds[0]) * scale, 12.6);
}

TEST(InstrumentLights, TheShippedDescriptionGivesTheTable)
{
    // Slots filled by an earlier test would be kept by the load, so they are emptied to make this
    // a first load.
    instruments_free();
    ASSERT_EQ(load_shipped(), 1);
    for (int slot = 0; slot < INSTRUMENT_SLOT_COUNT; ++slot)
        EXPECT_NE(instruments_scene(slot), nullptr) << kSceneFiles[slot];
    // The pointer is kept and read again after the second load below, so the table has to be
    // refilled in place.
    const GlLightTable* t = gl_light_table();
    // One expected light. Just three rows are written out; the other five are zeros, so those
    // lights must be off with every component 0.
    struct Row {
        int32_t on, type, pos_type;
        double direction[3], attenuations[3], position[3];
        uint8_t ambient[3], diffuse[3], specular[3];
    } rows[8] = {
        {1, 1, 1, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {37, 37, 37}, {176, 176, 176}, {0, 0, 0}},
        {1, 1, 0, {0, 0, -1}, {1, 0, 0}, {0, 0, 100000}, {0, 0, 0}, {147, 147, 147}, {0, 0, 0}},
        {1, 1, 0, {0.788808, 0.573107, 0.222105}, {1, 0, 0}, {-7888, -5731, -2221}, {0, 0, 0}, {60, 60, 60},
         {0, 0, 0}},
    };
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const GlLight& l = t->lights[i];
        const Row& r = rows[i];
        EXPECT_EQ(l.enabled, r.on);
        EXPECT_EQ(l.positional, r.type);
        // This flag is 1 for the first light and 0 for the two directional rows after it, so a
        // reader that mixes it up with the type, which is 1 in all three, is caught.
        EXPECT_EQ(l.camera_relative, r.pos_type);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(l.direction[k], r.direction[k]);
            EXPECT_EQ(l.attenuation[k], r.attenuations[k]);
            EXPECT_EQ(l.position[k], r.position[k]);
            EXPECT_EQ(l.ambient[k], r.ambient[k]);
            EXPECT_EQ(l.diffuse[k], r.diffuse[k]);
            EXPECT_EQ(l.specular[k], r.specular[k]);
        }
    }
    EXPECT_EQ(t->material_specular[0], 255);
    EXPECT_EQ(t->material_specular[2], 255);
    EXPECT_EQ(t->shininess, 0); // the description's shininess is not read

    // A second load keeps the scenes and reads the lights again.
    const ModelScene* compasses = instruments_scene(INSTRUMENT_COMPASSES);
    // One light is switched off and another on, so the second load has to both set and clear the
    // flag to bring the description's state back.
    gl_light_table()->lights[0].enabled = 0;
    gl_light_table()->lights[5].enabled = 1;
    ASSERT_EQ(load_shipped(), 1);
    // The same address shows that the slot was not read anew, so pointers obtained before a second
    // load stay usable.
    EXPECT_EQ(instruments_scene(INSTRUMENT_COMPASSES), compasses);
    EXPECT_EQ(t->lights[0].enabled, 1);
    EXPECT_EQ(t->lights[5].enabled, 0);

    // Freeing twice in a row must be harmless: the second call finds the slots already empty.
    instruments_free();
    instruments_free();
    EXPECT_EQ(instruments_scene(INSTRUMENT_COMPASSES), nullptr);
    // Slots just below and just above the range answer null instead of reading beside the array.
    EXPECT_EQ(instruments_scene(-1), nullptr);
    EXPECT_EQ(instruments_scene(INSTRUMENT_SLOT_COUNT), nullptr);
    *gl_light_table() = GlLightTable{};
}

TEST(InstrumentLights, DescriptionCases)
{
    // A description, the answer the loader must give for it, and a check of the table it leaves
    // behind.
    struct Case {
        const char* name;
        const char* text;
        int answer;
        std::function<void(const GlLightTable&)> check;
    } cases[] = {
        {"a byte keeps its low 8 bits", "<lighting><lights><light id=\"2\"><ambiant>300 20 20</ambiant></light></lights>"
                                        "</lighting>",
         1,
         [](const GlLightTable& t) {
             // 300 is 256 + 44, so 44 remains of the low 8 bits; the value is not clamped to 255.
             EXPECT_EQ(t.lights[2].ambient[0], 44);
             EXPECT_EQ(t.lights[2].ambient[1], 20);
         }},
        {"two of three components", "<lighting><lights><light id=\"1\"><direction>0.5, 0.5</direction></light>"
                                    "</lights></lighting>",
         1,
         [](const GlLightTable& t) {
             // A comma followed by a space parts numbers just as a space does, and the component
             // that was not given reads as 0.
             EXPECT_EQ(t.lights[1].direction[0], 0.5);
             EXPECT_EQ(t.lights[1].direction[1], 0.5);
             EXPECT_EQ(t.lights[1].direction[2], 0);
         }},
        {"type sets the low byte", "<lighting><lights><light id=\"7\"><type>258</type><on>1</on></light></lights>"
                                   "</lighting>",
         1,
         [](const GlLightTable& t) {
             // 258 is 256 + 2, so the low byte is 2. The value is stored as read, not turned into
             // 0 or 1.
             EXPECT_EQ(t.lights[7].positional, 2);
             EXPECT_EQ(t.lights[7].enabled, 1);
         }},
        {"a malformed text keeps what came before",
         "<lighting><lights><light id=\"0\"><on>1</on></light><light id=\"1\"><on 1</on>", 0,
         [](const GlLightTable& t) {
             // The first light was complete before the broken tag, so it stays although the load
             // answers 0. The second broke off inside its own tag and stays off.
             EXPECT_EQ(t.lights[0].enabled, 1);
             EXPECT_EQ(t.lights[1].enabled, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(load_lights(c.text), c.answer);
        // The table is shared by the cases, so it is checked before the next load fills it again.
        c.check(*gl_light_table());
    }
    *gl_light_table() = GlLightTable{};
}

TEST(InstrumentLights, ALightOutsideTheTableWritesNothing)
{
    // The ids are missing, empty, one below the range, one above it, and too long for 64 bits.
    // None may fall back to light 0 or wrap round into the table.
    const char* const texts[] = {
        "<lights><light><on>1</on><position>1 2 3</position><diffuse>9 9 9</diffuse></light></lights>",
        "<lights><light id=\"\"><on>1</on><position>1 2 3</position><diffuse>9 9 9</diffuse></light></lights>",
        "<lights><light id=\"-1\"><on>1</on><position>1 2 3</position><diffuse>9 9 9</diffuse></light></lights>",
        "<lights><light id=\"8\"><on>1</on><position>1 2 3</position><diffuse>9 9 9</diffuse></light></lights>",
        "<lights><light id=\"99999999999999999999\"><on>1</on><attenuations>1 2 3</attenuations></light></lights>",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // A light read before the stray one is not written over by it.
        const std::string before = std::string("<lighting><lights><light id=\"0\"><type>1</type></light></lights>") +
                                   text + "<material_specular>1 2 3</material_specular></lighting>";
        // A stray light is skipped and is no error, so the load still answers 1.
        EXPECT_EQ(load_lights(before), 1);
        const GlLightTable& t = *gl_light_table();
        for (int i = 0; i < 8; ++i) {
            // The stray lights say on, so an enabled light here would mean that their values were
            // written to some entry, light 0 included.
            EXPECT_EQ(t.lights[i].enabled, 0);
            EXPECT_EQ(t.lights[i].position[0], 0);
            EXPECT_EQ(t.lights[i].diffuse[0], 0);
            EXPECT_EQ(t.lights[i].attenuation[0], 0);
        }
        // Light 0 got its type before the stray light came, and the stray must leave that in
        // place.
        EXPECT_EQ(t.lights[0].positional, 1);
        // The specular colour stands after the stray light in the text, so finding its 3 shows
        // that reading went on.
        EXPECT_EQ(t.material_specular[2], 3);
    }
    *gl_light_table() = GlLightTable{};
}

// A bundle file that could not be opened comes as no bytes: its slot stays
// empty (drawn as nothing, picked as nothing) and the other slots fill.
TEST(InstrumentScenes, AnEmptyTextLeavesItsSlotEmpty)
{
    // Without this a scene kept from an earlier load could hide a slot that was not filled.
    instruments_free();
    const std::string ruler = shipped("ruler.xml");
    // Empty text is given both as a pointer with length 0 and as null; the load answers 1 in
    // either case.
    ASSERT_EQ(instruments_load("", 0, "", 0, ruler.data(), ruler.size(), nullptr, 0, nullptr, 0, nullptr, 0, nullptr,
                               0),
              1);
    EXPECT_EQ(instruments_scene(INSTRUMENT_COMPASSES), nullptr);
    EXPECT_EQ(instruments_scene(INSTRUMENT_MODEL_NOT_FOUND), nullptr);
    EXPECT_NE(instruments_scene(INSTRUMENT_RULER), nullptr);
    for (const GlLight& light : gl_light_table()->lights)
        EXPECT_EQ(light.enabled, 0);
    instruments_free();
}
