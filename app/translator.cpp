/*
 * Answers the toolkit's requests for texts from a string catalogue and swaps placeholder texts in
 * widgets for real ones. A request first passes keptAsItIs, which holds back texts that must not
 * change; keyOf then finds the key for the rest, through the row table or by taking the text
 * itself. keyFor and translate share both steps, so they agree on the key. retranslateWidgets goes
 * its own way: it walks the widget tree and asks the application context's catalogue, not the one
 * given to set.
 */
#include "app/translator.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <cstring>
#include <iterator>
#include <string_view>
#include <unordered_map>

#include "document/vkd_doc.h"

namespace {

// The source must match exactly, accelerator sign included, which is why OK and &OK have a row
// each.
struct TranslatorRow {
    const char* context; // null: any context
    const char* source;
    const char* key;
};

// Searched in order. Qt 5 asks its standard buttons in "QPlatformTheme"
// (QDialogButtonBox and QMessageBox both take their texts from there), and
// its shortcut names in "QShortcut".
const TranslatorRow kRows[] = {
    { nullptr, "OK", "ok_btn" },
    { nullptr, "&OK", "ok_btn" },
    { nullptr, "Cancel", "cancel_btn" },
    { nullptr, "Abort", "abort_btn" },
    { nullptr, "&Yes", "yes_btn" },
    { nullptr, "&No", "no_btn" },
    { nullptr, "Apply", "apply_btn" },
    { "QPlatformTheme", "Restore Defaults", "restore_defaults_btn" },
    { "QPlatformTheme", "Save", "yes_btn" },
    { "QPlatformTheme", "Discard", "no_btn" },
    { "QMenuBar", "About %1", "help_about_title" },
    { "QShortcut", "Del", "key_delete" },
    { nullptr, "&Undo", "edit_undo_menu" },
    { nullptr, "&Redo", "edit_redo_menu" },
    { nullptr, "Cu&t", "edit_cut_menu" },
    { nullptr, "&Copy", "edit_copy_menu" },
    { nullptr, "&Paste", "edit_paste_menu" },
    { nullptr, "Delete", "edit_delete_menu" },
    { nullptr, "Select All", "edit_selectall_menu" },
    { "QColorDialog", "Hu&e:", "colordialog_hue" },
    { "QColorDialog", "&Sat:", "colordialog_saturation" },
    { "QColorDialog", "&Val:", "colordialog_value" },
    { "QColorDialog", "&Red:", "colordialog_red" },
    { "QColorDialog", "&Green:", "colordialog_green" },
    { "QColorDialog", "Bl&ue:", "colordialog_blue" },
    { "QColorDialog", "A&lpha channel:", "colordialog_alpha" },
    { "QColorDialog", "&Basic colors", "colordialog_basic_colors" },
    { "QColorDialog", "&Custom colors", "colordialog_custom_colors" },
    { "QColorDialog", "&Define Custom Colors >>:", "colordialog_custom_colors_define" },
    { "QColorDialog", "&Add to Custom Colors", "colordialog_custom_colors_add" },
    { "QColorDialog", "Select color", "colordialog_select_color" },
    { "QFileDialog", "&Choose", "choose_btn" },
    { "QFileDialog", "Directory:", "filedialog_directory" },
    { "QFileDialog", "Directories", "filedialog_directories" },
    { "QFileDialog", "Files of type:", "filedialog_files_of_type" },
    { "QFileDialog", "Look in:", "filedialog_look_in" },
};

// The first row of each source text, and the run of rows from it to the
// last row of the same text: the toolkit asks for a text every time a menu
// is brought up to date, which is every change of the document.
struct RowRun {
    int first;
    // The length of the span, not the number of matches: a text in rows 3 and 7 would give first 3
    // and count 7 - 3 + 1 = 5, with the other texts of rows 4 to 6 inside, so keyOf compares the
    // source again.
    int count;
};

const std::unordered_map<std::string_view, RowRun>& rowsBySource()
{
    // Built once, on first use. The string_view keys point at the literals of kRows, which live as
    // long as the program.
    static const std::unordered_map<std::string_view, RowRun> index = [] {
        std::unordered_map<std::string_view, RowRun> made;
        for (int i = 0; i < int(std::size(kRows)); ++i) {
            const auto at = made.find(kRows[i].source);
            if (at == made.end())
                made.emplace(kRows[i].source, RowRun{ i, 1 });
            else
                at->second.count = i - at->second.first + 1;
        }
        return made;
    }();
    return index;
}

bool keptAsItIs(const char* context, const char* source)
{
    // Callers must rule out an empty source first: source[1] would lie past its end, and strchr
    // also finds the terminating zero. A lone + or 2 is kept, while 3 or 12 is not.
    if (source[1] == '\0' && std::strchr("*+-012", source[0]))
        return true;
    // The lengths 23 and 17 cover just these openings, so whatever follows them is ignored; a
    // changed opening needs its length changed too.
    if (std::strncmp(source, "<p>This program uses Qt", 23) == 0 || std::strncmp(source, "<h3>About Qt</h3>", 17) == 0)
        return true;
    if (context && std::strcmp(context, "QShortcut") == 0) {
        if (!std::strcmp(source, "Ctrl") || !std::strcmp(source, "Shift") || !std::strcmp(source, "Home"))
            return true;
        if (!std::strcmp(source, "F%1"))
            return true;
    }
    return false;
}

// The text of a "-string" placeholder, or a null string when text is none.
QString placeholderText(const QString& text)
{
    // A null answer tells the callers to leave the widget alone. A placeholder whose key has no
    // value still gets a non-null answer, so its text is replaced as well.
    if (!text.endsWith(QLatin1String("-string")))
        return QString();
    const QByteArray key = text.toUtf8();
    const char* value = res_get_string(ctx_get_strings(ctx_get()), key.constData());
    return QString::fromUtf8(value ? value : "");
}

template <typename Widget>
void retranslateText(QWidget* widget)
{
    // The cast is unchecked: it relies on retranslateWidgets having compared the class name.
    Widget* typed = static_cast<Widget*>(widget);
    const QString text = placeholderText(typed->text());
    if (!text.isNull())
        typed->setText(text);
}

} // namespace

