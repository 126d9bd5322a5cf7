/*
 * Translates between command types or attribute codes and the names that stand for them in text,
 * in both directions, from two constant tables of rows. The compiler derives the search structures
 * from those tables: one hash table for each kind of name, and a sorted list of row positions for
 * commands. A name is hashed to a slot that holds a row position, and the row supplies the
 * numbers; a type and subkind go through a binary search to a row, which supplies the name. The
 * tables are constants, so the functions can be called in any order, and the pointers they return
 * stay valid while the program runs.
 */
#include "formats/io_command_table.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Stored order: where several rows share a type and subkind, the first is
// the one written and the others are older names still read.
constexpr IoCommandRow kCommands[] = {
    {1000, 0, "set_attributes", "kat"},
    {1001, 0, "set_links", "klk"},
    {1002, 0, "set_properties", "kpr"},
    {1003, 0, "set_c_properties", "kcpr"},
    {1004, 0, "set_numeric_info", "kni"},
    {1, 0, "create_freepoint", "k00"},
    {5, 0, "create_vertex_line", "k01"},
    {7, 0, "create_vertex_circle", "k02"},
    {8, 0, "create_vertex_circlesector", "k03"},
    {6, 0, "create_vertex_polygon", "k04"},
    {2, 0, "create_pointon", "k05"},
    {3, 0, "create_pointin", "k06"},
    {4, 0, "create_pointinter", "k07"},
    {10, 0, "create_line1pt", "k10"},
    {11, 0, "create_line2pts", "k11"},
    {12, 0, "create_ray1pt", "k12"},
    {13, 0, "create_ray2pts", "k13"},
    {14, 0, "create_segment", "k14"},
    {15, 0, "create_edge_polygon", "k15"},
    {17, 0, "create_axis", "k16"},
    {21, 0, "create_circle1pt", "k20"},
    {22, 0, "create_circle2pts", "k21"},
    {23, 0, "create_circle3pts", "k22"},
    {24, 0, "create_arccircle", "k23"},
    {27, 0, "create_polygon", "k24"},
    {28, 0, "create_regular_polygon", "k25"},
    {30, 0, "create_freenumber", "k26"},
    {89, 0, "create_macro", "k27"},
    {114, 0, "create_sequence", "k28"},
    {43, 0, "create_expression", "k29"},
    {35, 0, "create_locus", "k30"},
    {38, 0, "create_conic5pts", "k31"},
    {39, 0, "create_ellipse2fo1pt", "k32"},
    {40, 0, "create_hyperbola2fo1pt", "k33"},
    {41, 0, "create_parabolafopt", "k34"},
    {44, 0, "create_freetext", "k35"},
    {51, 0, "create_fractionbar", "k35b"},
    {49, 0, "create_dynamicmcq_text", "k35c"},
    {47, 0, "create_gluetext", "k36"},
    {48, 0, "create_celltext", "k36b"},
    {50, 0, "create_axistext", "k36c"},
    {18, 0, "create_vector2pts", "k37"},
    {19, 0, "create_vector_sum", "k38"},
    {52, 0, "create_button_icon", "k39"},
    {53, 0, "create_button_of_macro", "k39b"},
    {54, 0, "create_button_of_sequence", "k39c"},
    {82, 0, "create_group", "k40"},
    {33, 0, "create_fraction", "k41"},
    {34, 0, "create_fraction_zone", "k41b"},
    {88, 0, "create_dynamic_mcq", "k42"},
    {80, 0, "create_freecontainer", "k43"},
    {81, 0, "create_container_1pt", "k43b"},
    {80, 0, "create_container", "k43c"},
    {83, 0, "create_freenet", "k44"},
    {60, 0, "create_freemedia", "k45"},
    {61, 0, "create_attachedmedia", "k46"},
    {65, 0, "create_trace", "k47"},
    {73, 0, "create_facet_polyhedron", "k48"},
    {74, 0, "create_facet_net", "k49"},
    {75, 0, "create_anglemark_3pts", "k50"},
    {63, 0, "create_freemodel3", "k51"},
    {64, 0, "create_attachedmodel3", "k52"},
    {77, 0, "create_circlesector_cc2pts", "k53"},
    {78, 0, "create_circlesector_ccptnb", "k54"},
    {84, 0, "create_calculator", "k55"},
    {85, 0, "create_action", "k56"},
    {31, 0, "create_freesymbolicnumber", "k57"},
    {86, 0, "create_freeslider", "k58"},
    {87, 0, "create_freemcq", "k59"},
    {87, 0, "create_freeqcm", "k59b"},
    {46, 0, "create_freetext_zone", "k60"},
    {45, 0, "create_freetext_note", "k60b"},
    {55, 0, "create_freecellarray", "k61"},
    {56, 0, "create_dataview_cellarray", "k62"},
    {57, 0, "create_coordsystem_1pt", "k63"},
    {58, 0, "create_coordsystem_3pts", "k63b"},
    {59, 0, "create_grid", "k64"},
    {37, 0, "create_graph", "k65"},
    {67, 0, "create_prism_pg_nb", "kz0"},
    {68, 0, "create_pyramid_pg_nb", "kz1"},
    {69, 0, "create_reg_polyhedron_2pts", "kz2"},
    {70, 0, "create_cylinder_cc_nb", "kz3"},
    {71, 0, "create_cone_cc_nb", "kz4"},
    {72, 0, "create_sphere_pt_nb", "kz5"},
    {67, 0, "create_zprism", "kzA"},
    {70, 0, "create_zcylinder", "kzB"},
    {71, 0, "create_zcone", "kzC"},
    {72, 0, "create_zsphere", "kzD"},
    {9, 1, "create_pt_mid2pts", "kpt00"},
    {9, 2, "create_pt_midseg", "kpt01"},
    {9, 6, "create_pt_ctrsym", "kpt02"},
    {9, 7, "create_pt_axisym", "kpt03"},
    {9, 8, "create_pt_transl_v", "kpt04"},
    {9, 8, "create_pt_transl", "kpt04b"},
    {9, 9, "create_pt_transl_2p", "kpt05"},
    {9, 10, "create_pt_rotate", "kpt06"},
    {9, 11, "create_pt_dilate", "kpt07"},
    {9, 3, "create_pt_2numbers", "kpt08"},
    {9, 4, "create_pt_meastransf", "kpt09"},
    {9, 5, "create_pt_meastransf_ex", "kpt10"},
    {16, 12, "create_ln_perpen", "kln00"},
    {16, 13, "create_ln_parall", "kln01"},
    {16, 14, "create_ln_perpbis_2p", "kln02"},
    {16, 15, "create_ln_perpbis_sg", "kln03"},
    {16, 16, "create_ln_anglebis", "kln04"},
    {16, 17, "create_ln_ctrsym", "kln05"},
    {16, 18, "create_ln_axisym", "kln06"},
    {16, 19, "create_ln_transl_v", "kln07"},
    {16, 19, "create_ln_transl", "kln07b"},
    {16, 20, "create_ln_transl_2p", "kln08"},
    {16, 21, "create_ln_rotate", "kln09"},
    {16, 22, "create_ln_dilate", "kln10"},
    {20, 23, "create_vt_ctrsym", "kvt00"},
    {20, 24, "create_vt_axisym", "kvt01"},
    {20, 25, "create_vt_transl_v", "kvt02"},
    {20, 25, "create_vt_transl", "kvt02b"},
    {20, 26, "create_vt_transl_2p", "kvt03"},
    {20, 27, "create_vt_rotate", "kvt04"},
    {20, 28, "create_vt_dilate", "kvt05"},
    {26, 39, "create_ac_ctrsym", "kac00"},
    {26, 40, "create_ac_axisym", "kac01"},
    {26, 41, "create_ac_transl_v", "kac02"},
    {26, 41, "create_ac_transl", "kac02b"},
    {26, 42, "create_ac_transl_2p", "kac03"},
    {26, 43, "create_ac_rotate", "kac04"},
    {26, 44, "create_ac_dilate", "kac05"},
    {29, 45, "create_pg_ctrsym", "kpg00"},
    {29, 46, "create_pg_axisym", "kpg01"},
    {29, 47, "create_pg_transl_v", "kpg02"},
    {29, 47, "create_pg_transl", "kpg02b"},
    {29, 48, "create_pg_transl_2p", "kpg03"},
    {29, 49, "create_pg_rotate", "kpg04"},
    {29, 50, "create_pg_dilate", "kpg05"},
    {36, 51, "create_lc_ctrsym", "klc01"},
    {36, 52, "create_lc_axisym", "klc02"},
    {36, 53, "create_lc_transl_v", "klc03"},
    {36, 53, "create_lc_transl", "klc03b"},
    {36, 54, "create_lc_transl_2p", "klc04"},
    {36, 55, "create_lc_rotate", "klc05"},
    {36, 56, "create_lc_dilate", "klc06"},
    {42, 57, "create_co_ctrsym", "kco00"},
    {42, 58, "create_co_axisym", "kco01"},
    {42, 59, "create_co_transl_v", "kco02"},
    {42, 59, "create_co_transl", "kco02b"},
    {42, 60, "create_co_transl_2p", "kco03"},
    {42, 61, "create_co_rotate", "kco04"},
    {42, 62, "create_co_dilate", "kco05"},
    {62, 63, "create_me_ctrsym", "kme00"},
    {62, 64, "create_me_axisym", "kme01"},
    {62, 65, "create_me_transl_v", "kme02"},
    {62, 65, "create_me_transl", "kme02b"},
    {62, 66, "create_me_transl_2p", "kme03"},
    {62, 67, "create_me_rotate", "kme04"},
    {62, 68, "create_me_dilate", "kme05"},
    {66, 69, "create_tr_ctrsym", "ktr00"},
    {66, 70, "create_tr_axisym", "ktr01"},
    {66, 71, "create_tr_transl_v", "ktr02"},
    {66, 71, "create_tr_transl", "ktr02b"},
    {66, 72, "create_tr_transl_2p", "ktr03"},
    {66, 73, "create_tr_rotate", "ktr04"},
    {66, 74, "create_tr_dilate", "ktr05"},
    {76, 75, "create_am_ctrsym", "kam00"},
    {76, 76, "create_am_axisym", "kam01"},
    {76, 77, "create_am_transl_v", "kam02"},
    {76, 77, "create_am_transl", "kam02b"},
    {76, 78, "create_am_transl_2p", "kam03"},
    {76, 79, "create_am_rotate", "kam04"},
    {76, 80, "create_am_dilate", "kam05"},
    {79, 81, "create_cs_ctrsym", "kcs00"},
    {79, 82, "create_cs_axisym", "kcs01"},
    {79, 83, "create_cs_transl_v", "kcs02"},
    {79, 83, "create_cs_transl", "kcs02b"},
    {79, 84, "create_cs_transl_2p", "kcs03"},
    {79, 85, "create_cs_rotate", "kcs04"},
    {79, 86, "create_cs_dilate", "kcs05"},
    {25, 29, "create_cc_compass_2p", "kcc00"},
    {25, 30, "create_cc_compass_seg", "kcc01"},
    {25, 31, "create_cc_compass_cc", "kcc02"},
    {25, 32, "create_cc_compass_nb", "kcc03"},
    {25, 33, "create_cc_ctrsym", "kcc04"},
    {25, 34, "create_cc_axisym", "kcc05"},
    {25, 35, "create_cc_transl_v", "kcc06"},
    {25, 35, "create_cc_transl", "kcc06b"},
    {25, 36, "create_cc_transl_2p", "kcc07"},
    {25, 37, "create_cc_rotate", "kcc08"},
    {25, 38, "create_cc_dilate", "kcc09"},
    {32, 87, "create_nb_xcoord", "knb00"},
    {32, 88, "create_nb_ycoord", "knb01"},
    {32, 89, "create_nb_aparam_line", "knb02"},
    {32, 90, "create_nb_bparam_line", "knb02b"},
    {32, 91, "create_nb_aparam_circle", "knb03"},
    {32, 92, "create_nb_bparam_circle", "knb03b"},
    {32, 93, "create_nb_cparam_circle", "knb03c"},
    {32, 95, "create_nb_length", "knb04"},
    {32, 96, "create_nb_area", "knb05"},
    {32, 98, "create_nb_slope", "knb06"},
    {32, 99, "create_nb_angle_3pts", "knb07"},
    {32, 100, "create_nb_angle_arc", "knb08"},
    {32, 101, "create_nb_angle_anglemark", "knb09"},
    {32, 102, "create_nb_angle_circlesector", "knb10"},
    {32, 94, "create_nb_distance", "knb11"},
    {32, 104, "create_nb_expression_result", "knb12"},
    {32, 104, "create_nb_expr_res", "knb12b"},
    {32, 103, "create_nb_incounter", "knb13"},
    {32, 97, "create_nb_volume", "knb14"},
    {32, 108, "create_nb_cardinal", "knb15"},
    {32, 108, "create_nb_group_cardinal", "knb15b"},
    {32, 109, "create_nb_container_property", "knb16"},
    {32, 105, "create_nb_calculator_result", "knb17"},
    {32, 106, "create_nb_condition_result", "knb18"},
    {32, 107, "create_nb_not", "knb19"},
    {32, 110, "create_nb_mcq_result", "knb20"},
    {32, 110, "create_nb_qcm_result", "knb20b"},
    {32, 111, "create_nb_slider_value", "knb21"},
    {32, 112, "create_nb_copy", "knb22"},
    {90, 0, "create_macroinst", "kmi"},
    {91, 0, "create_macroinst", "kmi"},
    {92, 0, "create_macroinst", "kmi"},
    {93, 0, "create_macroinst", "kmi"},
    {94, 0, "create_macroinst", "kmi"},
    {95, 0, "create_macroinst", "kmi"},
    {96, 0, "create_macroinst", "kmi"},
    {97, 0, "create_macroinst", "kmi"},
    {98, 0, "create_macroinst", "kmi"},
    {100, 0, "create_macroinst", "kmi"},
    {101, 0, "create_macroinst", "kmi"},
    {99, 0, "create_macroinst", "kmi"},
    {102, 0, "create_macroinst", "kmi"},
    {103, 0, "create_macroinst", "kmi"},
    {104, 0, "create_macroinst", "kmi"},
    {105, 0, "create_macroinst", "kmi"},
    {106, 0, "create_macroinst", "kmi"},
    {107, 0, "create_macroinst", "kmi"},
    {108, 0, "create_macroinst", "kmi"},
    {109, 0, "create_macroinst", "kmi"},
    {110, 0, "create_macroinst", "kmi"},
    {111, 0, "create_macroinst", "kmi"},
    {112, 0, "create_macroinst", "kmi"},
    {113, 0, "create_macroinst", "kmi"},
};
// Counted from the array itself, so adding a row needs no other edit. It also sizes the sorted
// positions and the name lengths, which must match kCommands row for row.
constexpr size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];
constexpr IoCommandRow kCommandEnd = {-1, -1, "error", "kerror"};

