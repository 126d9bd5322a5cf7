// Media and models in stored form: their creation records read and written
// again, damaged records refused, documents holding them saved and read
// back, and which stored images and models the figure still uses.
#include "engine/docread/docread_fixture.h"
#include "engine/figtext/figtext_fixture.h"

#include <clocale>
#include <cstdio>
#include <functional>
#include <string>

#include "document/media_store.h"
#include "kernel/accessors.h"
#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/kinds/container.h"
#include "kernel/number_constructors.h"
#include "kernel/object_descriptor.h"
#include "kernel/polygon_constructors.h"
#include "kernel/setters.h"
#include "objects/object_describe.h"

namespace {

// Builds figures that hold images and models, writes them as text, reads that text into a second
// figure and compares the results. One helper fills an object list with the same fifteen objects
// for the figure tests and the document test, so expected record numbers follow its order of
// creation. Other tests feed records to the reader, good or damaged, written in place or loaded
// from files, and look at the return value, the object count and the corners. The last ones change
// which stored names the objects carry, or apply a descriptor to a medium, and check the state
// after each change.
const std::string kOpen = "<rn_figure version=\"1.0.1.240\" format=\"1.0\">";
const std::string kClose = "</rn_figure>";

// Owns one figure for the scope it stands in. A failing ASSERT leaves the test by returning, so
// the destructor frees the figure on that path too.
struct FigureHolder {
    Figure* fig = fig_new();
    ~FigureHolder() { fig_free(&fig); }
};

// Every way of placing a medium or a model, with names to escape.
void build_media(ObjectList* list, const char* image, const char* model)
{
    // This object gets number 1 and each create call below takes the next number, 15 in all. The
    // record test spells these numbers out, so a create call added or moved here changes the
    // records it must expect.
    FigObject* free = obj_create_freemedia(list);
    const Vec2 centre{10, 5.25};
    obj_set_media_position(free, &centre, 0);
    obj_set_media_size(free, 4, 2.5);
    obj_set_media_file(free, image);
    FigObject* a = obj_create_freepoint(list, 0, 0);
    FigObject* b = obj_create_freepoint(list, 8, 1);
    FigObject* c = obj_create_freepoint(list, 1, 3);
    FigObject* on_point = obj_create_attachedmedia(list, a);
    obj_set_media_size(on_point, 1, 0.5);
    // The quotes in the name have to be escaped in the stored text, or the name would end at the
    // first of them.
    obj_set_media_file(on_point, "say \"cheese\".png");
    FigObject* segment = obj_create_segment(list, a, b);
    // This medium gets no file name, nor does the model on the segment at the end, so empty names
    // go through the writer and reader as well.
    FigObject* on_segment = obj_create_attachedmedia(list, segment);
    obj_set_media_size(on_segment, 3, 2);
    FigObject* triangle_points[] = {a, b, c};
    // The inner call runs first: the polygon becomes object 8 and the medium on it object 9.
    FigObject* on_triangle = obj_create_attachedmedia(list, obj_create_polygon(list, 3, triangle_points));
    obj_set_media_size(on_triangle, 1, 1);
    obj_set_media_file(on_triangle, image);
    FigObject* box = obj_create_freecontainer(list);
    const Vec2 corner{-5, 5};
    obj_set_container_position(box, &corner);
    obj_set_container_size(box, 3, 2);
    obj_set_media_file(obj_create_attachedmedia(list, box), image);
    // The inner call makes object 12 from medium 1 and point 4, the outer one object 13 from 12
    // and segment 6. So a transformed medium is itself the source of another one.
    obj_create_me_axisym(list, obj_create_me_ctrsym(list, free, c), segment);
    FigObject* free_model = obj_create_freemodel3(list);
    obj_set_model3_position(free_model, &centre, 0);
    obj_set_model3_size(free_model, 2, 3);
    obj_set_model3_depth(free_model, 1.5);
    obj_set_model3_file(free_model, model);
    FigObject* lying = obj_create_attachedmodel3(list, segment);
    obj_set_model3_size(lying, 2, 1);
    obj_set_model3_depth(lying, 0.25);
}

TEST(MediaRecords, FiguresWithMediaAndModelsWriteReadAndWriteTheSame)
{
    // French writes a decimal comma. If writing or reading numbers followed the locale, 5.25 would
    // become 5,25 and split into two fields.
    const char* locales[] = {"C", "fr_FR.UTF-8"};
    for (const char* locale : locales) {
        // Copied into a string, because a later setlocale call may overwrite the storage behind
        // the returned pointer.
        const std::string before = std::setlocale(LC_NUMERIC, nullptr);
        // A null result means the locale is not installed here. Nothing was changed then, so it is
        // skipped without a failure.
        if (!std::setlocale(LC_NUMERIC, locale))
            continue;
        for (int short_codes : {0, 1}) {
            SCOPED_TRACE(std::string(locale) + (short_codes ? " short" : " long"));
            FigureHolder original;
            build_media(original.fig->objects, "sun.png", "cube.3ds");
            const std::string first = figure_text(original.fig, short_codes);
            ASSERT_FALSE(first.empty());
            FigureHolder copy;
            ASSERT_EQ(read_into(copy.fig, first), 1);
            EXPECT_EQ(object_count(copy.fig), object_count(original.fig));
            // Equal text is stricter than equal counts: a field that came back different would
            // show up when written again.
            EXPECT_EQ(figure_text(copy.fig, short_codes), first);
        }
        std::setlocale(LC_NUMERIC, before.c_str());
    }
}

TEST(MediaRecords, RecordsCarryPlaceSizeAndName)
{
    FigureHolder h;
    build_media(h.fig->objects, "sun.png", "cube.3ds");
    const std::string text = figure_text(h.fig, 1);
    // The first field is the object's own number. In k46(5,2,1,0.5,...) object 5 lies on point 2,
    // 1 wide and 0.5 high; in k51(14,10,5.25,2,3,1.5,...) the centre comes first, then width and
    // height, then the depth.
    for (const char* record : {"k45(1,10,5.25,4,2.5,\"sun.png\");", "k46(5,2,1,0.5,\"say \\\"cheese\\\".png\");",
                               "k51(14,10,5.25,2,3,1.5,\"cube.3ds\");", "k52(15,6,2,1,0.25,\"\");",
                               "kme00(12,1,4);", "kme01(13,12,6);"})
        EXPECT_NE(text.find(record), std::string::npos) << record << "\n" << text;

    FigureHolder read;
    ASSERT_EQ(read_into(read.fig, kOpen +
                                      "k00(1,3,4);k45(2,1,2,4,2,\"a.png\");k46(3,1,2,1,\"b.png\");"
                                      "k51(4,0,0,1,1,2,\"m.3ds\");k52(5,1,1,1,0.5,\"n.3ds\");" +
                                      kClose),
              1);
    FigObject* free = read.fig->objects->first->next;
    FigObject* on_point = free->next;
    Vec2 corners[4];
    ASSERT_EQ(obj_get_media_corners(free, corners), 1);
    // Corner 0 is the centre less half the size: 1 - 4/2 = -1 and 2 - 2/2 = 1.
    EXPECT_EQ(corners[0].x, -1);
    EXPECT_EQ(corners[0].y, 1);
    ASSERT_EQ(obj_get_media_corners(on_point, corners), 1);
    // Corner 2 is the opposite one. The medium is centred on the point (3, 4) and is 2 by 1, so it
    // lies at 3 + 1 = 4 and 4 + 0.5 = 4.5.
    EXPECT_EQ(corners[2].x, 4);
    EXPECT_EQ(corners[2].y, 4.5);
    double depth = 0;
    // Two steps past medium 3 is object 5, the model on the point. Its depth 0.5 tells it apart
    // from the free model before it, whose depth is 2.
    ASSERT_EQ(obj_get_model3_corners(on_point->next->next, corners, &depth), 1);
    EXPECT_EQ(depth, 0.5);
}

TEST(MediaRecords, DamagedRecordsAreRefused)
{
    // Several of these start with a valid record, so a reader that kept what it had built before
    // the bad one would be caught by the object count.
    const char* records[] = {
        "k45(1,0,0,-4,2,\"negative width\");",
        "k45(1,nan,0,4,2,\"a.png\");",
        "k45(1,0,0,4,2);",
        "k45(1,0,0,4,inf,\"a.png\");",
        "k26(1,3);k46(2,1,1,1,\"on a number\");",
        "k00(1,0,0);k46(2,1,1,\"no height\");",
        "k51(1,0,0,1,1,-2,\"negative depth\");",
        "k00(1,0,0);k52(2,1,1,nan,\"m\");",
        "k00(1,0,0);kme00(2,1,1);",
        "k45(1,0,0,4,2,\"a\");kme04(2,1,1);",
    };
    for (const char* record : records) {
        FigureHolder h;
        EXPECT_EQ(read_into(h.fig, kOpen + record + kClose), 0) << record;
        EXPECT_EQ(object_count(h.fig), 0) << record;
    }
}

// Returns the bytes of a corpus file, or an empty string when it cannot be opened; the caller
// asserts that the text is not empty. Binary mode keeps line ends as they are stored.
std::string corpus_text(const char* name)
{
    const std::string path = std::string(VKD_TEST_DATA_DIR) + "/../../fuzz/corpus/figread/" + name;
    FILE* f = std::fopen(path.c_str(), "rb");
    std::string out;
    if (!f)
        return out;
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    std::fclose(f);
    return out;
}

// The fuzzer starts from texts that reach every media record, and from
// hostile ones: huge sizes leave their objects undefined, bad values fail.
TEST(MediaRecords, TheCorpusTextsRead)
{
    // The fields are the expected outcome of the read, the number of objects left in the figure,
    // and how many of those are undefined. A refused text leaves no objects, so its counts are 0.
    struct Case {
        const char* file;
        int read;
        int32_t objects;
        int32_t undefined;
    } const cases[] = {
        {"family_media.txt", 1, 22, 0},
        {"hostile_media.txt", 1, 8, 3},
        {"hostile_media_negative_size.txt", 0, 0, 0},
        {"hostile_media_holder.txt", 0, 0, 0},
        {"hostile_model_depth.txt", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string text = corpus_text(c.file);
        ASSERT_FALSE(text.empty());
        FigureHolder h;
        // Both sides are reduced to yes or no, so any result other than 1 counts as a refusal.
        EXPECT_EQ(read_into(h.fig, text) == 1, c.read == 1);
        EXPECT_EQ(object_count(h.fig), c.objects);
        int32_t undefined = 0;
        for (FigObject* o = h.fig->objects->first; o; o = o->next) {
            Vec2 q[4];
            // Undefined objects are only counted. The others are asked for media corners, and
            // those for which the call returns 0 are passed over.
            if (!obj_is_defined(o))
                ++undefined;
            else if (obj_get_media_corners(o, q)) {
                EXPECT_TRUE(media_corners_finite(q)) << "object " << o->id;
            }
        }
        EXPECT_EQ(undefined, c.undefined);
    }
}

// ---- Documents ----------------------------------------------------------------------------------

std::string add(DocRecord* doc, int32_t kind, int32_t usage, const char* file_name, const std::string& bytes)
{
    // The registry writes the name it stores the medium under into this buffer. Objects must refer
    // to the medium by that name, so it is what gets returned, not the file name passed in.
    char name[MEDIA_NAME_SIZE] = "";
    EXPECT_EQ(media_register(doc, kind, usage, nullptr, file_name, static_cast<int32_t>(bytes.size()),
                             bytes.data(), name),
              1);
    return name;
}

TEST(MediaRecords, ADocumentHoldingThemSavesAndReopensTheSame)
{
    DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 1, 1);
    const std::string image = add(doc.get(), MEDIA_IMAGE, MEDIA_USE_IMAGES, "sun.png", "image bytes");
    const std::string model = add(doc.get(), MEDIA_MODEL, MEDIA_USE_OBJECTS, "cube.3ds", "<scene/>");
    // The objects carry the registered names, so the document is saved with both its stored media
    // and the objects that refer to them.
    build_media(doc->figure->objects, image.c_str(), model.c_str());
    const std::string text = write_doc(doc.get());
    ASSERT_FALSE(text.empty());
    ReadResult r = read_doc(text);
    ASSERT_EQ(r.ok, 1) << r.key;
    EXPECT_EQ(write_doc(r.doc.get()), text);
    EXPECT_EQ(object_count(r.doc->figure), object_count(doc->figure));
}

TEST(MediaRecords, AnImageOrModelIsUnusedWhenNoObjectNamesIt)
{
    DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 1, 1);
    const std::string image = add(doc.get(), MEDIA_IMAGE, MEDIA_USE_IMAGES, "sun.png", "image bytes");
    const std::string other = add(doc.get(), MEDIA_IMAGE, MEDIA_USE_IMAGES, "moon.png", "other bytes");
    const std::string model = add(doc.get(), MEDIA_MODEL, MEDIA_USE_OBJECTS, "cube.3ds", "<scene/>");
    ObjectList* list = doc->figure->objects;
    // Asks afresh at each call, so the same lambda shows the effect of every change made to the
    // objects below.
    auto unused = [&](const std::string& name) { return media_is_unused(doc.get(), 0, 0, name.c_str()); };
    EXPECT_EQ(unused(image), 1) << "no object at all";

