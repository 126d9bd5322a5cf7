// The small commands that menus, panels and the view send to the document:
// each forwards to one call of the core and lets the window hear what
// changed through the dispatch.
#include "ui/window/document.h"

#include <algorithm>
#include <cmath>

#include <QDebug>

#include "document/vkd_doc.h"
#include "ui/models/action_script.h"
#include "ui/models/button_presets.h"
#include "ui/window/resource_store.h"

namespace {

// The angles a page turns back to when it keeps none of its own.
constexpr double kDefaultResetAzimuth = 0.0;
constexpr double kDefaultResetElevation = 90.0;
// Passed as the duration when resetOrientation turns the page back with animation.
constexpr double kResetTurnMilliseconds = 1000.0;
// The extents a placed model is brought into, in figure units.
constexpr double kModelSmallest = 1.0;
constexpr double kModelLargest = 15.0;

// Takes over the core's string: it is split at commas and then released, so a caller must not use
// or free the pointer afterwards.
QStringList listOf(char* text)
{
    QStringList names;
    // Splitting an empty string would give a list with one empty name, so null and empty text both
    // leave the list empty.
    if (text && *text)
        names = QString::fromUtf8(text).split(QLatin1Char(','));
    mem_free(text);
    return names;
}

// Clamps the colour components, since QColor turns invalid outside 0..1, and copies the image
// name, so the result stays usable after the record is destroyed.
PageAppearanceData appearanceOf(const PageAppearanceRecord& record)
{
    PageAppearanceData look;
    look.colour = QColor::fromRgbF(qBound(0.0, record.color[0], 1.0), qBound(0.0, record.color[1], 1.0),
        qBound(0.0, record.color[2], 1.0), qBound(0.0, record.color[3], 1.0));
    look.image = record.image ? QString::fromLatin1(record.image) : QString();
    look.alleviation = record.alleviation;
    look.tiled = record.position == PAGE_IMAGE_TILE;
    return look;
}

PageAppearanceData defaultAppearance(bool foreground)
{
    PageAppearanceRecord sheet, background;
    appearance_construct(&sheet);
    appearance_construct(&background);
    page_default_appearances(&sheet, &background);
    // Has to be built before the records are destroyed below, because it reads the image name they
    // hold.
    const PageAppearanceData look = appearanceOf(foreground ? sheet : background);
    appearance_destroy(&sheet);
    appearance_destroy(&background);
    return look;
}

bool isGenericPreset(const QString& name)
{
    return name == QLatin1String("generic_push_action") || name == QLatin1String("generic_toggle_action");
}

}  // namespace

// ---- Undo steps -----------------------------------------------------------------------------

void Document::createUndoPoint(bool kind)
{
    // Opens a bracket without raising m_colorChangeDepth, so onColorChangedStopped does not count
    // it as one of its own to close.
    doc_begin_modification(m_core, kind ? 1 : 0);
}

// A picker's starts and stops nest (its opening, then each slider drag in
// it), as the core's brackets do, so the count follows them.
void Document::onColorChangedStarted()
{
    // Opening the picker and then dragging a slider takes the depth to 1 and 2; the two stops
    // bring it back to 1 and 0, and a third stop is ignored.
    ++m_colorChangeDepth;
    doc_begin_modification(m_core, 1);
}

// Only a bracket this document opened is closed: a stray stop would close
// one the core or a text edit holds.
void Document::onColorChangedStopped()
{
    if (m_colorChangeDepth <= 0)
        return;
    --m_colorChangeDepth;
    doc_end_modification(m_core);
    dispatchChanges();
}

// ---- The selection ------------------------------------------------------------------------

void Document::setNumberDecimals(int decimals)
{
    // Nothing is dispatched here: whatever the core marks as changed waits for the next
    // dispatchChanges. The same holds for the two correct-response setters that follow.
    doc_set_number_decimals(m_core, decimals);
}

void Document::setMCQCorrectResponse(int answer)
{
    doc_set_mcq_correct_response(m_core, answer);
}

void Document::toggleMCQCorrectResponse(int answer)
{
    doc_toggle_mcq_correct_response(m_core, answer);
}

// Returns the correct answer and, when count is not null, also stores the number of answers there.
int Document::getMCQCorrectResponse(int* count) const
{
    int32_t answers = 0;
    const int correct = doc_get_mcq_correct_response(m_core, &answers);
    if (count)
        *count = answers;
    return correct;
}

