// Question and question group configuration texts from documents and
// scripts (the first byte chooses which reads): a question read and
// written once (fonts and sizes that the text left out take their
// defaults on the next read) writes a text that reads back to the same
// text; a group keeps one
// answer state per answer member whatever the text, and lays out without
// reading past them.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "document/figure_services.h"
#include "kernel/figure.h"
#include "kernel/kinds/composite.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "objects/mcq_kind.h"
#include "objects/mcqgroup_kind.h"
#include "objects/text_kind.h"

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

std::string text_of(FigObject* question)
{
    char* text = mcq_to_text(question);
    check(text != nullptr);
    std::string copy = text;
    mem_free(text);
    return copy;
}

void read_question(Figure* fig, const std::string& text)
{
    FigObject* q = obj_create_freemcq(fig->objects);
    if (!q || !mcq_from_text(q, text.c_str()))
        return;
    FigObject* again = obj_create_freemcq(fig->objects);
    check(again && mcq_from_text(again, text_of(q).c_str()));
    const std::string settled = text_of(again);
    FigObject* third = obj_create_freemcq(fig->objects);
    check(third && mcq_from_text(third, settled.c_str()));
    check(text_of(third) == settled);
    mcq_layout(q);
}

void read_group(Figure* fig, const std::string& text, int32_t answers)
{
    FigObject* g = obj_create_dynamic_mcq(fig->objects);
    if (!g)
        return;
    for (int32_t i = 0; i <= answers; ++i) {
        FigObject* member = obj_create_dynamicmcq_text(fig->objects);
        if (!member || !obj_link_member(g, member))
            return;
        if (i > 0 && i <= 2)
            mcq_add_response(g, 1, i);
    }
    mcq_group_from_text(g, text.c_str());
    check(obj_mcq_group_data(g)->answer_count == answers);
    mcq_group_layout(g);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 16)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    Figure* fig = fig_new();
    if (!fig)
        return 0;
    doc_install_figure_services(fig);
    if (data[0] & 1)
        read_group(fig, text, data[0] >> 5);
    else
        read_question(fig, text);
    fig_free(&fig);
    return 0;
}
