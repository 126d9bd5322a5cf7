// Fractions made of numbers that exist already: a number's label set over a
// label of a second number, or a fraction zone inside a text zone; and the
// end of a fraction dropped into a text by its bar, whose numbers the text
// then shows.
#pragma once

struct Figure;
struct FigObject;

// A fraction (33) whose numerator is the number's label and whose
// denominator is a new label of the second number, stacked under it with a
// bar between; the new parts take the label's font, style and layers and
// no edit lock. The fraction; null, with nothing new left in the figure,
// for missing arguments, a number without a label, a label that is a
// fraction's part already, the same number twice, a second number that has
// a label of its own, or a part that cannot be made.
FigObject* frac_make_from_numbers(Figure* fig, FigObject* number, FigObject* denominator);

// A fraction zone (34) inside the text zone: new labels of the two numbers
// stacked at the zone's top left with a bar between, and the zone as the
// unit text. The zone loses its text (keeping its font) and its number
// display, and grows, keeping its top edge, until it holds them. The new
// parts take the zone's font, style and layers and no edit lock. The
// fraction zone; null, with the zone as it was and nothing new left, for
// missing arguments, a target that is no text zone or is a fraction's part
// already, the same number twice, a number that has a label already, or a
// part that cannot be made.
FigObject* frac_make_zone_from_numbers(Figure* fig, FigObject* zone, FigObject* numerator, FigObject* denominator);

// Ends the drop of a fraction into a text by its bar: the numerator,
// denominator, bar and fraction leave the figure, while the numbers their
// terms show stay for the text; a text zone absorbs the bar and becomes the
// unit text of a new fraction zone of those numbers. 1; 0 with nothing
// changed for missing arguments, an object that is no fraction, terms that
// do not both show numbers, or a text zone that is a fraction's unit text
// already; 0 also when the zone's fraction cannot be made (the old fraction
// is gone then, its numbers stay).
int frac_drop_into_zone(Figure* fig, FigObject* fraction, FigObject* text);
