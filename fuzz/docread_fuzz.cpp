// Whole document texts from outside, read into a fresh record while another
// document is open: a failed read names its reason, a read document writes
// a text that parses and reads again, and the open document never changes.
#include <expat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "document/doc_lifecycle.h"
#include "document/doc_xml_read.h"
#include "document/doc_xml_write.h"
#include "document/page_lists.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/object.h"
#include "kernel/util.h"

namespace {

// The document's text; null when it cannot be written.
char* write_text(DocRecord* doc, int32_t* length)
{
    char* text = nullptr;
    if (!io_write_document(doc, length, &text, 0, 1, 0, 0, 1, 0))
        return nullptr;
    return text;
}

bool parses(const char* text, int32_t length)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    bool ok = parser && XML_Parse(parser, text, length, 1) == XML_STATUS_OK;
    if (parser)
        XML_ParserFree(parser);
    return ok;
}

DocRecord* open_document()
{
    DocRecord* doc = doc_create(DOC_PROFILE_CREATOR);
    if (!doc)
        return nullptr;
    doc_append_page(doc);
    doc_add_layer(doc, 0, 0);
    page_append_layer(doc, 1, 0);
    if (FigObject* point = obj_create_freepoint(doc->figure->objects, 1, 2))
        point->id = 1;
    return doc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    DocRecord* open = open_document();
    DocRecord* doc = doc_create(DOC_PROFILE_CREATOR);
    if (!open || !doc)
        abort();
    int32_t before_length = 0;
    char* before = write_text(open, &before_length);

    const char* key = nullptr;
    int ok = io_read_document(doc, static_cast<int32_t>(size), reinterpret_cast<const char*>(data), &key);
    if (ok == (key != nullptr))
        abort();
    if (ok) {
        int32_t length = 0;
        char* text = write_text(doc, &length);
        if (!text || !parses(text, length))
            abort();
        DocRecord* again = doc_create(DOC_PROFILE_CREATOR);
        if (!again || !io_read_document(again, length, text, &key))
            abort();
        doc_delete(again);
        mem_free(text);
    }
    int32_t after_length = 0;
    char* after = write_text(open, &after_length);
    if (!before || !after || before_length != after_length || memcmp(before, after, size_t(after_length)) != 0)
        abort();
    mem_free(before);
    mem_free(after);
    doc_delete(doc);
    doc_delete(open);
    return 0;
}
