// 3D models in the media store: a 3DS file imported as scene text stored
// once under its digest, the scene kept with its entry, and a model object
// picked in a tilted view by its scene rather than its box.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "../pages/pages_fixture.h"
#include "document/media_store.h"
#include "engine/nets/net_view_fixture.h"
#include "engine/tds/tds_fixture.h"
#include "kernel/figure_context.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/model3.h"
#include "kernel/object_list.h"
#include "kernel/strbuf.h"
#include "kernel/util.h"
#include "render/model_scene.h"

using namespace tds_test;

namespace {

// Two objects: a triangle and a lone vertex; a grey material.
std::string small_model()
{
    // The "dot" object has a vertex but no faces, so the tests can see that an object without
    // triangles is still imported.
    return file_of({material({material_name("grey")}),
                    object("tri", {mesh({vertices({{1, 2, 3}, {2, 2, 3}, {1, 3, 3}}), faces({{0, 1, 2}}, {face_material("grey")})})}),
                    object("dot", {mesh({vertices({{0, 0, 0}})})})});
}

int import(DocRecord* doc, const std::string& bytes, int32_t usage, char* name,
           const std::string& preview = std::string())
{
    // The bytes travel in strings, which may hold zero bytes, so the sizes are passed separately.
    // The file name is the same for each import, which leaves the content alone to decide whether
    // two imports share an entry.
    return media_import_3ds(doc, "model.3ds", usage, static_cast<int32_t>(bytes.size()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), name,
                            static_cast<int32_t>(preview.size()),
                            reinterpret_cast<const unsigned char*>(preview.data()));
}

std::string digest_of_entry(DocRecord* doc, const char* name)
{
    // The name is worked out anew from the bytes the store holds, so the caller can compare it
    // with the name the import gave. The check here is not a fatal one, because googletest's fatal
    // checks need a void function.
    int32_t length = 0;
    const unsigned char* bytes = nullptr;
    EXPECT_EQ(media_get_data(doc, name, &length, &bytes), 1);
    char digest[MEDIA_NAME_SIZE];
    media_digest_name(bytes, length, digest);
    return digest;
}

} // namespace

TEST(MediaModel, AnImportedModelIsStoredOnceUnderItsDigestWithItsScene)
{
    DocPtr doc = make_doc(0, 1, 1);
    char name[MEDIA_NAME_SIZE];
    ASSERT_EQ(import(doc.get(), small_model(), MEDIA_USE_OBJECTS, name), 1);
    EXPECT_EQ(name, digest_of_entry(doc.get(), name)) << "named by the scene text, not the 3DS bytes";
    EXPECT_EQ(media_get_kind(doc.get(), name), MEDIA_MODEL);
    EXPECT_STREQ(media_get_file_name(doc.get(), name), "model.3ds");

    ModelScene* scene = media_get_model(doc.get(), name);
    ASSERT_NE(scene, nullptr);
    // Asking twice yields the same pointer: the scene belongs to the entry and is not built anew
    // for each request, so callers must not free it.
    EXPECT_EQ(media_get_model(doc.get(), name), scene);
    ASSERT_EQ(scene->object_count, 2u);
    EXPECT_STREQ(scene->objects[0].name, "tri");
    // The first vertex was written as (1, 2, 3) and its second coordinate is stored as -2, so the
    // import turns the sign of y.
    EXPECT_EQ(scene->objects[0].vertices[1], -2.0);
    // The face group names its material as text; in the scene this has become a pointer into the
    // scene's own material array.
    EXPECT_EQ(scene->objects[0].material, &scene->materials[0]);

    // The same file again, for another use: the same entry and scene.
    char again[MEDIA_NAME_SIZE];
    // The second import must add its usage bit to the entry that is there, and the scene pointer
    // fetched earlier must stay valid.
    ASSERT_EQ(import(doc.get(), small_model(), MEDIA_USE_IMAGES, again), 1);
    EXPECT_STREQ(again, name);
    EXPECT_EQ(media_count(doc.get(), 0, 0), 1);
    EXPECT_EQ(media_find(doc.get(), name)->usage, MEDIA_USE_OBJECTS | MEDIA_USE_IMAGES);
    EXPECT_EQ(media_get_model(doc.get(), name), scene);

    // With a preview the text differs: a second entry, keeping the preview.
    char with_preview[MEDIA_NAME_SIZE];
    // The hex escape ends before the P, which is no hex digit, so the preview is the four bytes
    // 0x89, P, N and G. That is the size checked below.
    ASSERT_EQ(import(doc.get(), small_model(), MEDIA_USE_OBJECTS, with_preview, "\x89PNG"), 1);
    EXPECT_STRNE(with_preview, name);
    ModelScene* previewed = media_get_model(doc.get(), with_preview);
    ASSERT_NE(previewed, nullptr);
    EXPECT_EQ(previewed->preview_size, 4);
}

