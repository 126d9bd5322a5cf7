// The figure texts kept as fixtures (the readers' fuzz corpora): each text
// that reads is written straight away exactly as after computing every
// object, and what is written reads back to the same text.
#include "figtext_fixture.h"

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

// The text of the figure as it stands, computed first or not.
std::string written(Figure* fig, bool compute)
{
    if (compute)
        obj_list_recompute_all(fig->objects, nullptr);
    FigureWriteOptions options = {};
    options.short_codes = 1;
    options.write_settings = 1;
    int32_t length = 0;
    char* text = nullptr;
    if (!io_write_figure(nullptr, &options, fig, &length, &text))
        return "<not written>";
    std::string out(text, static_cast<size_t>(length));
    mem_free(text);
    return out;
}

TEST(FigureCorpus, TextsThatReadWriteAsComputedAndReadBackToThemselves)
{
    int read = 0;
    for (const char* corpus : {"figread", "cmdtext", "docread"}) {
        fs::path folder = fs::path(VKD_TEST_DATA_DIR) / ".." / ".." / "fuzz" / "corpus" / corpus;
        std::vector<fs::path> inputs;
        for (const auto& entry : fs::directory_iterator(folder))
            inputs.push_back(entry.path());
        std::sort(inputs.begin(), inputs.end());
        for (const fs::path& input : inputs) {
            SCOPED_TRACE(input.string());
            Figure* fig = fig_new();
            if (read_into(fig, file_text(input)) == 1) {
                ++read;
                std::string straight = written(fig, false);
                EXPECT_EQ(straight, written(fig, true));
                Figure* again = fig_new();
                EXPECT_EQ(read_into(again, straight), 1);
                EXPECT_EQ(written(again, false), straight);
                fig_free(&again);
            }
            fig_free(&fig);
        }
    }
    // The corpora hold texts of every record type, most of them readable.
    EXPECT_GT(read, 200);
}

}  // namespace
