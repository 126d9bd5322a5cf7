// The media store: entries named by digest, one entry per distinct bytes,
// usage bits that keep an entry alive, filtered lookups, and additions that
// run out of memory leaving the store as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../pages/pages_fixture.h"
#include "document/doc_codes.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/fig_text.h"
#include "formats/io_figure.h"
#include "kernel/figure_context.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/model3.h"
#include "kernel/object_list.h"
#include "kernel/style_classes.h"
#include "document/media_store.h"
#include "document/pages.h"
#include "kernel/constructors.h"
#include "kernel/kinds/media.h"
#include "kernel/figure.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"
#include "kernel/ptr_array.h"
#include "kernel/util.h"

namespace {

// The contents need not be real images or scenes: these tests store, compare and hash bytes
// without decoding them. What counts is that the three differ, so that each gets a digest of its
// own.
const char kPng[] = "\x89PNG fake image bytes";
const char kOther[] = "other image bytes";
const char kScene[] = "<scene>model</scene>";

// The length stops at the first zero byte and leaves out the terminator, so these texts must not
// hold a zero byte.
int32_t size_of(const char* text) { return static_cast<int32_t>(strlen(text)); }

std::string digest(const char* text)
{
    // The buffer has to hold 32 hex digits and a terminator.
    char name[MEDIA_NAME_SIZE];
    media_digest_name(text, size_of(text), name);
    return name;
}

TEST(MediaStore, DigestNamesAreLowercaseMd5)
{
    EXPECT_EQ(digest("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(digest(""), "d41d8cd98f00b204e9800998ecf8427e");
    // MD5 works in blocks of 64 bytes. These 80 characters fill one block and run into a second,
    // which the shorter inputs do not.
    EXPECT_EQ(digest("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
              "57edf4a22be3c955ac49da2e2107b67a");
    // With no buffer to write to, the call has nothing to return and must simply come back.
    media_digest_name("abc", 3, nullptr);
}

TEST(MediaStore, EqualBytesShareOneEntryUntilTheLastUsageGoes)
{
    DocPtr doc = make_doc(0, 1, 1);
    // The flags are cleared first so that the media bit seen below can be put down to the
    // addition.
    doc->dirty = 0;
    MediaEntry* entry = nullptr;
    char name[MEDIA_NAME_SIZE];
    ASSERT_EQ(media_add(nullptr, &entry, doc.get(), MEDIA_IMAGE, MEDIA_USE_IMAGES, nullptr, size_of(kPng), kPng,
                        name),
              1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(name, digest(kPng));
    EXPECT_EQ(doc->dirty & DIRTY_MEDIA, static_cast<uint32_t>(DIRTY_MEDIA));
    // Room for 16 entries is made at once. The allocation test further down relies on this when it
    // takes the seventeenth entry as the one that makes the vector grow.
    EXPECT_EQ(doc->media->capacity, 16);

    // The second addition finds the entry: no new one, the file name it
    // lacked is taken, a later one does not replace it.
    doc->dirty = 0;
    // The pointer starts out set, so the null checked below must have been written by the call: it
    // hands back an entry just when it has made a new one.
    MediaEntry* again = entry;
    EXPECT_EQ(media_add(nullptr, &again, doc.get(), MEDIA_IMAGE, MEDIA_USE_OBJECTS, "a.png", size_of(kPng), kPng,
                        name),
              1);
    EXPECT_EQ(again, nullptr);
    // Adding a usage bit and a file name to an existing entry does not mark the media as changed.
    EXPECT_EQ(doc->dirty & DIRTY_MEDIA, 0u);
    // A usage of 0 adds no bit, so this call tests the file name alone: "a.png" is in place and
    // "b.png" is dropped.
    EXPECT_EQ(media_register(doc.get(), MEDIA_IMAGE, 0, nullptr, "b.png", size_of(kPng), kPng, nullptr), 1);
    EXPECT_EQ(media_count(doc.get(), 0, 0), 1);
    EXPECT_EQ(entry->usage, MEDIA_USE_IMAGES | MEDIA_USE_OBJECTS);
    EXPECT_STREQ(media_get_file_name(doc.get(), name), "a.png");

    int32_t length = 0;
    const unsigned char* bytes = nullptr;
    ASSERT_EQ(media_get_data(doc.get(), name, &length, &bytes), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)), kPng);
    EXPECT_EQ(media_get_kind(doc.get(), name), MEDIA_IMAGE);

    // The kind must match too: here both usage bits are named, yet the entry keeps them because it
    // is an image.
    media_remove(doc.get(), MEDIA_MODEL, MEDIA_USE_IMAGES | MEDIA_USE_OBJECTS, name); // other kind
    media_remove(doc.get(), MEDIA_IMAGE, MEDIA_USE_IMAGES, "0123");                   // absent
    media_remove(doc.get(), MEDIA_IMAGE, MEDIA_USE_IMAGES, name);
    // Two bits were set and one was taken away, so the entry stays at the same address with the
    // other bit left.
    ASSERT_EQ(media_find(doc.get(), name), entry);
    EXPECT_EQ(entry->usage, MEDIA_USE_OBJECTS);
    // This takes the last bit and the entry goes with it. The pointer in entry is dead from here
    // on, so the checks below go by name.
    media_remove(doc.get(), MEDIA_IMAGE, MEDIA_USE_OBJECTS, name);
    EXPECT_EQ(media_find(doc.get(), name), nullptr);
    EXPECT_EQ(media_count(doc.get(), 0, 0), 0);
    EXPECT_EQ(media_get_kind(doc.get(), name), 0);
    EXPECT_EQ(media_get_file_name(doc.get(), name), nullptr);
    // Both outputs are filled beforehand, so that a failed lookup can be seen to reset them to 0
    // and null.
    length = 7;
    bytes = reinterpret_cast<const unsigned char*>(kPng);
    EXPECT_EQ(media_get_data(doc.get(), name, &length, &bytes), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(bytes, nullptr);
}

TEST(MediaStore, ImposedNamesSkipTheDigest)
{
    DocPtr doc = make_doc(0, 1, 1);
    char name[MEDIA_NAME_SIZE];
    ASSERT_EQ(media_register(doc.get(), MEDIA_IMAGE, 1, "fixed", nullptr, size_of(kPng), kPng, name), 1);
    EXPECT_STREQ(name, "fixed");
    // Entries are matched by name and not by comparing bytes. The same bytes under "fixed" are
    // therefore not met when the digest is looked up, and a second entry is made.
    ASSERT_EQ(media_register(doc.get(), MEDIA_IMAGE, 1, nullptr, nullptr, size_of(kPng), kPng, name), 1);
    EXPECT_EQ(name, digest(kPng));
    EXPECT_EQ(media_count(doc.get(), 0, 0), 2);
    EXPECT_STREQ(media_get(doc.get(), 0, 0, 0), "fixed");

    // 35 characters fit the name field; 36 do not.
    std::string longest(35, 'x');
    EXPECT_EQ(media_register(doc.get(), MEDIA_IMAGE, 1, longest.c_str(), nullptr, 3, "abc", name), 1);
    EXPECT_EQ(name, longest);
    // The terminator needs a place as well, so a name of 36 characters is refused outright and not
    // cut short: the name handed back is empty and the count stays at 3.
    std::string too_long(36, 'y');
    EXPECT_EQ(media_register(doc.get(), MEDIA_IMAGE, 1, too_long.c_str(), nullptr, 3, "abc", name), 0);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(media_count(doc.get(), 0, 0), 3);
}

TEST(MediaStore, MissingArgumentsAddNothing)
{
    DocPtr doc = make_doc(0, 1, 1);
    struct Case {
        DocRecord* doc;
        int32_t length;
        const void* bytes;
    } cases[] = {
        {nullptr, 3, "abc"},
        {doc.get(), 3, nullptr},
        {doc.get(), 0, "abc"},
        {doc.get(), -1, "abc"},
    };
    for (const Case& c : cases) {
        char name[MEDIA_NAME_SIZE] = "previous";
        // The address 1 is a mark that is not null and is never followed; it shows that a refused
        // addition writes null over it.
        MediaEntry* entry = reinterpret_cast<MediaEntry*>(1);
        EXPECT_EQ(media_add(nullptr, &entry, c.doc, MEDIA_IMAGE, 1, nullptr, c.length, c.bytes, name), 0);
        EXPECT_STREQ(name, "");
        EXPECT_EQ(entry, nullptr);
    }
    // The vector is made by the first addition that goes through, so refused ones leave the
    // document without any.
    EXPECT_EQ(doc->media, nullptr);
    EXPECT_EQ(media_find(doc.get(), nullptr), nullptr);
    EXPECT_EQ(media_find(nullptr, "x"), nullptr);
    EXPECT_EQ(media_count(nullptr, 0, 0), 0);
    EXPECT_EQ(media_get(nullptr, 0, 0, 0), nullptr);
    // These calls return nothing to check; they must accept missing arguments without touching
    // anything.
    media_remove(nullptr, 1, 1, "x");
    media_remove(doc.get(), 1, 1, nullptr);
    media_free_all(nullptr);
}

TEST(MediaStore, CountAndGetFilterByKindAndUsage)
{
    DocPtr doc = make_doc(0, 1, 1);
    char image[MEDIA_NAME_SIZE], background[MEDIA_NAME_SIZE], model[MEDIA_NAME_SIZE];
    // The entries are listed in the order they were added, and the expected names below rely on
    // that order.
    media_register(doc.get(), MEDIA_IMAGE, MEDIA_USE_IMAGES, nullptr, nullptr, size_of(kPng), kPng, image);
    media_register(doc.get(), MEDIA_IMAGE, MEDIA_USE_BACKGROUNDS, nullptr, nullptr, size_of(kOther), kOther,
                   background);
    media_register(doc.get(), MEDIA_MODEL, MEDIA_USE_OBJECTS, nullptr, nullptr, size_of(kScene), kScene, model);
    // A kind or usage of 0 filters nothing. A usage mask matches an entry that shares at least one
    // bit with it: backgrounds and objects together find two entries, though neither of them has
    // both bits.
    struct Case {
        int32_t kind, usage;
        std::vector<std::string> names;
    } cases[] = {
        {0, 0, {image, background, model}},
        {MEDIA_IMAGE, 0, {image, background}},
        {0, MEDIA_USE_BACKGROUNDS | MEDIA_USE_OBJECTS, {background, model}},
        {MEDIA_MODEL, MEDIA_USE_IMAGES, {}},
    };
    for (const Case& c : cases) {
        int32_t count = media_count(doc.get(), c.kind, c.usage);
        ASSERT_EQ(count, static_cast<int32_t>(c.names.size())) << c.kind << " " << c.usage;
        for (int32_t n = 0; n < count; ++n)
            EXPECT_EQ(media_get(doc.get(), c.kind, c.usage, n), c.names[static_cast<size_t>(n)]);
        // An index equal to the count and a negative one both lie outside the filtered list and
        // give null.
        EXPECT_EQ(media_get(doc.get(), c.kind, c.usage, count), nullptr);
        EXPECT_EQ(media_get(doc.get(), c.kind, c.usage, -1), nullptr);
    }
    // Removing the middle entry moves the later one up.
    media_remove(doc.get(), MEDIA_IMAGE, MEDIA_USE_BACKGROUNDS, background);
    EXPECT_STREQ(media_get(doc.get(), 0, 0, 1), model);
}

// Every allocation an addition makes is failed in turn; each failure
// answers 0 and leaves the store exactly as it was.
void expect_failures_leave_store(DocRecord* doc, const char* file_name, int32_t length, const void* bytes)
{
    // On a document that has stored nothing this is null, and it must be null again after each
    // failure: a vector made for an addition that then fails may not stay behind.
    PtrArray* media = doc->media;
    int32_t count = media_count(doc, 0, 0);
    std::vector<std::pair<int32_t, const char*>> before;
    for (int32_t i = 0; i < count; ++i) {
        MediaEntry* entry = static_cast<MediaEntry*>(media->items[i]);
        // File names are kept as pointers, so the later comparison also notices a name that was
        // freed and replaced by an equal one.
        before.emplace_back(entry->usage, entry->file_name);
    }
    // The loop runs until an addition goes through, which means n has passed the number of
    // allocations it needs. The limit of 20 stops a call that keeps failing. On return the store
    // therefore holds the addition.
    for (int64_t n = 0;; ++n) {
        ASSERT_LT(n, 20);
        mem_fail_after(n);
        int done = media_register(doc, MEDIA_IMAGE, MEDIA_USE_OBJECTS, nullptr, file_name, length, bytes, nullptr);
        // The failure is lifted before the checks, since those may allocate too.
        mem_fail_after(-1);
        if (done)
            return;
        ASSERT_EQ(doc->media, media) << n;
        ASSERT_EQ(media_count(doc, 0, 0), count) << n;
        for (int32_t i = 0; i < count; ++i) {
            MediaEntry* entry = static_cast<MediaEntry*>(media->items[i]);
            EXPECT_EQ(entry->usage, before[static_cast<size_t>(i)].first) << n;
            EXPECT_EQ(entry->file_name, before[static_cast<size_t>(i)].second) << n;
        }
    }
}

TEST(MediaStore, FailedAllocationsLeaveTheStoreUnchanged)
{
    DocPtr doc = make_doc(0, 1, 1);
    // The first addition makes the vector, the entry, the bytes and the file name.
    expect_failures_leave_store(doc.get(), "first.png", size_of(kPng), kPng);
    // Meeting an entry without a file name copies the new one.
    media_register(doc.get(), MEDIA_IMAGE, MEDIA_USE_IMAGES, nullptr, nullptr, size_of(kOther), kOther, nullptr);
    // The entry for these bytes was just added without a file name, so the single change an
    // addition could half make is to its usage bits or its name.
    expect_failures_leave_store(doc.get(), "other.png", size_of(kOther), kOther);
    // The helper's final, successful round has given the entry its name. It sits at index 1,
    // behind the entry named "first.png".
    EXPECT_STREQ(static_cast<MediaEntry*>(doc->media->items[1])->file_name, "other.png");
    // The seventeenth entry grows the vector.
    for (int i = 0; media_count(doc.get(), 0, 0) < 16; ++i) {
        // Two entries exist already, so 14 more, "image 0" to "image 13", fill the vector; the
        // number in the text gives each a digest of its own.
        std::string bytes = "image " + std::to_string(i);
        ASSERT_EQ(media_register(doc.get(), MEDIA_IMAGE, 1, nullptr, nullptr, size_of(bytes.c_str()), bytes.c_str(),
                                 nullptr),
                  1);
    }
    expect_failures_leave_store(doc.get(), "last.png", size_of(kScene), kScene);
    // The seventeenth entry comes from the helper's last round, after the vector has grown.
    EXPECT_EQ(media_count(doc.get(), 0, 0), 17);
}

unsigned char* block_of(const char* text)
{
    // The block comes from the allocator behind mem_dup because the store takes it over and frees
    // it later; a literal or a local array would not do. The terminator is not copied, so its
    // length must be passed along.
    return static_cast<unsigned char*>(mem_dup(text, strlen(text)));
}

// A handed-over block becomes the entry's bytes as it is; a block whose
// name is already stored, or that cannot be stored, is freed (the leak
// check of the sanitizer build sees any that is not).
TEST(MediaStore, HandedOverBlocksAreKeptOrFreed)
{
    DocPtr doc = make_doc(0, 1, 1);
    unsigned char* block = block_of(kPng);
    // The address is noted because the call sets block to null; comparing it with the entry's
    // bytes shows that nothing was copied.
    const unsigned char* given = block;
    ASSERT_EQ(media_register_block(doc.get(), MEDIA_IMAGE, MEDIA_USE_IMAGES, "a.png", size_of(kPng), &block), 1);
    EXPECT_EQ(block, nullptr);
    MediaEntry* entry = media_find(doc.get(), digest(kPng).c_str());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->bytes, given);
    EXPECT_STREQ(entry->file_name, "a.png");

    // This is a second block with the same content. The entry keeps the bytes it has, takes the
    // new usage bit, and the block is given up even though the call succeeds.
    block = block_of(kPng);
    EXPECT_EQ(media_register_block(doc.get(), MEDIA_IMAGE, MEDIA_USE_OBJECTS, nullptr, size_of(kPng), &block), 1);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(media_count(doc.get(), 0, 0), 1);
    EXPECT_EQ(entry->usage, MEDIA_USE_IMAGES | MEDIA_USE_OBJECTS);

    // Failure does not hand the block back: here the length is 0, next the document is missing,
    // and both times block comes back null. The caller has nothing to free whatever the answer.
    block = block_of(kOther);
    EXPECT_EQ(media_register_block(doc.get(), MEDIA_IMAGE, 1, nullptr, 0, &block), 0);
    EXPECT_EQ(block, nullptr);
    block = block_of(kOther);
    EXPECT_EQ(media_register_block(nullptr, MEDIA_IMAGE, 1, nullptr, size_of(kOther), &block), 0);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(media_register_block(doc.get(), MEDIA_IMAGE, 1, nullptr, 1, nullptr), 0);
    // The vector exists and the bytes need no copy, so two allocations are left, for the entry and
    // its file name. Failing the first and then the second covers both.
    for (int64_t successes = 0; successes < 2; ++successes) {
        block = block_of(kOther);
        mem_fail_after(successes);
        EXPECT_EQ(media_register_block(doc.get(), MEDIA_IMAGE, 1, "b.png", size_of(kOther), &block), 0);
        mem_fail_after(-1);
        EXPECT_EQ(block, nullptr);
    }
    // After all the refusals the store still holds just the first image.
    EXPECT_EQ(media_count(doc.get(), 0, 0), 1);
}

} // namespace

namespace {

TEST(MediaStore, UnusedMediaAreThoseNoObjectOrPageShows)
{
    DocPtr doc = make_doc(0, 2, 1);
    // An object that shows no media has to be passed over when the figure's objects are searched.
    obj_create_freepoint(doc->figure->objects, 1, 2);
    char image[MEDIA_NAME_SIZE], background[MEDIA_NAME_SIZE], both[MEDIA_NAME_SIZE], model[MEDIA_NAME_SIZE];
    media_register(doc.get(), MEDIA_IMAGE, MEDIA_USE_IMAGES, nullptr, nullptr, size_of(kPng), kPng, image);
    media_register(doc.get(), MEDIA_IMAGE, MEDIA_USE_BACKGROUNDS, nullptr, nullptr, size_of(kOther), kOther,
                   background);
    media_register(doc.get(), MEDIA_IMAGE, MEDIA_USE_IMAGES | MEDIA_USE_BACKGROUNDS, nullptr, nullptr, 3, "abc",
                   both);
    media_register(doc.get(), MEDIA_MODEL, MEDIA_USE_OBJECTS, nullptr, nullptr, size_of(kScene), kScene, model);
    // The image is set on the second page, so a search that stopped at the first page would
    // wrongly report it as unused. The page gets a copy of the name, since both is a local array.
    static_cast<PageRecord*>(doc->pages->items[1])->background.image = str_dup(both);

    // The usage narrows what is asked: an entry without any of the given bits answers 0, as does
    // an unknown or missing name. So 0 does not by itself mean that the entry is shown somewhere.
    struct Case {
        const char* name;
        int32_t kind, usage;
        int expected;
    } cases[] = {
        {image, 0, MEDIA_USE_IMAGES, 1},
        {image, MEDIA_IMAGE, 0, 1},
        {model, 0, MEDIA_USE_OBJECTS, 1},
        {background, 0, MEDIA_USE_BACKGROUNDS, 0}, // backgrounds are never tested
        {background, 0, 0, 0},
        {image, 0, MEDIA_USE_BACKGROUNDS, 0},
        {both, 0, MEDIA_USE_IMAGES | MEDIA_USE_BACKGROUNDS, 0}, // a page shows it
        {"0123456789abcdef0123456789abcdef", 0, 0, 0},
        {nullptr, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(media_is_unused(doc.get(), c.kind, c.usage, c.name), c.expected) << (c.name ? c.name : "null");
    EXPECT_EQ(media_is_unused(nullptr, 0, 0, image), 0);

    // A media object reports the image it shows: without a name, none.
    FigObject* medium = obj_create_freemedia(doc->figure->objects);
    ASSERT_NE(medium, nullptr);
    // The object exists but names no file yet, so the image still counts as unused; naming it two
    // lines down turns the answer to 0 for this image and leaves the model unused.
    EXPECT_EQ(media_is_unused(doc.get(), 0, 0, image), 1);
    ASSERT_EQ(obj_set_media_file(medium, image), 1);
    EXPECT_EQ(media_is_unused(doc.get(), 0, 0, image), 0);
    EXPECT_EQ(media_is_unused(doc.get(), 0, 0, model), 1);
}

} // namespace

namespace {

std::string text_of(DocRecord* doc)
{
    FigureWriteOptions options = {};
    options.write_settings = 1;
    int32_t length = 0;
    char* text = nullptr;
    EXPECT_EQ(fig_write_text(&options, doc->figure, &length, &text), 1);
    // The text is copied into a string first, because the buffer from fig_write_text belongs to
    // the caller and is freed next.
    std::string s(text ? text : "", size_t(length));
    mem_free(text);
    // The objects; the view part follows the page's layers.
    return s.substr(0, s.find("</rn_figure>"));
}

TEST(MediaStore, SelectedImagesAndModelsPointToAnEntryAsOneStep)
{
    DocPtr doc = make_doc(DOC_PROFILE_EDITOR, 1, 1);
    Figure* fig = doc->figure;
    std::vector<FigObject*> images, models;
    for (int i = 0; i < 3; ++i) {
        images.push_back(obj_create_freemedia(fig->objects));
        models.push_back(obj_create_freemodel3(fig->objects));
    }
    for (FigObject* obj : models) {
        fig_register_object(obj, fig);
        fig_adopt_new_object(fig, obj);
        obj_assign_id(fig->objects, obj);
    }
    for (FigObject* obj : images) {
        fig_register_object(obj, fig);
        fig_adopt_new_object(fig, obj);
        obj_assign_id(fig->objects, obj);
        // The images start with a name of their own, so that the undo later has an earlier state
        // to bring back.
        ASSERT_EQ(obj_set_media_file(obj, "old"), 1);
    }
    // This image stays out of the selection and shows that unselected objects are left alone.
    FigObject* unselected = images[2];
    // Models are selected along with the images, so the answer of 2 below also shows that an image
    // entry is given to images and not to models.
    for (FigObject* obj : {images[0], images[1], models[0], models[1]})
        fig_select_object(fig, obj, 1);
    const std::string before = text_of(doc.get());
    const char* name = "0123456789abcdef0123456789abcdef";

    doc->dirty = 0;
    // The answer is the number of objects changed, not a plain success flag.
    EXPECT_EQ(doc_set_selected_media(doc.get(), MEDIA_IMAGE, name, 2, 1.5, 0), 2);
    EXPECT_EQ(doc->dirty & 0x1u, 0x1u);
    for (FigObject* obj : {images[0], images[1]}) {
        double w = 0, h = 0;
        ASSERT_EQ(obj_get_media_size(obj, &w, &h), 1);
        EXPECT_EQ(w, 2);
        EXPECT_EQ(h, 1.5);
    }
    double w = 0, h = 0;
    obj_get_media_size(unselected, &w, &h);
    EXPECT_NE(w, 2) << "not selected, not changed";

    // The same entry at the same size again: nothing to do, no step.
    doc->dirty = 0;
    // The objects already have this name and size, so none is counted. No flag may be set and no
    // modification left open, or an empty step would land in the undo history.
    EXPECT_EQ(doc_set_selected_media(doc.get(), MEDIA_IMAGE, name, 2, 1.5, 0), 0);
    EXPECT_EQ(doc->dirty, 0u);
    EXPECT_EQ(doc_modification_open(doc.get()), 0);
    // A single undo must suffice: had each image been its own step, one of them would still name
    // the entry in the text written next.
    ASSERT_EQ(doc_undo(doc.get()), 1);
    const std::string undone = text_of(doc.get());
    EXPECT_EQ(undone.find(name), std::string::npos) << "one step took both images back";
    EXPECT_EQ(undone.substr(0, undone.find("create_freemodel3")), before.substr(0, before.find("create_freemodel3")));

    // After the undo the figure is fetched from the document again and its objects are found by
    // walking the list, since pointers taken before the undo need not hold any more.
    fig = doc->figure;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        if (style_class_of_kind(obj->kind) == 83)
            fig_select_object(fig, obj, 1);
    // All three models are selected this time, including the one left out before, so 3 are
    // changed. The same call again changes none.
    EXPECT_EQ(doc_set_selected_media(doc.get(), MEDIA_MODEL, name, 1, 2, 3), 3);
    EXPECT_EQ(doc_set_selected_media(doc.get(), MEDIA_MODEL, name, 1, 2, 3), 0);
    // A kind that is neither image nor model, a missing name and a missing document each change
    // nothing and answer 0.
    EXPECT_EQ(doc_set_selected_media(doc.get(), 3, name, 1, 2, 3), 0);
    EXPECT_EQ(doc_set_selected_media(doc.get(), MEDIA_MODEL, nullptr, 1, 2, 3), 0);
    EXPECT_EQ(doc_set_selected_media(nullptr, MEDIA_MODEL, name, 1, 2, 3), 0);
}

TEST(MediaStore, PurgingPageImagesReleasesOnlyBackgroundsNoPageShows)
{
    DocPtr doc = make_doc(0, 2, 1);
    char shown[MEDIA_NAME_SIZE], gone[MEDIA_NAME_SIZE], listed[MEDIA_NAME_SIZE];
    media_register(doc.get(), MEDIA_IMAGE, MEDIA_USE_BACKGROUNDS, nullptr, nullptr, size_of(kPng), kPng, shown);
    media_register(doc.get(), MEDIA_IMAGE, MEDIA_USE_BACKGROUNDS, nullptr, nullptr, size_of(kOther), kOther, gone);
    media_register(doc.get(), MEDIA_IMAGE, MEDIA_USE_BACKGROUNDS | MEDIA_USE_IMAGES, nullptr, nullptr, 3, "abc",
                   listed);
    // The page shows this image through its sheet and not through its background, so the purge has
    // to look at both places on each page, the second page included.
    static_cast<PageRecord*>(doc->pages->items[1])->sheet.image = str_dup(shown);
    // The purge takes away the background bit where no page shows the image. "gone" has no other
    // bit and leaves the store, while "listed" keeps its images bit and so its entry; "shown" is
    // not touched.
    ASSERT_EQ(doc_purge_page_images(doc.get()), 1);
    EXPECT_NE(media_find(doc.get(), shown), nullptr);
    EXPECT_EQ(media_find(doc.get(), gone), nullptr);
    ASSERT_NE(media_find(doc.get(), listed), nullptr);
    EXPECT_EQ(media_find(doc.get(), listed)->usage, MEDIA_USE_IMAGES) << "the listing stays";
    EXPECT_EQ(doc_purge_page_images(nullptr), 0);
}

} // namespace
