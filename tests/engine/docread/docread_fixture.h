// Documents written to text and read back, and small hand-made document
// texts around one element.
#pragma once

#include <gtest/gtest.h>

#include <expat.h>

#include <string>

#include "../pages/pages_fixture.h"
#include "document/doc_xml_read.h"
#include "document/doc_xml_write.h"
#include "kernel/util.h"

struct WriteFlags {
    int new_copy = 0;
    int keep_copy = 0;
    int with_current_page = 0;
};

// The written text; "" when the write fails.
inline std::string write_doc(DocRecord* doc, WriteFlags f = {})
{
    int32_t length = 0;
    char* text = nullptr;
    if (!io_write_document(doc, &length, &text, f.new_copy, f.keep_copy, 0, 0, f.with_current_page, 0))
        return "";
    std::string out(text, static_cast<size_t>(length));
    mem_free(text);
    return out;
}

struct ReadResult {
    DocPtr doc;
    int ok = 0;
    std::string key;
};

// Reads the text into a fresh creator's document.
inline ReadResult read_doc(const std::string& text, int32_t profile = DOC_PROFILE_CREATOR)
{
    ReadResult r;
    r.doc.reset(doc_create(profile));
    EXPECT_NE(r.doc, nullptr);
    const char* key = nullptr;
    r.ok = io_read_document(r.doc.get(), static_cast<int32_t>(text.size()), text.data(), &key);
    r.key = key ? key : "";
    return r;
}

// True when Expat reads the whole text without error.
inline bool xml_parses(const std::string& text)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok;
}

inline const char* kFigureBlock =
    "<![CDATA[\n<rn_figure version=\"1.0.1.240\" format=\"1.0\">\n</rn_figure>\n"
    "<tz_view version=\"1.0.1\" format=\"1.0\">\n</tz_view>\n]]>\n";

// A document with an empty figure whose document element holds body, and
// whose root holds after_document behind it.
inline std::string doc_text(const std::string& body, const std::string& after_document = "")
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vkd_data>\n"
                       "<kmt_document version=\"1.2.3 (4)\" platform=\"Linux\">\n") +
           kFigureBlock + body + "</kmt_document>\n" + after_document + "</vkd_data>\n";
}

// A structure element of the format with the layer list and one page per
// entry of pages (each the page element's content).
inline std::string structure(const std::string& format, const std::string& layers,
                             std::initializer_list<std::string> pages, const std::string& pagelist_attrs = "")
{
    std::string text = "<kmt_document_structure format=\"" + format + "\">\n<layerlist>" + layers +
                       "</layerlist>\n<pagelist" + pagelist_attrs + ">\n";
    for (const std::string& page : pages)
        text += "<page>" + page + "</page>\n";
    return text + "</pagelist>\n</kmt_document_structure>\n";
}
