// The property record of one object: clearing, freeing and its list.

#include "kernel/object_descriptor.h"

#include "kernel/util.h"

namespace {

// Frees every text the record owns (listed in one place, so that none is
// missed) and the list of media names.
void free_owned(ObjectDescriptor* desc)
{
    // A text field added to the record has to be added here too: objdesc_reset overwrites the
    // whole record right after the release, so a pointer missing from this table is lost without
    // being freed.
    char** texts[] = {&desc->text,          &desc->button_text,      &desc->media_file, &desc->model_file,
                      &desc->properties,    &desc->container_params, &desc->script,     &desc->quiz_config,
                      &desc->question_font, &desc->question_style,   &desc->cells_font, &desc->cells_style,
                      &desc->name,          &desc->relation_key};
    for (char** text : texts)
        str_free(text);
    for (int32_t i = 0; i < desc->media_name_count; ++i)
        mem_free(desc->media_names[i]);
    mem_free(desc->media_names);
    desc->media_names = nullptr;
    desc->media_name_count = 0;
}

}  // namespace

void objdesc_init(ObjectDescriptor* desc, uint32_t mask)
{
    if (!desc)
        return;
    *desc = ObjectDescriptor{};
    drawstyle_init(&desc->style);
    desc->mask = mask;
}

void objdesc_init_empty(ObjectDescriptor* desc)
{
    objdesc_init(desc, 0);
}

void objdesc_reset(ObjectDescriptor* desc, int keep_mask)
{
    if (!desc)
        return;
    free_owned(desc);
    // The argument is read before objdesc_init clears the record, which is how the old mask
    // survives. Only 1 keeps it; a keep_mask of 2 gives mask 0.
    objdesc_init(desc, keep_mask == 1 ? desc->mask : 0);
}

void objdesc_free(ObjectDescriptor* desc)
{
    objdesc_reset(desc, 1);
}

int objdesc_add_media_name(ObjectDescriptor* desc, const char* name)
{
    if (!desc || !name)
        return 0;
    char* copy = str_dup(name);
    if (!copy)
        return 0;
    // Grows by one slot per name: with 3 names held, room for 4 pointers is asked for. The record
    // takes the new array only after success, so a failure has just the copy to undo.
    void* grown = mem_realloc(sizeof(char*) * (static_cast<size_t>(desc->media_name_count) + 1), desc->media_names);
    if (!grown) {
        mem_free(copy);
        return 0;
    }
    desc->media_names = static_cast<char**>(grown);
    desc->media_names[desc->media_name_count++] = copy;
    return 1;
}
