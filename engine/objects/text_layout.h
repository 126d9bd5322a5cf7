// The cached tree of a text object and its layout: the markup parsed once
// and kept until it changes, sized through the figure's text host.
#pragma once

struct TextTree;

// A copy of the tree's text and runs for another text object (its layout
// block is not copied: it is filled afresh for each drawing); null for a
// null tree or no memory.
TextTree* txt_tree_clone(const TextTree* tree);
