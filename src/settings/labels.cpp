// Text labels, arrows, tic definitions and range offsets of the set command.
// The label and arrow lists stay in ascending order of tag; a record is made
// or changed only after all its words have been read, so an error leaves the
// lists as they were.
#include "labels.h"
#include <cmath>
#include <cstring>
#include "parsers.h"
#include "expr/scanner.h"

namespace {

// ---- lists kept in ascending order of tag ----------------------------------

// The link that holds the first record whose tag is not below tag (or the
// null link at the end of the list).
template <class T>
record_ptr<T> *link_for_tag(record_ptr<T> &head, int16 tag) {
    record_ptr<T> *link = &head;
    while (*link && (*link)->tag < tag) link = &(*link)->next;
    return link;
}

template <class T>
int16 first_free_tag(const record_ptr<T> &head) {
    int n = 1;
    for (const T *rec = head.get(); rec && rec->tag == n; rec = rec->next.get()) ++n;
    // Every tag a 16-bit tag can hold is taken only by an absurdly long list,
    // but a tag must never wrap to a negative number.
    if (n > 32767) report_error_at_token("all tags are in use", current_token);
    return static_cast<int16>(n);
}

template <class T>
void unlink_record(record_ptr<T> &head, T *prev, T *rec) {
    record_ptr<T> &link = prev ? prev->next : head;
    if (link.get() != rec) return;
    record_ptr<T> removed = std::move(link);
    link = std::move(removed->next);
}

// set nolabel / set noarrow: one record by its tag, or all of them.
template <class T>
void remove_tagged_records(record_ptr<T> &head, const char *extraneous, const char *not_found) {
    if (at_command_end()) {
        head.reset();
        return;
    }
    int16 tag = saturate_int16(read_value());
    if (!at_command_end()) report_error_at_token(extraneous, current_token);
    T *prev = nullptr;
    for (T *rec = head.get(); rec; prev = rec, rec = rec->next.get()) {
        if (rec->tag == tag) {
            unlink_record(head, prev, rec);
            return;
        }
    }
    report_error_at_token(not_found, current_token);
}

// The record with tag, or a new one made under label and linked where its
// tag keeps the list in order; *created tells which.
template <class T>
T *find_or_insert(record_ptr<T> &head, int16 tag, const char *label, bool *created) {
    record_ptr<T> *link = link_for_tag(head, tag);
    *created = !*link || (*link)->tag != tag;
    if (*created) {
        record_ptr<T> rec = make_record<T>(label);
        rec->tag = tag;
        rec->next = std::move(*link);
        *link = std::move(rec);
    }
    return link->get();
}

// A tag given as an expression: at least 1.
int16 read_tag() {
    int16 tag = saturate_int16(read_value());
    if (tag <= 0) report_error_at_token("tag must be > zero", current_token);
    return tag;
}

// ---- coordinates -----------------------------------------------------------

struct position3 {
    double x = 0, y = 0, z = 0;
};

// x , y [, z] at current_token; z is 0 when not given.
position3 read_position() {
    position3 p;
    p.x = read_value();
    if (!token_equals(current_token, ",")) report_error_at_token("',' expected", current_token);
    ++current_token;
    p.y = read_value();
    if (token_equals(current_token, ",")) {
        ++current_token;
        p.z = read_value();
    }
    return p;
}

// ---- labels ----------------------------------------------------------------

// A justification word at current_token, consumed.
int16 read_justification() {
    int16 justification;
    if (token_matches_abbrev(current_token, "l$eft"))
        justification = JUSTIFY_LEFT;
    else if (token_matches_abbrev(current_token, "c$entre") || token_matches_abbrev(current_token, "c$enter"))
        justification = JUSTIFY_CENTRE;
    else if (token_matches_abbrev(current_token, "r$ight"))
        justification = JUSTIFY_RIGHT;
    else
        report_error_at_token("bad syntax in set label", current_token);
    ++current_token;
    return justification;
}

bool starts_label_word(int t) {
    return token_is_string(t) || token_equals(t, "at") || token_equals(t, "left") ||
           token_equals(t, "center") || token_equals(t, "centre") || token_equals(t, "right");
}

// ---- tic definitions -------------------------------------------------------

// The axis gets a definition that is not a list: its old list goes.
void set_tic_kind(tic_spec *spec, int16 kind) {
    free_tic_mark_list(spec->first);
    spec->kind = kind;
}

// A copy of a tic's text in a block of its own.
block_text copy_tic_label(int t) {
    std::string text = copy_quoted_token(t);
    auto *block = static_cast<char *>(checked_alloc(static_cast<std::uint32_t>(text.size() + 1), "tic label"));
    std::memcpy(block, text.c_str(), text.size() + 1);
    return block_text(block);
}

}  // namespace