// Ordered by short code, which is also how the codes were handed out.
constexpr IoAttributeRow kAttributes[] = {
    {0, 0, "pointshape", "a00"},
    {1, 0, "arrowshape", "a01"},
    {2, 0, "pensize", "a02"},
    {3, 0, "pencolor", "a03"},
    {4, 0, "filled", "a04"},
    {5, 0, "fillcolor", "a05"},
    {6, 0, "hasgridlines", "a06"},
    {7, 0, "layer", "a07"},
    {8, 0, "command", "a08a"},
    {9, 0, "commandgeneric", "a08b"},
    {10, 0, "comments", "a09"},
    {11, 0, "smartline", "a10"},
    {12, 0, "alphavariant", "a11"},
    {13, 0, "anglemarksize", "a12"},
    {14, 0, "anglemarkis180", "a13"},
    {15, 0, "containerstate", "a14"},
    {16, 0, "containergrid", "a15"},
    {17, 0, "facet", "a16"},
    {19, 0, "identifier", "a17"},
    {20, 0, "calculatorconfig", "a18"},
    {21, 0, "buttonstylestate", "a19"},
    {22, 0, "buttoniconbackground", "a20"},
    {23, 0, "numbersymbolvalue", "a21"},
    {24, 0, "numberdecimals", "a22"},
    {25, 0, "numberPI", "a23"},
    {26, 0, "sliderconstraint", "a24"},
    {27, 0, "slidernticks", "a25"},
    {28, 0, "textzoneminsize", "a26"},
    {29, 0, "textzonenumeric", "a27"},
    {30, 0, "coordsystemclip", "a28"},
    {31, 0, "actionexecutedreason", "a29"},
    {18, 0, "randomsequence", "a30"},
    {32, 0, "description", "a31"},
    {33, 0, "macrotextpos", "a32"},
    {34, 0, "macrotextsize", "a33"},
    {35, 0, "macrotextdefinition", "a34"},
    {36, 0, "macrodataviewpos", "a35"},
    {37, 0, "macrodataviewsize", "a36"},
    {38, 0, "sequencebuilt", "a37"},
};
constexpr size_t kAttributeCount = sizeof kAttributes / sizeof kAttributes[0];
constexpr IoAttributeRow kAttributeEnd = {-1, -1, "error", "error"};

