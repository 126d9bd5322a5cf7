#include "ui/panels/style_palette.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <cstring>

#include "document/vkd_doc.h"
#include "kernel/object_descriptor.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"

namespace {

constexpr int kPointerTool = 1;
constexpr int kEraseTool = 4;
constexpr int kHideTool = 18;
constexpr int kSetFillColorTool = 35;
constexpr int kSetPenFillColorTool = 36;
constexpr uint32_t kFillColorAttribute = 0x20;

const int kColors[12][3] = {{255, 255, 255}, {255, 0, 0}, {244, 255, 0}, {39, 255, 0}, {0, 255, 255}, {255, 20, 226},
    {0, 0, 0}, {139, 52, 0}, {255, 108, 0}, {0, 147, 33}, {62, 0, 255}, {146, 0, 61}};

// The face of colour button index, checked or not.
QString colourFace(int index, bool checked)
{
    return QStringLiteral(":/resources/bitmaps/style_palette/")
        + QString::fromLatin1(checked ? "color_checked%1.png" : "color%1.png").arg(index, 2, 10, QLatin1Char('0'));
}

QToolButton* newButton(QWidget* parent, const QString& name, const QRect& at, const QString& icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setGeometry(at);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(40, 40));
    button->setCheckable(true);
    button->setAutoExclusive(false);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setAutoRaise(true);
    return button;
}

} // namespace

