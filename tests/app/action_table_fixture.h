// The action table's tests: a started application and one untitled
// document, freed before the application.
#pragma once

#include <memory>

#include "app_fixture.h"
#include "ui/window/document.h"

class ActionTableFixture : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        start();
        m_document = std::make_unique<Document>(0, nullptr);
    }
    void TearDown() override
    {
        m_document.reset();
        AppFixture::TearDown();
    }

    std::unique_ptr<Document> m_document;
};
