// Settings of the current page: appearances, view angles with their locks
// and animation, the calculator placement, the move-on-page constraint, the
// style palette and the action script.
#include <gtest/gtest.h>

#include "document/doc_modify.h"
#include "kernel/figure.h"
#include "kernel/screen.h"
#include "kernel/util.h"
#include "pages_fixture.h"

namespace {

// The tests compare the dirty word for equality with this value, so a setter that raised an
// additional bit would fail as well as one that raised none.
const uint32_t kPageStateBit = 0x10;
// Contains the page state bit: 0x11 is 0x10 plus 0x01. A changed calculator mode and a restored
// start view both leave exactly these two bits.
const uint32_t kCalculatorBits = 0x11;

// Builds a record that differs from its siblings in the red channel, the image and the position;
// the other fields are fixed. The image string belongs to the returned record, so the caller
// releases it with appearance_destroy. A null image is allowed and means no image.
PageAppearanceRecord appearance(double red, const char* image, int32_t position)
{
    PageAppearanceRecord a;
    appearance_construct(&a);
    a.color[0] = red;
    a.color[1] = 0.5;
    a.color[2] = 0.25;
    a.color[3] = 1.0;
    a.alleviation = 0.3;
    a.position = position;
    str_assign(&a.image, image);
    return a;
}

// Every setting fails quietly without a current page, and getters zero
// their out value first.
TEST(PageSettings, NoCurrentPageAnswersNothing)
{
    DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 1, 0);
    DocRecord* d = doc.get();
    // The document has one page, so number 2 points past the end. The field is written directly to
    // reach a state in which no page record can be found.
    d->current_page = 2;
    // Both out values start at 5 so that a getter that failed without writing would be noticed.
    double angle = 5.0;
    int32_t flag = 5;
    EXPECT_EQ(page_get_azimuth(d, &angle), 0);
    EXPECT_EQ(angle, 0.0);
    EXPECT_EQ(page_get_opening_elevation(d, &angle), 0);
    EXPECT_EQ(page_get_elevation_locked(d, &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(page_set_azimuth(d, 1.0), 0);
    EXPECT_EQ(page_set_azimuth_locked(d, 0), 0);
    EXPECT_FALSE(doc_set_page_view_angles(d, 1.0, 2.0, 0.0));
    EXPECT_EQ(page_set_style_palette(d, 1), 0);
    EXPECT_EQ(page_set_calculator_mode(d, 0), 0);
    EXPECT_EQ(page_set_move_on_page(d, 1), 0);
    EXPECT_EQ(page_set_action_script(d, "x"), 0);
    EXPECT_FALSE(page_has_action_script(d));
    EXPECT_FALSE(page_sync_calculator_position(d));
    EXPECT_EQ(page_apply_calculator(d), 0);
    PageAppearanceRecord sheet = appearance(0.1, "ab", 1);
    EXPECT_EQ(doc_set_page_appearance(d, &sheet, &sheet, 1), 0);
    // The failing getter sets the image pointer to null without releasing the string, so the test
    // keeps the pointer and frees it itself afterwards.
    char* image = sheet.image;
    EXPECT_EQ(page_get_appearances(d, &sheet, nullptr), 0);
    EXPECT_EQ(sheet.image, nullptr) << "emptied";
    mem_free(image);
    // None of the refused setters above may have left a trace: the document still counts as
    // unmodified and has nothing to refresh.
    EXPECT_EQ(d->modified, 0);
    EXPECT_EQ(d->dirty, 0u);
}

TEST(PageSettings, AppearancesOfOnePageOrAll)
{
    DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 2, 0);
    DocRecord* d = doc.get();
    PageAppearanceRecord sheet = appearance(0.1, "aa", PAGE_IMAGE_TILE);
    PageAppearanceRecord back = appearance(0.2, nullptr, PAGE_IMAGE_CENTER);
    // The last argument chooses the reach: 0 writes the current page, 1 writes every page of the
    // document.
    ASSERT_EQ(doc_set_page_appearance(d, &sheet, &back, 0), 1);
    EXPECT_EQ(d->modified, 1);
    // These records are not constructed first, because the getter fills them completely. The
    // images it hands out are owned by the caller and are released below.
    PageAppearanceRecord got_sheet, got_back;
    ASSERT_EQ(page_get_appearances(d, &got_sheet, &got_back), 1);
    EXPECT_EQ(got_sheet.color[0], 0.1);
    EXPECT_STREQ(got_sheet.image, "aa");
    EXPECT_NE(got_sheet.image, doc_current_page_record(d)->sheet.image) << "a copy";
    EXPECT_EQ(got_sheet.position, PAGE_IMAGE_TILE);
    EXPECT_EQ(got_back.position, PAGE_IMAGE_CENTER);
    EXPECT_EQ(got_back.alleviation, 0.3);
    appearance_destroy(&got_sheet);
    appearance_destroy(&got_back);
    doc_set_current_page(d, 2);
    EXPECT_EQ(doc_current_page_record(d)->sheet.image, nullptr) << "page 2 untouched";

    // All pages, from page 2: page 2 changes, page 1 already had them.
    d->modified = 0;
    ASSERT_EQ(doc_set_page_appearance(d, &sheet, &back, 1), 1);
    EXPECT_EQ(d->modified, 1);
    EXPECT_STREQ(doc_current_page_record(d)->sheet.image, "aa");
    d->modified = 0;
    ASSERT_EQ(doc_set_page_appearance(d, &sheet, &back, 1), 1);
    EXPECT_EQ(d->modified, 0) << "nothing changed";

    // An empty image equals none; a changed image name alone is a change.
    PageAppearanceRecord empty_image = appearance(0.2, "", PAGE_IMAGE_CENTER);
    // This record equals the stored one in colour, alleviation and position, so the empty string
    // against the stored null is the one difference being tested.
    ASSERT_EQ(doc_set_page_appearance(d, &sheet, &empty_image, 1), 1);
    EXPECT_EQ(d->modified, 0);
    // Differs from the stored sheet in the image name alone, "ab" against "aa". It is applied with
    // reach 0 while page 2 is current, so page 1 must keep "aa".
    PageAppearanceRecord other = appearance(0.1, "ab", PAGE_IMAGE_TILE);
    ASSERT_EQ(doc_set_page_appearance(d, &other, &back, 0), 1);
    EXPECT_EQ(d->modified, 1);
    doc_set_current_page(d, 1);
    EXPECT_STREQ(doc_current_page_record(d)->sheet.image, "aa");
    EXPECT_EQ(doc_set_page_appearance(d, nullptr, &back, 0), 0);
    appearance_destroy(&sheet);
    appearance_destroy(&back);
    appearance_destroy(&empty_image);
    appearance_destroy(&other);
}

TEST(PageSettings, DefaultAppearancesWriteWhicheverIsGiven)
{
    PageAppearanceRecord sheet = appearance(0.1, "aa", PAGE_IMAGE_TILE);
    EXPECT_EQ(page_default_appearances(&sheet, nullptr), 1);
    EXPECT_EQ(sheet.color[0], 1.0);
    EXPECT_EQ(sheet.color[1], 1.0);
    EXPECT_EQ(sheet.image, nullptr);
    EXPECT_EQ(sheet.alleviation, 0.0);
    EXPECT_EQ(sheet.position, PAGE_IMAGE_STRETCH);
    // The same record is now passed in the second place. The two defaults differ, so color[0] has
    // to go from the 1.0 written by the first call to 0.98.
    EXPECT_EQ(page_default_appearances(nullptr, &sheet), 1);
    EXPECT_EQ(sheet.color[0], 0.98);
    EXPECT_EQ(sheet.color[3], 1.0);
}

TEST(PageSettings, ViewAnglesAndTheirAnimation)
{
    DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 1, 0);
    DocRecord* d = doc.get();
    // Setting an angle moves the current view without touching the opening angle, and it does not
    // mark the document as modified.
    ASSERT_EQ(page_set_azimuth(d, 30.0), 1);
    ASSERT_EQ(page_set_elevation(d, 60.0), 1);
    double value = 0.0;
    page_get_azimuth(d, &value);
    EXPECT_EQ(value, 30.0);
    page_get_opening_azimuth(d, &value);
    EXPECT_EQ(value, 0.0) << "the opening angle stays";
    EXPECT_EQ(d->modified, 0);

