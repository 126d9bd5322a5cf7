#include "document/doc_window_state.h"

#include "document/doc_record.h"
#include "document/page_lists.h"
#include "document/pages.h"

namespace {
constexpr int32_t kPlaying = 2;
}

bool doc_has_several_pages(DocRecord* doc)
{
    return doc && doc_page_count(doc) > 1;
}

int32_t doc_get_page_style_palette(DocRecord* doc)
{
    return doc ? page_get_style_palette(doc) : 0;
}

int32_t doc_get_sequence_record_state(DocRecord* doc)
{
    return doc ? doc->record_state : 0;
}

int32_t doc_get_sequence_play_state(DocRecord* doc)
{
    // Armed and finished playbacks leave the window's controls usable.
    return doc && doc->play_state == kPlaying ? kPlaying : 0;
}