bool Document::getMCQCorrectResponses(QVector<int>* flags) const
{
    if (!flags)
        return false;
    // Cleared before the core is asked, so a failed call leaves an empty list and not the flags of
    // an earlier question.
    flags->clear();
    int32_t count = 0;
    int32_t values[DOC_MCQ_MAX_RESPONSES] = {};
    if (doc_get_mcq_correct_responses(m_core, &count, values) != 1)
        return false;
    // The second bound keeps the loop inside the local array even if the core reports more answers
    // than it holds.
    for (int32_t i = 0; i < count && i < DOC_MCQ_MAX_RESPONSES; ++i)
        flags->append(values[i]);
    return true;
}

// The return value tells whether there was a place to write; the answer itself is in *multiple.
bool Document::isMCQMultiple(int* multiple) const
{
    if (!multiple)
        return false;
    *multiple = doc_is_mcq_multiple(m_core);
    return true;
}

// Dispatches after the core has accepted the change; a refusal returns false and sends no signals.
// addMCQResponse and removeMCQResponse follow the same pattern.
bool Document::setMCQMultiple(int multiple)
{
    if (!doc_set_mcq_multiple(m_core, multiple))
        return false;
    dispatchChanges();
    return true;
}

bool Document::addMCQResponse()
{
    if (!doc_add_mcq_response(m_core))
        return false;
    dispatchChanges();
    return true;
}

bool Document::removeMCQResponse()
{
    if (!doc_remove_mcq_response(m_core))
        return false;
    dispatchChanges();
    return true;
}

bool Document::moveObjectsToLayer(int layerId)
{
    return doc_move_selection_to_layer(m_core, layerId) != 0;
}

void Document::setCoordSysClipping(bool on)
{
    doc_set_coordsystem_clipping(m_core, on ? 1 : 0);
}

bool Document::isCoordSysClipping() const
{
    return doc_is_coordsystem_clipping(m_core) != 0;
}

void Document::setTextNumeric(bool on)
{
    doc_set_text_numeric(m_core, on ? 1 : 0);
}

bool Document::isTextNumeric() const
{
    return doc_is_text_numeric(m_core) != 0;
}

// Works as a toggle: a scattered selection is brought back first, and the test for scattering is
// reached only when there is nothing to bring back. If neither applies, nothing happens.
void Document::scatter()
{
    if (doc_is_scattered(m_core))
        doc_unscatter(m_core, 1);
    else if (doc_can_scatter(m_core))
        doc_scatter(m_core, 1);
}

// Ungrouping is tried first, so a selection that the core could both ungroup and group is
// ungrouped.
void Document::group()
{
    if (doc_can_ungroup(m_core))
        doc_ungroup(m_core);
    else if (doc_can_group(m_core))
        doc_group(m_core);
}

// Only a result of exactly 1 counts as applied; any other value returns false without a dispatch.
bool Document::applyStyleChange(const StyleAttribute& attribute, bool undo)
{
    if (doc_apply_style_attribute(m_core, &attribute, undo ? 1 : 0) != 1)
        return false;
    dispatchChanges();
    return true;
}

// ---- Document modes -------------------------------------------------------------------------

void Document::setCalculatorSettableMode(bool on)
{
    if (page_set_calculator_settable(m_core, on ? 1 : 0))
        dispatchChanges();
}

// A choose tool is picking objects from the selection's state; clearing it
// would lose what the author picked.
void Document::setLocked(bool on)
{
    doc_set_locked(m_core, on ? 1 : 0);
    // In the player profile one-click text editing stays on whatever the lock says; elsewhere it
    // follows the lock.
    doc_set_edittext_oneclick(m_core, profile() == DOC_PROFILE_PLAYER || on);
    if (!isChooseToolActive()) {
        doc_deselect_all(m_core);
        dispatchChanges();
    }
    // Runs in both cases, after any deselection has been dispatched.
    setPointerTool();
}

void Document::setRevealed(bool on)
{
    doc_set_revealed(m_core, on ? 1 : 0);
    if (!isChooseToolActive())
        doc_deselect_all(m_core);
    // Outside the condition, unlike in setLocked, so listeners hear of the new reveal state even
    // while a choose tool keeps its selection.
    dispatchChanges();
}

void Document::setRevealedIfChanged(bool on)
{
    // setRevealed drops the selection even when the state stays the same, so a caller that merely
    // repeats the current state should come through here.
    if (isRevealed() != on)
        setRevealed(on);
}

bool Document::isRevealed() const
{
    return doc_is_revealed(m_core) != 0;
}

void Document::setLayoutSize(double width, double height)
{
    doc_set_page_size(m_core, width, height);
    dispatchChanges();
}

