// The shipped English catalogue loaded into a document, so that a test can
// ask whether a hint key reads in English.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "document/app_context.h"
#include "document/doc_record.h"
#include "formats/res_catalog.h"

inline void load_english_strings(DocRecord* doc)
{
    std::ifstream file(VKD_TEST_DATA_DIR "/../../resources/languages/strings_en_US.xml");
    ASSERT_TRUE(file.good());
    std::stringstream xml;
    xml << file.rdbuf();
    const std::string text = xml.str();
    ASSERT_TRUE(res_load(doc->resources, text.c_str(), int32_t(text.size()), RES_KIND_STRING));
}
