#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_pool.h"
#include "kernel/object_state.h"
#include "kernel/util.h"
#include "kernel/setters.h"
#include "support/kernel_fixture.h"

namespace {

TEST(ObjectPool, BlocksAreZeroAlignedAndApartAlsoWhenReused)
{
    ObjectPool* pool = nullptr;
    EXPECT_EQ(obj_pool_alloc(nullptr, 16), nullptr);
    EXPECT_EQ(obj_pool_alloc(&pool, 0), nullptr);
    // Sizes on both sides of a line, enough of them to need several chunks,
    // and one past the largest pooled size.
    const size_t sizes[] = {1, 63, 64, 65, 600, OBJ_POOL_MAX_BLOCK, OBJ_POOL_MAX_BLOCK + 1};
    std::vector<std::pair<unsigned char*, size_t>> blocks;
    for (int round = 0; round < 300; ++round) {
        for (size_t size : sizes) {
            auto* block = static_cast<unsigned char*>(obj_pool_alloc(&pool, size));
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
            for (size_t i = 0; i < size; ++i)
                ASSERT_EQ(block[i], 0) << "size " << size;
            std::memset(block, 0xA5, size);
            blocks.push_back({block, size});
        }
    }
    // A block handed back comes out again zeroed, and writing it all
    // touches no other block.
    for (size_t i = 0; i < blocks.size(); i += 2)
        EXPECT_EQ(obj_pool_free(pool, blocks[i].first, blocks[i].second), 1);
    for (size_t i = 0; i < blocks.size(); i += 2) {
        auto* again = static_cast<unsigned char*>(obj_pool_alloc(&pool, blocks[i].second));
        ASSERT_NE(again, nullptr);
        for (size_t j = 0; j < blocks[i].second; ++j)
            ASSERT_EQ(again[j], 0);
        std::memset(again, 0x5A, blocks[i].second);
        blocks[i].first = again;
    }
    for (size_t i = 1; i < blocks.size(); i += 2)
        for (size_t j = 0; j < blocks[i].second; ++j)
            ASSERT_EQ(blocks[i].first[j], 0xA5) << "block " << i;
    // Some large blocks go one by one, the rest with the pool (the leak
    // checker sees any left behind).
    for (size_t i = 0; i < blocks.size(); i += 4) {
        if (blocks[i].second > OBJ_POOL_MAX_BLOCK) {
            EXPECT_EQ(obj_pool_free(pool, blocks[i].first, blocks[i].second), 1);
        }
    }
    EXPECT_EQ(obj_pool_free(nullptr, blocks[1].first, blocks[1].second), 0);
    EXPECT_EQ(obj_pool_release(&pool), 1);
    EXPECT_EQ(pool, nullptr);
    EXPECT_EQ(obj_pool_release(&pool), 0);
    EXPECT_EQ(obj_pool_free(nullptr, nullptr, 64), 1);
}

// A figure of many megabytes goes on in chunks that each start a large
// page of the system, carved as the small ones are.
TEST(ObjectPool, LargeFigureGoesOnInLargePages)
{
    ObjectPool* pool = nullptr;
    const size_t size = 4000;
    std::vector<unsigned char*> blocks;
    size_t on_page_start = 0;
    for (size_t total = 0; total < 16 * 1024 * 1024; total += size) {
        auto* block = static_cast<unsigned char*>(obj_pool_alloc(&pool, size));
        ASSERT_NE(block, nullptr);
        uintptr_t at = reinterpret_cast<uintptr_t>(block);
        ASSERT_EQ(at % alignof(std::max_align_t), 0u);
        ASSERT_TRUE(block[0] == 0 && block[size / 2] == 0 && block[size - 1] == 0);
        block[0] = block[size - 1] = 0xA5;
        // The first block of a chunk follows the chunk's own small header.
        on_page_start += at % MEM_LARGE_PAGE <= 2 * alignof(std::max_align_t);
        blocks.push_back(block);
    }
    EXPECT_GE(on_page_start, 3u);
    for (unsigned char* block : blocks)
        ASSERT_TRUE(block[0] == 0xA5 && block[size - 1] == 0xA5);
    EXPECT_EQ(obj_pool_release(&pool), 1);
}

using PooledObjects = KernelTest;

TEST_F(PooledObjects, RecordMadeAfterADeletionStartsClean)
{
    FigObject* a = make();
    FigObject* b = make({a});
    ASSERT_TRUE(b && fig_register_object(b, fig));
    ASSERT_TRUE(obj_add_layer(b, 3));
    b->id = 77;
    AnimationRecord animation = {1.5, 2, 3.5, 4, 5};
    ASSERT_TRUE(fig_set_object_animation(fig, &animation, b));
    FigObject* gone = b;
    ASSERT_TRUE(obj_delete(list, &gone, fig_forget_object, fig));

    // Same size, so the freed block comes back.
    FigObject* c = make();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->id, 0);
    EXPECT_EQ(c->details->layer_count, 0);
    EXPECT_EQ(c->parent_count, 0);
    EXPECT_EQ(c->details->view_state, nullptr);
    ASSERT_TRUE(fig_register_object(c, fig));
    EXPECT_EQ(c->details->view_state->animation, nullptr);
    EXPECT_EQ(a->dependent_count, 0);
}

