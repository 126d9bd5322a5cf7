// Sequence texts from outside, as a paste or a played sequence meets them.
// Carrying a renumbering into the text either leaves it as it was or gives
// a text with as many stages; every stage text is parsed and bound to a
// fixture figure as the player does, the capture numbers always 1..count,
// and stopping takes away exactly what the binding brought in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "document/doc_lifecycle.h"
#include "document/doc_record.h"
#include "document/seq_bind.h"
#include "formats/io_sequence_fix.h"
#include "formats/seq_xml.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/kinds/sequence.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "tools/seq_capture.h"

namespace {

// A document with two points and a segment, the sequence being played
// (number 1) and its sequence block.
DocRecord* fixture()
{
    static DocRecord* doc = [] {
        DocRecord* d = doc_create(DOC_PROFILE_CREATOR);
        if (!d)
            std::abort();
        ObjectList* list = d->figure->objects;
        FigObject* a = obj_create_freepoint(list, 0, 0);
        FigObject* b = obj_create_freepoint(list, 1, 0);
        obj_create_segment(list, a, b);
        obj_assign_id(list, a);
        obj_assign_id(list, b);
        return d;
    }();
    return doc;
}

void remap(Figure* fig, const std::string& xml, RecordedSequence* stages)
{
    char* escaped = str_xml_escape(xml.c_str());
    FigObject* sequence = obj_create_sequence(fig->objects, 1, escaped ? escaped : "", 0, 0, 1, 1);
    mem_free(escaped);
    if (!sequence)
        return;
    char* before = nullptr;
    obj_sequence_get_text(sequence, &before);
    IdRemapEntry entries[] = {{fig->objects->first->id, 77}, {1, 2}};
    IdRemap map = {2, 2, entries};
    const int done = io_remap_sequence_object(fig, sequence, &map);
    char* after = nullptr;
    obj_sequence_get_text(sequence, &after);
    if (!done && std::strcmp(before, after) != 0)
        std::abort();
    if (done) {
        char* xml_after = str_xml_unescape(after);
        RecordedSequence back;
        if (!xml_after || !seq_read_xml(&back, xml_after) || back.size() != stages->size())
            std::abort();
        mem_free(xml_after);
    }
    mem_free(before);
    mem_free(after);
    obj_delete(fig->objects, &sequence, fig_forget_object, fig);
}

void bind(Figure* fig, const RecordedSequence& stages)
{
    if (stages.empty() || !seq_init_state(fig))
        return;
    FigObject* played = obj_create_sequence(fig->objects, 1, "s", -1000, -1000, 1000, 1000);
    fig->active_sequence = played;
    const int32_t count = fig->objects->count;
    SequenceState* s = fig->sequence;
    s->stages = static_cast<StageRecord*>(mem_alloc_zeroed(sizeof(StageRecord) * stages.size()));
    for (const RecordedStep& stage : stages)
        s->stages[s->stage_count++].text = str_dup(stage.figure.c_str());
    // The player matches stages only once the first one applied.
    const bool prepared =
        seq_bind_first_stage(fig) && seq_list_identifier_objects(fig) && seq_apply_stage_text(fig);
    for (size_t i = 0; prepared && i < stages.size(); ++i) {
        const RecordedStep& stage = stages[i];
        if (!seq_parse_stage_text(fig, stage.figure.c_str()))
            continue;
        for (int32_t n = 1; n <= seq_parsed_count(fig); ++n)
            if (!seq_parsed_object(fig, n) || seq_parsed_object(fig, n)->details->text_number != n)
                std::abort();
        seq_match_stage(fig);
    }
    seq_delete_created(fig);
    seq_delete_stage_objects(fig);
    if (fig->objects->count != count)
        std::abort();
    fig->active_sequence = nullptr;
    obj_delete(fig->objects, &played, fig_forget_object, fig);
    seq_free_state(fig);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    RecordedSequence stages;
    if (!seq_read_xml(&stages, text.c_str()))
        return 0;
    Figure* fig = fixture()->figure;
    remap(fig, text, &stages);
    bind(fig, stages);
    return 0;
}
