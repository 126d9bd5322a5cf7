#include "objects/text_layout.h"

#include "objects/rich_text.h"

TextTree* txt_tree_clone(const TextTree* tree)
{
    return tree ? rtf_clone(tree) : nullptr;
}