void Document::setLevel(int level)
{
    doc_set_level(m_core, level);
    // Sent before the dispatch, so that cached texts are dropped before documentChanged reaches
    // its listeners.
    Q_EMIT emptyTextCache();
    dispatchChanges();
    Q_EMIT toolbarChanged();
}

void Document::setTooltipsEnabled(bool on)
{
    doc_set_tooltips_enabled(m_core, on ? 1 : 0);
    // The player has a separate display mode for tooltips that must follow the same switch; other
    // profiles leave that mode alone.
    if (profile() == DOC_PROFILE_PLAYER)
        doc_set_displaytooltip_mode(m_core, on ? 1 : 0);
    dispatchChanges();
}

void Document::setBevelBlockRendering(bool on)
{
    doc_set_blocks_realistic(m_core, on ? 1 : 0);
    dispatchChanges();
}

void Document::setAllTextsRtl(bool on)
{
    doc_set_all_texts_rtl(m_core, on ? 1 : 0);
    dispatchChanges();
}

// ---- The page's view and appearance ---------------------------------------------------------

bool Document::animateView(double azimuth, double elevation, double milliseconds)
{
    if (!doc_set_page_view_angles(m_core, azimuth, elevation, milliseconds))
        return false;
    // Marked before the dispatch so that the same dispatch can pick the change up. Angles the core
    // refuses leave the view unmarked and return false.
    doc_mark_view_dirty(m_core);
    dispatchChanges();
    return true;
}

// Without animation the core resets the view in one call. With it, the target angles are gathered
// here and handed over as a timed turn.
void Document::resetOrientation(bool animated)
{
    if (!animated) {
        page_reset_view(m_core);
        dispatchChanges();
        return;
    }
    double azimuth = kDefaultResetAzimuth, elevation = kDefaultResetElevation;
    // Each angle falls back by itself: a page with an opening azimuth of 30 and no opening
    // elevation turns to 30 and 90. Assigning the default again covers a getter that wrote to the
    // variable before it failed.
    if (!page_get_opening_azimuth(m_core, &azimuth))
        azimuth = kDefaultResetAzimuth;
    if (!page_get_opening_elevation(m_core, &elevation))
        elevation = kDefaultResetElevation;
    if (doc_set_page_view_angles(m_core, azimuth, elevation, kResetTurnMilliseconds))
        doc_mark_view_dirty(m_core);
    dispatchChanges();
}

// The core's text is copied and not released here; a page without a script gives a null string.
QString Document::pageScript() const
{
    const char* text = page_get_action_script(m_core);
    return text ? QString::fromUtf8(text) : QString();
}

// The record's image pointer leads into *imageBytes, so the caller must keep that buffer alive and
// unchanged as long as it uses the record, and must not pass the record to appearance_destroy.
PageAppearanceRecord Document::appearanceRecord(const PageAppearanceData& look, QByteArray* imageBytes)
{
    PageAppearanceRecord record;
    appearance_construct(&record);
    // An invalid colour, such as that of a default-constructed QColor, becomes opaque white.
    const QColor colour = look.colour.isValid() ? look.colour : QColor(Qt::white);
    record.color[0] = colour.redF();
    record.color[1] = colour.greenF();
    record.color[2] = colour.blueF();
    record.color[3] = colour.alphaF();
    record.alleviation = look.alleviation;
    record.position = look.tiled ? PAGE_IMAGE_TILE : PAGE_IMAGE_STRETCH;
    *imageBytes = look.image.toLatin1();
    // No image is expressed as a null pointer, not as an empty name.
    record.image = look.image.isEmpty() ? nullptr : imageBytes->data();
    return record;
}

bool Document::setPageAppearance(const PageAppearanceData& foreground, const PageAppearanceData& background,
                                 bool allPages)
{
    // Each side needs its own buffer: with a shared one, the second appearanceRecord call would
    // replace the bytes the first record points to.
    QByteArray sheetImage, backgroundImage;
    const PageAppearanceRecord sheet = appearanceRecord(foreground, &sheetImage);
    const PageAppearanceRecord back = appearanceRecord(background, &backgroundImage);
    // The records borrow their image names: nothing of theirs is released.
    const bool done = doc_set_page_appearance(m_core, &sheet, &back, allPages ? 1 : 0) == 1;
    // Runs even when the core did not accept the appearance; the result is reported through the
    // return value alone.
    dispatchChanges();
    return done;
}

PageAppearanceData Document::defaultPageForeground()
{
    return defaultAppearance(true);
}

PageAppearanceData Document::defaultPageBackground()
{
    return defaultAppearance(false);
}