StylePalette::StylePalette(Document* document, MainWindow* window)
    : QDockWidget(QString(), window)
    , m_document(document)
    , m_window(window)
{
    setObjectName(QStringLiteral("stylePalette"));
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("StylePaletteClass"));
    content->resize(620, 106);
    content->setContextMenuPolicy(Qt::NoContextMenu);
    auto* layout = new QHBoxLayout(content);
    layout->setObjectName(QStringLiteral("hboxLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    auto* frame = new QFrame(content);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setMinimumSize(410, 106);
    frame->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    layout->addWidget(frame);
    layout->addStretch();

    auto* tray = new QLabel(frame);
    tray->setObjectName(QStringLiteral("label"));
    tray->setGeometry(55, -4, 300, 111);
    tray->setPixmap(QPixmap(QStringLiteral(":/resources/bitmaps/style_palette/color_palette.png")));
    for (int i = 0; i < 12; ++i) {
        const bool top = i < 6;
        const QRect at(top ? 83 + 45 * i : 85 + 45 * (i - 6), top ? 6 : 56, 40, 40);
        m_colorButtons[i]
            = newButton(frame, QStringLiteral("colorButton%1").arg(i, 2, 10, QLatin1Char('0')), at, colourFace(i, false));
    }
    m_pointerButton = newButton(frame, QStringLiteral("pointerButton"), QRect(0, 30, 40, 40),
        QStringLiteral(":/resources/bitmaps/style_palette/pointer_pc.png"));
    m_eraseButton = newButton(frame, QStringLiteral("eraseButton"), QRect(370, 10, 40, 40),
        QStringLiteral(":/resources/bitmaps/style_palette/eraser.png"));
    m_hideButton = newButton(frame, QStringLiteral("hideButton"), QRect(370, 50, 40, 40),
        QStringLiteral(":/resources/bitmaps/style_palette/show_hide.png"));
    tray->lower();

    setWidget(content);
    setFeatures(QDockWidget::NoDockWidgetFeatures);
    window->addDockWidget(Qt::BottomDockWidgetArea, this);
    setTitleBarWidget(new QWidget(this));
    hide();

    void (StylePalette::*slots[12])() = {&StylePalette::color00clicked, &StylePalette::color01clicked,
        &StylePalette::color02clicked, &StylePalette::color03clicked, &StylePalette::color04clicked,
        &StylePalette::color05clicked, &StylePalette::color06clicked, &StylePalette::color07clicked,
        &StylePalette::color08clicked, &StylePalette::color09clicked, &StylePalette::color10clicked,
        &StylePalette::color11clicked};
    for (int i = 0; i < 12; ++i)
        connect(m_colorButtons[i], &QToolButton::clicked, this, slots[i]);
    connect(m_eraseButton, &QToolButton::clicked, this, &StylePalette::eraseButtonClicked);
    connect(m_pointerButton, &QToolButton::clicked, this, &StylePalette::pointerButtonClicked);
    connect(m_hideButton, &QToolButton::clicked, this, &StylePalette::hideButtonClicked);
}

void StylePalette::colorOf(int index, double rgb[3])
{
    for (int k = 0; k < 3; ++k)
        rgb[k] = index >= 0 && index < 12 ? kColors[index][k] / 255.0 : 0.0;
}

void StylePalette::color00clicked() { applyColor(0); }
void StylePalette::color01clicked() { applyColor(1); }
void StylePalette::color02clicked() { applyColor(2); }
void StylePalette::color03clicked() { applyColor(3); }
void StylePalette::color04clicked() { applyColor(4); }
void StylePalette::color05clicked() { applyColor(5); }
void StylePalette::color06clicked() { applyColor(6); }
void StylePalette::color07clicked() { applyColor(7); }
void StylePalette::color08clicked() { applyColor(8); }
void StylePalette::color09clicked() { applyColor(9); }
void StylePalette::color10clicked() { applyColor(10); }
void StylePalette::color11clicked() { applyColor(11); }
void StylePalette::eraseButtonClicked() { selectTool(kEraseTool); }
void StylePalette::pointerButtonClicked() { selectTool(kPointerTool); }
void StylePalette::hideButtonClicked() { selectTool(kHideTool); }

void StylePalette::selectTool(int toolId)
{
    DocRecord* core = m_document ? m_document->record() : nullptr;
    doc_select_tool(core, toolId, -1, nullptr);
    if (m_document)
        m_document->dispatchChanges();
    updateButtons();
}

// With nothing selected the colour arms the colouring tool; otherwise every
// selected object that has a fill colour takes it, filled, in one step.
void StylePalette::applyColor(int index)
{
    DocRecord* core = m_document ? m_document->record() : nullptr;
    if (index < 0 || index > 11 || !core)
        return;
    double rgb[3];
    colorOf(index, rgb);
    if (doc_selection_is_empty(core)) {
        ToolSettings settings;
        std::memset(&settings, 0, sizeof settings);
        for (int k = 0; k < 3; ++k)
            settings.color[k] = rgb[k];
        settings.color[3] = 1.0;
        settings.color_flags[0] = 1;
        settings.color_flags[1] = 1;
        doc_select_tool(core, kSetPenFillColorTool, -1, &settings);
    } else {
        Figure* fig = core->figure;
        int32_t count = 0;
        if (fig_index_selection(fig) && fig_index_count(fig, &count)) {
            doc_begin_modification(core, 0);
            for (int32_t i = 0; i < count; ++i) {
                ObjectDescriptor desc;
                std::memset(&desc, 0, sizeof desc);
                desc.mask = DESC_IDENTITY | DESC_STYLE;
                if (!fig_get_object_info(fig, i, &desc) || !(uint32_t(desc.style_attributes) & kFillColorAttribute))
                    continue;
                for (int k = 0; k < 3; ++k)
                    desc.style.fillcolor[k] = rgb[k];
                desc.style.fillcolor[3] = 1.0;
                desc.style.filled = 1;
                desc.mask = DESC_STYLE;
                fig_set_object_info(fig, i, &desc);
            }
            doc_end_modification(core);
        }
    }
    m_document->dispatchChanges();
    updateButtons();
}

void StylePalette::setButtonImage(int index, bool checked)
{
    if (index < 0 || index > 11)
        return;
    m_colorButtons[index]->setIcon(QIcon(colourFace(index, checked)));
    m_colorButtons[index]->setChecked(checked);
}

void StylePalette::updateButtons()
{
    ToolSettings settings;
    std::memset(&settings, 0, sizeof settings);
    const int32_t tool = doc_get_tool(m_document ? m_document->record() : nullptr, &settings);
    for (int i = 0; i < 12; ++i)
        setButtonImage(i, false);
    m_pointerButton->setChecked(tool == kPointerTool);
    m_eraseButton->setChecked(tool == kEraseTool);
    m_hideButton->setChecked(tool == kHideTool);
    if (tool != kSetFillColorTool && tool != kSetPenFillColorTool)
        return;
    for (int i = 0; i < 12; ++i) {
        double rgb[3];
        colorOf(i, rgb);
        if (rgb[0] == settings.color[0] && rgb[1] == settings.color[1] && rgb[2] == settings.color[2]) {
            setButtonImage(i, true);
            return;
        }
    }
}

bool StylePalette::event(QEvent* event)
{
    if (event->type() == QEvent::Leave && m_window)
        m_window->showStylePalette(false);
    return QDockWidget::event(event);
}
