// The sequence number an object carries for the sequence recorder survives
// a write and a read, and the reader hands the marked objects to the
// document so that it can tie them to their sequences again.
#include "figtext_fixture.h"

#include <string>
#include <vector>

#include "kernel/constructors.h"

namespace {

struct Tied {
    std::vector<int32_t> marks;
};
Tied* g_tied = nullptr;

void remember_marks(Figure*, FigObject* const* objects, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        g_tied->marks.push_back(obj_sequence_mark(objects[i]));
}

TEST(SequenceMarks, ReadBackAndHandedToTheDocument)
{
    Figure* fig = fig_new();
    FigObject* marked = obj_create_freepoint(fig->objects, 1, 2);
    FigObject* built = obj_create_freepoint(fig->objects, 3, 4);
    FigObject* both = obj_create_freepoint(fig->objects, 5, 6);
    obj_create_freepoint(fig->objects, 7, 8);
    ASSERT_EQ(obj_set_sequence_mark(marked, 5), 1);
    ASSERT_EQ(obj_set_sequence_built(built, 3), 1);
    ASSERT_EQ(obj_set_sequence_mark(both, 9), 1);
    ASSERT_EQ(obj_set_sequence_built(both, 2), 1);
    const std::string text = figure_text(fig, 0);
    fig_free(&fig);

    Tied tied;
    g_tied = &tied;
    Figure* again = fig_new();
    again->document_hooks.tie_sequence_marks = remember_marks;
    ASSERT_EQ(read_into(again, text), 1);
    // The mark wins over the building sequence where an object has both.
    EXPECT_EQ(tied.marks, (std::vector<int32_t>{5, 3, 9}));
    EXPECT_EQ(figure_text(again, 0), text);
    fig_free(&again);
    g_tied = nullptr;
}

}  // namespace
