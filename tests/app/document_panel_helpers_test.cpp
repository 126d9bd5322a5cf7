// The thin members of the document that the panels call: layer positions
// and labels, the style summary, the autosave option, and the text
// direction and arrow switches that empty the text cache.
#include "app_fixture.h"

#include <memory>

#include "document/vkd_doc.h"
#include "ui/window/document.h"

namespace {

class DocumentPanelHelpersTest : public AppFixture {
protected:
    // Two pages: the first shows an on-screen layer "Screen" then a plain
    // layer "Plain"; the second shows a third layer of its own, unnamed.
    // Page 1 is current.
    std::unique_ptr<Document> open()
    {
        start();
        auto document = std::make_unique<Document>(0, nullptr);
        DocRecord* core = document->record();
        doc_clear_layers(core);
        doc_clear_pages(core);
        EXPECT_EQ(doc_append_page(core), 1);
        EXPECT_EQ(doc_append_page(core), 1);
        for (int id = 1; id <= 3; ++id)
            EXPECT_EQ(doc_append_layer(core, id), 1);
        EXPECT_EQ(doc_set_layer_name(core, 1, "Screen"), 1);
        EXPECT_EQ(doc_set_layer_name(core, 2, "Plain"), 1);
        EXPECT_EQ(doc_set_layer_on_screen(core, 1, 1), 1);
        EXPECT_EQ(doc_set_current_page_number(core, 2), 1);
        EXPECT_TRUE(page_append_layer(core, 3, 0));
        EXPECT_EQ(doc_set_current_page_number(core, 1), 1);
        EXPECT_TRUE(page_append_layer(core, 1, 0));
        EXPECT_TRUE(page_append_layer(core, 2, 0));
        return document;
    }
};

TEST_F(DocumentPanelHelpersTest, LayerPositionsAndLabelsMarkOnlyOnScreenLayers)
{
    auto document = open();
    const struct {
        int id;
        int position;
    } positions[] = { { 1, 1 }, { 2, 2 }, { 3, 0 }, { 0, 0 }, { 99, 0 } };
    for (const auto& c : positions)
        EXPECT_EQ(document->layerPosition(c.id), c.position) << c.id;

    const struct {
        bool byPosition;  // layerLabelAt, else layerLabel
        int at;
        bool marked;
        const char* label;
    } labels[] = {
        { true, 1, true, "[Screen]" },
        { true, 1, false, "Screen" },
        { true, 2, true, "Plain" },
        { true, 3, true, "" },
        { false, 1, true, "[Screen]" },
        { false, 1, false, "Screen" },
        { false, 2, true, "Plain" },
        { false, 0, true, "" },
        { false, 4, false, "" },
    };
    for (const auto& c : labels) {
        const QString label = c.byPosition ? document->layerLabelAt(c.at, c.marked) : document->layerLabel(c.at, c.marked);
        EXPECT_EQ(label, QString::fromUtf8(c.label)) << c.byPosition << " " << c.at << " " << c.marked;
    }
}

// A layer never named takes its default name from the catalogue text and
// the current page once; later calls give the same text.
TEST_F(DocumentPanelHelpersTest, AnUnnamedLayerKeepsItsDefaultName)
{
    auto document = open();
    const QString first = document->layerLabel(3, true);
    EXPECT_EQ(first, QStringLiteral("Layer 1.1"));
    EXPECT_EQ(document->layerLabel(3, false), first);
    doc_set_current_page_number(document->record(), 2);
    EXPECT_EQ(document->layerLabelAt(1, true), first);
}

TEST_F(DocumentPanelHelpersTest, RightToLeftAndArrowsAnnounceTheTextCacheEvenWithoutAChange)
{
    auto document = open();
    int emptied = 0;
    QObject::connect(document.get(), &Document::emptyTextCache, [&] { ++emptied; });
    const struct {
        void (Document::*set)(bool);
        int32_t (*get)(DocRecord*);
        bool on;
    } cases[] = {
        { &Document::setRightToLeft, doc_get_rtl_orientation, true },
        { &Document::setRightToLeft, doc_get_rtl_orientation, true },
        { &Document::setRightToLeft, doc_get_rtl_orientation, false },
        { &Document::setArrowsOnLines, doc_get_arrows_on_lines, true },
        { &Document::setArrowsOnLines, doc_get_arrows_on_lines, true },
        { &Document::setArrowsOnLines, doc_get_arrows_on_lines, false },
    };
    int row = 0;
    for (const auto& c : cases) {
        (document.get()->*c.set)(c.on);
        EXPECT_EQ(c.get(document->record()), c.on ? 1 : 0) << row;
        EXPECT_EQ(emptied, ++row);
    }
    document->setRightToLeft(true);
    EXPECT_TRUE(document->isRightToLeft());
}

TEST_F(DocumentPanelHelpersTest, AutosaveAndTheStyleSummaryPassTheCoreAnswersOn)
{
    auto document = open();
    for (bool on : { true, false }) {
        doc_set_autosave_enabled(document->record(), on ? 1 : 0);
        EXPECT_EQ(document->autosaveEnabled(), on);
    }
    // Nothing selected: the summary is rebuilt (the core answers 1) and an
    // attribute of the pointer tool carries no value.
    document->setPointerTool();
    EXPECT_TRUE(document->applyTextAttribute(3));
    StyleAttribute attribute {};
    attribute.code = STYLE_CODE_PEN_SIZE;
    document->textAttributes(&attribute);
    EXPECT_EQ(attribute.state & STYLE_STATE_COMMON, 0u);
    StyleAttribute outside {};
    outside.code = 40;
    EXPECT_FALSE(document->textAttributes(&outside));
}

} // namespace
