#include "formats/io_translation.h"

#include "kernel/util.h"

namespace {

const char kByteOrderMark[] = "\xEF\xBB\xBF";

} // namespace

char* fig_export_texts(int32_t* out_word_count, Figure* fig, int32_t /*page_count*/,
                       const int32_t* /*page_layer_ids*/, int32_t /*rtl*/, int32_t** out_ids, int32_t* out_id_count,
                       int32_t* out_assigned)
{
    if (out_word_count)
        *out_word_count = 0;
    if (out_ids)
        *out_ids = nullptr;
    if (out_id_count)
        *out_id_count = 0;
    if (out_assigned)
        *out_assigned = 0;
    if (!fig || !out_ids || !out_id_count || !out_assigned)
        return nullptr;
    return str_dup(kByteOrderMark);
}

char* fig_import_texts(const char* /*text*/, Figure* /*fig*/, const int32_t* /*ids*/, int32_t /*id_count*/,
                       int32_t* out_changed)
{
    if (out_changed)
        *out_changed = 0;
    return nullptr;
}
