// The document settings and the figure modes set through the document: what
// each stores, passes on to the figure and marks; the profiles; the lock.
#include <cstring>

#include "kernel/figure.h"
#include "kernel/util.h"
#include "props_fixture.h"

namespace {

// Drives the document's setters from tables and checks three things after a call: the stored
// value, what reached the figure, and which of forced_modified and dirty was raised. Plain
// settings live in the document and set forced_modified on a change, while figure modes are
// written into doc->figure and raise dirty bits instead. The level, the lock and the profile touch
// both sides and have tests of their own. Rows share one document, so a loop clears the marks
// before each row whose marks it checks.
struct SettingRow {
    const char* name;
    int (*set)(DocRecord*, int32_t);
    int32_t (*get)(DocRecord*);
    // The value a fresh blank document answers; the test reads it before the first write.
    int32_t initial;
};

const SettingRow kSettings[] = {
    {"blocks realistic", doc_set_blocks_realistic, doc_get_blocks_realistic, 1},
    {"tooltips", doc_set_tooltips_enabled, doc_get_tooltips_enabled, 1},
    {"undoredo", doc_set_undoredo_enabled, doc_get_undoredo_enabled, 1},
    {"pagesbrowser", doc_set_pagesbrowser_enabled, doc_get_pagesbrowser_enabled, 0},
    {"autosave", doc_set_autosave_enabled, doc_get_autosave_enabled, 1},
    {"turnpage enabled", doc_set_turnpage_enabled, doc_get_turnpage_enabled, 1},
    {"rtl orientation", doc_set_rtl_orientation, doc_get_rtl_orientation, 0},
    {"arrows on lines", doc_set_arrows_on_lines, doc_get_arrows_on_lines, 0},
};

TEST_F(PropsTest, EachSettingMarksOnlyWhenItChangesAndRaisesNoBits)
{
    for (const SettingRow& row : kSettings) {
        clear_marks();
        EXPECT_EQ(row.get(doc.get()), row.initial) << row.name;
        // Writing the value already held must leave the mark at 0, which is why it comes before
        // the write of 5.
        ASSERT_EQ(row.set(doc.get(), row.initial), 1) << row.name;
        EXPECT_EQ(doc->forced_modified, 0) << row.name;
        // Any non-zero value is kept as given, and differs from a stored 1.
        ASSERT_EQ(row.set(doc.get(), 5), 1) << row.name;
        EXPECT_EQ(row.get(doc.get()), 5) << row.name;
        EXPECT_EQ(doc->forced_modified, 1) << row.name;
        EXPECT_EQ(doc->dirty, 0u) << row.name;
        EXPECT_EQ(row.set(nullptr, 1), 0) << row.name;
        EXPECT_EQ(row.get(nullptr), 0) << row.name;
    }
}

TEST_F(PropsTest, TurnpageEnabledCarriesActiveWhichNeverMarks)
{
    // Turning enabled off takes active down with it. The link runs one way: setting active to 1
    // below leaves enabled at 0.
    ASSERT_EQ(doc_set_turnpage_enabled(doc.get(), 0), 1);
    EXPECT_EQ(doc_get_turnpage_active(doc.get()), 0);
    clear_marks();
    ASSERT_EQ(doc_set_turnpage_active(doc.get(), 1), 1);
    EXPECT_EQ(doc_get_turnpage_active(doc.get()), 1);
    EXPECT_EQ(doc_get_turnpage_enabled(doc.get()), 0);
    EXPECT_EQ(doc->forced_modified, 0);
    // Enabling again with the active flag already on still sets it.
    doc_set_turnpage_active(doc.get(), 0);
    // enabled is 0 already, so nothing is marked; it also sets up the step from 0 to 1 that
    // follows.
    doc_set_turnpage_enabled(doc.get(), 0);
    EXPECT_EQ(doc->forced_modified, 0);
    // active was put to 0 above, so the 1 read next can only come from this call.
    doc_set_turnpage_enabled(doc.get(), 1);
    EXPECT_EQ(doc_get_turnpage_active(doc.get()), 1);
}

TEST_F(PropsTest, LevelPassesToFigureWhichKnowsOnlyZeroAndOne)
{
    Figure* fig = doc->figure;
    // The rows run in order on one document, and each expects the state left by the row before, so
    // they can't be reordered. After level 2 the document holds 2 while the figure stays at 1; -1
    // then leaves that pair alone, and the final 0 brings both back together.
    struct Case {
        int32_t level;
        int answer;
        int32_t stored;
        int32_t figure;
        int32_t marked;
    };
    const Case cases[] = {
        {0, 1, 0, 0, 0},  // unchanged
        {1, 1, 1, 1, 1},
        {2, 0, 2, 1, 1},  // refused by the figure, kept by the document
        {-1, 0, 2, 1, 0}, // changes nothing
        {0, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        clear_marks();
        EXPECT_EQ(doc_set_level(doc.get(), c.level), c.answer) << c.level;
        EXPECT_EQ(doc_get_level(doc.get()), c.stored) << c.level;
        EXPECT_EQ(fig->level, c.figure) << c.level;
        EXPECT_EQ(doc->forced_modified, c.marked) << c.level;
        EXPECT_EQ(doc->dirty, 0u) << c.level;
    }
    // A null document answers -1, which can't be mistaken for a stored level, since setting -1
    // changes nothing.
    EXPECT_EQ(doc_get_level(nullptr), -1);
    EXPECT_EQ(doc_set_level(nullptr, 0), 0);
}

TEST_F(PropsTest, FigureModesStoreZeroOrOneAndRaiseTheirBits)
{
    Figure* fig = doc->figure;
    struct Mode {
        const char* name;
        int (*set)(DocRecord*, int32_t);
        // A pointer to member lets one loop check a different field of Figure for each row.
        int32_t Figure::*field;
        uint32_t bits;
    };
    const Mode modes[] = {
        {"edit text one click", doc_set_edittext_oneclick, &Figure::edit_text_one_click, 0x1},
        {"revealed", doc_set_revealed, &Figure::revealed, 0x2001},
        {"uncheck quiz button", doc_set_uncheck_mcq_on_click, &Figure::uncheck_mcq_button_mode, 0},
        {"authoring display", doc_set_authoring_display, &Figure::authoring_display, 0},
        {"display tooltips", doc_set_displaytooltip_mode, &Figure::tooltip_mode, 0x1},
    };
    for (const Mode& m : modes) {
        clear_marks();
        // Any non-zero value is stored as 1 here, unlike the document settings above, which keep a
        // 5 as 5.
        ASSERT_EQ(m.set(doc.get(), 7), 1) << m.name;
        EXPECT_EQ(fig->*m.field, 1) << m.name;
        // Compared for equality, so a mode that raises an extra bit fails as well as one that
        // raises too few.
        EXPECT_EQ(doc->dirty, m.bits) << m.name;
        ASSERT_EQ(m.set(doc.get(), 0), 1) << m.name;
        EXPECT_EQ(fig->*m.field, 0) << m.name;
        EXPECT_EQ(doc->forced_modified, 0) << m.name;
        EXPECT_EQ(m.set(nullptr, 1), 0) << m.name;
    }
    // The loop left both modes at 0, so the ones read back come from these two calls.
    doc_set_revealed(doc.get(), 1);
    doc_set_displaytooltip_mode(doc.get(), 1);
    EXPECT_EQ(doc_is_revealed(doc.get()), 1);
    EXPECT_EQ(doc_get_displaytooltip_mode(doc.get()), 1);
    EXPECT_EQ(doc_is_revealed(nullptr), 0);
}

TEST_F(PropsTest, LockSetsBothModesAndMarksOnlyAStateChange)
{
    Figure* fig = doc->figure;
    int32_t locked = 9;
    ASSERT_EQ(doc_set_locked(doc.get(), 0), 1);
    EXPECT_EQ(fig->movelock_mode, 0);
    EXPECT_EQ(fig->editlock_mode, 0);
    ASSERT_EQ(doc_is_locked(doc.get(), &locked), 1);
    EXPECT_EQ(locked, 0);

    clear_marks();
    // From unlocked to locked: both figure modes go to 1, the state change sets forced_modified,
    // and bit 0x1 is raised.
    ASSERT_EQ(doc_set_locked(doc.get(), 1), 1);
    EXPECT_EQ(fig->movelock_mode, 1);
    EXPECT_EQ(fig->editlock_mode, 1);
    EXPECT_EQ(doc->forced_modified, 1);
    EXPECT_EQ(doc->dirty, 0x1u);
    ASSERT_EQ(doc_is_locked(doc.get(), &locked), 1);
    EXPECT_EQ(locked, 1);

    clear_marks();
    // Locking a locked document changes no state, so forced_modified stays 0, yet bit 0x1 is
    // raised all the same.
    doc_set_locked(doc.get(), 1);
    EXPECT_EQ(doc->forced_modified, 0);
    EXPECT_EQ(doc->dirty, 0x1u);

    // One mode alone is not locked; locking from there changes the state.
    fig->editlock_mode = 0;
    doc_is_locked(doc.get(), &locked);
    EXPECT_EQ(locked, 0);
    clear_marks();
    // The move lock is on already, but the document counted as unlocked because the edit lock was
    // off, so this is a state change and marks.
    doc_set_locked(doc.get(), 1);
    EXPECT_EQ(doc->forced_modified, 1);

    EXPECT_EQ(doc_is_locked(nullptr, &locked), 0);
    EXPECT_EQ(locked, 0);
    EXPECT_EQ(doc_is_locked(doc.get(), nullptr), 0);
    EXPECT_EQ(doc_set_locked(nullptr, 1), 0);
}

TEST_F(PropsTest, ProfileKeywordsBothWays)
{
    struct Row {
        int32_t profile;
        const char* keyword;
        int32_t mask;
        const char* filter;
    };
    // The third row is the one with an event filter. The player row after it expects none, which
    // shows that a profile change also removes the filter of the old profile. EXPECT_STREQ takes
    // two null pointers as equal.
    const Row rows[] = {
        {0, "creator", 0, nullptr},
        {1, "editor", 512, nullptr},
        {2, "traductor", 159, "onEnter"},
        {3, "player", 480, nullptr},
    };
    Figure* fig = doc->figure;
    for (const Row& r : rows) {
        ASSERT_EQ(doc_set_profile(doc.get(), r.profile), 1);
        EXPECT_EQ(doc_get_profile(doc.get()), r.profile);
        EXPECT_STREQ(doc_profile_name(doc.get()), r.keyword);
        EXPECT_EQ(doc_profile_from_name(r.keyword), r.profile);
        EXPECT_EQ(fig->permissions, r.mask) << r.keyword;
        EXPECT_STREQ(fig->event_filter, r.filter) << r.keyword;
    }
    // Keywords match whole and by exact case, so a capital, a trailing space or an extra digit
    // gives -1. So does "translator", because the keyword is "traductor".
    for (const char* unknown : {"translator", "Creator", "", "player ", "traductor2"})
        EXPECT_EQ(doc_profile_from_name(unknown), -1) << unknown;
    EXPECT_EQ(doc_profile_from_name(nullptr), -1);

    // A number beyond the table is accepted, but it has no keyword, no permissions mask and no
    // filter. The same goes for the name of -1, the answer for an unknown keyword.
    ASSERT_EQ(doc_set_profile(doc.get(), 4), 1);
    EXPECT_EQ(doc_profile_name(doc.get()), nullptr);
    EXPECT_EQ(fig->permissions, 0);
    EXPECT_EQ(fig->event_filter, nullptr);
    ASSERT_EQ(doc_set_profile(doc.get(), -1), 1);
    EXPECT_EQ(doc_profile_name(doc.get()), nullptr);
    EXPECT_EQ(doc_profile_name(nullptr), nullptr);
}

TEST_F(PropsTest, FailedProfileChangeKeepsTheOldOne)
{
    // The change to this profile needs memory. When that fails, number, mask and filter must all
    // stay as the creator profile has them, so no half-changed profile is left behind.
    mem_fail_after(0);
    EXPECT_EQ(doc_set_profile(doc.get(), DOC_PROFILE_TRANSLATOR), 0);
    mem_fail_after(-1);
    EXPECT_EQ(doc_get_profile(doc.get()), DOC_PROFILE_CREATOR);
    EXPECT_EQ(doc->figure->permissions, 0);
    EXPECT_EQ(doc->figure->event_filter, nullptr);
}

} // namespace
