// Clipboard text pasted into a number text being edited: any bytes must
// get an answer from the expression check and the range and overflow
// checks, never a crash, a hang or an unbounded allocation. The first byte
// sets the zone's decimals and whether a zone or a number label is
// edited; the rest is the pasted text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "document/doc_lifecycle.h"
#include "document/doc_record.h"
#include "document/doc_text_entry.h"
#include "kernel/figure.h"
#include "kernel/figure_context.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/tool_commands.h"
#include "objects/text_kind.h"

namespace {

struct Scene {
    DocRecord* doc = nullptr;
    FigObject* zone = nullptr;
    FigObject* label = nullptr;
};

Scene& scene()
{
    static Scene s = [] {
        Scene made;
        made.doc = doc_create(DOC_PROFILE_CREATOR);
        if (!made.doc)
            std::abort();
        Figure* fig = made.doc->figure;
        fig->current_tool = TOOL_CMD_TEXT;
        made.zone = obj_create_freetext_zone(fig->objects);
        FigObject* number = obj_create_freenumber(fig->objects, 3);
        made.label = number ? obj_create_gluetext(fig->objects, 1, &number) : nullptr;
        if (!made.zone || !made.label)
            std::abort();
        txt_set_size(made.zone, 4, 1);
        return made;
    }();
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Scene& s = scene();
    Figure* fig = s.doc->figure;
    fig->edit_text = (data[0] & 0x80) ? s.label : s.zone;
    obj_zone_data(s.zone)->value.decimals = data[0] & 0x7;
    // The host hands the engine a C text: it ends at the first NUL.
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    doc_is_valid_expression(s.doc, text.c_str());
    doc_edit_number_out_of_range(s.doc, text.c_str());
    doc_edit_text_overflows(s.doc, text.c_str());
    fig->edit_text = nullptr;
    return 0;
}
