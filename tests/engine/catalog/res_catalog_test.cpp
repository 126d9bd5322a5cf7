/*
 * Tests a resource catalogue that is filled from XML text and searched by name and kind. Loads
 * append the entries whose kind is in the mask, and the checks compare them in text order before a
 * lookup has sorted the list. Lookups go through a catalogue and then the one chained behind it,
 * and they skip kinds the catalogue has not recorded as loaded. A separate search fetches one
 * string straight from the text without building a catalogue. The tests also cover malformed text,
 * missing arguments and failing allocations, where what was kept must still be whole.
 */
#include "formats/res_catalog.h"
#include "kernel/util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One entry as it should be stored, with the value already decoded. The kinds are bits: 1 for
// bitmap, 2 for string and 4 for int.
struct Expected {
    int32_t kind;
    const char* name;
    std::string value;
};

// Owns a catalogue for the length of a test.
struct Catalog {
    ResourceCatalog* c;
    // The next catalogue is only pointed to from here, so it has to be declared before this one
    // and is then destroyed after it.
    explicit Catalog(ResourceCatalog* next = nullptr) : c(res_new(next, 2)) {}
    ~Catalog() { res_free(&c); }
    // The default mask 7 is 1 | 2 | 4, so it takes bitmaps, strings and ints.
    bool load(const std::string& xml, uint32_t kinds = 7)
    {
        return res_load(c, xml.data(), int32_t(xml.size()), kinds);
    }
};

// The entries in load order, and each value's terminating zero.
void expect_entries(const ResourceCatalog* c, const std::vector<Expected>& expected, const std::string& where)
{
    // Stops on a wrong count, since the loop below indexes the entries by the expected size.
    ASSERT_EQ(c->entries->count, int32_t(expected.size())) << where;
    for (size_t i = 0; i < expected.size(); ++i) {
        const ResourceEntry* e = static_cast<const ResourceEntry*>(c->entries->items[i]);
        EXPECT_EQ(e->kind, expected[i].kind) << where;
        EXPECT_STREQ(e->name, expected[i].name) << where;
        // The size has to be right before that many bytes are read from the value.
        ASSERT_EQ(e->size, int32_t(expected[i].value.size())) << where;
        const char* bytes = static_cast<const char*>(e->value);
        EXPECT_EQ(std::string(bytes, size_t(e->size)), expected[i].value) << where;
        // The terminating zero lies just past the counted bytes: "ABC" has size 3 and its zero at
        // index 3.
        EXPECT_EQ(bytes[e->size], '\0') << where;
    }
}

