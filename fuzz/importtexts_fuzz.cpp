// Edited translation lists from outside: whatever the text, the import
// reports or applies and never reads past its end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/io_translation.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "objects/mcq_kind.h"
#include "objects/text_kind.h"

namespace {

// A null object passes straight through, so callers test the result. The id is set after
// registering, so the object ends up with the number given here.
FigObject* add(Figure* fig, FigObject* obj, int32_t id)
{
    if (obj) {
        fig_register_object(obj, fig);
        obj->id = id;
    }
    return obj;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 14)
        return 0;
    Figure* fig = fig_new();
    if (!fig)
        return 0;
    FigObject* text = add(fig, obj_create_freetext(fig->objects), 1);
    if (text)
        txt_set_markup(text, "<FONT face=\"Arial\" size=\"18\"><I>One <REF ref=\"1\">-</REF></I></FONT>");
    FigObject* note = add(fig, obj_create_freetext_note(fig->objects), 2);
    if (note)
        txt_set_markup(note, "<RTL/><FONT face=\"Arial\" size=\"18\">Two</FONT>");
    FigObject* question = add(fig, obj_create_freemcq(fig->objects), 3);
    if (question)
        obj_set_mcq_from_text(question, "question(text=\"Q\");response(text=\"a\");response(text=\"b\");");
    // Ids 1 to 3 are the objects added above, while 0 and 77 were given to none of them, so the
    // import also meets ids without a match. The count 5 passed below must equal the length of
    // this list.
    const int32_t ids[] = {1, 2, 3, 0, 77};
    // The import gets no length, so the copy supplies the terminating zero that the raw input
    // lacks. A zero byte inside the input ends the text early.
    std::string edited(reinterpret_cast<const char*>(data), size);
    int32_t changed = 0;
    char* report = fig_import_texts(edited.c_str(), fig, ids, 5, &changed);
    mem_free(report);
    fig_free(&fig);
    return 0;
}
