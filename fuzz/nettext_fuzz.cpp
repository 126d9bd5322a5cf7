// Net texts from outside: a text that reads gives a net that places, writes
// and reads back to the same text; a text that fails leaves an empty net.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "formats/families/net_io.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/kinds/net.h"
#include "kernel/object.h"
#include "kernel/util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    char* text = static_cast<char*>(std::malloc(size + 1));
    Figure* fig = fig_new();
    FigObject* net = fig ? obj_create_freenet(fig->objects) : nullptr;
    if (!text || !net) {
        std::free(text);
        fig_free(&fig);
        return 0;
    }
    std::memcpy(text, data, size);
    text[size] = '\0';
    NetData* d = obj_net_data(net);
    if (net_read_text(d, text)) {
        obj_mark_changed(net);
        obj_is_defined(net);
        char* first = nullptr;
        if (!obj_net_write_text(net, &first))
            std::abort();
        FigObject* again = obj_create_freenet(fig->objects);
        char* second = nullptr;
        if (!net_read_text(obj_net_data(again), first) || !obj_net_write_text(again, &second) ||
            std::strcmp(first, second) != 0)
            std::abort();
        mem_free(first);
        mem_free(second);
        int32_t leaf = 0;
        obj_net_leaf_value(net, &leaf);
        obj_snap_net(net);
    } else if (d->tree) {
        std::abort();
    }
    std::free(text);
    fig_free(&fig);
    return 0;
}