// Orders two terminated strings by unsigned bytes, as strcmp does, but can also run while the
// compiler builds the tables. The result is negative, zero or positive: "kat" against "klk" stops
// at the second byte and gives 97 - 108 = -11.
constexpr int compare_text(const char* a, const char* b)
{
    // Testing *a alone is enough: while the bytes are equal and *a is not the terminator, *b is
    // not one either, so neither pointer runs past its end.
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    // A prefix sorts before the longer name, since its terminator counts as 0: "k35" against
    // "k35b" gives 0 - 98. The casts keep bytes from 0x80 up positive where char is signed.
    return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}

// Selects what a row is ordered or found by. BY_TYPE is meant for the sorted positions only:
// row_name takes any key other than BY_LONG as the short code.
enum Key { BY_LONG, BY_SHORT, BY_TYPE };

// A strict order: equal rows are not less than each other in either direction, which both the
// stable sort and the binary search depend on.
template <class Row>
constexpr bool row_less(const Row& a, const Row& b, Key key)
{
    if (key == BY_LONG)
        return compare_text(a.long_name, b.long_name) < 0;
    if (key == BY_SHORT)
        return compare_text(a.short_code, b.short_code) < 0;
    // The subkind only decides between rows of one type, so (9, 8) comes before (9, 9), and both
    // before (16, 12). The names are not read here, which lets a probe leave them null.
    return a.type < b.type || (a.type == b.type && a.subkind < b.subkind);
}

