// The command and attribute tables of the figure text: rows against the
// format, and every name found both ways.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "formats/io_command_table.h"

namespace {

// Checks the two static name tables of the figure text, commands and attributes, by reading their
// rows and feeding the names back through the lookups. A command row joins a type and subkind to a
// long name and a short code, while an attribute row joins one code to its two names. Going from
// name to numbers accepts the name of any row, but going from numbers to a name answers one
// spelling per type and subkind, so the two directions are not exact inverses. Command lookups of
// terminated strings go through one helper that gathers the return code and both outputs, and
// lookups by length are called directly.
struct Lookup {
    int rc;
    int32_t type;
    int32_t subkind;
};

Lookup lookup(const char* name)
{
    // Each field starts at 7 so that an output the lookup fails to write shows up. A miss must
    // store -1 in both type and subkind, not leave them as they were.
    Lookup l{7, 7, 7};
    l.rc = io_command_lookup(name, &l.type, &l.subkind);
    return l;
}

TEST(CommandTable, RowsMatchTheFormat)
{
    int32_t count = 0;
    const IoCommandRow* rows = io_command_rows(&count);
    // Fatal on purpose: the checks at the end of this test index the table from its end, so they
    // only make sense with the exact row count.
    ASSERT_EQ(239, count);
    struct Row {
        int32_t type, subkind;
        const char *long_name, *short_code;
    };
    const Row samples[] = {
        {1000, 0, "set_attributes", "kat"},
        {1004, 0, "set_numeric_info", "kni"},
        {1, 0, "create_freepoint", "k00"},
        {8, 0, "create_vertex_circlesector", "k03"},
        {17, 0, "create_axis", "k16"},
        {114, 0, "create_sequence", "k28"},
        {51, 0, "create_fractionbar", "k35b"},
        {87, 0, "create_freeqcm", "k59b"},
        {72, 0, "create_zsphere", "kzD"},
        {9, 3, "create_pt_2numbers", "kpt08"},
        {16, 22, "create_ln_dilate", "kln10"},
        {36, 53, "create_lc_transl_v", "klc03"},
        {36, 53, "create_lc_transl", "klc03b"},
        {36, 56, "create_lc_dilate", "klc06"},
        {79, 86, "create_cs_dilate", "kcs05"},
        {25, 32, "create_cc_compass_nb", "kcc03"},
        {32, 94, "create_nb_distance", "knb11"},
        {32, 112, "create_nb_copy", "knb22"},
        {113, 0, "create_macroinst", "kmi"},
    };
    // A sample must match in all four columns within one row. Type and subkind alone would not
    // tell rows apart: 36 and 53 belong both to create_lc_transl_v with klc03 and to
    // create_lc_transl with klc03b. The position of the row is not checked here.
    for (const Row& s : samples) {
        bool found = false;
        for (int32_t i = 0; i < count && !found; ++i)
            found = rows[i].type == s.type && rows[i].subkind == s.subkind
                    && std::strcmp(rows[i].long_name, s.long_name) == 0
                    && std::strcmp(rows[i].short_code, s.short_code) == 0;
        EXPECT_TRUE(found) << s.long_name;
    }
    // Positions matter at the tail. With 239 rows, the last index is 238 and count - 13 is index
    // 226, so a row inserted or moved near the end breaks these checks even if the samples above
    // are still found.
    EXPECT_STREQ("create_macroinst", rows[count - 1].long_name);
    EXPECT_EQ(113, rows[count - 1].type);
    EXPECT_EQ(99, rows[count - 13].type); // the text instance stands after 101
}

// Every row's names lead back to its type and subkind, except the rows that
// repeat an earlier row's name (the macro instances): those give the first.
TEST(CommandTable, EveryNameIsFoundBothWays)
{
    int32_t count = 0;
    const IoCommandRow* rows = io_command_rows(&count);
    // Long names and short codes are gathered apart, so uniqueness is required within each kind;
    // insert answers false in its second member when the name was already there.
    std::set<std::string> longs, shorts;
    for (int32_t i = 0; i < count; ++i) {
        const IoCommandRow& r = rows[i];
        ASSERT_EQ('k', r.short_code[0]) << r.short_code;
        // Several rows may carry the short code kmi under different types, such as 99 and 113, so
        // they are left out of the uniqueness check.
        bool instance = std::strcmp(r.short_code, "kmi") == 0;
        if (!instance) {
            EXPECT_TRUE(longs.insert(r.long_name).second) << r.long_name;
            EXPECT_TRUE(shorts.insert(r.short_code).second) << r.short_code;
        }
        // Looking up a shared macro name can give only one answer, type 90 with subkind 0,
        // whatever type the row itself has. Other rows must give back their own numbers.
        int32_t type = instance ? 90 : r.type, subkind = instance ? 0 : r.subkind;
        for (const char* name : {r.long_name, r.short_code}) {
            Lookup l = lookup(name);
            EXPECT_EQ(1, l.rc) << name;
            EXPECT_EQ(type, l.type) << name;
            EXPECT_EQ(subkind, l.subkind) << name;
        }
        // The written name is that of the first row of the type, and reads
        // back as the same type.
        for (int flag : {0, 1}) {
            // Flag 0 asks for the long name and 1 for the short code. For example, the row
            // create_zsphere has type 72 and subkind 0, is written as create_sphere_pt_nb, and
            // that name reads back as 72 and 0. An instance row of type 99 is written as
            // create_macroinst and reads back as 90.
            const char* written = io_command_name(r.type, r.subkind, flag);
            ASSERT_NE(nullptr, written) << r.long_name;
            Lookup back = lookup(written);
            EXPECT_EQ(instance ? 90 : r.type, back.type) << written;
            EXPECT_EQ(r.subkind, back.subkind) << written;
        }
    }
}

TEST(CommandTable, OlderNamesAreWrittenUnderTheFirstRow)
{
    // The key is a name still accepted on reading; the value is the name written for the same type
    // and subkind.
    const std::map<std::string, std::string> older = {
        {"create_zprism", "create_prism_pg_nb"},       {"create_zcylinder", "create_cylinder_cc_nb"},
        {"create_zcone", "create_cone_cc_nb"},         {"create_zsphere", "create_sphere_pt_nb"},
        {"create_container", "create_freecontainer"},  {"create_freeqcm", "create_freemcq"},
        {"create_pt_transl", "create_pt_transl_v"},    {"create_ln_transl", "create_ln_transl_v"},
        {"create_vt_transl", "create_vt_transl_v"},    {"create_ac_transl", "create_ac_transl_v"},
        {"create_pg_transl", "create_pg_transl_v"},    {"create_lc_transl", "create_lc_transl_v"},
        {"create_co_transl", "create_co_transl_v"},    {"create_me_transl", "create_me_transl_v"},
        {"create_tr_transl", "create_tr_transl_v"},    {"create_am_transl", "create_am_transl_v"},
        {"create_cs_transl", "create_cs_transl_v"},    {"create_cc_transl", "create_cc_transl_v"},
        {"create_nb_expr_res", "create_nb_expression_result"},
        {"create_nb_group_cardinal", "create_nb_cardinal"},
        {"create_nb_qcm_result", "create_nb_mcq_result"},
    };
    int32_t count = 0;
    const IoCommandRow* rows = io_command_rows(&count);
    int32_t shared = 0;
    for (int32_t i = 0; i < count; ++i) {
        const char* written = io_command_name(rows[i].type, rows[i].subkind, 0);
        // A row written under its own long name is the first of its type and subkind, so there is
        // no older name to check.
        if (std::strcmp(written, rows[i].long_name) == 0)
            continue;
        if (std::strcmp(rows[i].long_name, "create_macroinst") == 0)
            continue;
        ++shared;
        auto it = older.find(rows[i].long_name);
        // Fatal because the iterator is dereferenced next. A new row that repeats an existing type
        // and subkind must also get an entry in the map above.
        ASSERT_NE(older.end(), it) << rows[i].long_name << " is written as " << written;
        EXPECT_EQ(it->second, written);
    }
    // The loop shows that each repeated row is in the map; equal sizes show the reverse, that the
    // map holds no pair the table has lost. This relies on long names being unique outside the
    // macro instances.
    EXPECT_EQ(static_cast<int32_t>(older.size()), shared);
}

TEST(CommandTable, LookupEdges)
{
    struct Case {
        const char* name;
        int rc;
        int32_t type, subkind;
    };
    // Matching is exact: upper case, a trailing space, one letter too few or too many, an empty
    // string and a null name all miss. Both create_pt_transl and create_pt_transl_v give 9 and 8,
    // since older spellings stay readable.
    const Case cases[] = {
        {"kat", 1, 1000, 0},
        {"set_attributes", 1, 1000, 0},
        {"create_freepoint", 1, 1, 0},
        {"k00", 1, 1, 0},
        {"create_transl", 0, -1, -1},
        {"create_pt_transl", 1, 9, 8},
        {"create_pt_transl_v", 1, 9, 8},
        {"create_macroinst", 1, 90, 0},
        {"kmi", 1, 90, 0},
        {"create_container", 1, 80, 0},
        {"error", 0, -1, -1},
        {"kerror", 0, -1, -1},
        {"", 0, -1, -1},
        {"KAT", 0, -1, -1},
        {"kat ", 0, -1, -1},
        {"create_freepoin", 0, -1, -1},
        {"create_freepointx", 0, -1, -1},
        {nullptr, 0, -1, -1},
    };
    for (const Case& c : cases) {
        Lookup l = lookup(c.name);
        const char* shown = c.name ? c.name : "(null)";
        EXPECT_EQ(c.rc, l.rc) << shown;
        EXPECT_EQ(c.type, l.type) << shown;
        EXPECT_EQ(c.subkind, l.subkind) << shown;
    }
    // Either output may be null when the caller only wants to know whether the name exists.
    EXPECT_EQ(1, io_command_lookup("kat", nullptr, nullptr));
    EXPECT_STREQ("create_freepoint", io_command_name(1, 0, 0));
    EXPECT_STREQ("k00", io_command_name(1, 0, 1));
    // Type 99 has a name, though reading that name gives 90. A known type with a subkind that no
    // row has, such as 1 with 1, gets null instead of a nearby row.
    EXPECT_STREQ("create_macroinst", io_command_name(99, 0, 0));
    EXPECT_EQ(nullptr, io_command_name(1, 1, 0));
    EXPECT_EQ(nullptr, io_command_name(-1, -1, 0));
    EXPECT_EQ(nullptr, io_command_name(115, 0, 1));
}

// Names are looked up where they stand in a record, not terminated: only
// the given bytes count.
TEST(CommandTable, LookupsOfNamesInsideARecord)
{
    struct Case {
        const char* text;
        size_t length;
        int rc;
        int32_t type, subkind;
    };
    // create_freepoint has 16 bytes: a length of 15 cuts the last letter and 17 takes in the
    // parenthesis, so both miss. In the last case the terminator is counted as a fourth byte and
    // spoils the match, so the length is not trimmed at a zero byte.
    const Case cases[] = {
        {"create_freepoint(3,1.5,-0.75);", 16, 1, 1, 0},
        {"create_freepoint(3,1.5,-0.75);", 15, 0, -1, -1},
        {"create_freepoint(3,1.5,-0.75);", 17, 0, -1, -1},
        {"kat(3,a00=\"1\");", 3, 1, 1000, 0},
        {"kat(3,a00=\"1\");", 2, 0, -1, -1},
        {"create_lc_transl(1,2,3);", 16, 1, 36, 53},
        {"create_nb_distance(7,2,3);", 18, 1, 32, 94},
        {"set_attributes", 0, 0, -1, -1},
        {"kat\0", 4, 0, -1, -1},
    };
    for (const Case& c : cases) {
        int32_t type = 7, subkind = 7;
        EXPECT_EQ(c.rc, io_command_lookup_span(c.text, c.length, &type, &subkind)) << c.text << " " << c.length;
        EXPECT_EQ(c.type, type) << c.text << " " << c.length;
        EXPECT_EQ(c.subkind, subkind) << c.text << " " << c.length;
    }
    // A name that differs from a row's in any one byte is not that row,
    // wherever the byte stands (the hash does not look at every byte).
    int32_t count = 0;
    const IoCommandRow* rows = io_command_rows(&count);
    for (int32_t i = 0; i < count; ++i) {
        for (const char* name : {rows[i].long_name, rows[i].short_code}) {
            std::string changed = name;
            for (size_t at = 0; at < changed.size(); ++at) {
                changed[at] = '#';
                EXPECT_EQ(0, io_command_lookup_span(changed.data(), changed.size(), nullptr, nullptr)) << changed;
                // Put the byte back so that each try differs from the row's name in exactly one
                // place.
                changed[at] = name[at];
            }
        }
    }
    const char* attributes = "layer=\"1\",numberdecimals=\"7\"";
    int32_t code = 99;
    EXPECT_EQ(1, io_attribute_lookup_span(attributes, 5, &code));
    EXPECT_EQ(7, code);
    // The text layer="1" and its comma take 10 bytes, so numberdecimals begins at offset 10 and
    // runs for 14 bytes.
    EXPECT_EQ(1, io_attribute_lookup_span(attributes + 10, 14, &code));
    EXPECT_EQ(24, code);
    EXPECT_EQ(0, io_attribute_lookup_span(attributes, 4, &code));
    // A miss overwrites the 24 left by the lookup before it with -1.
    EXPECT_EQ(-1, code);
    EXPECT_EQ(0, io_attribute_lookup_span(attributes, 0, &code));
}

// A long name that begins with "k" would be sought among the short codes
// first; the short codes of the attributes begin with "a".
TEST(AttributeTable, RowsAndLookups)
{
    int32_t count = 0;
    const IoAttributeRow* rows = io_attribute_rows(&count);
    ASSERT_EQ(39, count);
    for (int32_t i = 0; i < count; ++i) {
        const IoAttributeRow& r = rows[i];
        EXPECT_EQ('a', r.short_code[0]);
        if (i > 0) {
            // Strictly increasing short codes mean the rows are sorted by short code without
            // duplicates. Codes need not rise along with them.
            EXPECT_LT(std::strcmp(rows[i - 1].short_code, r.short_code), 0) << r.short_code;
        }
        EXPECT_STREQ(r.long_name, io_attribute_name(r.code, 0));
        EXPECT_STREQ(r.short_code, io_attribute_name(r.code, 1));
        for (const char* name : {r.long_name, r.short_code}) {
            int32_t code = 99;
            EXPECT_EQ(1, io_attribute_lookup(name, &code)) << name;
            EXPECT_EQ(r.code, code) << name;
        }
    }
    struct Case {
        int32_t code;
        const char *long_name, *short_code;
    };
    // The digits of a short code are not the attribute's code: a08a and a08b take codes 8 and 9,
    // and a17 is code 19 because 18 belongs to randomsequence, whose short code is a30.
    const Case cases[] = {
        {0, "pointshape", "a00"},     {8, "command", "a08a"},        {9, "commandgeneric", "a08b"},
        {18, "randomsequence", "a30"}, {19, "identifier", "a17"},     {25, "numberPI", "a23"},
        {32, "description", "a31"},    {38, "sequencebuilt", "a37"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.long_name, io_attribute_name(c.code, 0));
        EXPECT_STREQ(c.short_code, io_attribute_name(c.code, 1));
    }
    // Sorting by short code puts a30 at index 31 although its code is 18, so a row must not be
    // fetched by using its code as an index.
    EXPECT_STREQ("randomsequence", rows[31].long_name); // between codes 31 and 32
    int32_t code = 5;
    // Attribute names are case sensitive too: the table has numberPI.
    EXPECT_EQ(0, io_attribute_lookup("numberpi", &code));
    EXPECT_EQ(-1, code);
    EXPECT_EQ(0, io_attribute_lookup("error", &code));
    EXPECT_EQ(0, io_attribute_lookup(nullptr, &code));
    EXPECT_EQ(nullptr, io_attribute_name(39, 0));
    EXPECT_EQ(nullptr, io_attribute_name(-1, 1));
}

} // namespace