    // The targets equal the current angles 30 and 60, so a timed change is refused even though a
    // duration is given.
    EXPECT_FALSE(doc_set_page_view_angles(d, 30.0, 60.0, 500.0)) << "nothing to animate";
    EXPECT_FALSE(doc_view_animation_running(d));
    // The animation takes its start time from the last tick, so this value must be in place before
    // the call and comes back as view_anim_start.
    d->last_tick = 1000.0;
    ASSERT_TRUE(doc_set_page_view_angles(d, 10.0, 90.0, 500.0));
    EXPECT_TRUE(doc_view_animation_running(d));
    EXPECT_EQ(d->view_anim_start, 1000.0);
    EXPECT_EQ(d->view_anim_duration, 500.0);
    EXPECT_EQ(d->view_anim_azimuth, 10.0);
    EXPECT_EQ(d->view_anim_elevation, 90.0);
    // A span is the target minus the current angle: 10 - 30 = -20 for the azimuth and 90 - 60 = 30
    // for the elevation.
    EXPECT_EQ(d->view_anim_azimuth_span, -20.0);
    EXPECT_EQ(d->view_anim_elevation_span, 30.0);
    page_get_azimuth(d, &value);
    EXPECT_EQ(value, 30.0) << "the tick moves the angles";
    // The first stop reports that an animation was running; the second finds none and returns
    // false.
    EXPECT_TRUE(doc_stop_view_animation(d));
    EXPECT_FALSE(doc_stop_view_animation(d));

