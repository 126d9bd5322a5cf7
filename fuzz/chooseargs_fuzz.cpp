// Argument texts of choose tools from outside: the first byte picks the
// choose tool, the rest is the text that marks objects 1 to 8 of a small
// figure; the text built back from the marks marks the same objects.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "document/choose_arguments.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"

namespace {

void add(Figure* fig, FigObject* obj, int32_t id)
{
    if (!obj)
        return;
    fig_register_object(obj, fig);
    obj->id = id;
}

std::string marks(Figure* fig)
{
    std::string s;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        s += (obj->state & STATE_VALUED) ? '1' : '0';
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 12)
        return 0;
    Figure* fig = fig_new();
    if (!fig)
        return 0;
    ObjectList* l = fig->objects;
    FigObject* a = obj_create_freepoint(l, 0, 0);
    FigObject* b = obj_create_freepoint(l, 3, 1);
    add(fig, a, 1);
    add(fig, b, 2);
    FigObject* segment = obj_create_segment(l, a, b);
    add(fig, segment, 3);
    add(fig, obj_create_pointon(l, segment), 4);
    add(fig, obj_create_freenumber(l, 2), 5);
    add(fig, obj_create_freenumber(l, -1), 6);
    add(fig, obj_create_circle2pts(l, a, b), 7);
    add(fig, obj_create_freepoint(l, 5, 5), 8);
    fig->current_tool = 5 + data[0] % 12;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (act_mark_chosen_objects(text.c_str(), fig) != 1)
        std::abort();
    const std::string first = marks(fig);
    char* built = nullptr;
    if (act_build_chosen_arguments(&built, fig) != 1)
        std::abort();
    // The valuable choose tool leaves out what has no value to take.
    const bool valuable = fig->current_tool == 12;
    if (act_mark_chosen_objects(built, fig) != 1 || (!valuable && marks(fig) != first))
        std::abort();
    mem_free(built);
    fig_free(&fig);
    return 0;
}
