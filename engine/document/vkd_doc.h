// The C interface of the document core: everything the user interface
// calls. The host holds DocRecord pointers and never reaches the figure or
// the kernel itself; each entry point takes the document first, answers 0,
// false or null for a missing argument, and hands out texts that the caller
// frees with mem_free.
#pragma once

#include "document/app_context.h"
#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_pointer.h"
#include "document/doc_properties.h"
#include "document/doc_styles.h"
#include "document/doc_texts.h"
#include "document/doc_tools.h"
#include "document/doc_view.h"
#include "document/doc_xml_read.h"
#include "document/doc_xml_write.h"
#include "document/layer_ops.h"
#include "document/media_store.h"
#include "document/object_index.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "document/page_ops.h"
#include "document/pages.h"
#include "document/script_refs.h"
#include "document/tool_layout.h"
#include "document/tool_table.h"
#include "kernel/util.h"