    // A duration of 0 writes the angles at once, without an animation. Unlike the timed form, it
    // also succeeds when the angles are already there.
    ASSERT_TRUE(doc_set_page_view_angles(d, 10.0, 20.0, 0.0));
    page_get_elevation(d, &value);
    EXPECT_EQ(value, 20.0);
    EXPECT_TRUE(doc_set_page_view_angles(d, 10.0, 20.0, 0.0)) << "immediate setting never refuses";
}

// The figure reads its 3D view's angles from the current page.
TEST(PageSettings, FigureViewFollowsTheCurrentPageAngles)
{
    DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 2, 0);
    DocRecord* d = doc.get();
    Figure* fig = doc_get_figure(d);
    ASSERT_EQ(fig->view_3d, 1);
    page_set_azimuth(d, 25.0);
    // Neither -1 is a value expected below, so both must be overwritten by the call. The elevation
    // was not set by this test and comes back as the page's initial 90.
    double azimuth = -1.0, elevation = -1.0;
    ASSERT_EQ(fig_get_view_params(fig, &azimuth, &elevation), 1);
    EXPECT_EQ(azimuth, 25.0);
    EXPECT_EQ(elevation, 90.0);
    // Page 2 has its own angles, so the 25 given to page 1 must not show up here.
    doc_set_current_page(d, 2);
    ASSERT_EQ(fig_get_view_params(fig, &azimuth, &elevation), 1);
    EXPECT_EQ(azimuth, 0.0);
    d->current_page = 0;
    EXPECT_EQ(fig_get_view_params(fig, &azimuth, &elevation), 0) << "no current page";
}

TEST(PageSettings, LocksAndOpeningAngles)
{
    DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 2, 0);
    DocRecord* d = doc.get();
    int32_t all = -1;
    // A fresh document has every angle of every page locked, which is why setting a lock to 1 next
    // changes nothing.
    ASSERT_EQ(doc_all_view_angles_locked(d, &all), 1);
    EXPECT_EQ(all, 1);
    ASSERT_EQ(page_set_azimuth_locked(d, 1), 1);
    EXPECT_EQ(d->modified, 0) << "unchanged lock";
    // One open lock on one page is enough to turn the answer for the whole document to 0.
    ASSERT_EQ(page_set_elevation_locked(d, 0), 1);
    EXPECT_EQ(d->modified, 1);
    EXPECT_EQ(d->dirty, 0u) << "locks raise no bits";
    int32_t lock = -1;
    page_get_elevation_locked(d, &lock);
    EXPECT_EQ(lock, 0);
    page_get_azimuth_locked(d, &lock);
    EXPECT_EQ(lock, 1);
    doc_all_view_angles_locked(d, &all);
    EXPECT_EQ(all, 0);
    EXPECT_EQ(doc_all_view_angles_locked(d, nullptr), 0);

    page_set_azimuth(d, 15.0);
    doc_set_current_page(d, 2);
    page_set_elevation(d, 45.0);
    // Copies the current angles of each page into its opening angles, not just those of page 2,
    // which is current here. Page 1 therefore opens at azimuth 15 and page 2 at elevation 45,
    // while page 1 keeps 90 as its elevation.
    ASSERT_EQ(doc_reset_opening_angles(d), 1);
    double value = 0.0;
    page_get_opening_elevation(d, &value);
    EXPECT_EQ(value, 45.0);
    doc_set_current_page(d, 1);
    page_get_opening_azimuth(d, &value);
    EXPECT_EQ(value, 15.0);
    page_get_opening_elevation(d, &value);
    EXPECT_EQ(value, 90.0);
}