TEST(MediaModel, AModelEntryReadsItsSceneTextOnTheFirstRequest)
{
    DocPtr doc = make_doc(0, 1, 1);
    // This scene is loaded apart from the store and gives both the text to register and the values
    // to compare with. The test owns it and frees it itself.
    ModelScene* source = load(small_model());
    StrBuf text{};
    ASSERT_TRUE(scene_write(&text, source));
    char name[MEDIA_NAME_SIZE];
    // The scene text is registered directly, without the importer, so no scene has been handed to
    // the store and the first request has to read one from the text.
    ASSERT_EQ(media_register(doc.get(), MEDIA_MODEL, MEDIA_USE_OBJECTS, nullptr, nullptr, text.used, text.data,
                             name),
              1);
    // The same bytes go in as an image under a given name. When no scene comes back for it below,
    // the reason is the kind of the entry and not its content.
    ASSERT_EQ(media_register(doc.get(), MEDIA_IMAGE, MEDIA_USE_OBJECTS, "picture", nullptr, text.used, text.data,
                             nullptr),
              1);
    // The buffer is freed before the first request, so the store must be working from its own copy
    // of the bytes.
    buf_free(&text);

    ModelScene* scene = media_get_model(doc.get(), name);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(media_get_model(doc.get(), name), scene);
    ASSERT_EQ(scene->object_count, source->object_count);
    EXPECT_EQ(scene->objects[0].triangle_count, 1u);
    EXPECT_EQ(scene->objects[0].vertices[1], -2.0);
    // The bounds are six numbers, compared exactly: writing the scene as text and reading it back
    // must not lose a digit that matters.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(scene->bounds[i], source->bounds[i]);
    scene_free(source);

    // An entry of another kind, an unknown name, no name and no document each give a null pointer.
    EXPECT_EQ(media_get_model(doc.get(), "picture"), nullptr);
    EXPECT_EQ(media_get_model(doc.get(), "absent"), nullptr);
    EXPECT_EQ(media_get_model(doc.get(), nullptr), nullptr);
    EXPECT_EQ(media_get_model(nullptr, name), nullptr);
}

TEST(MediaModel, AFailedImportAddsNothing)
{
    DocPtr doc = make_doc(0, 1, 1);
    // The name starts out filled so that a failed import can be seen to empty it.
    char name[MEDIA_NAME_SIZE] = "x";
    const std::string bytes = small_model();
    // One thing is missing in each of these calls: the document, then the length, then the bytes.
    EXPECT_EQ(media_import_3ds(nullptr, "m", 1, 10, reinterpret_cast<const unsigned char*>(bytes.data()), name, 0,
                               nullptr),
              0);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(media_import_3ds(doc.get(), "m", 1, 0, reinterpret_cast<const unsigned char*>(bytes.data()), name, 0,
                               nullptr),
              0);
    EXPECT_EQ(media_import_3ds(doc.get(), "m", 1, 10, nullptr, name, 0, nullptr), 0);
    EXPECT_EQ(media_count(doc.get(), 0, 0), 0);

    // Memory running out at each allocation in turn: nothing, or the one
    // entry with its scene; never a leak.
    for (int64_t n = 0; n < 60; ++n) {
        // The document is made before the failure is armed, so that its own allocations succeed
        // and n counts those of the import alone.
        DocPtr fresh = make_doc(0, 1, 1);
        mem_fail_after(n);
        const int added = import(fresh.get(), bytes, MEDIA_USE_OBJECTS, name);
        // The failure is switched off before the checks, which need memory themselves.
        mem_fail_after(-1);
        // The import answers 0 or 1, so its answer is also the number of entries expected.
        EXPECT_EQ(media_count(fresh.get(), 0, 0), added);
    }
}