    // A medium without a name, and a model naming the image, use none.
    FigObject* nameless = obj_create_freemedia(list);
    FigObject* model_object = obj_create_freemodel3(list);
    // The name matches a stored image, but the object that carries it is a model. Use is judged by
    // kind as well as by name, so the image still counts as unused.
    ASSERT_EQ(obj_set_model3_file(model_object, image.c_str()), 1);
    EXPECT_EQ(unused(image), 1);
    EXPECT_EQ(unused(model), 1);

    // The steps build on each other and must run in this order. Step 1 puts the image to use; step
    // 2 moves the model object from the image's name to the model's; step 3 takes the other image
    // into use and step 4 releases it, so that its column reads 1, 1, 0, 1.
    struct Case {
        const char* step;
        std::function<void()> change;
        int image_unused, other_unused, model_unused;
    } cases[] = {
        {"a medium on a point names the image",
         [&] { obj_set_media_file(obj_create_attachedmedia(list, obj_create_freepoint(list, 0, 0)), image.c_str()); },
         0, 1, 1},
        {"the model names the model", [&] { obj_set_model3_file(model_object, model.c_str()); }, 0, 1, 0},
        {"the nameless medium names the other image", [&] { obj_set_media_file(nameless, other.c_str()); }, 0, 0, 0},
        {"it forgets it again", [&] { obj_set_media_file(nameless, nullptr); }, 0, 1, 0},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(unused(image), c.image_unused) << c.step;
        EXPECT_EQ(unused(other), c.other_unused) << c.step;
        EXPECT_EQ(unused(model), c.model_unused) << c.step;
    }
}

