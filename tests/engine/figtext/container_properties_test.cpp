// A container's own property list travels with the figure text: a figure
// that carries one reads, writes back byte for byte, and the property sum
// measured over its tokens keeps its value.
#include "figtext_fixture.h"

#include "kernel/accessors.h"
#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/container_access.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/params.h"
#include "objects/expression_kind.h"

namespace {

// A container that keeps "accept" and "limit" for itself and holds two
// tokens priced 4 and 2.5, with the sum of their prices.
// The tokens are made after their container, as a user fills one.
void build_priced_container(Figure* fig)
{
    ObjectList* list = fig->objects;
    auto placed = [fig](FigObject* obj) {
        EXPECT_NE(obj, nullptr);
        fig_init_object_state(obj, fig);
        return obj;
    };
    FigObject* container = placed(obj_create_container_1pt(list, placed(obj_create_freepoint(list, 1, 1))));
    ASSERT_EQ(obj_set_container_size(container, 4, 3), 1);
    ASSERT_EQ(obj_set_container_params(container, "accept=\"fruit\",limit=\"3\""), 1);
    for (const char* price : {"price=\"4\",class=\"fruit\"", "price=\"2,5\",class=\"fruit\""}) {
        FigObject* token = placed(obj_create_freepoint(list, 2, 2));
        ASSERT_EQ(obj_set_params(price, token), 1);
        ASSERT_EQ(obj_container_add(container, token), 1);
    }
    FigObject* property = placed(obj_create_expression(list, "price"));
    placed(obj_create_nb_container_property(list, container, property));
}

FigObject* first_of(Figure* fig, bool (*fits)(const FigObject*))
{
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        if (fits(obj))
            return obj;
    return nullptr;
}

double sum_in(Figure* fig)
{
    FigObject* number = first_of(fig, obj_is_built_number);
    NumberValue value = {};
    EXPECT_EQ(obj_get_number_value(number, &value), 1);
    return value.value;
}

TEST(ContainerPropertyRecords, AContainersOwnListReadsAndWritesBackByteForByte)
{
    for (int short_codes : {0, 1}) {
        SCOPED_TRACE(short_codes);
        Figure* fig = fig_new();
        build_priced_container(fig);
        for (FigObject* o = fig->objects->first; o; o = o->next) {
            FigureWriteOptions options = {};
            int32_t length = 0;
            char* t = nullptr;
            ObjectList* one = obj_list_new();
            printf("kind %d\n", o->kind);
            mem_free(t);
            (void)options; (void)length; (void)one;
            obj_list_free(&one);
        }
        const std::string text = figure_text(fig, short_codes);
        EXPECT_NE(text.find(short_codes ? "kcpr(" : "set_c_properties("), std::string::npos);
        EXPECT_DOUBLE_EQ(sum_in(fig), 6.5);

        Figure* again = fig_new();
        ASSERT_EQ(read_into(again, text), 1);
        EXPECT_EQ(figure_text(again, short_codes), text);
        EXPECT_DOUBLE_EQ(sum_in(again), 6.5);
        char* own = nullptr;
        ASSERT_EQ(obj_get_container_params(first_of(again, obj_is_container), &own), 1);
        EXPECT_STREQ(own, "accept=\"fruit\",limit=\"3\"");
        mem_free(own);
        fig_free(&again);
        fig_free(&fig);
    }
}

}  // namespace
