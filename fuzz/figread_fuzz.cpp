// Whole figure texts from outside, read into a figure that already holds
// objects: a text that reads must write again, and a text that fails must
// leave the figure exactly as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "formats/io_figure_text.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"

namespace {

// The figure's text; null when it cannot be written.
char* write_text(Figure* fig, int32_t* length)
{
    FigureWriteOptions options = {};
    options.short_codes = 1;
    options.write_settings = 1;
    char* text = nullptr;
    if (!io_write_figure(nullptr, &options, fig, length, &text))
        return nullptr;
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    Figure* fig = fig_new();
    if (!fig)
        return 0;
    FigObject* a = obj_create_freepoint(fig->objects, 1, 2);
    FigObject* b = obj_create_freepoint(fig->objects, 3, 5);
    obj_create_segment(fig->objects, a, b);
    a->id = 1;
    b->id = 2;
    obj_list_recompute_all(fig->objects, nullptr);
    int32_t before_length = 0;
    char* before = write_text(fig, &before_length);

    FigureReadOptions options = {};
    int ok = io_read_figure(fig, static_cast<int32_t>(size), reinterpret_cast<const char*>(data), &options);
    mem_free(options.name_out);
    obj_list_recompute_all(fig->objects, nullptr);
    int32_t after_length = 0;
    char* after = write_text(fig, &after_length);
    if (!after)
        abort();
    if (!ok && (!before || before_length != after_length || memcmp(before, after, static_cast<size_t>(after_length)) != 0))
        abort();
    mem_free(after);
    mem_free(before);
    fig_free(&fig);
    return 0;
}
