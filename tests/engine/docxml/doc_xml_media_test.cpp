// The media list of the document XML: its exact shape, images as base64
// that decodes to the stored bytes, models as their scene text, and the
// save that leaves out what nothing shows.
#include <gtest/gtest.h>

#include <expat.h>

#include <cstring>
#include <string>
#include <vector>

#include "../pages/pages_fixture.h"
#include "document/doc_record.h"
#include "document/doc_xml_write.h"
#include "document/media_store.h"
#include "document/pages.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/ptr_array.h"
#include "kernel/strbuf.h"
#include "kernel/util.h"

namespace {

// The written text; "" when the write fails.
std::string write_doc(DocRecord* doc, int only_used_media)
{
    int32_t length = 0;
    char* text = nullptr;
    // The fourth of the six flags is the switch that leaves out unused media; the others stay 0.
    // On success the text belongs to the caller and is released with mem_free.
    if (!io_write_document(doc, &length, &text, 0, 0, 0, only_used_media, 0, 0))
        return "";
    std::string out(text, static_cast<size_t>(length));
    mem_free(text);
    return out;
}

// The media list element, from its tag to the end of the document element.
std::string media_list(const std::string& text)
{
    // The search text stops before the closing bracket because a format attribute follows the
    // name. The cut runs to the end of the text, so expected values include the closing tags of
    // the document.
    size_t at = text.find("<kmt_medialist");
    return at == std::string::npos ? "" : text.substr(at);
}

// What Expat found in the media list: the md5 texts and the value texts
// (the pages name their images with md5 elements too).
struct MediaParse {
    bool ok = false;
    std::vector<std::string> md5;
    std::vector<std::string> values;
    // Name of the element whose text is being read. It is empty outside the media list and after
    // any end tag.
    std::string element;
    bool in_list = false;
};

void XMLCALL on_start(void* data, const XML_Char* name, const XML_Char**)
{
    MediaParse* p = static_cast<MediaParse*>(data);
    p->element = name;
    // The list flag is set before it is tested, so the list element itself counts as inside.
    // Outside the list the name is wiped, which keeps the md5 elements of the pages out of the
    // results.
    if (p->element == "kmt_medialist")
        p->in_list = true;
    if (!p->in_list)
        p->element.clear();
    if (p->element == "md5")
        p->md5.emplace_back();
    if (p->element == "value")
        p->values.emplace_back();
}

void XMLCALL on_end(void* data, const XML_Char* name)
{
    MediaParse* p = static_cast<MediaParse*>(data);
    // Clearing the name at every end tag keeps the line breaks and tabs between elements from
    // being added to the last md5 or value.
    p->element.clear();
    if (!strcmp(name, "kmt_medialist"))
        p->in_list = false;
}

void XMLCALL on_text(void* data, const XML_Char* text, int length)
{
    MediaParse* p = static_cast<MediaParse*>(data);
    // Expat may deliver one element's text in several calls and without a closing zero, so the
    // pieces are appended by length to the entry that on_start opened.
    if (p->element == "md5")
        p->md5.back().append(text, static_cast<size_t>(length));
    if (p->element == "value")
        p->values.back().append(text, static_cast<size_t>(length));
}

MediaParse parse(const std::string& text)
{
    MediaParse p;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &p);
    XML_SetElementHandler(parser, on_start, on_end);
    XML_SetCharacterDataHandler(parser, on_text);
    // The last argument marks this piece as the final one, so an element left open also counts as
    // an error.
    p.ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return p;
}