Translator::Translator(QObject* parent)
    : QTranslator(parent)
{
}

bool Translator::set(ResourceCatalog* catalogue)
{
    if (!catalogue)
        return false;
    // Only the pointer is kept and this class never frees it, so the catalogue must outlive its
    // use here.
    m_catalogue = catalogue;
    return true;
}

bool Translator::isEmpty() const
{
    // The base class judges by translation files it has loaded itself, and this class loads none.
    return m_catalogue == nullptr;
}

// The key of a source text that is not kept as it is.
static const char* keyOf(const char* context, const char* sourceText)
{
    const char* key = sourceText;
    const auto& index = rowsBySource();
    const auto run = index.find(sourceText);
    if (run != index.end()) {
        for (int i = run->second.first; i < run->second.first + run->second.count; ++i) {
            const TranslatorRow& row = kRows[i];
            if (std::strcmp(row.source, sourceText) != 0)
                continue;
            // A row with a context counts only there: Save in QPlatformTheme gives yes_btn,
            // elsewhere it stays its own key. The first fitting row wins, so a row for any context
            // must come after the specific rows of the same text.
            if (row.context && (!context || std::strcmp(row.context, context) != 0))
                continue;
            key = row.key;
            break;
        }
    }
    // Tested on the final key, so it works for mapped texts and for texts that are their own key.
    return std::strcmp(key, "locate_objects_ex") == 0 ? "locate_objects" : key;
}

QString Translator::keyFor(const char* context, const char* sourceText)
{
    if (!sourceText || !*sourceText || keptAsItIs(context, sourceText))
        return QString();
    return QString::fromUtf8(keyOf(context, sourceText));
}

QString Translator::translate(const char* context, const char* sourceText, const char*, int) const
{
    if (!sourceText || !*sourceText)
        return QString();
    if (keptAsItIs(context, sourceText))
        return QString::fromUtf8(sourceText);
    // A null string, unlike an empty one, makes the toolkit go on to its other translators and at
    // last to the source text.
    const char* value = res_get_string(m_catalogue, keyOf(context, sourceText));
    return value ? QString::fromUtf8(value) : QString();
}

void retranslateWidgets(QWidget* widget)
{
    if (!widget)
        return;
    for (QObject* child : widget->children()) {
        if (child->isWidgetType())
            retranslateWidgets(static_cast<QWidget*>(child));
    }
    // Exact classes only: a subclass keeps its own texts.
    const QByteArray name = widget->metaObject()->className();
    if (name == "QGroupBox") {
        QGroupBox* box = static_cast<QGroupBox*>(widget);
        const QString text = placeholderText(box->title());
        if (!text.isNull())
            box->setTitle(text);
    } else if (name == "QCheckBox") {
        retranslateText<QCheckBox>(widget);
    } else if (name == "QToolButton") {
        retranslateText<QToolButton>(widget);
    } else if (name == "QPushButton") {
        retranslateText<QPushButton>(widget);
    } else if (name == "QLabel") {
        retranslateText<QLabel>(widget);
    } else if (name == "QTabWidget") {
        QTabWidget* tabs = static_cast<QTabWidget*>(widget);
        // The tab labels belong to the tab widget itself; the pages behind them were already
        // reached as its descendants.
        for (int i = 0; i < tabs->count(); ++i) {
            const QString text = placeholderText(tabs->tabText(i));
            if (!text.isNull())
                tabs->setTabText(i, text);
        }
    }
}
