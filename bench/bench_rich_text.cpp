// Rich texts through the view's text host. Measuring: 1,000 paragraphs of
// styled words measured by the host (tree loaded into a document, laid out,
// sized) beside laying out the same HTML in a bare QTextDocument. Drawing:
// a frame of 200 texts from the view's texture cache (key digest, look-up,
// one textured quad each) beside 200 plain textured quads of one texture.
// Needs a display (xvfb-run -a).
#include <QApplication>
#include <QGLWidget>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench_halves.h"
#include "kernel/style.h"
#include "objects/rich_text.h"
#include "render/gl_style.h"
#include "ui/view/graphic_view.h"
#include "ui/view/text_edit_host.h"

namespace {

// Pairs rtf_free with the rtf_new in treeOf, so a vector of trees releases them all when the
// benchmark returns, on the early exit too.
struct TreeDeleter {
    void operator()(TextTree* t) const { rtf_free(t); }
};
using Tree = std::unique_ptr<TextTree, TreeDeleter>;

const char* const kWords[] = { "angle", "of", "the", "triangle", "is", "half", "sum", "circle", "radius", "point" };

// A paragraph of eight words, its second and fifth words bold.
std::string paragraph(int n)
{
    // The step of 3 shares no factor with 10, so the eight words of a paragraph all differ: n = 0
    // picks indices 0, 3, 6, 9, 2, 5, 8, 1. The start depends on n modulo 10, so the texts repeat
    // every ten paragraphs.
    std::string text;
    for (int w = 0; w < 8; ++w)
        text += std::string(w ? " " : "") + kWords[(n * 7 + w * 3) % 10];
    return text;
}

Tree treeOf(const std::string& text)
{
    Tree tree(rtf_new());
    rtf_set_text(tree.get(), text.c_str());
    const int n = int(text.size());
    rtf_add_font(tree.get(), 0, n, "Arial", 18);
    // Bold covers the first 12 characters, cut to the length for shorter texts. The HTML in
    // BM_MeasureParagraphs splits at the same 12, so both halves lay out the same runs; change the
    // two together.
    rtf_add_bold(tree.get(), 0, std::min(n, 12));
    return tree;
}

void BM_MeasureParagraphs(benchmark::State& state)
{
    QWidget view;
    ViewTextHost* host = createTextEditHost(nullptr, &view);
    std::vector<Tree> trees;
    std::vector<QString> html;
    for (int i = 0; i < 1000; ++i) {
        const std::string text = paragraph(i);
        trees.push_back(treeOf(text));
        const QString t = QString::fromStdString(text);
        html.push_back(QStringLiteral("<span style=\"font-family:Arial; font-size:18pt\"><b>%1</b>%2</span>")
                           .arg(t.left(12), t.mid(12)));
    }
    double sum = 0;
    QTextDocument bare;
    const HalfTotals totals = run_halves(
        state, [] {},
        [&] {
            for (const Tree& tree : trees) {
                double out[2];
                textHostMeasureText(host, tree.get(), 0, 1, out);
                sum += out[0];
            }
        },
        [&] {
            for (const QString& h : html) {
                bare.setHtml(h);
                // The huge width keeps the paragraph on one line so that idealWidth gives its
                // natural width. That is rounded up before the second layout, because a width
                // short by a fraction would wrap the last word.
                bare.setTextWidth(999999);
                bare.setTextWidth(std::ceil(bare.idealWidth()));
                sum += bare.size().width();
            }
        });
    benchmark::DoNotOptimize(sum);
    report_halves(state, totals);
    freeTextEditHost(host);
}

void BM_CachedTextFrame(benchmark::State& state)
{
    QGLFormat format;
    GraphicView view(nullptr, format);
    view.resize(800, 600);
    view.show();
    view.setZoom(1);
    // The baseline half calls OpenGL directly, so the view's context must be current from here
    // until doneCurrent.
    view.makeCurrent();
    std::vector<Tree> trees;
    for (int i = 0; i < 200; ++i)
        trees.push_back(treeOf(std::to_string(i) + " " + paragraph(i).substr(0, 16)));
    DrawStyle style {};
    style.pencolor[3] = 1;
    auto frame = [&] {
        // Four columns 200 apart and rows 12 apart: text 199 lands at (600, 588). The baseline
        // uses the same rectangles, so both halves cover the same pixels.
        for (int i = 0; i < 200; ++i)
            view.drawText(trees[size_t(i)].get(), (i % 4) * 200, (i / 4) * 12, 190, 24, &style);
    };
    // An unmeasured first frame fills the cache, which leaves only look-ups and quads for the
    // measured ones.
    frame();
    const TextureCacheEntry* any = view.textureCache().entries().isEmpty() ? nullptr : view.textureCache().entries().first();
    if (!any || view.textureCache().entries().size() != 200) {
        state.SkipWithError("the texts were not cached");
        return;
    }
    const GLuint texture = GLuint(any->texture);
    const HalfTotals totals = run_halves(
        state, [] {}, [&] { frame(); glFinish(); },
        [&] {
            glEnable(GL_TEXTURE_2D);
            glEnable(GL_BLEND);
            glColor4d(1, 1, 1, 1);
            for (int i = 0; i < 200; ++i) {
                // Bound again for each quad although the texture never changes, which keeps one
                // bind per quad in the baseline.
                glBindTexture(GL_TEXTURE_2D, texture);
                const double x = (i % 4) * 200, y = (i / 4) * 12;
                gl_textured_quad(x, y, x + 190, y + 24, 0, 0, any->sExtent, any->tExtent);
            }
            glDisable(GL_TEXTURE_2D);
            glFinish();
        });
    report_halves(state, totals);
    // Deleting textures needs their context, so the cache is emptied before doneCurrent.
    view.textureCache().removeAllEntries();
    view.doneCurrent();
}

}  // namespace

BENCHMARK(BM_MeasureParagraphs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_CachedTextFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

int main(int argc, char** argv)
{
    // Widgets need an application object before they are built, hence a main of its own instead of
    // BENCHMARK_MAIN. Qt also takes its own options out of argv before the benchmark library reads
    // the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