// Row numbers ordered by a key. The sort is stable, so among rows with the
// same key the first found by a binary search is the first in stored order.
template <size_t N>
constexpr std::array<int16_t, N> sorted_commands(Key key)
{
    // The braces matter: in a constant expression the array has to be initialised before it is
    // used, at least up to C++17.
    std::array<int16_t, N> index{};
    // Insertion sort: before each round the first i entries of index hold the positions 0 to i - 1
    // in sorted order, and the round puts position i in among them.
    for (size_t i = 0; i < N; ++i) {
        size_t j = i;
        // Only rows that are strictly greater move up, so an equal row stays in front of the new
        // one. With <= in effect here, "create_container" would pass "create_freecontainer", both
        // (80, 0), and become the name that is written.
        while (j > 0 && row_less(kCommands[i], kCommands[index[j - 1]], key)) {
            index[j] = index[j - 1];
            --j;
        }
        index[j] = static_cast<int16_t>(i);
    }
    return index;
}

// Holds positions in kCommands rather than copies of rows. A new row may therefore be stored
// anywhere, as long as it comes after the preferred name when it shares that row's type and
// subkind.
constexpr std::array<int16_t, kCommandCount> kCommandsByType = sorted_commands<kCommandCount>(BY_TYPE);

// The first position in index whose row does not sort before the probe.
template <class Row, class Index>
size_t lower_bound(const Row* rows, const Index& index, const Row& probe, Key key)
{
    // Rows before low are known to sort before the probe, and rows from high on are known not to.
    // The range between them shrinks until it is empty, and if every row sorts before the probe
    // the result is index.size(), which is no valid position.
    size_t low = 0, high = index.size();
    while (low < high) {
        // Since low < high, mid is below high: the read stays inside index, and either branch
        // makes the range smaller, so the loop ends.
        size_t mid = low + (high - low) / 2;
        // An equal row moves high and not low, so the search goes on to the first of several
        // equals. For (80, 0) it ends at "create_freecontainer".
        if (row_less(rows[index[mid]], probe, key))
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// Does the work of strlen in constant expressions, where the standard function is not guaranteed
// to be usable.
constexpr size_t text_length(const char* text)
{
    size_t length = 0;
    while (text[length])
        ++length;
    return length;
}

// The bytes [first, first + count) of a name as one little-endian word, the
// bytes beyond count counting as zero.
constexpr uint64_t name_word(const char* name, size_t first, size_t count)
{
    uint64_t word = 0;
#if defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // A whole word is one load when the program runs; the tables are built
    // byte by byte.
    if (!__builtin_is_constant_evaluated() && count == 8) {
        // The copy works at any address, whereas reading through a uint64_t pointer would need an
        // aligned one. It must give the same value as the loop below, because the tables are
        // filled with hashes from the loop and searched with hashes that may come from here.
        __builtin_memcpy(&word, name + first, 8);
        return word;
    }
#endif
    // The first byte lands in the lowest bits: "kat" gives 0x74616B. Each byte is made unsigned
    // first, so that a negative char does not fill the higher bits with ones, and widened before
    // the shift. The count must be at most 8, or the shift would reach the width of the word.
    for (size_t i = 0; i < count; ++i)
        word |= static_cast<uint64_t>(static_cast<unsigned char>(name[first + i])) << (8 * i);
    return word;
}

// Names are looked up for every record read: an open addressed hash table
// of row numbers finds them with one compare. The hash takes the length and
// three words of the name: its front, middle and end (many names share
// their front, "create_", and many their end).
constexpr uint32_t hash_name(const char* name, size_t length)
{
    uint64_t front = 0, middle = 0, end = 0;
    // From 8 bytes on the three words may overlap: "create_group" gives "create_g", "eate_gro" and
    // "te_group". Up to 24 bytes they cover the whole name. Longer names have bytes that are not
    // hashed, which can cause collisions but no wrong match, as the search compares the full name.
    if (length >= 8) {
        front = name_word(name, 0, 8);
        middle = name_word(name, (length - 8) / 2, 8);
        end = name_word(name, length - 8, 8);
    } else {
        // A shorter name cannot fill a word, and length - 8 would wrap around, so its few bytes
        // serve as all three words.
        front = middle = end = name_word(name, 0, length);
    }
    // Unsigned multiplication wraps, which is intended here. Multiplying carries low bits upwards,
    // and the shifts in the next two steps bring high bits back down before another word is mixed
    // in.
    uint64_t hash = (length ^ front) * 0x9E3779B97F4A7C15ull;
    hash = (hash ^ (hash >> 29) ^ middle) * 0xBF58476D1CE4E5B9ull;
    hash = (hash ^ (hash >> 29) ^ end) * 0x94D049BB133111EBull;
    // Keeps the top 14 bits, which the multiplications have mixed best. Callers reduce the value,
    // 0 to 16383, to a slot with % kNameSlots.
    return static_cast<uint32_t>(hash >> 50);
}

// kMaxProbes does not limit the search at run time; it is the bound that the compile-time check
// below holds the tables to.
enum { kNameSlots = 1024, kMaxProbes = 4 };

// The array is wrapped in a struct because a function cannot return a bare array by value.
struct NameTable {
    // The position of a row in its stored table, or -1 for an empty slot.
    int16_t slot[kNameSlots];
};

// The overloads for the two row types let the templates below serve commands and attributes alike.
constexpr const char* row_name(const IoCommandRow& row, Key key)
{
    return key == BY_LONG ? row.long_name : row.short_code;
}
constexpr const char* row_name(const IoAttributeRow& row, Key key)
{
    return key == BY_LONG ? row.long_name : row.short_code;
}

// Where several rows share a name the first in stored order stays.
template <class Row, size_t N>
constexpr NameTable name_table(const Row (&rows)[N], Key key)
{
    // Free slots are what ends a search for an unknown name, and also the placing of a new one. A
    // full table would make those loops run forever.
    static_assert(N <= kNameSlots / 2, "the table stays at most half full");
    NameTable table{};
    // Zero cannot mark an empty slot, as it is the position of the first row.
    for (int16_t& slot : table.slot)
        slot = -1;
    for (size_t i = 0; i < N; ++i) {
        const char* name = row_name(rows[i], key);
        size_t at = hash_name(name, text_length(name)) % kNameSlots;
        // Steps on from the home slot, wrapping from 1023 to 0, until it meets an empty slot or
        // one that already holds the same name.
        while (table.slot[at] >= 0 && compare_text(row_name(rows[table.slot[at]], key), name) != 0)
            at = (at + 1) % kNameSlots;
        // The slot is taken only if it was empty. The rows named "kmi" all arrive at the slot
        // filled by the first of them, type 90, so reading that name gives 90 and not one of the
        // later types.
        if (table.slot[at] < 0)
            table.slot[at] = static_cast<int16_t>(i);
    }
    return table;
}

// The most slots that finding a name of the table looks at: the hash must
// keep them few.
template <class Row, size_t N>
constexpr size_t most_probes(const Row (&rows)[N], const NameTable& table, Key key)
{
    size_t most = 0;
    for (size_t i = 0; i < N; ++i) {
        const char* name = row_name(rows[i], key);
        // The home slot counts as the first probe, so a name found two slots further on counts 3.
        size_t probes = 1;
        // There is no test for an empty slot, because each name was put into this table before. It
        // compares names and not positions, so a row with a repeated name stops at the slot of the
        // first row that has it. The table and key must belong together.
        for (size_t at = hash_name(name, text_length(name)) % kNameSlots;
             compare_text(row_name(rows[table.slot[at]], key), name) != 0; at = (at + 1) % kNameSlots)
            ++probes;
        most = probes > most ? probes : most;
    }
    return most;
}

// The bytes of each row's name, so that a name is compared only with rows
// of its own length.
template <class Row, size_t N>
constexpr std::array<uint8_t, N> name_lengths(const Row (&rows)[N], Key key)
{
    // Lengths are kept in one byte, so a name must stay below 256 bytes; a longer one would be
    // stored with a wrong length and not be found.
    std::array<uint8_t, N> lengths{};
    for (size_t i = 0; i < N; ++i)
        lengths[i] = static_cast<uint8_t>(text_length(row_name(rows[i], key)));
    return lengths;
}

constexpr NameTable kCommandsByLong = name_table(kCommands, BY_LONG);
constexpr NameTable kCommandsByShort = name_table(kCommands, BY_SHORT);
constexpr NameTable kAttributesByLong = name_table(kAttributes, BY_LONG);
constexpr NameTable kAttributesByShort = name_table(kAttributes, BY_SHORT);
// A new name or a change to the hash that pushes a stored name beyond four probes stops the build
// here. The bound covers stored names only: an unknown name is followed until an empty slot turns
// up.
static_assert(most_probes(kCommands, kCommandsByLong, BY_LONG) <= kMaxProbes &&
                  most_probes(kCommands, kCommandsByShort, BY_SHORT) <= kMaxProbes &&
                  most_probes(kAttributes, kAttributesByLong, BY_LONG) <= kMaxProbes &&
                  most_probes(kAttributes, kAttributesByShort, BY_SHORT) <= kMaxProbes,
              "the name hash spreads the names");
// These arrays are indexed by row position, like the rows themselves, and not by hash slot.
constexpr std::array<uint8_t, kCommandCount> kCommandLongLengths = name_lengths(kCommands, BY_LONG);
constexpr std::array<uint8_t, kCommandCount> kCommandShortLengths = name_lengths(kCommands, BY_SHORT);
constexpr std::array<uint8_t, kAttributeCount> kAttributeLongLengths = name_lengths(kAttributes, BY_LONG);
constexpr std::array<uint8_t, kAttributeCount> kAttributeShortLengths = name_lengths(kAttributes, BY_SHORT);

// Whether the length bytes at a and b are the same. Most names are eight
// to sixteen bytes long: two overlapping words hold all of them.
bool same_name(const char* a, const char* b, size_t length)
{
    // Below 8 bytes, length - 8 would wrap around, and above 16 the two words would leave a gap:
    // at 17 bytes they cover 0 to 7 and 9 to 16, missing byte 8.
    if (length < 8 || length > 16)
        return std::memcmp(a, b, length) == 0;
    // At 12 bytes the words cover 0 to 7 and 4 to 11, so the bytes in the overlap are simply
    // compared twice.
    return name_word(a, 0, 8) == name_word(b, 0, 8) && name_word(a, length - 8, 8) == name_word(b, length - 8, 8);
}

// The stored position of the first row named by the length bytes at name,
// or -1.
template <class Row, size_t N>
int find_name(const Row (&rows)[N], const NameTable& table, const std::array<uint8_t, N>& lengths,
              const char* name, size_t length, Key key)
{
    // Follows the same steps as name_table, so it meets a stored name before any empty slot;
    // reaching an empty slot proves that the name is absent. The name needs no terminator, since
    // only its length bytes are read.
    for (size_t at = hash_name(name, length) % kNameSlots; table.slot[at] >= 0; at = (at + 1) % kNameSlots) {
        int row = table.slot[at];
        // The length test comes first because same_name reads length bytes from both sides: with a
        // longer name given, it would read past the end of the row's name.
        if (lengths[static_cast<size_t>(row)] == length && same_name(row_name(rows[row], key), name, length))
            return row;
    }
    return -1;
}

// The hash table, the lengths and the key have to be of the same kind. A table built from long
// names but searched with BY_SHORT would compare against the wrong column.
int find_command(const char* name, size_t length, Key key)
{
    return key == BY_LONG ? find_name(kCommands, kCommandsByLong, kCommandLongLengths, name, length, key)
                          : find_name(kCommands, kCommandsByShort, kCommandShortLengths, name, length, key);
}

int find_attribute(const char* name, size_t length, Key key)
{
    return key == BY_LONG ? find_name(kAttributes, kAttributesByLong, kAttributeLongLengths, name, length, key)
                          : find_name(kAttributes, kAttributesByShort, kAttributeShortLengths, name, length, key);
}

} // namespace

// Gives direct access to the stored rows, in stored order and including the older names. The
// caller must not free them, and may pass a null count.
const IoCommandRow* io_command_rows(int32_t* count)
{
    static_assert(kCommandEnd.type == -1, "the ending row matches no type");
    if (count)
        *count = static_cast<int32_t>(kCommandCount);
    return kCommands;
}

const IoAttributeRow* io_attribute_rows(int32_t* count)
{
    static_assert(kAttributeEnd.code == -1, "the ending row matches no code");
    if (count)
        *count = static_cast<int32_t>(kAttributeCount);
    return kAttributes;
}

// Returns the preferred name for a type and subkind, or null if no row has that pair. Several
// names can lead to one pair but only the first is returned: (9, 8) gives "create_pt_transl_v" or
// "kpt04", although "create_pt_transl" is read as well.
const char* io_command_name(int32_t type, int32_t subkind, int short_flag)
{
    // The null names are never looked at, since the BY_TYPE order compares the numbers only.
    IoCommandRow probe = {type, subkind, nullptr, nullptr};
    size_t at = lower_bound(kCommands, kCommandsByType, probe, BY_TYPE);
    // The pair sorts after every row, so there is no entry to read at this position.
    if (at == kCommandCount)
        return nullptr;
    const IoCommandRow& row = kCommands[kCommandsByType[at]];
    // The search stops at the first row not less than the pair, which need not be equal to it: (9,
    // 0) lands on (9, 1) and has to be rejected.
    if (row.type != type || row.subkind != subkind)
        return nullptr;
    return short_flag ? row.short_code : row.long_name;
}

// Takes a terminated name. Null is handled before strlen, which must not be given it, and is
// reported like an unknown name: both outputs are set to -1 and the result is 0.
int io_command_lookup(const char* name, int32_t* type, int32_t* subkind)
{
    if (!name) {
        if (type)
            *type = -1;
        if (subkind)
            *subkind = -1;
        return 0;
    }
    return io_command_lookup_span(name, std::strlen(name), type, subkind);
}

// Accepts a long name or a short code that need not be terminated. It returns 1 when found and 0
// otherwise, and sets the outputs in both cases, so a caller does not keep old values after a
// failure. Either output may be null.
int io_command_lookup_span(const char* name, size_t length, int32_t* type, int32_t* subkind)
{
    int at = -1;
    if (name && length > 0) {
        // The command short codes all begin with 'k', so other names skip that search. The length
        // was checked first, as an empty span has no first byte to read.
        if (name[0] == 'k')
            at = find_command(name, length, BY_SHORT);
        // Also reached when a name beginning with 'k' is not a short code. Both searches return a
        // position in kCommands, so the code below need not know which one succeeded.
        if (at < 0)
            at = find_command(name, length, BY_LONG);
    }
    if (type)
        *type = at < 0 ? -1 : kCommands[at].type;
    if (subkind)
        *subkind = at < 0 ? -1 : kCommands[at].subkind;
    return at < 0 ? 0 : 1;
}

// Returns null for an unknown code.
const char* io_attribute_name(int32_t code, int short_flag)
{
    // The code cannot serve as an index, because the rows are ordered by short code: position 18
    // holds code 19, and code 18 is stored at position 31. With so few rows a plain scan is
    // enough.
    for (const IoAttributeRow& row : kAttributes)
        if (row.code == code)
            return short_flag ? row.short_code : row.long_name;
    return nullptr;
}

// As with commands, null must not reach strlen and counts as an unknown name: the code becomes -1
// and the result is 0.
int io_attribute_lookup(const char* name, int32_t* code)
{
    if (!name) {
        if (code)
            *code = -1;
        return 0;
    }
    return io_attribute_lookup_span(name, std::strlen(name), code);
}

int io_attribute_lookup_span(const char* name, size_t length, int32_t* code)
{
    int at = -1;
    if (name && length > 0) {
        // The first letter only hints at a short code here, since long names such as "arrowshape"
        // and "alphavariant" begin with 'a' too.
        if (name[0] == 'a')
            at = find_attribute(name, length, BY_SHORT);
        // This second search is needed even for names that begin with 'a': "alphavariant" is not
        // among the short codes, and is found here with code 12.
        if (at < 0)
            at = find_attribute(name, length, BY_LONG);
    }
    // An attribute code may be 0, as for "pointshape", so failure is marked by -1 and by the
    // return value, not by a zero code.
    if (code)
        *code = at < 0 ? -1 : kAttributes[at].code;
    return at < 0 ? 0 : 1;
}
