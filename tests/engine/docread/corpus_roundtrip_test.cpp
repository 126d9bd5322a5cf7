// The documents kept as fixtures (the document reader's fuzz corpus and the
// test data): each document that opens is saved unchanged to a text that
// opens and saves again to the same figure, byte for byte.
#include "docread_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string file_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The figure and view-state texts of a saved document.
std::string figure_part(const std::string& document)
{
    size_t start = document.find("<![CDATA[");
    size_t end = document.find("]]>", start);
    return start == std::string::npos || end == std::string::npos ? "" : document.substr(start, end - start);
}

TEST(DocumentCorpus, OpenedDocumentsSaveAndOpenAgainToTheSameFigure)
{
    std::vector<fs::path> inputs = {fs::path(VKD_TEST_DATA_DIR) / "app" / "blank.vkdc"};
    fs::path corpus = fs::path(VKD_TEST_DATA_DIR) / ".." / ".." / "fuzz" / "corpus" / "docread";
    for (const auto& entry : fs::directory_iterator(corpus))
        inputs.push_back(entry.path());
    std::sort(inputs.begin() + 1, inputs.end());
    int opened = 0;
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.string());
        ReadResult first = read_doc(file_text(input));
        if (!first.ok)
            continue;
        ++opened;
        std::string saved = write_doc(first.doc.get());
        ReadResult again = read_doc(saved);
        ASSERT_EQ(again.ok, 1) << again.key;
        EXPECT_FALSE(figure_part(saved).empty());
        EXPECT_EQ(figure_part(write_doc(again.doc.get())), figure_part(saved));
    }
    EXPECT_GT(opened, 20);
}

}  // namespace
