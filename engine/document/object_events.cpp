/*
 * Tells which events a script can answer by reading one descriptor of the indexed object and
 * running a fixed chain of tests on it and on the object itself. The first test that holds decides
 * the family, so the order of the tests is part of the result.
 */
#include "document/object_events.h"

#include "document/doc_record.h"
#include "document/object_index.h"
#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/object.h"
#include "kernel/object_descriptor.h"
#include "kernel/object_kinds.h"

namespace {

// The class code the property read gives every button kind.
constexpr int32_t kButtonClass = 50;

int32_t event_kind_of(const ObjectDescriptor& desc, FigObject* obj)
{
    // Mode 1 gives 0x2 << 1 = 0x4. A mode outside 0 to 2 counts as a push button instead of being
    // shifted.
    if (desc.class_code == kButtonClass)
        return desc.button_mode >= 0 && desc.button_mode <= 2 ? EVENT_KIND_PUSH_BUTTON << desc.button_mode
                                                               : EVENT_KIND_PUSH_BUTTON;
    if (obj_is_action(obj))
        return EVENT_KIND_CONDITION;
    if (desc.number_present)
        return EVENT_KIND_NUMBER;
    // The number read leaves its flag clear for the answers of a question.
    if (obj_is_mcq_answer(obj))
        return EVENT_KIND_QUESTION;
    if (obj_is_coordsystem(obj))
        return EVENT_KIND_COORDSYS;
    if (desc.is_text_zone)
        return EVENT_KIND_TEXT_ZONE;
    return EVENT_KIND_CLICKABLE;
}

}  // namespace

int32_t doc_get_indexed_object_event_kind(DocRecord* doc, int32_t position)
{
    Figure* fig = doc ? doc->figure : nullptr;
    FigObject* obj = fig_indexed_object(fig, position);
    if (!obj)
        return EVENT_KIND_NONE;
    ObjectDescriptor desc;
    objdesc_init(&desc, DESC_SCRIPT | DESC_IDENTITY | DESC_NUMBER | DESC_TEXT);
    int32_t kind = EVENT_KIND_NONE;
    if (fig_get_object_info(fig, position, &desc) && desc.has_script)
        kind = event_kind_of(desc, obj);
    // Reached after a failed read too, as the descriptor was initialised before it.
    objdesc_free(&desc);
    return kind;
}
