// The services that a figure of a document reaches through its record: the
// text module, the action commands and the tools.
#pragma once

struct Figure;
struct FigureServices;

// The services of this engine, for Figure::services.
const FigureServices* doc_figure_services(void);
// Installs them on the figure and gives it its tool record (which fig_free
// frees through them): 1, or 0 for a missing figure or when memory for the
// tool record runs out (the services are installed all the same).
int doc_install_figure_services(Figure* fig);