std::string decoded(const std::string& base64)
{
    unsigned char* bytes = nullptr;
    // The decoder allocates the buffer and returns its length. It has to skip white space, because
    // the value text arrives with the line breaks and tabs of the XML layout.
    int32_t length = base64_decode_alloc(&bytes, base64.c_str());
    std::string out(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    mem_free(bytes);
    return out;
}

std::string add(DocRecord* doc, int32_t kind, int32_t usage, const char* file_name, const std::string& bytes)
{
    // media_register fills this buffer with the name of the stored entry, the same text that the
    // XML later shows as md5.
    char name[MEDIA_NAME_SIZE] = "";
    EXPECT_EQ(media_register(doc, kind, usage, nullptr, file_name, static_cast<int32_t>(bytes.size()),
                             bytes.data(), name),
              1);
    return name;
}

std::string repeat(const char* text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

TEST(DocXmlMedia, ImagesAndModelsAreWrittenInStoreOrder)
{
    DocPtr doc = make_doc(0, 1, 1);
    // 61 bytes: nineteen groups fill the first line, the padded last group
    // ends the second.
    std::string image = add(doc.get(), MEDIA_IMAGE, MEDIA_USE_IMAGES | MEDIA_USE_OBJECTS, "a&b<1>.png",
                            std::string(61, 'A'));
    // An entry of a kind that is neither image nor model sits between the two: it is in the store
    // but must leave no trace in the list.
    add(doc.get(), 3, MEDIA_USE_IMAGES, "sound.wav", "not written");
    std::string model = add(doc.get(), MEDIA_MODEL, MEDIA_USE_OBJECTS, nullptr, "<scene>\n</scene>");
    std::string plain = add(doc.get(), MEDIA_IMAGE, 0, "p.png", "abc");
    std::string back = add(doc.get(), MEDIA_IMAGE, MEDIA_USE_BACKGROUNDS | MEDIA_USE_IMAGES, "b.png", "xyz");

    std::string text = write_doc(doc.get(), 0);
    // The 61 bytes give 57 on the first line (19 groups, 76 characters) and 4 on the second, QUFB
    // and QQ==. The group names come in a fixed order, and usage 0 writes no group at all. A
    // model's text goes in as it is, without indent or base64, and a null file name gives an empty
    // name element.
    EXPECT_EQ(media_list(text),
              "<kmt_medialist format=\"0.3\">\n"
              "\t<image group=\"images,objects\">\n"
              "\t\t<md5>" + image + "</md5>\n"
              "\t\t<name>a&amp;b&lt;1&gt;.png</name>\n"
              "\t\t<value encoding=\"base64\">\n"
              "\t\t" + repeat("QUFB", 19) + "\n"
              "\t\tQUFBQQ==\n"
              "\t\t</value>\n"
              "\t</image>\n"
              "\t<model3d group=\"objects\">\n"
              "\t\t<md5>" + model + "</md5>\n"
              "\t\t<name></name>\n"
              "<scene>\n</scene>\t</model3d>\n"
              "\t<image>\n"
              "\t\t<md5>" + plain + "</md5>\n"
              "\t\t<name>p.png</name>\n"
              "\t\t<value encoding=\"base64\">\n"
              "\t\tYWJj\n"
              "\t\t</value>\n"
              "\t</image>\n"
              "\t<image group=\"images,backgrounds\">\n"
              "\t\t<md5>" + back + "</md5>\n"
              "\t\t<name>b.png</name>\n"
              "\t\t<value encoding=\"base64\">\n"
              "\t\teHl6\n"
              "\t\t</value>\n"
              "\t</image>\n"
              "</kmt_medialist>\n"
              "</kmt_document>\n"
              "</vkd_data>\n");

    MediaParse parsed = parse(text);
    ASSERT_TRUE(parsed.ok) << text;
    EXPECT_EQ(parsed.md5, (std::vector<std::string>{image, model, plain, back}));
    // Four md5 texts but three values, since the model carries its scene text in place of a value
    // element.
    ASSERT_EQ(parsed.values.size(), 3u);
    EXPECT_EQ(decoded(parsed.values[0]), std::string(61, 'A'));
    EXPECT_EQ(decoded(parsed.values[1]), "abc");
}

TEST(DocXmlMedia, OnlyUsedMediaKeepsWhatPagesShow)
{
    DocPtr doc = make_doc(0, 2, 1);
    obj_create_freepoint(doc->figure->objects, 0, 0);
    std::string unused = add(doc.get(), MEDIA_IMAGE, MEDIA_USE_IMAGES, "u.png", "unused");
    std::string model = add(doc.get(), MEDIA_MODEL, MEDIA_USE_OBJECTS, "m.scene", "<scene/>");
    std::string back = add(doc.get(), MEDIA_IMAGE, MEDIA_USE_BACKGROUNDS, "b.png", "background");
    std::string sheet = add(doc.get(), MEDIA_IMAGE, MEDIA_USE_IMAGES | MEDIA_USE_BACKGROUNDS, "s.png", "sheet");
    // The page owns its image name, hence the heap copy. This reference is what makes the sheet
    // image a used one.
    static_cast<PageRecord*>(doc->pages->items[1])->sheet.image = str_dup(sheet.c_str());

    // With the switch off all four entries are written in store order. With it on, unused goes and
    // so does model, as the figure holds nothing but a point. The background entry stays although
    // no page in this test names it.
    struct Case {
        int only_used;
        std::vector<std::string> names;
    } cases[] = {
        {0, {unused, model, back, sheet}},
        {1, {back, sheet}},
    };
    for (const Case& c : cases) {
        std::string text = write_doc(doc.get(), c.only_used);
        MediaParse parsed = parse(text);
        ASSERT_TRUE(parsed.ok) << text;
        EXPECT_EQ(parsed.md5, c.names) << c.only_used;
    }
    // Leaving entries out of the text keeps them in the store.
    EXPECT_EQ(media_count(doc.get(), 0, 0), 4);
}

TEST(DocXmlMedia, RunningOutOfMemoryInTheListHandsOutNoText)
{
    DocPtr doc = make_doc(0, 1, 1);
    add(doc.get(), MEDIA_IMAGE, MEDIA_USE_IMAGES, "a.png", std::string(5000, 'x'));
    add(doc.get(), MEDIA_MODEL, MEDIA_USE_OBJECTS, "m.scene", "<scene/>");
    std::string whole = write_doc(doc.get(), 1);
    ASSERT_NE(media_list(whole), "");
    // Each round allows one more allocation before the failure, and the first successful write
    // ends the loop. The limit of 1000 stops it if no write ever succeeds.
    for (int64_t n = 0;; ++n) {
        ASSERT_LT(n, 1000);
        mem_fail_after(n);
        // Starts at -1 so that the 0 expected after a failed write must come from the writer. A
        // write that reports success has to match the whole text, so a lost piece cannot pass as a
        // shorter document.
        int32_t length = -1;
        char* text = nullptr;
        int done = io_write_document(doc.get(), &length, &text, 0, 0, 0, 1, 0, 0);
        mem_fail_after(-1);
        if (done) {
            EXPECT_EQ(std::string(text, static_cast<size_t>(length)), whole);
            mem_free(text);
            break;
        }
        EXPECT_EQ(text, nullptr);
        EXPECT_EQ(length, 0);
    }
}

} // namespace
