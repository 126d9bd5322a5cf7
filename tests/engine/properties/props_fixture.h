// A fresh document whose creation left no mark, for the property tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "document/doc_lifecycle.h"
#include "support/blank_document.h"
#include "document/doc_properties.h"
#include "document/doc_record.h"

// Gives each property test its own blank creator-profile document: SetUp() creates it and zeroes
// both marks, clear_marks() zeroes them again mid-test, and DocDeleter passes it to doc_delete()
// when the fixture goes.
struct DocDeleter {
    void operator()(DocRecord* doc) const { doc_delete(doc); }
};
using DocPtr = std::unique_ptr<DocRecord, DocDeleter>;

class PropsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.reset(doc_create_blank(DOC_PROFILE_CREATOR));
        // Leaves SetUp() on failure, before the lines below use the pointer.
        ASSERT_NE(doc, nullptr);
        doc->forced_modified = 0;
        doc->dirty = 0;
    }
    void clear_marks()
    {
        doc->forced_modified = 0;
        doc->dirty = 0;
    }
    DocPtr doc;
};
