#pragma once

#include <QSettings>

#include "app/application.h"

// Makes the application's shared per-user store object for as long as it
// lives, unless an outer scope made one already; with adopt it also takes
// an object already there and deletes it at its end. Objects made elsewhere
// in the process see the same values, so a write elsewhere is read here too.
class StoreScope {
public:
    explicit StoreScope(Application* app, bool adopt = false)
        : m_app(app)
        , m_owner(adopt || !app->m_store)
    {
        if (!m_app->m_store)
            m_app->m_store = new QSettings;
    }
    ~StoreScope()
    {
        if (m_owner) {
            delete m_app->m_store;
            m_app->m_store = nullptr;
        }
    }
    StoreScope(const StoreScope&) = delete;
    StoreScope& operator=(const StoreScope&) = delete;

    QSettings& store() const { return *m_app->m_store; }

private:
    Application* m_app;
    bool m_owner;
};
