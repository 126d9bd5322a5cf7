// The small queries and commands of a document that its window calls.
#include "ui/window/document.h"

#include <QFileInfo>

#include "document/vkd_doc.h"
#include "ui/window/resource_store.h"

namespace {

// The flag that the hide-layer actions set on a page's layer.
constexpr uint32_t kLayerHiddenByAction = 4;

QString fromCore(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// Empty texts cross as null, which the core tells apart from any stored
// text, so clearing a property is a change.
char* toCore(const QString& text, QByteArray* bytes)
{
    if (text.isEmpty())
        return nullptr;
    *bytes = text.toUtf8();
    return bytes->data();
}

bool sameProperties(const DocumentPropertiesData& a, const DocumentPropertiesData& b)
{
    return a.title == b.title && a.description == b.description && a.rubric == b.rubric && a.type == b.type
        && a.keywords == b.keywords && a.rubricGeneration == b.rubricGeneration && a.typeGeneration == b.typeGeneration
        && a.rubricList == b.rubricList && a.typeList == b.typeList && a.rubricGenList == b.rubricGenList
        && a.typeGenList == b.typeGenList;
}

} // namespace

bool Document::isLoading() const
{
    return m_loading;
}

QString Document::displayName() const
{
    return m_fileName.isEmpty() ? QString() : QFileInfo(m_fileName).completeBaseName();
}

// While a preview is shown, only the edits of the record it was built from
// count, since that is the record a save writes.
bool Document::isModified() const
{
    return doc_is_modified(savedRecord()) != 0;
}

DocRecord* Document::savedRecord() const
{
    if (m_playerStart)
        return m_core;
    if (m_creatorCore)
        return m_creatorCore;
    return m_spareCore ? m_spareCore : m_core;
}

bool Document::canTurnPage() const
{
    for (int32_t position = 1; position <= page_layer_count(m_core); ++position)
        if (!(page_get_layer_flags(m_core, position) & kLayerHiddenByAction))
            return false;
    return true;
}

bool Document::isChooseToolActive() const
{
    return doc_is_choose_tool(m_core) != 0;
}

bool Document::isEditButtonsMode() const
{
    return m_editButtonsMode;
}

DocumentPropertiesData Document::properties() const
{
    DocumentPropertiesData data;
    const DocProperties* block = doc_get_properties(m_core);
    if (!block)
        return data;
    data.title = fromCore(block->title);
    data.description = fromCore(block->description);
    data.rubric = fromCore(block->rubric);
    data.type = fromCore(block->type);
    data.keywords = fromCore(block->keywords);
    data.rubricGeneration = block->rubric_generation != 0;
    data.typeGeneration = block->type_generation != 0;
    data.rubricList = fromCore(block->rubric_list);
    data.typeList = fromCore(block->type_list);
    data.rubricGenList = fromCore(block->rubric_generation_list);
    data.typeGenList = fromCore(block->type_generation_list);
    return data;
}

// The core tells a null text from an empty one, which the dialog cannot:
// a block that reads the same is no change, and the document stays as it was.
bool Document::setProperties(const DocumentPropertiesData& data)
{
    if (!doc_get_properties(m_core) || sameProperties(properties(), data))
        return false;
    QByteArray bytes[9];
    DocProperties block {};
    block.title = toCore(data.title, &bytes[0]);
    block.description = toCore(data.description, &bytes[1]);
    block.rubric = toCore(data.rubric, &bytes[2]);
    block.type = toCore(data.type, &bytes[3]);
    block.keywords = toCore(data.keywords, &bytes[4]);
    block.rubric_generation = data.rubricGeneration ? 1 : 0;
    block.type_generation = data.typeGeneration ? 1 : 0;
    block.rubric_list = toCore(data.rubricList, &bytes[5]);
    block.type_list = toCore(data.typeList, &bytes[6]);
    block.rubric_generation_list = toCore(data.rubricGenList, &bytes[7]);
    block.type_generation_list = toCore(data.typeGenList, &bytes[8]);
    if (doc_set_properties(m_core, &block) != 1)
        return false;
    Q_EMIT documentNameChanged();
    return true;
}

ResourceStore Document::resourceStore() const
{
    return ResourceStore(doc_get_resource_catalog(m_core));
}

void Document::removeMediaImage(const QString& mediaName)
{
    m_imageCache.remove(mediaName);
}

void Document::updateAllTexts()
{
    doc_update_all_texts(m_core);
    dispatchChanges();
}

void Document::deselectAll()
{
    doc_deselect_all(m_core);
    dispatchChanges();
}

bool Document::isRightToLeft() const
{
    return doc_get_rtl_orientation(m_core) == 1;
}

int Document::layerPosition(int layerId) const
{
    return page_layer_position(m_core, layerId);
}

namespace {

QString layerLabelText(const char* name, bool onScreen)
{
    const QString text = fromCore(name);
    return onScreen ? QLatin1Char('[') + text + QLatin1Char(']') : text;
}

} // namespace

QString Document::layerLabelAt(int position, bool marked) const
{
    const char* name = page_layer_name(m_core, position);
    return layerLabelText(name, marked && page_layer_is_on_screen(m_core, position) == 1);
}

QString Document::layerLabel(int number, bool marked) const
{
    const char* name = doc_layer_name(m_core, number);
    return layerLabelText(name, marked && doc_layer_is_on_screen(m_core, number) == 1);
}

bool Document::applyTextAttribute(int bits)
{
    return doc_collect_selection_style(m_core, bits & 1, (bits >> 1) & 1) == 1;
}

bool Document::textAttributes(StyleAttribute* attribute) const
{
    return doc_get_style_attribute(m_core, attribute) == 1;
}

bool Document::autosaveEnabled() const
{
    return doc_get_autosave_enabled(m_core) == 1;
}

void Document::setRightToLeft(bool on)
{
    doc_set_rtl_orientation(m_core, on ? 1 : 0);
    Q_EMIT emptyTextCache();
    dispatchChanges();
}

void Document::setArrowsOnLines(bool on)
{
    doc_set_arrows_on_lines(m_core, on ? 1 : 0);
    Q_EMIT emptyTextCache();
    dispatchChanges();
}

// While a sequence is recorded with the pointer tool, or played, Escape is
// what ends it; the release follows at once so that the key's step closes
// and the next edit gets an undo step of its own.
void Document::cancelCurrentTool()
{
    const bool recording = doc_is_pointer_tool(m_core) && doc_get_sequence_record_state(m_core) != 0;
    if (!recording && doc_get_sequence_play_state(m_core) == 0) {
        setPointerTool();
        return;
    }
    const bool consumed = doc_key_press(m_core, 1, 0);
    doc_key_release(m_core, 1, 0);
    if (consumed)
        dispatchChanges();
}

void Document::insertPage()
{
    if (doc_insert_page(m_core))
        dispatchChanges();
}

void Document::duplicatePage()
{
    if (doc_duplicate_page(m_core))
        dispatchChanges();
}

void Document::movePageLeft()
{
    if (doc_move_page(m_core, doc_current_page(m_core) - 1))
        dispatchChanges();
}

void Document::movePageRight()
{
    if (doc_move_page(m_core, doc_current_page(m_core) + 1))
        dispatchChanges();
}

void Document::removePage()
{
    if (doc_remove_page(m_core))
        dispatchChanges();
}

// A choose tool holds objects picked from the figure as it is: undoing
// under it would leave it pointing at objects the step replaced.
bool Document::historyStepAllowed(int (*available)(DocRecord*)) const
{
    return !isChooseToolActive() && doc_undo_active(m_core) == 1 && available(m_core) == 1;
}

void Document::undo()
{
    if (!historyStepAllowed(doc_can_undo))
        return;
    doc_undo(m_core);
    dispatchChanges();
}

void Document::redo()
{
    if (!historyStepAllowed(doc_can_redo))
        return;
    doc_redo(m_core);
    dispatchChanges();
}
