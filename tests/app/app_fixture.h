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

struct DocRecord;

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
    // A blank creator's document below the fixture's folder: plain XML, or
    // for a .vkd name the container without scrambling (flag 0), which
    // opens with any key. Its absolute path.
    QString document(const QString& relative);
    // The document's XML as the engine writes it (current page included);
    // empty when it cannot be written.
    static QByteArray documentText(DocRecord* doc);
    QString path(const QString& relative) const;
    QString resources() const;
    QString storePath() const;
    // The warnings printed since the last call, and forgets them.
    QStringList takeWarnings();

    // The error and warning boxes shown, in order; the fixture's prompter records them
    // and fails the test on a question that the test did not answer.
    QStringList m_errors;
    // The notices shown, in order.
    QStringList m_notices;
    QTemporaryDir m_root;
    std::unique_ptr<Application> m_app;
    QStringList m_documents;

private:
    int m_argc = 0;
    std::vector<QByteArray> m_argBytes;
    std::vector<char*> m_argv;
};