TEST(MediaModel, AnImportReadsTexturesBesideTheModelOnly)
{
    ScratchFolder folder;
    folder.write("wood.png", "grain");
    // This file really exists one level above the folder. If its texture is missing from the
    // scene, that is because the path was refused and not because nothing was there to read.
    folder.write("../vkd-tds-outside.png", "outside");
    DocPtr doc = make_doc(0, 1, 1);
    char name[MEDIA_NAME_SIZE];
    // The first path is a DOS path whose folders do not exist here; its last part, wood.png, is
    // what gets matched beside the model.
    const std::string bytes = file_of({material({texture_map("C:\\MAPS\\wood.png")}),
                                       material({texture_map("../vkd-tds-outside.png")})});
    ASSERT_EQ(import(doc.get(), bytes, MEDIA_USE_OBJECTS, name), 1);
    // The file lies outside the scratch folder, so it is removed by hand, before the checks below
    // can end the test.
    std::filesystem::remove(folder.root.parent_path() / "vkd-tds-outside.png");
    ModelScene* scene = media_get_model(doc.get(), name);
    ASSERT_NE(scene, nullptr);
    // Two materials but one texture: the refused path leaves its material in place with a null
    // texture and does not fail the import.
    ASSERT_EQ(scene->texture_count, 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(scene->textures[0].bytes), 5), "grain");
    EXPECT_EQ(scene->materials[1].texture, nullptr);
}

namespace {

// A tilted page holding one free model: a small tetrahedron low in the
// middle of a box that two lone vertices stretch to twice its width and
// height, so most of the box is empty.
class ModelViewTest : public NetViewTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since the document and figure used below come from it.
        NetViewTest::SetUp();
        const std::string bytes =
            file_of({object("bounds", {mesh({vertices({{-1, -1, 0}, {1, 1, 2}})})}),
                     object("tetra", {mesh({vertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0.5f, 0}, {0, 0, 1}}),
                                            faces({{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}})})})});
        char name[MEDIA_NAME_SIZE];
        ASSERT_EQ(import(doc.get(), bytes, MEDIA_USE_OBJECTS, name), 1);
        model = obj_create_freemodel3(fig->objects);
        ASSERT_NE(model, nullptr);
        // The model is created straight in the object list, so registering it, adopting it into
        // the figure and giving it an id are done here by hand.
        fig_register_object(model, fig);
        fig_adopt_new_object(fig, model);
        obj_assign_id(fig->objects, model);
        const Vec2 centre{0, 0};
        ASSERT_EQ(obj_set_model3_file(model, name), 1);
        // The scene's box is 2 by 2 by 2 and is placed 4 by 4 by 4 about the origin, so one scene
        // unit spans 2 page units: the box covers -2 to 2 on the page and the tetrahedron just -1
        // to 1.
        ASSERT_EQ(obj_set_model3_size(model, 4, 4), 1);
        ASSERT_EQ(obj_set_model3_depth(model, 4), 1);
        ASSERT_EQ(obj_set_model3_position(model, &centre, 0), 1);
        // The setters come before this pass, so the model is computed from its final file, size,
        // depth and position.
        obj_list_recompute_all(fig->objects, nullptr);
        scene = media_get_model(doc.get(), name);
        ASSERT_NE(scene, nullptr);
    }
    // Where the view shows the scene point p of the placed model.
    Vec2 seen_in_scene(double x, double y, double z)
    {
        // The point is carried through the model's own placement: the four page corners and the
        // depth give scene_frame an origin and three axis vectors, the point becomes origin + x*ax
        // + y*ay + z*az, and seen() turns that into a pixel.
        Vec2 quad[4];
        double depth = 0;
        EXPECT_EQ(obj_get_model3_corners(model, quad, &depth), 1);
        ModelPlacement placement;
        for (int i = 0; i < 4; ++i) {
            placement.corners[i][0] = quad[i].x;
            placement.corners[i][1] = quad[i].y;
        }
        Vec3 origin{}, ax{}, ay{}, az{};
        scene_frame(&placement, &origin, depth, &ax, &ay, &az, scene);
        return seen(origin.x + x * ax.x + y * ay.x + z * az.x, origin.y + x * ax.y + y * ay.y + z * az.y,
                    origin.z + x * ax.z + y * ay.z + z * az.z);
    }
    void click_pixel(const Vec2& p)
    {
        // Pointer events take whole pixels, so the fractions are cut off. The move comes first so
        // that the press and release happen where the pointer already is.
        const int32_t x = int32_t(p.x), y = int32_t(p.y);
        doc_pointer_move(doc.get(), 0, 0, x, y);
        ASSERT_TRUE(doc_pointer_press(doc.get(), 1, 0, x, y));
        ASSERT_TRUE(doc_pointer_release(doc.get(), 1, 0, x, y));
    }
    // The page point under a pixel.
    Vec2 ground(const Vec2& pixel)
    {
        // The way back takes two steps: from the pixel to the tilted page's plane, then from that
        // plane to page coordinates.
        Vec2 screen{}, world{};
        EXPECT_EQ(1, fig_pointer_to_plane(&screen.x, pixel.x, pixel.y, 1, fig, &screen.y));
        EXPECT_EQ(1, fig_screen_point_to_world(screen.x, screen.y, fig, &world));
        return world;
    }
    FigObject* model = nullptr;
    const ModelScene* scene = nullptr;
};

} // namespace

