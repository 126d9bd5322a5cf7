// The entries of families above the kernel that kernel code must reach: a
// built number evaluates an expression, the intersection solver walks and
// refines a sampled curve. The objects layer's family table fills
// kFamilyServices at compile time, as it fills kKindOps, so that reaching
// one costs a load and no lookup chain.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"
#include "kernel/object.h"

struct LocusSample;
struct NumberValue;
struct ObjectList;

// The expression family (kind 43). Each answers as the typed accessor of the
// same name in that family's header.
struct ExpressionServices {
    int (*get_text)(FigObject* obj, char** out);
    int (*get_variable_count)(FigObject* obj, int32_t* out);
    int (*get_variable)(FigObject* obj, int32_t index, char** out);
    // Evaluates with values[i] for the variable names[i], replaying the draws
    // of `options` when given: 1 and the value (an indeterminate one when the
    // evaluation fails), with a new text of the draws made in *out_draws
    // (null when none); 0 when it cannot be evaluated at all.
    int (*evaluate)(FigObject* obj, int32_t count, const char* const* names, const NumberValue* values,
                    const char* options, NumberValue* out, char** out_draws);
};

// A family of curves kept as a chain of samples.
struct SampledCurveServices {
    // The head of the chain; null when there are no samples.
    const LocusSample* (*sample_chain)(FigObject* obj);
    // Refines the rough *point where the line through line_p1, line_p2
    // crosses the chain segment end1→end2: 1 and *point, 0 when it fails.
    // Null when the family keeps the rough point.
    int (*refine_line_crossing)(FigObject* obj, Vec2* point, const LocusSample* end1, const LocusSample* end2,
                                const Vec2* line_p1, const Vec2* line_p2);
    // Refines the rough *point where two curves of the family cross on their
    // segments a1→a2 and b1→b2: 1 and *point, 0 when it fails. Null when the
    // family keeps the rough point.
    int (*refine_pair_crossing)(FigObject* a, FigObject* b, Vec2* point, const LocusSample* a1,
                                const LocusSample* a2, const LocusSample* b1, const LocusSample* b2);
};

// The button family (kinds 52 to 54), for the page bounds and the pressed
// mark of the draw style.
struct ButtonServices {
    // 1 and the button's scaled rectangle (left, bottom, right, top); 0
    // for a non-button.
    int (*box)(FigObject* obj, double* x0, double* y0, double* x1, double* y1);
    // 1 while the button's own press state is "pressed", else 0.
    int (*pressed)(FigObject* obj);
};

// The widgets that keep their value inside their own data (sliders), for
// the number services of every number-like object.
struct OwnValueServices {
    // The value record inside; null for an object of another family.
    NumberValue* (*value)(FigObject* obj);
    // Takes the record as the widget takes values (clamped, snapped): 1;
    // 0 when refused.
    int (*set_record)(FigObject* obj, const NumberValue* record);
};

// Questions and question groups, for the result number that reads them.
struct QuestionServices {
    // 1 and the score while some answer is ticked; 0 (and 0) while none is.
    int (*score)(FigObject* obj, double* out);
};

// The calculator family (kind 84), for the kernel's key and position
// services.
struct CalculatorServices {
    // Applies a key with an optional operand: 1 when handled (also when
    // refused); 0 for a code outside the key table or a non-calculator.
    int (*handle_key)(FigObject* obj, int32_t key, FigObject* operand);
    // Moves the top-left corner and lays out again: 1; 0 when refused.
    int (*set_position)(FigObject* obj, const Vec2* position);
    // Evaluates a calculator formula with its variables $a, $b… bound to
    // the numbers in order: 1 and the value (indeterminate when a number
    // is); 0 when it cannot be evaluated.
    int (*evaluate)(const char* formula, int32_t count, FigObject* const* numbers, NumberValue* out);
    // Takes the figure's settings: display-mode button (the figure's
    // settable mode), values shown (its numeric mode) and decimals (kept in
    // 0..7), evaluating again when the decimals changed.
    // 1; 0 for a non-calculator.
    int (*apply_settings)(FigObject* obj, int32_t mode_toggle, int32_t show_values, int32_t decimals);
};

// The macro family (kind 89) and its instances (kinds 90 to 113), each as
// the function of the same name in that family's header.
struct MacroServices {
    int (*compute_instance)(FigObject* obj);
    FigObject* (*instance_template)(FigObject* obj);
    int (*check_instance_parents)(FigObject* const* parents, int32_t count);
    FigObject* (*find_equal)(ObjectList* list, FigObject* macro);
    int (*input_count)(FigObject* macro, int32_t* out);
    int (*input_accepts)(FigObject* macro, int32_t index, FigObject* candidate);
    int (*set_description)(FigObject* macro, const char* text);
};

struct FamilyServices {
    // Null until the expression family is built.
    const ExpressionServices* expression;
    // Null until the button family is built.
    const ButtonServices* button;
    // Null until the slider family is built.
    const OwnValueServices* own_value;
    // Null until the calculator family is built.
    const CalculatorServices* calculator;
    // Null until the macro family is built.
    const MacroServices* macro;
    // By kind code: null for kinds that are no sampled curve of a built family.
    const SampledCurveServices* sampled_curve[KIND_LAST + 1];
    // By kind code: null for kinds that are no question of a built family.
    const QuestionServices* question[KIND_LAST + 1];
};
extern const FamilyServices kFamilyServices;

// The sampled-curve entries of an object's kind; null for a missing object or
// a kind that keeps no chain.
inline const SampledCurveServices* obj_sampled_curve(const FigObject* obj)
{
    if (!obj || static_cast<uint32_t>(obj->kind) > static_cast<uint32_t>(KIND_LAST))
        return nullptr;
    return kFamilyServices.sampled_curve[obj->kind];
}

// The question entries of an object's kind; null for a missing object or a
// kind that is no question.
inline const QuestionServices* obj_question_services(const FigObject* obj)
{
    if (!obj || static_cast<uint32_t>(obj->kind) > static_cast<uint32_t>(KIND_LAST))
        return nullptr;
    return kFamilyServices.question[obj->kind];
}