TEST_F(PooledObjects, StateMadeAgainAfterForgettingIsEmpty)
{
    FigObject* a = make();
    AnimationRecord animation = {1.5, 2, 3.5, 4, 5};
    ASSERT_TRUE(fig_set_object_animation(fig, &animation, a));
    a->details->view_state->draw_slot = 9;
    fig_forget_object(a, fig);
    EXPECT_EQ(a->details->view_state, nullptr);
    ASSERT_TRUE(fig_register_object(a, fig));
    EXPECT_EQ(a->details->view_state->animation, nullptr);
    EXPECT_EQ(a->details->view_state->draw_slot, 0);
}

// Records made one after another lie block after block, also when a figure
// shows each as it comes, and what they keep apart from themselves (names,
// styles, layers, view states) lies outside that run, so that a walk along
// the records passes only over records.
TEST_F(PooledObjects, RecordsLieTogetherWithTheirDetailsApart)
{
    std::vector<FigObject*> made;
    for (int i = 0; i < 20; ++i) {
        made.push_back(make());
        ASSERT_TRUE(fig_register_object(made.back(), fig));
    }
    const uintptr_t first = reinterpret_cast<uintptr_t>(made.front());
    const uintptr_t end = reinterpret_cast<uintptr_t>(made.back()) + made.back()->block_size;
    for (size_t i = 1; i < made.size(); ++i) {
        const uintptr_t step = reinterpret_cast<uintptr_t>(made[i]) - reinterpret_cast<uintptr_t>(made[i - 1]);
        EXPECT_LE(step, made[i - 1]->block_size + alignof(std::max_align_t)) << i;
    }
    auto apart = [&](const void* block, size_t size) {
        const uintptr_t at = reinterpret_cast<uintptr_t>(block);
        return block && (at + size <= first || at >= end);
    };
    for (FigObject* obj : made) {
        EXPECT_TRUE(apart(obj->details, sizeof(ObjectDetails)));
        EXPECT_TRUE(apart(obj->details->view_state, sizeof(ObjectState)));
    }
    // Deleting gives the details back with the record: the same ones serve
    // the next record.
    ObjectDetails* details = made.back()->details;
    FigObject* gone = made.back();
    ASSERT_TRUE(obj_delete(list, &gone, fig_forget_object, fig));
    EXPECT_EQ(make()->details, details);
}

// A record too large for the pool lives on the heap: the figure's sweep
// and a deletion both free it (the leak checker sees one left behind).
TEST_F(PooledObjects, LargeRecordsGoWithTheFigure)
{
    FigObject* base = make();
    FigObject* large = object(KIND_COUNTING, 2 * OBJ_POOL_MAX_BLOCK, {base});
    ASSERT_NE(large, nullptr);
    ASSERT_TRUE(fig_register_object(large, fig));
    FigObject* deleted = object(KIND_COUNTING, 2 * OBJ_POOL_MAX_BLOCK);
    ASSERT_TRUE(obj_delete(list, &deleted, fig_forget_object, fig));
    object(KIND_COUNTING, 3 * OBJ_POOL_MAX_BLOCK, {large});
}

#if defined(__SANITIZE_ADDRESS__)
TEST_F(PooledObjects, ReadingADeletedRecordIsCaught)
{
    FigObject* a = make();
    FigObject* holder = a;
    ASSERT_TRUE(obj_delete(list, &holder, fig_forget_object, fig));
    volatile int32_t* kind = &a->kind;
    EXPECT_DEATH((void)*kind, "use-after-poison");
}
#endif

}  // namespace

namespace {

using RecordLayers = KernelTest;

std::vector<int32_t> layers_of(const FigObject* obj)
{
    return std::vector<int32_t>(obj->details->layers, obj->details->layers + obj->details->layer_count);
}

// The first layer is held in the record; a second moves the list apart,
// and clearing or deleting frees whichever form it has (the sanitizers see
// a wrong free or a leak).
TEST_F(RecordLayers, ListKeepsItsOrderInEitherForm)
{
    FigObject* a = make();
    FigObject* b = make();
    ASSERT_TRUE(obj_add_layer(a, 4));
    ASSERT_TRUE(obj_add_layer(a, 4));
    EXPECT_EQ(layers_of(a), std::vector<int32_t>{4});
    ASSERT_TRUE(obj_add_layer(a, 9));
    ASSERT_TRUE(obj_add_layer(a, 2));
    EXPECT_EQ(layers_of(a), (std::vector<int32_t>{4, 9, 2}));
    ASSERT_TRUE(obj_copy_layers(b, a));
    ASSERT_TRUE(obj_copy_layers(b, b));
    EXPECT_EQ(layers_of(b), (std::vector<int32_t>{4, 9, 2}));
    ASSERT_TRUE(obj_clear_layers(a));
    EXPECT_EQ(a->details->layer_count, 0);
    EXPECT_FALSE(obj_in_layer(a, 4));
    ASSERT_TRUE(obj_add_layer(a, 6));
    EXPECT_TRUE(obj_in_layer(a, 6));
    ASSERT_TRUE(obj_clear_layers(b));
    ASSERT_TRUE(obj_add_layer(b, 1));
    ASSERT_TRUE(obj_add_layer(b, 3));
    EXPECT_EQ(layers_of(b), (std::vector<int32_t>{1, 3}));
    FigObject* gone = a;
    ASSERT_TRUE(obj_delete(list, &gone, fig_forget_object, fig));
}

}  // namespace

