// Figure files of the older product (".fig", text beginning with "Figure
// Orbalt") converted into figure text by the shipped conversion script,
// run in a bare script engine that offers it only `print`, `buffer` and,
// for a folder conversion, `create_page`.
#pragma once

#include <QFileInfo>
#include <QObject>
#include <QString>

class Document;

class ImportOrbalt : public QObject {
    Q_OBJECT
public:
    // What a conversion throws.
    struct SourceFileError {};
    struct FormatError {};
    struct ScriptFileError {};
    struct ScriptError {
        int line = 0;
        QString message;
    };
    struct ImportError {};

    explicit ImportOrbalt(QObject* parent);

    // The converted figure text (a whole one-page document when createPage
    // is set); an empty path gives an empty text without reading anything.
    // Throws the errors above; a script that outlasts the time limit is a
    // ScriptError.
    QString convert(const QString& path, bool createPage);
    // Imports one figure file into the document, on a new page when its
    // current layer holds objects; errors are shown to the user and leave
    // the document as it was.
    void importFile(Document* document, const QString& path);
    // The folder conversion's walk callback (importer is the ImportOrbalt):
    // the file's document written beside it in destination as ".vkdc";
    // false when it does not convert or cannot be written.
    static bool convertFile(const QFileInfo& file, const QString& destination, void* importer);

    // The script's time limit in milliseconds (30 s unless a test sets
    // another); 0 or less puts the default back.
    static void setTimeLimitForTesting(int milliseconds);

private:
    QString scriptText() const;
};
