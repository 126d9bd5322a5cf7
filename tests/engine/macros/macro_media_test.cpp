// Media that only a recorded sequence shows are in use: the sequence's
// steps bring them back when it plays.
#include "engine/construction/construction_fixture.h"

#include <string>

#include "document/media_store.h"
#include "kernel/figure.h"
#include "kernel/kinds/sequence.h"
#include "kernel/util.h"
#include "objects/button_kind.h"

namespace {

// A global because the load hook receives only the figure and a name. It points at a string local
// to the test and is not owned.
std::string* g_step = nullptr;

// Stands in for the host's loader. It answers 0 for every name but "tour", leaving the figure
// untouched, and 1 once the single step is in place.
int load_one_step(Figure* fig, const char* name)
{
    if (!g_step || std::string(name) != "tour")
        return 0;
    // Steps from an earlier load are released before the pointer is overwritten, since they would
    // leak otherwise.
    fig_release_loaded_sequence(fig);
    fig->loaded_steps = static_cast<char**>(mem_alloc_zeroed(sizeof(char*)));
    fig->loaded_steps[0] = str_dup(g_step->c_str());
    fig->loaded_step_count = 1;
    return 1;
}

class SequenceMedia : public ConstructionDocTest {
protected:
    void TearDown() override
    {
        // The string it points at is gone once the test body ends, so the pointer is cleared
        // before the base tear-down can reach the hook.
        g_step = nullptr;
        ConstructionDocTest::TearDown();
    }
};

TEST_F(SequenceMedia, MediaShownOnlyByARecordedSequenceAreInUse)
{
    // The step: a figure whose button shows the picture.
    ObjectList* list = fig->objects;
    FigObject* button = obj_create_button_icon(list);
    ASSERT_EQ(obj_set_button_icon(button, "seq.png"), 1);
    // The text is taken while the button exists. Deleting the button afterwards leaves the step as
    // the only thing that names the picture.
    std::string step = figure_text(doc.get());
    obj_delete(list, &button, nullptr, nullptr);
    g_step = &step;
    fig->document_hooks.load_sequence = load_one_step;

    const unsigned char bytes[] = {1, 2, 3};
    ASSERT_EQ(media_register(doc.get(), MEDIA_IMAGE, MEDIA_USE_IMAGES, "seq.png", "seq.png", 3, bytes, nullptr), 1);
    ASSERT_EQ(media_register(doc.get(), MEDIA_IMAGE, MEDIA_USE_IMAGES, "other.png", "other.png", 3, bytes, nullptr),
              1);
    EXPECT_EQ(media_is_unused(doc.get(), 0, 0, "seq.png"), 1) << "no sequence yet";
    FigObject* tour = obj_create_sequence(list, 1, "tour", 0, 0, 1, 1);
    ASSERT_NE(tour, nullptr);
    EXPECT_EQ(media_is_unused(doc.get(), 0, 0, "seq.png"), 0);
    EXPECT_EQ(media_is_unused(doc.get(), 0, 0, "other.png"), 1);
    // A sequence the host cannot load shows nothing.
    FigObject* lost = obj_create_sequence(list, 2, "lost", 0, 0, 1, 1);
    ASSERT_NE(lost, nullptr);
    // Only "lost" remains now, and the hook returns 0 for it, so the picture counts as unused
    // again.
    obj_delete(list, &tour, nullptr, nullptr);
    EXPECT_EQ(media_is_unused(doc.get(), 0, 0, "seq.png"), 1);
}

}  // namespace
