// The process-wide context: the catalogue chain, the number formats and the
// clipboard queries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "document/app_context.h"
#include "document/doc_lifecycle.h"
#include "formats/res_catalog.h"
#include "kernel/number_value.h"
#include "kernel/util.h"
#include "objects/value_text.h"

namespace {

// Leaves out the terminating zero, which sizeof on the arrays below would count as part of the
// catalogue text.
int32_t len(const char* text)
{
    return int32_t(std::strlen(text));
}

// Gives each test a context of its own and installs it as the process-wide one, so catalogues
// loaded by one test do not reach the next.
class AppContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ctx = ctx_create();
        ASSERT_NE(ctx, nullptr);
        ctx_set(ctx);
    }
    void TearDown() override
    {
        // Uninstalled before it is destroyed, so the process-wide pointer never refers to a freed
        // context. The number formats outlive the context and are reset separately; otherwise a
        // decimal comma set by one test would show up in later ones.
        ctx_set(nullptr);
        EXPECT_EQ(ctx_destroy(ctx), 1);
        num_set_formats(nullptr, 0);
    }
    AppContext* ctx = nullptr;
};

const char kImages[] = "<r><bitmap><id>cursor</id><value encoding=\"base64\">QUJD</value></bitmap>"
                       "<int><id>size</id><value>12ab</value></int><int><id>word</id><value>ab</value></int>"
                       "<int><id>empty</id><value></value></int><int><id>low</id><value>-7</value></int></r>";
const char kFallback[] = "<r><string><id>only_fallback</id><value>Fallback</value></string>"
                         "<string><id>both</id><value>old</value></string></r>";
const char kStrings[] = "<r><string><id>both</id><value>new</value></string></r>";

TEST_F(AppContextTest, LookupsWalkTheChain)
{
    ASSERT_EQ(ctx_load_images(ctx, kImages, len(kImages)), 1);
    // The fourth argument chooses the catalogue, 1 for the fallback and 0 for the main strings;
    // the fifth clears that catalogue first. The next load clears only the main one, which is why
    // "only_fallback" can still be found after it.
    ASSERT_EQ(ctx_load_strings(ctx, kFallback, len(kFallback), 1, 1), 1);
    ASSERT_EQ(ctx_load_strings(ctx, kStrings, len(kStrings), 0, 1), 1);
    ResourceCatalog* strings = ctx_get_strings(ctx);

    EXPECT_STREQ(res_get_string(strings, "only_fallback"), "Fallback");
    // Both catalogues define this name, and the main one is asked before the fallback.
    EXPECT_STREQ(res_get_string(strings, "both"), "new");
    EXPECT_EQ(res_get_string(strings, "none"), nullptr);

    struct IntCase {
        const char* name;
        int32_t value;
    };
    // Leading digits count and the rest is ignored, so "12ab" gives 12. Text without digits, an
    // empty value and a missing name all give 0, so a caller cannot tell these from a stored zero.
    const IntCase ints[] = {{"size", 12}, {"word", 0}, {"empty", 0}, {"low", -7}, {"none", 0}};
    for (const IntCase& c : ints)
        EXPECT_EQ(res_get_int(strings, c.name), c.value) << c.name;

    EXPECT_TRUE(res_has_image(strings, "cursor"));
    // The name exists, but as an integer: a lookup matches the kind of entry as well as its name.
    EXPECT_FALSE(res_has_image(strings, "size"));
    // Starts at -1 to show that the call writes it both times: the decoded length of 3 for a hit,
    // 0 for a miss.
    int32_t info = -1;
    const void* bytes = res_get_image(strings, "cursor", &info);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(info, 3);
    EXPECT_EQ(std::memcmp(bytes, "ABC", 3), 0);
    EXPECT_EQ(res_get_image(strings, "none", &info), nullptr);
    EXPECT_EQ(info, 0);

    // A document's own catalogue sits in front of the chain.
    DocRecord* doc = doc_create(DOC_PROFILE_CREATOR);
    ASSERT_NE(doc, nullptr);
    EXPECT_STREQ(res_get_string(doc->resources, "only_fallback"), "Fallback");
    doc_delete(doc);

    // Reloading with clear first forgets what was there.
    ASSERT_EQ(ctx_load_images(ctx, "<r/>", 4), 1);
    EXPECT_FALSE(res_has_image(strings, "cursor"));
    // The text is not well formed and the load fails, yet the clearing has already happened, so
    // the old fallback strings are gone as well.
    EXPECT_EQ(ctx_load_strings(ctx, "<r>", 3, 1, 1), 0);
    EXPECT_EQ(res_get_string(strings, "only_fallback"), nullptr);
}