TEST(ResourceCatalogLoad, EntriesOfTheText)
{
    // A mask that selects nothing is still a successful parse. In base64, "QUJD" gives "ABC" even
    // with line breaks inside it, while a value that decodes to no bytes leaves no entry. An empty
    // plain string does leave one. An encoding other than base64 keeps the text as it stands,
    // element names are case-sensitive, an entry needs an id, and equal names are both kept.
    const struct {
        const char* xml;
        uint32_t kinds;
        bool parsed;
        std::vector<Expected> entries;
    } cases[] = {
        { "<r><string><id>ok</id><value>Yes</value></string></r>", 7, true, { { 2, "ok", "Yes" } } },
        { "<anything><string><id>ok</id><value>Yes</value></string></anything>", 2, true, { { 2, "ok", "Yes" } } },
        { "<r><string><id>ok</id><value>Yes</value></string></r>", 1, true, {} },
        { "<r><bitmap><id>b</id><value encoding=\"base64\">QUJD</value></bitmap></r>", 1, true, { { 1, "b", "ABC" } } },
        { "<r><bitmap><id>b</id><value encoding=\"base64\">\n  QU\nJD\n</value></bitmap></r>", 1, true, { { 1, "b", "ABC" } } },
        { "<r><bitmap><id>b</id><value encoding=\"base64\">QQ==</value></bitmap></r>", 1, true, { { 1, "b", "A" } } },
        { "<r><bitmap><id>b</id><value encoding=\"base64\">==</value></bitmap></r>", 1, true, {} },
        { "<r><bitmap><id>b</id><value encoding=\"base64\"></value></bitmap></r>", 1, true, {} },
        { "<r><bitmap><id>b</id><value encoding=\"hex\">QUJD</value></bitmap></r>", 1, true, { { 1, "b", "QUJD" } } },
        { "<r><int><id>n</id><value>42</value></int></r>", 4, true, { { 4, "n", "42" } } },
        { "<r><string><id>s</id><value>  a b\n </value></string></r>", 2, true, { { 2, "s", "  a b\n " } } },
        { "<r><string><id>s</id><value></value></string></r>", 2, true, { { 2, "s", "" } } },
        { "<r><string><id>s</id><value>a&amp;b&lt;<![CDATA[<c>]]></value></string></r>", 2, true,
            { { 2, "s", "a&b<<c>" } } },
        { "<r><string><id>\xC3\xA9t\xC3\xA9</id><value>\xE2\x88\x92</value></string></r>", 2, true,
            { { 2, "\xC3\xA9t\xC3\xA9", "\xE2\x88\x92" } } },
        { "<r><string><note>x</note><id>k</id><value>v</value></string></r>", 2, true, { { 2, "k", "v" } } },
        { "<r><string><value>v</value></string></r>", 2, true, {} },
        { "<r><other><id>k</id><value>v</value></other><String><id>k</id><value>v</value></String></r>", 7, true, {} },
        { "<r><string><id>a</id><value>1</value></string><string><id>a</id><value>2</value></string></r>", 2, true,
            { { 2, "a", "1" }, { 2, "a", "2" } } },
        { "<r><string><id>a</id><value>1</value></string><bitmap><id>a</id><value>2</value></bitmap>"
          "<int><id>a</id><value>3</value></int></r>",
            5, true, { { 1, "a", "2" }, { 4, "a", "3" } } },
        // A malformed text keeps what was read before the fault.
        { "<r><string><id>a</id><value>1</value></string><string><id>b</id>", 2, false, { { 2, "a", "1" } } },
        { "<r><string><id>a</id><value>1</value></string></x>", 2, false, { { 2, "a", "1" } } },
        { "", 7, false, {} },
        { "<r><string><id>a\x01</id><value>1</value></string></r>", 2, false, {} },
    };
    for (const auto& t : cases) {
        // Each case gets a fresh catalogue, so its entries and its mask come from this text alone.
        Catalog cat;
        EXPECT_EQ(cat.load(t.xml, t.kinds), t.parsed) << t.xml;
        expect_entries(cat.c, t.entries, t.xml);
        // The mask is recorded only when the whole text parses. After a fault it stays 0, although
        // the entries read before the fault are still in the list.
        EXPECT_EQ(cat.c->kinds, t.parsed ? t.kinds : 0u) << t.xml;
    }
}

TEST(ResourceCatalogLoad, NameOfAnEntryWithoutValueDoesNotPassToTheNext)
{
    Catalog cat;
    // Of the four strings, the first has no value, the second no id and the third only a stray
    // element. If the id "a" were kept across elements, the second would turn into an entry a = X.
    ASSERT_TRUE(cat.load("<r><string><id>a</id></string><string><value>X</value></string>"
                         "<string><id>b</id><x>stray</x></string>text<string><id>c</id><value>C</value></string></r>"));
    expect_entries(cat.c, { { 2, "c", "C" } }, "after an entry without value");
    EXPECT_EQ(res_lookup(cat.c, "a", 2), nullptr);
}

// Entities that would expand a few hundred bytes into gigabytes are refused
// by the parser instead of being collected.
TEST(ResourceCatalogLoad, AnEntityBombIsRefused)
{
    // Entity e0 is 3 bytes long and each later one repeats the one before it ten times, so e9
    // would expand to 3 * 10^9 bytes.
    std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e0 \"lol\">";
    for (int i = 1; i < 10; ++i) {
        xml += "<!ENTITY e" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            xml += "&e" + std::to_string(i - 1) + ";";
        xml += "\">";
    }
    xml += "]><r><string><id>ok</id><value>&e9;</value></string></r>";
    Catalog cat;
    EXPECT_FALSE(cat.load(xml));
    EXPECT_EQ(cat.c->entries->count, 0);
    // The direct search parses the same text by its own call, so it has to refuse the entities
    // too.
    EXPECT_EQ(res_find_string("ok", xml.data(), int32_t(xml.size())), nullptr);
}