void Document::removeCachedImage(const QString& mediaName)
{
    m_imageCache.remove(mediaName);
}

// ---- The text being edited ----------------------------------------------------------------

void Document::setEditedText(const QString& text)
{
    // Only stores the text. The core receives it when insertEditedText or one of the checks below
    // passes it on.
    m_editedText = text;
}

QString Document::editedText() const
{
    return m_editedText;
}

bool Document::stopTextEditing()
{
    if (!doc_stop_text_editing(m_core))
        return false;
    dispatchChanges();
    return true;
}

// The edited text travels as Latin-1, as the editor hands it over.
bool Document::insertEditedText(bool clear)
{
    // Clearing passes no markup and ignores m_editedText, so it works with an empty stored text
    // too.
    if (clear)
        return doc_edit_text_insert_markup(m_core, nullptr, 1) == 1;
    if (m_editedText.isEmpty())
        return false;
    return doc_edit_text_insert_markup(m_core, m_editedText.toLatin1().constData(), 0) == 1;
}

bool Document::isEditedTextExpression() const
{
    // Empty text is answered here without asking the core. The overflow and range checks below
    // build on this, so they report false for text that is no valid expression.
    return !m_editedText.isEmpty() && doc_is_valid_expression(m_core, m_editedText.toLatin1().constData());
}

bool Document::editedTextOverflows() const
{
    return isEditedTextExpression() && doc_edit_text_overflows(m_core, m_editedText.toLatin1().constData());
}

bool Document::isEditedNumberRefused() const
{
    return isEditedTextExpression() && doc_edit_number_out_of_range(m_core, m_editedText.toLatin1().constData());
}

bool Document::editedTextHasOneItem() const
{
    return doc_edit_text_has_single_reference(m_core);
}

bool Document::resetEditedTextZone()
{
    return doc_edit_text_clear_mark(m_core) != 0;
}

// ---- Media placement ------------------------------------------------------------------------

// The image's pixels at the figure's own scale, whatever the zoom; (0, 0)
// for a name that decodes to no image.
QSizeF Document::mediaPlacementSize(const QString& mediaName)
{
    const QImage image = mediaImage(mediaName);
    double perUnitX = 0.0, perUnitY = 0.0;
    if (image.isNull() || !doc_get_pixels_per_unit(m_core, &perUnitX, &perUnitY))
        return QSizeF(0.0, 0.0);
    // An image of 400 by 200 pixels at 40 pixels per unit gives 10 by 5 units.
    return QSizeF(image.width() / perUnitX, image.height() / perUnitY);
}

// A model without extents stays at zero: scaling it would divide by zero
// and place an object of no finite size.
void Document::modelPlacementExtents(const QString& mediaName, double extents[3])
{
    // insertModel hands over an uninitialised array, so it is set before any early return.
    extents[0] = extents[1] = extents[2] = 0.0;
    if (!media_get_model_extents(m_core, mediaName.toLatin1().constData(), extents)) {
        qWarning() << "Document::initViewToolDataForMedia3" << mediaName;
        return;
    }
    const double largest = std::max({ extents[0], extents[1], extents[2] });
    // Written as a negated comparison because any comparison with NaN is false: a NaN extent ends
    // here as zero does.
    if (!(largest > 0.0) || !std::isfinite(largest))
        return;
    // One factor for all three sides keeps the proportions: 30 x 20 x 10 is halved to 15 x 10 x 5,
    // and 0.5 x 0.2 x 0.1 is doubled to 1 x 0.4 x 0.2. A largest side from 1 to 15 leaves the
    // model as it is.
    double factor = 1.0;
    if (largest < kModelSmallest)
        factor = kModelSmallest / largest;
    else if (largest > kModelLargest)
        factor = kModelLargest / largest;
    for (int i = 0; i < 3; ++i)
        extents[i] *= factor;
}

// With the pointer tool active the image goes straight into the figure. If another tool is active,
// or that insertion fails, the media tool is selected with the image's name and size as its
// settings.
void Document::insertImage(const QString& mediaName)
{
    const QSizeF size = mediaPlacementSize(mediaName);
    // The settings below borrow this buffer's pointer, so it has to live until doc_select_tool has
    // returned.
    const QByteArray name = mediaName.toLatin1();
    if (doc_is_pointer_tool(m_core)
        && doc_insert_media_object(m_core, 1, name.constData(), size.width(), size.height(), 0) > 0) {
        Q_EMIT mediaListChanged();
    } else {
        ToolSettings settings {};
        settings.media_file = name.constData();
        settings.media_width = size.width();
        settings.media_height = size.height();
        settings.media_option = 1;
        doc_select_tool(m_core, TOOL_CMD_MEDIA, -1, &settings);
    }
    dispatchChanges();
}

