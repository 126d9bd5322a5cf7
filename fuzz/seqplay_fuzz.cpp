// Recorded sequences from outside, played: arbitrary sequence XML held by a
// sequence object on a small figure (two points and their segment) is
// loaded by its button, played for a bounded number of ticks and stopped.
// Whatever the text, each tick answers -1, 0 or 1 within the play states,
// and stopping leaves no player and the play state 0. "$FIG" in the input
// stands for the figure's own stage text, so that seeds reach the inputs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "document/button_press.h"
#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/doc_tick.h"
#include "document/seq_play.h"
#include "document/seq_record.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/sequence.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "objects/button_kind.h"
#include "tools/seq_capture.h"

namespace {

std::string escaped(const std::string& text)
{
    char* e = str_xml_escape(text.c_str());
    std::string out = e ? e : "";
    mem_free(e);
    return out;
}

std::string stage_text(Figure* fig)
{
    if (!seq_init_state(fig))
        std::abort();
    char* text = seq_write_area_text(fig);
    seq_free_state(fig);
    std::string out = text ? text : "";
    mem_free(text);
    return out;
}

std::string with_figure(std::string text, const std::string& figure)
{
    const std::string mark = "$FIG";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + figure.size()))
        text.replace(at, mark.size(), figure);
    return text;
}

void play(const std::string& input)
{
    DocRecord* doc = doc_create(DOC_PROFILE_CREATOR);
    if (!doc)
        std::abort();
    Figure* fig = doc->figure;
    fig->screen_origin_x = 400;
    fig->screen_origin_y = 300;
    fig->view_width = 800;
    fig->view_height = 600;
    ObjectList* list = fig->objects;
    FigObject* a = obj_create_freepoint(list, -1, 0);
    FigObject* b = obj_create_freepoint(list, 2, 1);
    obj_create_segment(list, a, b);
    obj_list_recompute_all(list, nullptr);
    doc_begin_modification(doc, 0);
    doc_end_modification(doc);
    const std::string xml = escaped(with_figure(input, escaped(stage_text(fig))));
    FigObject* sequence = obj_create_sequence(list, 1, xml.c_str(), -7, 5, 7, -5);
    FigObject* button = sequence ? obj_create_button_of_sequence(list, sequence) : nullptr;
    obj_list_recompute_all(list, nullptr);
    if (button && fig_press_sequence_button(fig, button)) {
        double now = 1000;
        for (int i = 0; i < 300 && doc->play_state != 0 && doc->play_state != SEQ_PLAY_FINISHED; ++i) {
            if (doc->play_state == SEQ_PLAY_PAUSED && !seq_control(fig, SEQ_REQUEST_PLAY, 1))
                std::abort();
            now += 100;
            doc_tick(doc, now, nullptr);
            if (doc->play_state < 0 || doc->play_state > 4 || seq_play_state(fig) != doc->play_state)
                std::abort();
        }
        seq_stop_all(doc);
        if (doc->play_state != 0 || fig->sequence || fig->active_sequence)
            std::abort();
    }
    doc_delete(doc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 14)
        return 0;
    play(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