// ---- public entry points ---------------------------------------------------

int16 first_free_label_tag() { return first_free_tag(label_list_head); }
int16 first_free_arrow_tag() { return first_free_tag(arrow_list_head); }

void unlink_text_label(placed_label *prev, placed_label *rec) { unlink_record(label_list_head, prev, rec); }
void unlink_arrow(placed_arrow *prev, placed_arrow *rec) { unlink_record(arrow_list_head, prev, rec); }

void define_text_label() {
    int16 tag;
    if (!at_command_end() && !starts_label_word(current_token))
        tag = read_tag();
    else
        tag = first_free_label_tag();

    bool text_given = false;
    std::string text;
    if (!at_command_end() && token_is_string(current_token)) {
        text = copy_quoted_token_long(current_token);
        text_given = true;
        ++current_token;
    }

    bool justification_given = false;
    int16 justification = JUSTIFY_LEFT;
    if (!at_command_end() && !token_equals(current_token, "at")) {
        justification = read_justification();
        justification_given = true;
    }

    bool position_given = false;
    position3 at;
    if (!at_command_end() && token_equals(current_token, "at")) {
        ++current_token;
        if (at_command_end()) report_error_at_token("coordinates expected", current_token);
        at = read_position();
        position_given = true;
    }

    if (!at_command_end()) {
        if (justification_given) report_error_at_token("only one justification is allowed", current_token);
        justification = read_justification();
        justification_given = true;
    }

    if (!at_command_end())
        report_error_at_token("extraenous or out-of-order arguments in set label", current_token);

    bool created;
    placed_label *label = find_or_insert(label_list_head, tag, "label", &created);
    // A new label: every part not given takes its initial value.
    if (created) position_given = text_given = justification_given = true;
    if (position_given) {
        label->x = at.x;
        label->y = at.y;
        label->z = at.z;
    }
    if (text_given) label->text = text;
    if (justification_given) label->justification = justification;
}

void remove_text_labels() {
    remove_tagged_records(label_list_head, "extraneous arguments to set nolabel", "label not found");
}

void define_arrow() {
    int16 tag;
    if (!at_command_end() && !token_equals(current_token, "from") && !token_equals(current_token, "to"))
        tag = read_tag();
    else
        tag = first_free_arrow_tag();

    bool start_given = false, end_given = false;
    position3 start, end;
    auto read_start = [&] {
        ++current_token;
        if (at_command_end()) report_error_at_token("start coordinates expected", current_token);
        start = read_position();
        start_given = true;
    };
    if (token_equals(current_token, "from")) read_start();
    if (token_equals(current_token, "to")) {
        ++current_token;
        if (at_command_end()) report_error_at_token("end coordinates expected", current_token);
        end = read_position();
        end_given = true;
    }
    if (token_equals(current_token, "from")) {
        if (start_given) report_error_at_token("only one 'from' is allowed", current_token);
        read_start();
    }

    int16 head = 1;
    if (token_equals(current_token, "nohead")) {
        head = 0;
        ++current_token;
    }
    if (token_equals(current_token, "head")) {
        head = 1;
        ++current_token;
    }

    if (!at_command_end())
        report_error_at_token("extraneous or out-of-order arguments in set arrow", current_token);

    bool created;
    placed_arrow *arrow = find_or_insert(arrow_list_head, tag, "arrow", &created);
    if (created) start_given = end_given = true;
    if (start_given) {
        arrow->from_x = start.x;
        arrow->from_y = start.y;
        arrow->from_z = start.z;
    }
    if (end_given) {
        arrow->to_x = end.x;
        arrow->to_y = end.y;
        arrow->to_z = end.z;
    }
    arrow->head = head;
}

