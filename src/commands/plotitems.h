// What plot and splot do alike with their item lists: the walk over the
// items and the definitions among them, the closing line and point types,
// the titles, the pass over a checked item, the list of records the items
// make, the range checks around the sampling, and the handing on of the
// finished list.
#pragma once
#include <initializer_list>
#include <span>
#include <string>
#include <utility>
#include "commands.h"
#include "base/plot_records.h"
#include "expr/parse.h"
#include "expr/scanner.h"
#include "settings/parsers.h"
#include "settings/ranges.h"
#include "settings/settings.h"

// ---------------------------------------------------------------------------
// The item list

// The token after an item's expression or options still belongs to the item.
bool item_continues();

// The optional line-type and point-type numbers closing an item, each the
// number typed minus one.
void read_item_types(int16 *line_type, int16 *point_type);

// Passes over an item's title, style and types, checked in the first pass.
void pass_item_tail();

// Compiles the plotted expression at current_token into the scratch table,
// with the sample coordinates in the argument slots of the frame's function.
const action_table *compile_plotted_function(plot_frame &frame);

// Walks the item list at current_token: a definition is run, any other item
// goes to parse_item; the items are separated by ",". With missing_item
// given, a missing item (at the end of the command) is reported with it.
template <class F>
void for_each_item(const char *missing_item, F parse_item) {
    for (;;) {
        if (missing_item && at_command_end()) report_error_at_token(missing_item, current_token);
        if (starts_definition(current_token))
            define_user_object();
        else
            parse_item();
        if (!token_equals(current_token, ",")) break;
        ++current_token;
    }
}

// Moves the automatic types on after an item of the given style: the line
// type always, the point type for the styles that draw points.
void advance_automatic_types(int16 style, int step, int *line_type, int *point_type);

// The title of one item's record at current_token: "title" with its string,
// "notitle", or else the command text from first_token to last_token.
// position is the item's place in a parametric group still open (1 for the
// first function, 2 for the second), 0 for the function that completes the
// group and outside parametric mode. titled[k] remembers the record of the
// group's function at position k + 1 when it got the automatic title; a
// "title" on the completing function empties those titles, and is refused
// on any other function of a group.
template <class Record>
void parse_item_title(Record *record, int position, int first_token, int last_token, std::span<Record *> titled) {
    if (token_matches_abbrev(current_token, "t$itle")) {
        if (parametric_mode) {
            if (position != 0)
                report_error_at_token("\"title\" allowed only after parametric function fully specified",
                                      current_token);
            for (Record *r : titled)
                if (r) r->plot_title = std::string();
        }
        ++current_token;
        if (!token_is_string(current_token)) report_error_at_token("expecting \"title\" for plot", current_token);
        std::string title;
        dup_quoted_token_span(title, current_token, current_token);
        record->plot_title = std::move(title);
        ++current_token;
    } else if (token_matches_abbrev(current_token, "not$itle")) {
        ++current_token;
    } else {
        std::string title;
        dup_token_span(title, first_token, last_token);
        record->plot_title = std::move(title);
        if (parametric_mode && position > 0) titled[position - 1] = record;
    }
}

// The records of one command (curves or surfaces) in item order, freed with
// the owner however the command ends.
template <class Owner>
class record_list_builder {
public:
    using record = typename Owner::element_type;
    Owner list;

    record *append(record *r) {
        if (!list)
            list.reset(r);
        else
            tail_->next = r;
        tail_ = r;
        return r;
    }

private:
    record *tail_ = nullptr;
};

// ---------------------------------------------------------------------------
// Ranges

// One axis (its range settings) and its autoscale flag in the command's frame.
struct axis_range {
    axis_settings *axis;
    int16 *autoscale_now;
};

// In parametric mode the sampling ranges are those of the parameters: the
// range settings and the frame's autoscale copies of pairs of axes are
// exchanged while the functions are sampled, and exchanged back on every way
// out of the command.
class range_exchange {
public:
    range_exchange() = default;
    range_exchange(const range_exchange &) = delete;
    range_exchange &operator=(const range_exchange &) = delete;
    ~range_exchange() { undo(); }

    // Exchanges the axes of each pair (at most two pairs).
    void begin(std::initializer_list<std::pair<axis_range, axis_range>> pairs);
    void undo();

private:
    void exchange();
    std::pair<axis_range, axis_range> pairs_[2]{};
    int count_ = 0;
    bool active_ = false;
};

// Readies the axis's range of the plotted values before the first pass:
// empty when autoscaled, for the values to widen; when fixed on a
// logarithmic axis, both bounds must be above 0, else log_refusal is
// reported.
void start_value_range(int16 autoscaled, axis_settings &axis, const char *log_refusal);

// Empties an autoscaled axis's range, for the values to widen.
void empty_autoscaled_range(int16 autoscaled, axis_settings &axis);



// The bounds low, high of an axis on its scale (logarithms on a logarithmic
// axis, where bounds not above 0 are refused with log_refusal).
void axis_bounds(double low, double high, const axis_settings &axis, const char *log_refusal, double *lo,
                 double *hi);

// The bounds of the axis's range, the sampling range, on its scale. A bound
// still holding its sentinel (an autoscaled range that nothing widened) is
// refused with invalid_message first.
void sampling_bounds(const axis_settings &axis, const char *invalid_message, const char *log_refusal, double *lo,
                     double *hi);

// ---------------------------------------------------------------------------
// Handing the list on

// The "table" terminal is selected: the plot is printed, not drawn.
bool table_terminal_selected();
