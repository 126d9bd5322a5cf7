// Creation records of graphs: every number is a parent.
#include "formats/io_family_table.h"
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

}  // namespace

extern const FormatFamilyOps graph_format_ops = {
    graph_shape, graph_construct, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, IO_FINISH_NONE,
};