namespace {

// The parents given at creation live in the record's block and the first
// dependents in the room its last line leaves over; later arrays are heap
// blocks. Every change of form keeps the entries in order, and deleting or
// sweeping frees only the heap forms (the sanitizers see a wrong free, a
// write past the block or a leak).
class RecordLinks : public KernelTest {
protected:
    static std::vector<FigObject*> dependents(const FigObject* obj)
    {
        return std::vector<FigObject*>(obj->dependents, obj->dependents + obj->dependent_count);
    }
    // A base whose block leaves room for a dependent, whatever the size of
    // the header (blocks are rounded to 16 bytes, so the room is the odd
    // parent's 8 bytes).
    FigObject* roomy_base()
    {
        FigObject* root = make();
        for (size_t family = 8; family <= 64; family += 8) {
            FigObject* base = object(KIND_COUNTING, family, {root});
            if (base && base->dependent_room >= 1)
                return base;
        }
        ADD_FAILURE() << "no record size leaves room for a dependent";
        return nullptr;
    }
};

TEST_F(RecordLinks, DependentsKeepTheirOrderInTheRoomAndPastIt)
{
    FigObject* base = roomy_base();
    ASSERT_NE(base, nullptr);
    std::vector<FigObject*> expected;
    for (int i = 0; i < base->dependent_room + 3; ++i) {
        expected.push_back(make({base}));
        ASSERT_EQ(dependents(base), expected);
    }
    // Delete from the heap form down into the room's size and below.
    while (expected.size() > 1) {
        FigObject* gone = expected[1];
        expected.erase(expected.begin() + 1);
        ASSERT_TRUE(obj_delete(list, &gone, nullptr, nullptr));
        ASSERT_EQ(dependents(base), expected);
    }
    FigObject* gone = expected[0];
    ASSERT_TRUE(obj_delete(list, &gone, nullptr, nullptr));
    EXPECT_EQ(base->dependent_count, 0);
    EXPECT_EQ(base->dependents, nullptr);

    // From an emptied room to the heap again, then parents changed away.
    FigObject* other = make();
    expected.clear();
    for (int i = 0; i < base->dependent_room + 1; ++i)
        expected.push_back(make({base}));
    EXPECT_EQ(dependents(base), expected);
    for (FigObject* d : expected) {
        FigObject* moved[] = {other};
        ASSERT_TRUE(obj_set_parents(d, moved, 1));
        EXPECT_TRUE(obj_graph_links_agree(d));
    }
    EXPECT_EQ(base->dependent_count, 0);
    EXPECT_EQ(dependents(other), expected);
}

TEST_F(RecordLinks, MergingMovesDependentsOutOfTheRoom)
{
    FigObject* survivor = make();
    FigObject* merged = roomy_base();
    ASSERT_NE(merged, nullptr);
    FigObject* first = make({merged});
    ASSERT_TRUE(obj_dependents_in_room(merged));
    FigObject* kept = make({merged});
    ASSERT_EQ(obj_merge_into(survivor, merged, nullptr, nullptr, nullptr, kept), 1);
    EXPECT_EQ(dependents(merged), std::vector<FigObject*>{kept});
    EXPECT_EQ(dependents(survivor), std::vector<FigObject*>{first});
    EXPECT_EQ(first->parents[0], survivor);
    EXPECT_TRUE(obj_graph_links_agree(first));
}

TEST_F(RecordLinks, ParentsReplacedOrDeletedInEitherForm)
{
    FigObject* a = make();
    FigObject* b = make();
    FigObject* c = make({a, b, a});
    FigObject* d = make({b});
    EXPECT_EQ(std::vector<FigObject*>(c->parents, c->parents + c->parent_count), (std::vector<FigObject*>{a, b, a}));
    FigObject* swapped[] = {b, a};
    ASSERT_TRUE(obj_set_parents(c, swapped, 2));
    EXPECT_EQ(std::vector<FigObject*>(c->parents, c->parents + c->parent_count), (std::vector<FigObject*>{b, a}));
    EXPECT_TRUE(obj_graph_links_agree(c));
    ASSERT_TRUE(obj_delete(list, &c, nullptr, nullptr));
    FigObject* late = make({d, a});
    ASSERT_NE(late, nullptr);
    ASSERT_TRUE(obj_list_delete_everything(list));
    FigObject* e = make();
    make({e, e});  // left to the figure's sweep
}

}  // namespace