TEST_F(AppContextTest, StringLoadsInstallTheNumberFormats)
{
    const char text[] = "<r><string><id>decimal_separator</id><value>,</value></string>"
                        "<string><id>boolean_value_true</id><value>Vrai</value></string></r>";
    ASSERT_EQ(ctx_load_strings(ctx, text, len(text), 0, 1), 1);
    EXPECT_STREQ(num_format_text(NUMBER_FORMAT_DECIMAL), ",");
    EXPECT_STREQ(num_format_text(NUMBER_FORMAT_TRUE), "Vrai");
    // A format that the catalogue does not define stays null.
    EXPECT_EQ(num_format_text(NUMBER_FORMAT_GROUP), nullptr);

    ValueText value = {};
    value.value = 1.5;
    value.decimals = 2;
    char* shown = val_format_text(&value);
    ASSERT_NE(shown, nullptr);
    // Two decimals are an upper limit here: 1.5 is shown as "1,5", not "1,50".
    EXPECT_STREQ(shown, "1,5");
    mem_free(shown);

    // A failed load still re-reads the formats, from what is left.
    EXPECT_EQ(ctx_load_strings(ctx, "<r>", 3, 0, 1), 0);
    EXPECT_EQ(num_format_text(NUMBER_FORMAT_DECIMAL), nullptr);
}

TEST_F(AppContextTest, ReadsOneStringAndKeepsTheVersion)
{
    // Searches the text passed in, not the context's catalogues, which are empty in this test. The
    // result belongs to the caller, who frees it.
    char* name = ctx_read_catalog_string(ctx, "both", len(kFallback), kFallback);
    EXPECT_STREQ(name, "old");
    mem_free(name);
    EXPECT_EQ(ctx_read_catalog_string(ctx, "none", len(kFallback), kFallback), nullptr);
    EXPECT_EQ(ctx_read_catalog_string(nullptr, "both", len(kFallback), kFallback), nullptr);

    ctx_set_version(4, 2, 1, 9);
    int32_t major = 0, minor = 0, fourth = 0;
    // A part the caller does not want may be passed as null.
    ctx_get_version(&major, &minor, nullptr, &fourth);
    EXPECT_EQ(major, 4);
    EXPECT_EQ(minor, 2);
    EXPECT_EQ(fourth, 9);
}

TEST_F(AppContextTest, ClipboardQueriesTellObjectsPagesAndLayersApart)
{
    DocClipboard* clip = ctx->clipboard;
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->source_layer, -1);
    EXPECT_FALSE(ctx_clipboard_has_objects(ctx));

    int page = 0, layer = 0;
    struct Case {
        bool text, page, layer;
        bool objects_held, page_held, layer_held;
    };
    // Without text nothing is held, even with a page and a layer set. With text, a page wins over
    // a layer, and plain objects are reported only when neither is set.
    const Case cases[] = {
        {true, false, false, true, false, false},
        {true, false, true, false, false, true},
        {true, true, true, false, true, false},
        {false, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        clip->text = c.text ? str_dup("objects") : nullptr;
        clip->page = c.page ? reinterpret_cast<PageRecord*>(&page) : nullptr;
        clip->layer = c.layer ? reinterpret_cast<PageLayer*>(&layer) : nullptr;
        EXPECT_EQ(ctx_clipboard_has_objects(ctx), c.objects_held);
        EXPECT_EQ(ctx_clipboard_has_page(ctx), c.page_held);
        EXPECT_EQ(ctx_clipboard_has_layer(ctx), c.layer_held);
        str_free(&clip->text);
    }
    // Cleared before TearDown destroys the context and its clipboard, as these pointers refer to
    // local variables and not to real records.
    clip->page = nullptr;
    clip->layer = nullptr;
    EXPECT_FALSE(ctx_clipboard_has_page(nullptr));
    EXPECT_FALSE(ctx_clipboard_has_layer(nullptr));
}

TEST(AppContextNull, NullContextAnswersNothing)
{
    // Each call must accept a null context or catalogue and give its empty answer: 0, null or
    // false.
    EXPECT_EQ(ctx_destroy(nullptr), 0);
    EXPECT_EQ(ctx_load_images(nullptr, "<r/>", 4), 0);
    EXPECT_EQ(ctx_load_strings(nullptr, "<r/>", 4, 0, 0), 0);
    EXPECT_EQ(ctx_get_strings(nullptr), nullptr);
    EXPECT_EQ(res_get_string(nullptr, "x"), nullptr);
    EXPECT_EQ(res_get_int(nullptr, "x"), 0);
    EXPECT_FALSE(res_has_image(nullptr, "x"));
}

} // namespace