// Takes the same two paths as insertImage. Direct insertion passes the first two extents; the
// third goes along only in the tool settings.
void Document::insertModel(const QString& mediaName)
{
    double extents[3];
    modelPlacementExtents(mediaName, extents);
    const QByteArray name = mediaName.toLatin1();
    if (doc_is_pointer_tool(m_core)
        && doc_insert_media_object(m_core, 2, name.constData(), extents[0], extents[1], 0) > 0) {
        Q_EMIT mediaListChanged();
    } else {
        ToolSettings settings {};
        settings.model_file = name.constData();
        settings.model_width = extents[0];
        settings.model_height = extents[1];
        settings.model_depth = extents[2];
        settings.model_option = 1;
        doc_select_tool(m_core, TOOL_CMD_MODEL, -1, &settings);
    }
    dispatchChanges();
}

// ---- Object scripts -------------------------------------------------------------------------

bool Document::setObjectScript(int index, const ActionScript& script)
{
    QByteArray content;
    const int kind = objectEventKind(index);
    // Only these kinds carry content; for the others the core gets a null content pointer below.
    const bool button = kind == 2 || kind == 4 || kind == 8;
    if (button) {
        // The icons this document gives buttons are named after tools and
        // actions and drawn from the skin; any other content is a picture
        // the author chose, unless the resources hold it.
        const QString current = buttonContent(index);
        const QByteArray currentName = current.toLatin1();
        // The name counts as the author's picture only if it is no tool name and both stores lack
        // it: the one resourceStore() returns and a default-constructed one.
        const bool customImage = !current.isEmpty() && tool_id_from_name(currentName.constData()) == 0
            && !resourceStore().hasImage(current) && !ResourceStore().hasImage(current);
        const QString computed = buttonIconForScript(script);
        const bool generic = isGenericPreset(script.presetName());
        // An author's picture survives a change to a specific preset or to a script without one. A
        // generic preset drops it, and since buttonIconForScript returns nothing for generic
        // presets, the content becomes empty.
        content = (customImage && !generic ? current : computed).toLocal8Bit();
    }
    // Kept in a local so that the pointer passed below stays valid during the call. A script
    // without commands is sent as null, not as empty text.
    const QByteArray text = script.hasCommands() ? script.toText().toUtf8() : QByteArray();
    const int done = doc_set_indexed_object_actions(m_core, index, script.hasCommands() ? text.constData() : nullptr,
        button ? content.constData() : nullptr, script.buttonMode());
    return done == 1;
}

// Picks an icon name from the preset. For goto_page_action the direction decides: from page 3,
// target 5 gives next_page_action and target 1 gives previous_page_action, while target 3 or a
// target that is no number keeps the preset's own name.
QString Document::buttonIconForScript(const ActionScript& script) const
{
    const QString preset = script.presetName();
    if (preset.isEmpty() || isGenericPreset(preset))
        return QString();
    // The emptiness checks must come in this order, as first() may not be called on an empty list.
    if (preset == QLatin1String("goto_page_action") && !script.events.isEmpty()
        && !script.events.first().commands.isEmpty()
        && !script.events.first().commands.first().parameters.isEmpty()) {
        // toInt returns 0 on failure, which would pass for a page before the current one if this
        // flag were not tested.
        bool numeric = false;
        const int target = unquoteParameter(script.events.first().commands.first().parameters.first()).toInt(&numeric);
        const int current = doc_current_page(m_core);
        if (numeric && target > current)
            return QStringLiteral("next_page_action");
        if (numeric && target < current)
            return QStringLiteral("previous_page_action");
    }
    return preset;
}

// ---- Lists of the core ----------------------------------------------------------------------

QStringList Document::tokenClassNames() const
{
    // The string belongs to the caller, and listOf releases it.
    return listOf(doc_get_token_classes(m_core));
}

QStringList Document::tokenPropertyNames() const
{
    return listOf(doc_get_property_names(m_core));
}

// The pictures that page appearances use, in the store's order.
QStringList Document::appearanceImageNames() const
{
    QStringList names;
    // An index without a name is skipped below, so the list can be shorter than this count.
    const int32_t count = media_count(m_core, 1, 4);
    for (int32_t i = 0; i < count; ++i)
        if (const char* name = media_get(m_core, 1, 4, i))
            names << QString::fromLatin1(name);
    return names;
}