TEST(ResourceCatalogLoad, MissingArguments)
{
    Catalog cat;
    const char* xml = "<r/>";
    EXPECT_FALSE(res_load(nullptr, xml, 4, 7));
    EXPECT_FALSE(res_load(cat.c, nullptr, 4, 7));
    EXPECT_FALSE(res_load(cat.c, xml, -1, 7));
    // The same call with nothing missing succeeds, which shows that the refusals above come from
    // the bad arguments and not from the text.
    EXPECT_TRUE(res_load(cat.c, xml, 4, 7));
    ResourceCatalog* none = nullptr;
    // Freeing a null catalogue, or passing a null address, must simply return.
    res_free(&none);
    res_free(nullptr);
}

TEST(ResourceCatalogLookup, AlongTheChain)
{
    // The fallback is declared first, so it outlives the catalogue that points to it.
    Catalog fallback;
    Catalog first(fallback.c);
    ASSERT_TRUE(fallback.load("<r><string><id>both</id><value>second</value></string>"
                              "<string><id>only2</id><value>two</value></string>"
                              "<bitmap><id>pic</id><value>P</value></bitmap></r>"));
    // The names arrive out of order, zeta before alpha, so a search that relies on sorted entries
    // has to sort them first.
    ASSERT_TRUE(first.load("<r><string><id>both</id><value>first</value></string>"
                           "<string><id>zeta</id><value>z</value></string>"
                           "<string><id>alpha</id><value>a</value></string></r>",
        2));
    // "both" is in the two catalogues and the first one wins. "pic" is found with kind 1 although
    // the first catalogue loaded only kind 2, so the search goes on along the chain. With mask 3
    // one matching bit is enough, and names differ by case.
    const struct {
        const char* name;
        int32_t kinds;
        const char* value; // null: not found
    } cases[] = {
        { "both", 2, "first" },  { "only2", 2, "two" },  { "alpha", 2, "a" },   { "zeta", 2, "z" },
        { "only2", 1, nullptr }, { "pic", 1, "P" },      { "pic", 2, nullptr }, { "missing", 2, nullptr },
        { "both", 4, nullptr },  { "Both", 2, nullptr }, { "", 2, nullptr },    { "pic", 3, "P" },
    };
    for (const auto& t : cases) {
        const ResourceEntry* e = res_lookup(first.c, t.name, t.kinds);
        if (!t.value) {
            EXPECT_EQ(e, nullptr) << t.name << " " << t.kinds;
            continue;
        }
        ASSERT_NE(e, nullptr) << t.name << " " << t.kinds;
        EXPECT_STREQ(static_cast<const char*>(e->value), t.value) << t.name;
    }
    EXPECT_EQ(res_lookup(first.c, nullptr, 2), nullptr);
    EXPECT_EQ(res_lookup(nullptr, "both", 2), nullptr);
}

TEST(ResourceCatalogLookup, LaterLoadsAreSortedInAndTheEarliestTwinWins)
{
    Catalog cat;
    ASSERT_TRUE(cat.load("<r><string><id>m</id><value>1</value></string></r>"));
    ASSERT_NE(res_lookup(cat.c, "m", 2), nullptr);
    // The lookup above has sorted the list. The next load appends to it and must clear the flag,
    // or the new entries would be searched as if they were in order.
    EXPECT_EQ(cat.c->entries->sorted, 1);
    ASSERT_TRUE(cat.load("<r><string><id>b</id><value>2</value></string><string><id>m</id><value>3</value></string>"
                         "<string><id>a</id><value>4</value></string></r>"));
    EXPECT_EQ(cat.c->entries->sorted, 0);
    const ResourceEntry* b = res_lookup(cat.c, "b", 2);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(static_cast<const char*>(b->value), "2");
    // The list now holds m twice, with 1 from the first load and 3 from the second. Sorting has to
    // keep equal names in the order they were loaded.
    const ResourceEntry* m = res_lookup(cat.c, "m", 2);
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(static_cast<const char*>(m->value), "1");
}

