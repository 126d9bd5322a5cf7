// An Application of its own for each test: a private resources folder, a
// private per-user store, answers for the prompter and a record of the
// warnings the program prints.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "app/application.h"

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the application with these extra arguments (options and
    // documents); the resources folder is the fixture's own.
    Application& start(const QStringList& arguments = {});
    // Ends the application, which saves the per-user store.
    void stop();

    // A file below the fixture's folder with these bytes; its absolute path.
    QString write(const QString& relative, const QByteArray& bytes = QByteArray());
    QString path(const QString& relative) const;
    QString resources() const;
    QString storePath() const;
    // The warnings printed since the last call, and forgets them.
    QStringList takeWarnings();

    QTemporaryDir m_root;
    std::unique_ptr<Application> m_app;
    QStringList m_documents;

private:
    int m_argc = 0;
    std::vector<QByteArray> m_argBytes;
    std::vector<char*> m_argv;
};
