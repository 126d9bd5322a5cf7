// Objects of any kind in a bare figure or in a new document's figure.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "document/doc_lifecycle.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "support/kernel_fixture.h"

// Helpers that let the style tests own a document through a smart pointer and make objects of a
// chosen kind, with or without parents, in a document's figure or in the bare one.
struct DocDeleter {
    void operator()(DocRecord* doc) const { doc_delete(doc); }
};
using DocPtr = std::unique_ptr<DocRecord, DocDeleter>;

inline FigObject* raw_object(ObjectList* list, int32_t kind, std::initializer_list<FigObject*> parents = {})
{
    // An empty list is passed on as a null pointer with count 0.
    FigObject* const* p = parents.size() ? parents.begin() : nullptr;
    return obj_new(obj_record_size(512, kind), list, kind, static_cast<int32_t>(parents.size()), p);
}

class StyleObjects : public KernelTest {
protected:
    void TearDown() override
    {
        // Tests link objects to a group by hand through composite; those links are cut before the
        // base class tears down.
        for (FigObject* o = list->first; o; o = o->next)
            o->composite = nullptr;
        KernelTest::TearDown();
    }

    FigObject* add(int32_t kind, std::initializer_list<FigObject*> parents = {})
    {
        return object(kind, 512, parents);
    }
};