TEST(ResourceCatalogLookup, KindsNotLoadedAreNotSearched)
{
    Catalog cat;
    // The test frees neither string after the push, so both are heap copies that the entry can
    // hold.
    char* name = str_dup("x");
    char* value = str_dup("v");
    ASSERT_EQ(res_push_entry(name, cat.c->entries, 2, value, 1), 1);
    // Nothing has been loaded, so the mask is 0 and the entry is passed over although it is in the
    // list. Setting the bit by hand is enough to make it visible.
    EXPECT_EQ(res_lookup(cat.c, "x", 2), nullptr);
    cat.c->kinds = 2;
    EXPECT_NE(res_lookup(cat.c, "x", 2), nullptr);
}

TEST(ResourceCatalogFindString, OneStringStraightFromTheText)
{
    // Two entries are named "b": the first decodes from "QkI=" to "BB" and ends the search. "pic"
    // is there only as a bitmap, so a search for strings must not return it.
    const char* full = "<r><string><id>a</id><value>A</value></string>"
                       "<bitmap><id>pic</id><value>P</value></bitmap>"
                       "<string><id>b</id><value encoding=\"base64\">QkI=</value></string>"
                       "<string><id>b</id><value>second</value></string>"
                       "<string><value>noname</value></string>"
                       "<string><id>e</id><value></value></string></r>";
    // An entry with an empty value gives an empty string, while null means that no entry was found
    // or that its value could not be read. An empty name does not match the entry without an id.
    const struct {
        const char* name;
        const char* xml;
        const char* value; // null: none
    } cases[] = {
        { "a", full, "A" },
        { "b", full, "BB" },
        { "e", full, "" },
        { "pic", full, nullptr },
        { "missing", full, nullptr },
        { "", full, nullptr },
        // Reading stops at the wanted entry, so a fault after it does not matter.
        { "a", "<r><string><id>a</id><value>A</value></string><broken", "A" },
        { "a", "<r><broken<string><id>a</id><value>A</value></string></r>", nullptr },
        { "a", "<r><string><id>a</id><value encoding=\"base64\">!!</value></string></r>", nullptr },
        { "a", "", nullptr },
    };
    for (const auto& t : cases) {
        char* found = res_find_string(t.name, t.xml, int32_t(std::strlen(t.xml)));
        if (t.value) {
            EXPECT_STREQ(found, t.value) << t.name << " in " << t.xml;
        } else {
            EXPECT_EQ(found, nullptr) << t.name << " in " << t.xml;
        }
        // The caller owns the returned string. Cases without a result pass null here, which
        // mem_free has to accept.
        mem_free(found);
    }
    EXPECT_EQ(res_find_string(nullptr, full, 10), nullptr);
    EXPECT_EQ(res_find_string("a", nullptr, 10), nullptr);
    EXPECT_EQ(res_find_string("a", full, -1), nullptr);
}

// Every allocation of a load fails once in turn: the load reports failure or
// success, never leaks, and what it kept is whole.
TEST(ResourceCatalogLoad, RunningOutOfMemoryAtEveryStep)
{
    const std::string xml = "<r><string><id>a</id><value>text</value></string>"
                            "<bitmap><id>b</id><value encoding=\"base64\">QUJD</value></bitmap>"
                            "<string><id>c</id><value>more</value></string></r>";
    // The number of allocations let through grows by one each round until a load gets all it
    // needs. The limit of 200 ends the loop if that never happens.
    bool completed = false;
    int64_t n = 0;
    for (; n < 200 && !completed; ++n) {
        Catalog cat;
        ASSERT_NE(cat.c, nullptr);
        // Armed only after the catalogue exists, so the failures fall into the load and not into
        // the constructor.
        mem_fail_after(n);
        completed = cat.load(xml);
        // Runs while the failure is still armed, so the direct search has to cope with it as well.
        // Its result may be null and is only freed.
        char* one = res_find_string("c", xml.data(), int32_t(xml.size()));
        // Failing is switched off before the checks, so the cleanup and the next round's catalogue
        // work normally.
        mem_fail_after(-1);
        for (int32_t i = 0; i < cat.c->entries->count; ++i)
            EXPECT_NE(static_cast<ResourceEntry*>(cat.c->entries->items[i])->value, nullptr);
        if (completed) {
            EXPECT_EQ(cat.c->entries->count, 3);
        }
        mem_free(one);
    }
    EXPECT_TRUE(completed);
    // The counter is raised once more after the round that completes, so a value above 5 means
    // that the rounds 0 to 4 at least all failed.
    EXPECT_GT(n, 5);
}

} // namespace
