// Texts for translation: the plain form of an export, the document's marks
// around the exporter and importer, and the chunk list of the reader.
#include <cstring>

#include "document/doc_modify.h"
#include "document/doc_texts.h"
#include "kernel/ptr_array.h"
#include "kernel/util.h"
#include "props_fixture.h"

namespace {

// Checks how translation texts leave and enter a document: the plain form of an export, the export
// and import calls with their marks, the whole-figure text changes, and the chunk list joined into
// one text. TextPtr takes ownership of a text returned by the engine and frees it at the end of
// the scope, also when an ASSERT leaves the test early. list_of() builds the chunk lists from
// literals.
struct TextPtr {
    char* text;
    explicit TextPtr(char* t) : text(t) {}
    ~TextPtr() { mem_free(text); }
};

TEST(PlainExportText, EntitiesComeBackInOrderThenLineElements)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Elements match by exact spelling, so the forms with a space or in capitals in the last row
    // pass through unchanged. The wr element is dropped and leaves nothing in its place.
    const Case cases[] = {
        {"a &lt; b &gt; c &amp; d", "a < b > c & d"},
        // "&amp;" comes back after "&lt;" and "&gt;": an escaped ampersand
        // followed by their names stays an entity's text.
        {"&amp;lt;", "&lt;"},
        {"&amp;gt;", "&gt;"},
        {"&amp;amp;", "&amp;"},
        // ...but the line elements come after "&amp;", so these are read.
        {"&amp;nl;", "\n"},
        {"&lt;br&gt;", "\n"},
        {"&lt;tab/&gt;x", "\tx"},
        {"one&nl;two<br>three<br/>four", "one\ntwo\nthree\nfour"},
        {"a<tab>b<tab/>c", "a\tb\tc"},
        {"x<wr>y<wr/>z", "xyz"},
        {"<wr/>", ""},
        {"", ""},
        {"plain", "plain"},
        {"<br /><BR>", "<br /><BR>"},
    };
    for (const Case& c : cases) {
        TextPtr out(doc_plain_export_text(c.in));
        ASSERT_NE(out.text, nullptr) << c.in;
        EXPECT_STREQ(out.text, c.out) << c.in;
    }
    EXPECT_EQ(doc_plain_export_text(nullptr), nullptr);
}

TEST_F(PropsTest, ExportWithoutAssignedIdentifiersLeavesDocumentUnmarked)
{
    // A non-null value that is never dereferenced; the exporter has to overwrite it with null for
    // the check below to hold.
    int32_t* ids = reinterpret_cast<int32_t*>(1);
    int32_t count = 9;
    int32_t words = 9;
    int32_t changed = 9;
    TextPtr out(doc_export_texts(doc.get(), &ids, &count, &words, &changed));
    ASSERT_NE(out.text, nullptr);
    // The UTF-8 byte order mark is written even when no text follows, so an export with nothing in
    // it is not an empty string.
    EXPECT_STREQ(out.text, "\xEF\xBB\xBF");
    EXPECT_EQ(ids, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(words, 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(doc->forced_modified, 0);
    EXPECT_EQ(doc->dirty, 0u);

    EXPECT_EQ(doc_export_texts(nullptr, &ids, &count, nullptr, nullptr), nullptr);
    EXPECT_EQ(doc_export_texts(doc.get(), nullptr, &count, nullptr, nullptr), nullptr);
}

TEST_F(PropsTest, ImportNeedsDocumentAndText)
{
    int32_t changed = 9;
    // Without the identifier list no item finds its object: reported, nothing changed.
    TextPtr report(doc_import_texts(doc.get(), "@traduction 1@\nxy", nullptr, 0, &changed));
    // Errors come back as report text, so a non-null result does not mean success. The changed
    // output tells whether the document was altered.
    EXPECT_STREQ(report.text, "ERROR: identifier of item 1 wrong\n");
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(doc->forced_modified, 0);
    EXPECT_EQ(doc->dirty, 0u);
    EXPECT_EQ(doc_import_texts(doc.get(), nullptr, nullptr, 0, &changed), nullptr);
    EXPECT_EQ(doc_import_texts(nullptr, "x", nullptr, 0, nullptr), nullptr);
}

TEST_F(PropsTest, WholeFigureTextChangesCloseTheirBracketAndRaiseContent)
{
    ASSERT_EQ(doc_set_all_texts_rtl(doc.get(), 1), 1);
    // A bracket left open would show here as a modification still in progress.
    EXPECT_EQ(doc_modification_open(doc.get()), 0);
    EXPECT_EQ(doc->dirty, 0x1u);
    clear_marks();
    ASSERT_EQ(doc_update_all_texts(doc.get()), 1);
    EXPECT_EQ(doc->dirty, 0x1u);
    EXPECT_EQ(doc->forced_modified, 0);
    EXPECT_EQ(doc_set_all_texts_rtl(nullptr, 1), 0);
    EXPECT_EQ(doc_update_all_texts(nullptr), 0);
    EXPECT_EQ(doc_get_token_classes(doc.get()), nullptr);
    EXPECT_EQ(doc_get_property_names(nullptr), nullptr);
}

// Entries are copied because the list frees them; literals could not be handed to strlist_free().
// A null stays a null entry.
PtrArray* list_of(std::initializer_list<const char*> texts)
{
    PtrArray* list = ptr_array_new(1);
    for (const char* t : texts)
        ptr_array_push(list, t ? str_dup(t) : nullptr);
    return list;
}

TEST(StrList, JoinTakesTheOnlyEntryAndCopiesSeveral)
{
    int32_t length = 9;
    PtrArray* list = list_of({});
    EXPECT_EQ(strlist_join(list, &length), nullptr);
    EXPECT_EQ(length, 0);
    strlist_free(&list);

    list = list_of({"only"});
    char* only = static_cast<char*>(list->items[0]);
    char* joined = strlist_join(list, &length);
    // With a single entry the text itself is handed over, not a copy. The list drops to 0 entries,
    // so the caller's mem_free() is the only release.
    EXPECT_EQ(joined, only);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(ptr_array_count(list), 0);
    mem_free(joined);
    strlist_free(&list);

    // Null and empty chunks add nothing: 2 + 0 + 0 + 3 = 5. The result is a new text this time, so
    // the list keeps its four entries.
    list = list_of({"ab", nullptr, "", "cde"});
    joined = strlist_join(list, &length);
    EXPECT_STREQ(joined, "abcde");
    EXPECT_EQ(length, 5);
    EXPECT_EQ(ptr_array_count(list), 4);
    EXPECT_STREQ(static_cast<char*>(list->items[0]), "ab");
    mem_free(joined);

    // Set by hand so that the reset done by strlist_clear() can be seen.
    list->sorted = 1;
    strlist_clear(list);
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(list->sorted, 0);
    // The slots are read past the new count on purpose: clearing nulls the entries but keeps the
    // array.
    EXPECT_EQ(list->items[0], nullptr);
    EXPECT_EQ(list->items[3], nullptr);
    // Takes the address of the pointer and nulls it, which is why a second call finds nothing to
    // free.
    strlist_free(&list);
    EXPECT_EQ(list, nullptr);
    strlist_free(&list);
    strlist_free(nullptr);
    strlist_clear(nullptr);
    EXPECT_EQ(strlist_join(nullptr, &length), nullptr);
}

} // namespace
