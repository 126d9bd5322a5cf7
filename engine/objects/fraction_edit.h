// Fractions while the user types: a number text being edited becomes a
// fraction whose empty denominator opens for typing, the bar and the other
// term follow what is typed, and a fraction is dissolved back into its
// numerator.
#pragma once

#include <string>

struct Figure;
struct FigObject;

// A bar never holds more than this many characters.
constexpr int FRACTION_BAR_MAX_CHARACTERS = 50;

// The bar's text in the font: one U+2500 after another until the measured
// bar is wider than both widths or holds 50 of them; a zone's bar then
// gets blanks (50 characters in all at most) until it is wider than both
// box widths. 1 with the text and its width; 0 for missing arguments (the
// outputs untouched).
int frac_build_bar(Figure* fig, const char* face, const char* style, double size, double numerator_width,
                   double denominator_width, const double* box_widths, std::string* out_text, double* out_width);

// Turns the edited number text into a fraction: a text zone (46) through
// frac_make_zone_from_text_zone, a glued label (47) through
// frac_make_from_glue_text. The new fraction; null for any other object
// and as those answer.
FigObject* frac_make_from_edited(FigObject* obj, Figure* fig);
// A text zone that reads as a number becomes a fraction zone: the edit is
// applied, the zone's value goes into a new numerator number, a new number
// 0 stands in the denominator, and the denominator opens for typing. The
// fraction zone; null with nothing changed but the applied edit for
// missing arguments, a fraction's part, a zone that is no number or parts
// that cannot be made.
FigObject* frac_make_zone_from_text_zone(FigObject* zone, Figure* fig);
// The label of a free number (or a number copy) becomes the numerator of a
// new fraction over a new number 0, whose label opens for typing. The
// fraction; null for missing arguments, a label of anything else, a
// fraction's part or parts that cannot be made.
FigObject* frac_make_from_glue_text(FigObject* label, Figure* fig);

// Follows typing in the edited term (leave 0): the typed text (null or
// empty: "1") is measured in the bar's font, the other term and the bar are
// centred on it and the bar is rebuilt for both. With leave set, the edit
// is applied and editing moves right of the numerator (plain fraction) or
// into the zone text (fraction zone). 1; 0 when no fraction term is edited.
int frac_edit_update(Figure* fig, const char* text, int leave);
// Lays out the fraction owning the part (or the part itself when it is a
// fraction): unless the fraction is selected the terms and bar take the
// part's font; the narrower term is centred on the wider (in a zone both
// start a space in from its left edge), the bar is rebuilt for both and
// centred on the numerator; with vertical the bar and denominator are
// stacked under the numerator; a zone grows to hold them, keeping its top
// edge. 1; 0 for missing arguments or a part of no fraction.
int frac_layout(Figure* fig, FigObject* part, int vertical);
// Dissolves the fraction owning the part. By the numerator: the numerator,
// bar, denominator and fraction are marked for deletion; with delete the
// members leave it and bar, denominator and fraction go, the numerator
// stays. By the denominator: the numerator's number takes over what was
// built on the bar and the bar, denominator and fraction are marked; a
// zone's text gets back its box and the numerator's value as whole-number
// text; with delete they go (for a zone also the numerator). 1; 0 for
// missing arguments or a part that is no fraction term.
int frac_dissolve(FigObject* part, Figure* fig, int delete_parts);

// The whole-number text of the value, truncated towards zero, as long as
// it needs to be ("-0" never): the text "%i" gave for values that fit 32
// bits. Empty for a value that is not finite.
std::string frac_whole_number_text(double value);

// Moves the references free texts hold between the fraction's numerator
// number and its zone text. On creation (after_dissolve 0) the texts that
// showed the number (a plain fraction) or the zone (a fraction zone) show
// the number followed by "/" and the denominator's number; after a fraction
// zone is dissolved the texts showing the number show the zone again (a
// plain fraction is left alone). 1; 0 for a missing figure, a non-fraction,
// a fraction without a numerator number, or a text that could not be
// rewritten.
int frac_retarget_text_references(FigObject* fraction, Figure* fig, int after_dissolve);
