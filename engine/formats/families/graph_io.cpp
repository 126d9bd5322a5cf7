// Creation records of graphs: every number is a parent.
#include "formats/io_family_table.h"
#include "kernel/accessors.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/expression_kind.h"
#include "objects/graph_kind.h"

namespace {

bool graph_shape(int32_t kind, int32_t, const char*, CreationShape* out)
{
    *out = {-1, 0};
    return kind == KIND_GRAPH;
}

// The first three parents are passed one by one, the others as a list.
FigObject* graph_construct(const CreationInput* in, RecordFields*)
{
    if (in->kind != KIND_GRAPH || in->count < 3)
        return nullptr;
    FigObject** parents = in->parents;
    return obj_create_graph(in->list, parents[0], parents[1], parents[2], in->count - 3,
                            in->count > 3 ? parents + 3 : nullptr);
}

// A graph's formula is the text of its expression, its first parent, in
// the plain signs that the expression's own record uses; null when there is
// none or memory runs out.
char* graph_formula(FigObject* graph)
{
    FigObject* expression = obj_parent_at(graph, 0);
    char* text = nullptr;
    if (!obj_is_expression(expression) || !obj_get_expression_text(expression, &text))
        return nullptr;
    if (!str_from_math_signs(&text, true))
        str_free(&text);
    return text;
}

void graph_write_attributes(AttributeWriter& w, FigObject* obj)
{
    char* text = graph_formula(obj);
    io_attr_put_escaped(w, ATTR_FACET, text);
    mem_free(text);
}

void read_formula(FigObject* graph, const char* text)
{
    FigObject* expression = obj_parent_at(graph, 0);
    if (!obj_is_expression(expression))
        return;
    // The expression has its own record; only a different text is news.
    char* current = graph_formula(graph);
    if (!str_equal(current, text) && obj_set_expression_text(expression, text))
        obj_mark_changed(graph);
    mem_free(current);
}

bool graph_read_attribute(AttributeReader& r, int32_t code, const char* value)
{
    if (code != ATTR_FACET)
        return true;
    return io_attr_with_unescaped(value, [&](const char* text) { read_formula(r.obj, text); });
}

}  // namespace

extern constexpr FormatFamilyOps graph_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = graph_shape;
    ops.construct = graph_construct;
    ops.write_attributes = graph_write_attributes;
    ops.read_attribute = graph_read_attribute;
    return ops;
}();
