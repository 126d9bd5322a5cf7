/*
 * Carries an identifier renumbering into the figure texts stored inside sequence objects. The
 * list-wide call picks the sequences that have a serial and passes them on one by one; each has
 * its XML unescaped and split into stages, and each non-empty stage goes through a full read,
 * renumbering and rewrite in a temporary object list. The stages are then joined, escaped and
 * stored again in one step.
 */
#include "formats/io_sequence_fix.h"

#include <cstring>
#include <string>

#include "formats/io_figure.h"
#include "formats/io_figure_text.h"
#include "formats/seq_xml.h"
#include "kernel/figure.h"
#include "kernel/figure_context.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/sequence.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "objects/action_script.h"

namespace {

bool remap_is_empty(const IdRemap* remap)
{
    return !remap || remap->count <= 0;
}

// The stages of the sequence's XML, the stored text being escaped as the
// figure keeps it.
bool read_stages(FigObject* sequence, RecordedSequence* stages)
{
    char* stored = nullptr;
    if (!obj_sequence_get_text(sequence, &stored) || !stored)
        return false;
    char* xml = str_xml_unescape(stored);
    mem_free(stored);
    bool ok = xml && seq_read_xml(stages, xml);
    mem_free(xml);
    return ok;
}

}  // namespace

char* io_remap_figure_text(Figure* fig, const char* text, const IdRemap* remap)
{
    if (!fig || !text)
        return nullptr;
    ObjectList* list = obj_list_new();
    if (!list)
        return nullptr;
    fig_install_callbacks(fig, list);
    // Allocated only after a successful write, one zeroed byte longer than the block, which
    // terminates the copy. It stays null after a failure, and that is the answer.
    char* written = nullptr;
    char* block = nullptr;
    int32_t length = 0;
    FigureWriteOptions options = {};
    bool ok = io_read_figure_list(text, static_cast<int32_t>(std::strlen(text)), list, fig, 0) &&
              fig_apply_id_remap(list, remap);
    // Scripts name objects by identifier too, so renumbering the objects alone would leave them
    // pointing at the old ones.
    for (FigObject* o = ok ? list->first : nullptr; o; o = o->next)
        act_apply_id_map_to_object(o, remap);
    // The writer's text is a block of the length it gives, not a
    // terminated string.
    if (ok && io_write_figure(list, &options, fig, &length, &block) &&
        (written = static_cast<char*>(mem_alloc_zeroed(static_cast<size_t>(length) + 1))) && block)
        std::memcpy(written, block, static_cast<size_t>(length));
    mem_free(block);
    obj_list_free(&list);
    return written;
}

int io_remap_sequence_object(Figure* fig, FigObject* sequence, const IdRemap* remap)
{
    if (!fig || !obj_is_sequence(sequence))
        return 0;
    if (remap_is_empty(remap))
        return 1;
    RecordedSequence stages;
    if (!read_stages(sequence, &stages))
        return 0;
    // Only the local stages change in this loop. The object is written after it, so a stage that
    // fails halfway leaves the sequence untouched.
    for (RecordedStep& stage : stages) {
        if (stage.figure.empty())
            continue;
        char* remapped = io_remap_figure_text(fig, stage.figure.c_str(), remap);
        if (!remapped)
            return 0;
        stage.figure = remapped;
        mem_free(remapped);
    }
    char* escaped = str_xml_escape(seq_write_xml(&stages).c_str());
    int stored = escaped && obj_set_sequence_name(sequence, escaped);
    mem_free(escaped);
    return stored ? 1 : 0;
}

int io_fix_read_sequences(Figure* fig, ObjectList* list, const IdRemap* remap)
{
    if (!fig || !list)
        return 0;
    if (remap_is_empty(remap))
        return 1;
    int all = 1;
    // A failure lowers the result but does not end the loop, so the sequences after it still get
    // the remap.
    for (FigObject* o = list->first; o; o = o->next)
        if (o->details->text_number > 0 && obj_is_sequence(o) && !io_remap_sequence_object(fig, o, remap))
            all = 0;
    return all;
}
