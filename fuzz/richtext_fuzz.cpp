// Markup from documents laid out by the view's text host: whatever the
// markup, a tree that reads loads into a text document with its soft line
// ends hard (every character of the tree found at a rising position inside
// the document) and soft, and the edited document saves back into a tree
// with as many characters as the document shows, never crashing on runs
// that overlap or reach past the text.
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "objects/rich_text.h"
#include "ui/view/text_document.h"

namespace {

QGuiApplication* application()
{
    static int argc = 1;
    static char name[] = "richtext_fuzz";
    static char* argv[] = { name, nullptr };
    static QGuiApplication* app = nullptr;
    if (!app) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = new QGuiApplication(argc, argv);
    }
    return app;
}

int characters(const QString& text)
{
    return text.toUcs4().size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    application();
    static TextAttachmentHandler handler({});
    std::string markup(reinterpret_cast<const char*>(data), size);
    TextTree* tree = rtf_new();
    if (!tree)
        return 0;
    if (rtf_parse(tree, markup.c_str())) {
        QTextDocument doc;
        handler.install(&doc);
        TextDocumentMap map;
        loadDocumentFromAttributedText(&doc, tree, false, &map);
        const int end = doc.characterCount() - 1;
        for (int i = 0; i < map.pos.size(); ++i)
            if (map.pos[i] < 0 || map.pos[i] > end || (i > 0 && map.pos[i] <= map.pos[i - 1]))
                std::abort();
        loadDocumentFromAttributedText(&doc, tree, true);
        TextTree* back = rtf_new();
        saveDocumentToAttributedText(&doc, back);
        const QString shown = doc.toPlainText();
        const QString saved = QString::fromUtf8(back->text ? back->text : "");
        if (characters(saved) > characters(shown))
            std::abort();
        rtf_free(back);
    }
    rtf_free(tree);
    return 0;
}

// The font configuration library keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