TEST_F(ModelViewTest, AClickOnTheModelSelectsItAndOneThroughItsEmptyBoxReachesWhatLiesBehind)
{
    use("pointer_tool");
    // At height 0.3 the tetrahedron's section is its base shrunk to 0.7, so y runs from -0.35 to
    // 0.35 and the point (0, 0.1) lies well inside the solid.
    click_pixel(seen_in_scene(0, 0.1, 0.3));
    EXPECT_TRUE(obj_is_selected(fig, model));

    // A top corner of the box whose pixel shows the page outside the
    // model's footprint: a point lies there, seen through the empty box.
    Vec2 behind{}, pixel{};
    bool found = false;
    // The box reaches 1 sideways and 2 upwards, so 0.95 and 1.95 lie just inside its top corners.
    // Which corner is seen against free page depends on the tilt, so all four are candidates.
    for (const double x : {-0.95, 0.95}) {
        for (const double y : {-0.95, 0.95}) {
            pixel = seen_in_scene(x, y, 1.95);
            behind = ground(pixel);
            // The footprint ends at 2 page units from the centre; asking for 2.2 keeps the point
            // clear of the model's edge.
            if (!found && (std::fabs(behind.x) > 2.2 || std::fabs(behind.y) > 2.2)) {
                found = true;
                break;
            }
        }
        // The break above leaves just the inner loop. Without this one the next x would overwrite
        // pixel and behind, which must stay those of the corner found.
        if (found)
            break;
    }
    ASSERT_TRUE(found);
    read("k00(1," + std::to_string(behind.x) + "," + std::to_string(behind.y) + ");");
    FigObject* point = fig->objects->last;
    // Had the text created nothing, the last object would still be the model and the click below
    // would test the wrong thing.
    ASSERT_NE(point, model);
    click_pixel(pixel);
    // The click both picks the point and drops the model selected earlier, so the empty part of
    // the box neither catches the click nor keeps the selection.
    EXPECT_TRUE(obj_is_selected(fig, point));
    EXPECT_FALSE(obj_is_selected(fig, model));
}