TEST(MediaRecords, TheDescriptorChangesTheSizeOnlyWhenAsked)
{
    FigureHolder h;
    FigObject* m = obj_create_freemedia(h.fig->objects);
    ASSERT_EQ(obj_set_media_size(m, 4, 2), 1);
    ASSERT_EQ(obj_set_media_file(m, "old.png"), 1);
    // The pass without resizing has to come first: it leaves the size at 4 by 2, which the second
    // pass expects to find in its fresh descriptor.
    for (int32_t resize : {0, 1}) {
        ObjectDescriptor d;
        objdesc_init(&d, DESC_MEDIA);
        ASSERT_EQ(fig_describe_object(h.fig, m, &d), 1);
        EXPECT_EQ(d.media_width, 4);
        str_assign(&d.media_file, resize ? "new.png" : "next.png");
        d.media_width = 6;
        d.media_height = 3;
        // With 0 here the new width and height are ignored while the new file name is still taken
        // over: the size stays 4 by 2. With 1 it becomes 6 by 3.
        d.media_resize = resize;
        ASSERT_EQ(fig_apply_description(h.fig, &d, m), 1);
        objdesc_free(&d);
        char* name = nullptr;
        double w = 0, hh = 0;
        ASSERT_EQ(obj_get_media_file(m, &name), 1);
        ASSERT_EQ(obj_get_media_size(m, &w, &hh), 1);
        EXPECT_STREQ(name, resize ? "new.png" : "next.png");
        EXPECT_EQ(w, resize ? 6 : 4) << resize;
        EXPECT_EQ(hh, resize ? 3 : 2) << resize;
        // The getter hands over a string that the caller has to release.
        mem_free(name);
    }
}

}  // namespace