void remove_arrows() {
    remove_tagged_records(arrow_list_head, "extraneous arguments to set noarrow", "arrow not found");
}

void free_tic_mark_list(record_ptr<tic_list_entry> &first) { first.reset(); }

void define_axis_tics(axis_settings &axis, int16 kind) {
    ++current_token;
    axis.tics_shown = 1;
    if (kind != TICS_COMPUTED || at_command_end())
        set_tic_kind(&axis.tic_spec, kind);
    else
        parse_tic_definition(&axis.tic_spec);
}

void parse_tic_definition(tic_spec *spec) {
    if (token_equals(current_token, "(")) {
        ++current_token;
        parse_tic_list(spec);
    } else {
        parse_tic_series(spec);
    }
}

void parse_tic_list(tic_spec *spec) {
    // The new list is owned here until the closing ")" attaches it, so an
    // error anywhere frees what was built.
    record_ptr<tic_list_entry> list;
    record_ptr<tic_list_entry> *tail = &list;
    while (!at_command_end()) {
        record_ptr<tic_list_entry> entry = make_record<tic_list_entry>(nullptr);
        if (!entry) {
            free_tic_mark_list(list);
            report_error_at_token("out of memory for tic mark", current_token);
        }
        if (token_is_string(current_token)) {
            entry->label = copy_tic_label(current_token);
            ++current_token;
        }
        entry->position = read_value();
        *tail = std::move(entry);
        tail = &(*tail)->next;
        if (!token_equals(current_token, ",")) break;
        ++current_token;
    }
    if (!token_equals(current_token, ")")) {
        free_tic_mark_list(list);
        report_error_at_token("expecting right parenthesis )", current_token);
    }
    ++current_token;
    set_tic_kind(spec, TICS_USER_LIST);
    spec->first = std::move(list);
}

void parse_tic_series(tic_spec *spec) {
    double start = read_value();
    if (!token_equals(current_token, ","))
        report_error_at_token("expecting comma to separate start,incr", current_token);
    ++current_token;
    int increment_token = current_token;
    double increment = read_value();
    double end = huge_sentinel;
    if (!at_command_end()) {
        if (!token_equals(current_token, ","))
            report_error_at_token("expecting comma to separate incr,end", current_token);
        ++current_token;
        end = read_value();
    }
    if (!at_command_end())
        report_error_at_token("tic series is defined by start,increment[,end]", current_token);

    if (start <= end && increment <= 0)
        report_error_at_token("increment must be positive", increment_token);
    if (start > end && increment >= 0)
        report_error_at_token("increment must be negative", increment_token);
    if (start > end) {
        // Stored as the ascending series that ends at start.
        double n = std::floor((1.01 * end - start) / increment);
        double first = start + n * increment;
        end = start;
        start = first;
        increment = -increment;
    }
    set_tic_kind(spec, TICS_SERIES);
    spec->start = start;
    spec->increment = increment;
    spec->end = end;
}

void parse_range_pads(double *left, double *right, double *top, double *bottom) {
    double *pads[] = {left, right, top, bottom};
    for (double *pad : pads) {
        if (at_command_end()) break;
        *pad = read_value();
        if (token_equals(current_token, ",")) ++current_token;
    }
}
