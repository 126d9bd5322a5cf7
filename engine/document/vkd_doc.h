// The C interface of the document core: everything the user interface
// calls. The host holds DocRecord pointers and never reaches the figure or
// the kernel itself; each entry point takes the document first, answers 0,
// false or null for a missing argument, and hands out texts that the caller
// frees with mem_free.
//
// The user interface includes this header for the engine. Beside it, only
// the headers of this list (scripts/check_layers.sh reads it):
//   render/draw_slots.h   the drawing host's slots that the view fills
//   render/gl_batch.h     the view draws the engine's batches with OpenGL
//   render/gl_camera.h
//   render/gl_page.h
//   render/gl_pass.h
//   render/gl_sprite.h
//   render/gl_stroke.h
//   render/gl_style.h
//   render/gl_slab.h
//   render/gl_solid.h
//   render/gl_widget.h
//   kernel/style.h        the style records handed to the drawing host
//   kernel/ui_defaults.h  the skin's button metrics
//   kernel/random15.h     the program seeds the engine's generator at start
//   render/instrument_models.h  the program loads the instrument scenes and lights at start
//   render/gl_model.h     the view draws the instruments' models
//   render/render_widgets.h  the widget records the view draws itself
//   render/model_scene.h  the view uploads a model's textures
//   render/instrument_keys.h  the view names the instruments' picks
//   kernel/text_host.h    the view's text host fills the kernel's text slots
//   objects/rich_text.h   the text host reads and builds the engine's text trees
//   objects/text_layout.h the text host reads how a text is to be edited
//   objects/value_text.h  the text host shows the values of references
//   kernel/util.h         texts the engine hands out are freed with mem_free
//   kernel/object_descriptor.h  the style palette recolours the indexed objects through their descriptors
#pragma once

#include "document/app_context.h"
#include "document/clipboard.h"
#include "document/doc_codes.h"
#include "document/doc_commands.h"
#include "document/doc_arrange.h"
#include "document/doc_keys.h"
#include "document/doc_lifecycle.h"
#include "document/doc_mcq_edit.h"
#include "document/doc_modify.h"
#include "document/doc_pointer.h"
#include "document/doc_properties.h"
#include "document/doc_requests.h"
#include "document/doc_saving.h"
#include "document/doc_styles.h"
#include "document/doc_text_entry.h"
#include "document/style_applier.h"
#include "document/doc_texts.h"
#include "document/doc_tick.h"
#include "document/doc_tools.h"
#include "document/doc_view.h"
#include "document/doc_window_state.h"
#include "document/doc_xml_read.h"
#include "document/doc_xml_write.h"
#include "document/doc_zorder.h"
#include "document/draw_callbacks.h"
#include "document/layer_ops.h"
#include "document/media_store.h"
#include "document/object_events.h"
#include "document/object_index.h"
#include "document/page_bounds.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "document/page_ops.h"
#include "document/pages.h"
#include "document/script_refs.h"
#include "document/kmt_area.h"
#include "document/seq_record.h"
#include "document/summary_pages.h"
#include "document/tool_layout.h"
#include "document/tool_table.h"
#include "document/indexed_number.h"
#include "kernel/ptr_array.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/event_script.h"
