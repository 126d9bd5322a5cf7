// Deleting the selected objects together with what makes no sense without
// them, keeping what the locks protect.
#pragma once

struct Figure;

// Deletes the selection. 1 when something was deleted or hidden; 0 for a
// missing figure or when nothing changed.
int fig_delete_selection(Figure* fig);
