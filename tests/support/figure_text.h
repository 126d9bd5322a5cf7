// The text a document's figure writes, settings included: what undo must
// give back byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "document/doc_record.h"
#include "document/fig_text.h"
#include "formats/io_figure.h"
#include "kernel/util.h"

inline std::string figure_text(DocRecord* doc)
{
    FigureWriteOptions options = {};
    options.write_settings = 1;
    int32_t length = 0;
    char* text = nullptr;
    EXPECT_EQ(fig_write_text(&options, doc->figure, &length, &text), 1);
    std::string result(text ? text : "", static_cast<size_t>(length));
    mem_free(text);
    return result;
}