TEST(PageSettings, FlagSettersBracketMarkAndRaise)
{
    DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 1, 0);
    DocRecord* d = doc.get();
    Figure* fig = doc_get_figure(d);

    // The palette flag is already 0, so the call succeeds but neither marks the document nor
    // raises a bit.
    ASSERT_EQ(page_set_style_palette(d, 0), 1);
    EXPECT_EQ(d->modified, 0);
    EXPECT_EQ(d->dirty, 0u);
    ASSERT_EQ(page_set_style_palette(d, 1), 1);
    EXPECT_EQ(page_get_style_palette(d), 1);
    EXPECT_EQ(d->modified, 1);
    EXPECT_EQ(d->dirty, kPageStateBit);

    d->modified = 0;
    d->dirty = 0;
    // Unlike the palette setter, this one does not compare with the stored value: the document is
    // marked even on the first call with 0.
    ASSERT_EQ(page_set_move_on_page(d, 0), 1);
    EXPECT_EQ(d->modified, 1) << "always a change";
    EXPECT_EQ(d->dirty, kPageStateBit);
    ASSERT_EQ(page_set_move_on_page(d, 1), 1);
    EXPECT_EQ(page_get_move_on_page(d), 1);
    // The page setting is passed on to the figure, whose own field has to follow each change.
    EXPECT_EQ(fig->page_confinement, 1);
    EXPECT_EQ(doc_modification_open(d), 0) << "every bracket closed";
}

TEST(PageSettings, CalculatorPlacementGoesToTheFigure)
{
    DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 1, 0);
    DocRecord* d = doc.get();
    Figure* fig = doc_get_figure(d);
    ASSERT_EQ(page_set_calculator_mode(d, 1), 1);
    EXPECT_EQ(d->dirty, 0u) << "unchanged mode";
    ASSERT_EQ(page_set_calculator_mode(d, 0), 1);
    EXPECT_EQ(page_get_calculator_mode(d), 0);
    EXPECT_EQ(fig->calculator_mode, 0);
    EXPECT_EQ(d->dirty, kCalculatorBits);
    EXPECT_EQ(d->modified, 1);
    // Values other than 1 are stored as 0, so 5 reads back as 0 on the page and reaches the figure
    // as 0.
    ASSERT_EQ(page_set_calculator_settable(d, 5), 1);
    EXPECT_EQ(page_get_calculator_settable(d), 0) << "only 1 is settable";
    EXPECT_EQ(fig->calculator_settable_mode, 0);
    page_set_calculator_settable(d, 1);
    EXPECT_EQ(page_get_calculator_settable(d), 1);

    // From here the values travel the other way: they are written to the figure, and the sync
    // calls take them over into the page. Each sync returns true when the page changed and false
    // when it already agreed.
    fig->calculator_mode = 7;
    fig->calculator_precision = 4;
    fig->calculator_x = 3.5;
    fig->calculator_y = -1.0;
    EXPECT_TRUE(page_sync_calculator_mode(d));
    // The page stores the figure's 7 as 1, since its mode is a plain on or off value.
    EXPECT_EQ(page_get_calculator_mode(d), 1);
    EXPECT_FALSE(page_sync_calculator_mode(d));
    EXPECT_TRUE(page_sync_calculator_precision(d));
    EXPECT_FALSE(page_sync_calculator_precision(d));
    EXPECT_TRUE(page_sync_calculator_position(d));
    EXPECT_FALSE(page_sync_calculator_position(d));
    PageRecord* page = doc_current_page_record(d);
    EXPECT_EQ(page->calculator.precision, 4);
    EXPECT_EQ(page->calculator.x, 3.5);
    EXPECT_EQ(page->calculator.y, -1.0);
}

