// The figure's pending data blocks, its recorded calculator input and its
// current calculator result: what frees, restarts and forgets each (the
// leak check watches what the figure still holds when it goes).
#include <gtest/gtest.h>

#include "kernel/figure.h"
#include "kernel/figure_context.h"
#include "kernel/figure_state.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/util.h"
#include "objects/calculator_kind.h"

namespace {

// Header and data both come zeroed from the kernel's allocator, since the figure frees them once
// the block hangs in one of its lists. The new block goes in front of next, so nested calls build
// a list from its tail.
FigDataBlock* block(int32_t size, FigDataBlock* next)
{
    auto* b = static_cast<FigDataBlock*>(mem_alloc_zeroed(sizeof(FigDataBlock)));
    b->size = size;
    b->data = mem_alloc_zeroed(static_cast<size_t>(size));
    b->next = next;
    return b;
}

TEST(PendingBlocks, FreeingEmptiesBothListsAndTheTotal)
{
    Figure* fig = fig_new();
    ASSERT_NE(fig, nullptr);
    EXPECT_EQ(fig_free_block_lists(fig), 1) << "nothing pending";
    fig->pending_blocks[0] = block(8, block(16, nullptr));
    fig->pending_blocks[1] = block(4, nullptr);
    // The total covers both lists and is kept by hand here: 8 + 16 + 4 = 28.
    fig->pending_block_total = 28;
    EXPECT_EQ(fig_free_block_lists(fig), 1);
    EXPECT_EQ(fig->pending_blocks[0], nullptr);
    EXPECT_EQ(fig->pending_blocks[1], nullptr);
    EXPECT_EQ(fig->pending_block_total, 0);
    // A null figure gives 0, unlike a figure with empty lists, which counts as success.
    EXPECT_EQ(fig_free_block_lists(nullptr), 0);

    // This block is left pending on purpose: fig_free has to release it, or the leak check reports
    // it.
    fig->pending_blocks[1] = block(32, nullptr);
    fig->pending_block_total = 32;
    fig_free(&fig);
    EXPECT_EQ(fig, nullptr);
}

}  // namespace

// ---- The calculator's recorded input and current result ----------------------------------

namespace {

TEST(CalculatorContext, ClearRestartsTheRecordedInputOnlyWhileRecording)
{
    Figure* fig = fig_new();
    FigObject* calculator = obj_create_calculator(fig->objects);
    ASSERT_NE(calculator, nullptr);
    ASSERT_EQ(fig_note_calc_input(fig, "1"), 1);
    ASSERT_EQ(fig_note_calc_input(fig, "+"), 1);
    // A null input is refused and adds no entry, so the count below is still 2.
    EXPECT_EQ(fig_note_calc_input(fig, nullptr), 0);
    ASSERT_EQ(fig->recorded_calc_input_count, 2);
    EXPECT_STREQ(fig->recorded_calc_inputs[1], "+");
    ASSERT_EQ(fig_calculator_send_clear(fig, calculator), 1);
    EXPECT_EQ(fig->recorded_calc_input_count, 2) << "not recording: the input stays";
    // The same call with the flag set drops both inputs and the array that held them.
    fig->sequence_recording = 1;
    ASSERT_EQ(fig_calculator_send_clear(fig, calculator), 1);
    EXPECT_EQ(fig->recorded_calc_input_count, 0);
    EXPECT_EQ(fig->recorded_calc_inputs, nullptr);
    fig->sequence_recording = 0;
    // The array pointer is null after the clear, so this note has to start a new one.
    ASSERT_EQ(fig_note_calc_input(fig, "2"), 1);
    fig_free(&fig);  // frees what is still noted
}

TEST(CalculatorContext, AttachedResultIsTheFiguresCurrentResultUntilDeleted)
{
    Figure* fig = fig_new();
    FigObject* calculator = obj_create_calculator(fig->objects);
    FigObject* result = obj_create_nb_calculator_result(fig->objects, 0, nullptr, "2*3");
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(fig_register_object(result, fig), 1);
    // The third argument chooses the direction: 1 sets the flag, and the 0 further down takes it
    // off again.
    ASSERT_EQ(fig_set_object_flags(fig, result, 1, STATE_EDIT_LOCK), 1);
    EXPECT_EQ(fig_attach_calculator_result(calculator, result, fig), 0);
    EXPECT_EQ(fig->calculator_result, nullptr) << "an edit-locked number is not taken";
    ASSERT_EQ(fig_set_object_flags(fig, result, 0, STATE_EDIT_LOCK), 1);
    ASSERT_EQ(fig_attach_calculator_result(calculator, result, fig), 1);
    EXPECT_EQ(fig->calculator_result, result);
    // The list's delete gets fig_forget_object with the figure as its argument. That is how the
    // figure drops its own pointer to the result instead of keeping one to a freed object.
    obj_delete(fig->objects, &result, fig_forget_object, fig);
    EXPECT_EQ(fig->calculator_result, nullptr);
    fig_free(&fig);
}

}  // namespace
