// Every hint key the measure and number tools set reads in English.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "english_strings.h"
#include "document/app_context.h"
#include "document/doc_lifecycle.h"
#include "document/doc_record.h"
#include "formats/res_catalog.h"

namespace {

// Creates a document, loads the English strings into it and looks up each listed key in that
// document's resources. The list is written out by hand, so a new hint key is covered only once it
// is added here.
TEST(MeasureHints, EveryKeyHasAnEnglishText)
{
    // A document must be released through doc_delete, not plain delete. Held by unique_ptr, it is
    // released on every way out of the test, and the deleter is not called when creation gave
    // null.
    struct DocDeleter {
        void operator()(DocRecord* d) const { doc_delete(d); }
    };
    std::unique_ptr<DocRecord, DocDeleter> doc(doc_create(DOC_PROFILE_CREATOR));
    ASSERT_NE(doc, nullptr);
    load_english_strings(doc.get());
    const char* const keys[] = {
        "coordinates_equation_coordinates_of_x", "coordinates_equation_equation_of_x", "number_angle_by_x",
        "number_angle_defined_in_x", "number_angle_and_by_x", "number_angle_defined_by_x", "number_distance_from_x",
        "number_distance_to_x", "number_slope_of_x", "number_circumference_of_x", "number_perimeter_of_x",
        "number_length_of_x", "number_surface_of_x", "number_area_of_x", "number_volume_of_x",
        "number_cardinal_of_x", "number_mcq_result_of_x", "number_slider_value_of_x",
        "number_inside_counter_count_x", "number_inside_counter_x", "number_inside_counter_in_x",
        "number_expression_instantiation_instanciate_x", "graph_in_x", "number_expression_instantiation_with_x",
        "number_expression_instantiation_and_x", "number_expression_instantiation_x",
        "number_condition_eq_compare_x", "number_condition_eq_compare_and_x", "number_condition_neq_compare_x",
        "number_condition_neq_compare_and_x", "number_condition_and_compare_x", "number_condition_and_compare_and_x",
        "number_condition_or_compare_x", "number_condition_or_compare_and_x", "number_condition_xor_compare_x",
        "number_condition_xor_compare_and_x", "number_condition_default_compare_x",
        "number_condition_default_compare_to_x", "number_boolean_not_x", "number_copy_x",
        "number_container_property_evaluate_this_property", "number_container_property_evaluate_for_this_x",
        "number_container_property_this_property", "number_container_property_for_this_x",
        "number_of_user_change_x",
    };
    // EXPECT lets the loop go on after a failure, so one run names all the keys that have no text.
    // Only a null answer fails: a key whose text is empty would pass.
    for (const char* key : keys)
        EXPECT_NE(res_get_string(doc->resources, key), nullptr) << key;
}

}  // namespace