// The start view of a sequence keeps angles, mode, precision and position,
// never the settable mode.
TEST(PageSettings, SequenceViewRestoresAllButTheSettableMode)
{
    DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 1, 0);
    DocRecord* d = doc.get();
    Figure* fig = doc_get_figure(d);
    PageRecord* page = doc_current_page_record(d);
    page->azimuth = 20.0;
    page->elevation = 50.0;
    // The initialisers are mode, settable mode, precision, x and y.
    page->calculator = CalculatorPlacement{0, 0, 5, 1.5, 2.5};
    ASSERT_EQ(doc_save_sequence_view(d), 1);
    // The saved settable mode is 1 although the page holds 0, which shows that saving does not
    // take it from the page.
    EXPECT_EQ(d->start_calculator.settable_mode, 1);

    // Everything that was saved is given another value, so each field checked after the restore
    // must really have been written back.
    page->azimuth = 0.0;
    page->elevation = 10.0;
    page->calculator = CalculatorPlacement{1, 0, 2, 0.0, 0.0};
    // The second argument chooses between setting the angles at once with 0 and moving there by an
    // animation with 1.
    ASSERT_EQ(doc_restore_sequence_view(d, 0), 1);
    EXPECT_EQ(page->azimuth, 20.0);
    EXPECT_EQ(page->elevation, 50.0);
    EXPECT_EQ(page->calculator.mode, 0);
    EXPECT_EQ(page->calculator.precision, 5);
    EXPECT_EQ(page->calculator.x, 1.5);
    EXPECT_EQ(page->calculator.y, 2.5);
    EXPECT_EQ(page->calculator.settable_mode, 0) << "kept as it was";
    EXPECT_EQ(fig->calculator_precision, 5);
    EXPECT_EQ(fig->calculator_x, 1.5);
    EXPECT_EQ(d->dirty, kCalculatorBits);

    // The azimuth must differ from the saved 20 again, or there would be nothing to animate. It
    // stays at 0 after the call because no tick has run yet.
    page->azimuth = 0.0;
    ASSERT_EQ(doc_restore_sequence_view(d, 1), 1);
    EXPECT_TRUE(doc_view_animation_running(d));
    EXPECT_EQ(d->view_anim_duration, 1500.0);
    EXPECT_EQ(page->azimuth, 0.0);

    // Without a current page the save fails, but it still resets the saved start angles to 0 and
    // 90 instead of keeping the earlier 20 and 50.
    d->current_page = 0;
    EXPECT_EQ(doc_save_sequence_view(d), 0);
    EXPECT_EQ(d->start_azimuth, 0.0);
    EXPECT_EQ(d->start_elevation, 90.0);
}

TEST(PageSettings, ActionScriptMarksModifiedOnlyWhenItDiffers)
{
    DocPtr doc = make_doc(DOC_PROFILE_CREATOR, 1, 0);
    DocRecord* d = doc.get();
    // The steps share one document, so each text is compared with what the step before left
    // behind. An empty string counts as a script and differs from null, which removes the script.
    // The has field is both the expected return value and the expected answer of
    // page_has_action_script.
    struct Step {
        const char* text;
        int has;
        int32_t modified;
    } steps[] = {
        {nullptr, 0, 0},
        {"onEnter(beep())", 1, 1},
        {"onEnter(beep())", 1, 0},
        {"", 1, 1},
        {nullptr, 0, 1},
    };
    for (const Step& s : steps) {
        // Cleared before each step so that the flag shows the effect of this step alone.
        d->modified = 0;
        EXPECT_EQ(page_set_action_script(d, s.text), s.has) << (s.text ? s.text : "null");
        EXPECT_EQ(d->modified, s.modified) << (s.text ? s.text : "null");
        EXPECT_EQ(page_has_action_script(d), s.has != 0);
        if (s.text)
            EXPECT_STREQ(page_get_action_script(d), s.text);
        else
            EXPECT_EQ(page_get_action_script(d), nullptr);
    }
}

} // namespace
