/*
 * Checks lists of name="value" items that are held both as an item array and as one normalised
 * text. Text goes in through kv_set_text and is read back through the array, the list's text
 * field, kv_to_text and the getters, and these views have to agree. Strings handed out by the
 * getters belong to the test, which copies and frees them with take, while the list itself is
 * freed when its List holder leaves scope.
 */
#include "kernel/keyvalue.h"
#include "kernel/util.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The destructor also runs when an ASSERT leaves the test early, so a failed check does not leak
// the list.
struct List {
    KeyValueList* list = kv_new();
    ~List() { kv_free(&list); }
};

std::vector<std::pair<std::string, std::string>> items_of(const KeyValueList* list)
{
    std::vector<std::pair<std::string, std::string>> items;
    for (int32_t i = 0; i < list->count; ++i)
        items.emplace_back(list->items[i].name, list->items[i].value);
    return items;
}

// Copies before freeing and turns null into "<null>", which keeps a refused result distinct from
// an empty string. The pointer is passed by value, so the caller's variable still holds the freed
// address afterwards.
std::string take(char* text)
{
    std::string s = text ? text : "<null>";
    mem_free(text);
    return s;
}

TEST(KeyValue, ParsesAndNormalisesCommaLists)
{
    List l;
    ASSERT_NE(l.list, nullptr);
    // The value is split at commas, blanks around each piece go and empty pieces vanish: "a, b
    // ,,c" becomes "a,b,c".
    ASSERT_EQ(kv_set_text(l.list, "class=\"a, b ,,c\",limit=\"3\""), 1);
    using Items = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(items_of(l.list), (Items{ { "class", "a,b,c" }, { "limit", "3" } }));
    EXPECT_STREQ(l.list->text, "class=\"a,b,c\",limit=\"3\"");

    char* out = nullptr;
    EXPECT_EQ(kv_get_text(l.list, &out), 1);
    EXPECT_EQ(take(out), "class=\"a,b,c\",limit=\"3\"");
    EXPECT_EQ(kv_get(l.list, "limit", &out), 1);
    EXPECT_EQ(take(out), "3");
    // Here out still holds the address that take just freed, so kv_get has to store null even for
    // a name it does not find.
    EXPECT_EQ(kv_get(l.list, "accept", &out), 1);
    EXPECT_EQ(out, nullptr) << "an unknown name answers 1 with no value";
    EXPECT_EQ(kv_get(l.list, "", &out), 0);
    EXPECT_EQ(kv_get(l.list, nullptr, &out), 0);
    EXPECT_EQ(kv_item_name(1, l.list, &out), 1);
    EXPECT_EQ(take(out), "limit");
    // With two items the valid indexes are 0 and 1. A refused index must also reset out, which was
    // left dangling by the take above.
    EXPECT_EQ(kv_item_name(2, l.list, &out), 0);
    EXPECT_EQ(kv_item_name(-1, l.list, &out), 0);
    EXPECT_EQ(out, nullptr);
}

TEST(KeyValue, DropsAndStopsAsTheTextSays)
{
    struct Case {
        const char* text;
        const char* normal; // nullptr: no item, no text
    };
    const Case cases[] = {
        { "=\"x\",b=\"2\"", "b=\"2\"" },           // empty name dropped
        { "a=\"\",b=\"2\"", "b=\"2\"" },           // empty value dropped
        { "a=\" , ,\",b=\"2\"", "b=\"2\"" },       // value empty once normalised
        { "  spaced name  = \"v\"", "spaced name=\"v\"" },
        { "a=\"1\" b=\"2\"", "a=\"1\"" },          // no comma after the value: parse ends
        { "a=\"1\",b=\"2", "a=\"1\"" },            // no closing quotation mark
        { "a=1,b=\"2\"", "a=\"2\"" },            // the value is between the next two quotes
        { "no items here", nullptr },
        { "", nullptr },
        { "a=\"x\",a=\"y\"", "a=\"x\",a=\"y\"" },
    };
    for (const Case& c : cases) {
        List l;
        ASSERT_EQ(kv_set_text(l.list, c.text), 1) << c.text;
        EXPECT_EQ(take(kv_to_text(l.list)), c.normal ? c.normal : "<null>") << c.text;
        // This text stays owned by the list, so it is copied here and not passed to take, which
        // would free it.
        EXPECT_EQ(l.list->text ? std::string(l.list->text) : "<null>", c.normal ? c.normal : "<null>") << c.text;
    }
}

TEST(KeyValue, FirstItemOfANameWins)
{
    List l;
    ASSERT_EQ(kv_set_text(l.list, "a=\"x\",a=\"y\""), 1);
    char* out = nullptr;
    EXPECT_EQ(kv_get(l.list, "a", &out), 1);
    EXPECT_EQ(take(out), "x");
}

TEST(KeyValue, ClearAndNullText)
{
    List l;
    ASSERT_EQ(kv_set_text(l.list, "a=\"1\""), 1);
    // Null text empties the list and counts as success, whereas a null list is refused with 0.
    EXPECT_EQ(kv_set_text(l.list, nullptr), 1);
    EXPECT_EQ(l.list->count, 0);
    EXPECT_EQ(l.list->text, nullptr);
    ASSERT_EQ(kv_set_text(l.list, "a=\"1\""), 1);
    EXPECT_EQ(kv_clear(l.list), 1);
    EXPECT_EQ(l.list->count, 0);
    EXPECT_EQ(kv_to_text(l.list), nullptr);
    EXPECT_EQ(kv_clear(nullptr), 0);
    EXPECT_EQ(kv_set_text(nullptr, "a=\"1\""), 0);
    EXPECT_EQ(kv_parse(nullptr), 0);
    char* out = nullptr;
    EXPECT_EQ(kv_get_text(nullptr, &out), 0);
}

TEST(KeyValue, StrListItem)
{
    const struct {
        int32_t index;
        const char* text;
        const char* piece; // nullptr: refused
    } cases[] = {
        { 0, "a,b,c", "a" }, { 2, "a,b,c", "c" }, { 3, "a,b,c", nullptr }, { 1, "a,,c", "" },
        { 0, "", "" },      { 1, "a", nullptr },  { -1, "a", nullptr },    { 0, nullptr, nullptr },
    };
    for (const auto& c : cases) {
        // A refused call has to replace this marker with null; otherwise take would try to free a
        // stack address.
        char* out = reinterpret_cast<char*>(&out); // anything but null
        EXPECT_EQ(str_list_item(c.index, c.text, &out), c.piece ? 1 : 0) << c.index;
        EXPECT_EQ(take(out), c.piece ? c.piece : "<null>") << c.index;
    }
}

} // namespace
