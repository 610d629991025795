// Text labels, arrows, tic definitions and range offsets of set.
#include "set_line.h"
#include <vector>
#include "settings/labels.h"

namespace {

using LabelsTest = SettingsFixture;

// Collects the tags in list order, so comparing with a vector checks which records exist, their
// order and the absence of duplicates in one go. An empty list gives an empty vector.
template <class T>
std::vector<int> tags(const record_ptr<T> &head) {
    std::vector<int> out;
    for (const T *r = head.get(); r; r = r->next.get()) out.push_back(r->tag);
    return out;
}

// Returns a pointer that does not own the record, or null when no record has the tag. The pointer
// dies with its record, so it must not be used after a command that removes it.
template <class T>
const T *find_tag(const record_ptr<T> &head, int tag) {
    for (const T *r = head.get(); r; r = r->next.get())
        if (r->tag == tag) return r;
    return nullptr;
}

TEST_F(LabelsTest, NewLabelsTakeTheFirstFreeTagInOrder) {
    run_line("set label \"a\" at 1,2; set label \"b\" at 3,4");
    EXPECT_EQ(tags(label_list_head), (std::vector<int>{1, 2}));
    // Removing tag 1 leaves a gap before 2. The next label without a tag fills it and goes in at
    // the front, so the head is now "c" although it was added last.
    run_line("set nolabel 1; set label \"c\"");
    EXPECT_EQ(tags(label_list_head), (std::vector<int>{1, 2}));
    EXPECT_EQ(label_list_head->text, "c");
    // Tag 3.7 is cut to 3, not rounded to 4, or "e" would have replaced "d". The label without a
    // tag then finds 1 to 4 in use and takes 5, ahead of the existing 9.
    run_line("set label 4 \"d\"; set label 9; set label 3.7 \"e\"; set label \"f\"");
    EXPECT_EQ(tags(label_list_head), (std::vector<int>{1, 2, 3, 4, 5, 9}));
    EXPECT_EQ(find_tag(label_list_head, 3)->text, "e");
    // Tags 1 to 5 and 9 are in use, so the first gap is 6 and not the number after the highest
    // tag.
    EXPECT_EQ(first_free_label_tag(), 6);
    run_line("set nolabel");
    EXPECT_EQ(label_list_head, nullptr);
    EXPECT_EQ(first_free_label_tag(), 1);
}

TEST_F(LabelsTest, UpdatesChangeOnlyThePartsGiven) {
    run_line("set label 2 \"x\" right at 1, 2, 3");
    // This pointer is read again after each update below, so the test also relies on an update
    // editing the record in place instead of replacing it.
    const placed_label *label = find_tag(label_list_head, 2);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->justification, JUSTIFY_RIGHT);
    EXPECT_EQ(label->z, 3);
    // Text and justification were not given and stay. A position counts as one part: with only two
    // coordinates z goes back to 0 and does not keep its 3.
    run_line("set label 2 at 5,5");
    EXPECT_EQ(label->text, "x");
    EXPECT_EQ(label->justification, JUSTIFY_RIGHT);
    EXPECT_EQ(label->x, 5);
    EXPECT_EQ(label->z, 0);
    // The first command changes the text alone and the second the position and justification
    // alone. "cent" is accepted as a short form of the centre keyword.
    run_line("set label 2 \"y\"; set label 2 at 0,1 cent");
    EXPECT_EQ(label->text, "y");
    EXPECT_EQ(label->x, 0);
    EXPECT_EQ(label->justification, JUSTIFY_CENTRE);
    // Only tag 2 is in use, so the new label gets tag 1. Without a position it is placed at 0.
    run_line("set label \"new\" c");
    label = find_tag(label_list_head, 1);
    EXPECT_EQ(label->justification, JUSTIFY_CENTRE);
    EXPECT_EQ(label->x, 0);
}

// A command line and the exact message it must fail with. Both the label and arrow test and the
// tic series test use it.
struct error_case {
    const char *line, *message;
};

TEST_F(LabelsTest, LabelAndArrowErrorsLeaveTheListsAlone) {
    // These two records are what the failing commands must leave as they are. Several cases name
    // tag 1 and go wrong only at their last word, such as the 5 after "left", so nothing may be
    // stored before the whole command has been parsed.
    run_line("set label 1 \"keep\" at 7,7; set arrow 1 to 7,7");
    const error_case cases[] = {
        {"set label 0 \"t\"", "tag must be > zero"},
        {"set label -3", "tag must be > zero"},
        {"set label \"t\" left at 0,0 right", "only one justification is allowed"},
        {"set label \"t\" at 0,0 middle", "bad syntax in set label"},
        {"set label 1 \"t\" up", "bad syntax in set label"},
        {"set label \"t\" at 1", "',' expected"},
        {"set label \"t\" at", "coordinates expected"},
        {"set label 1 \"t\" at 1,2 left 5", "extraenous or out-of-order arguments in set label"},
        {"set nolabel 1 2", "extraneous arguments to set nolabel"},
        {"set nolabel 5", "label not found"},
        {"set arrow 0 to 1,1", "tag must be > zero"},
        {"set arrow from", "start coordinates expected"},
        {"set arrow 1 to", "end coordinates expected"},
        {"set arrow from 1,1 to 2,2 from 3,3", "only one 'from' is allowed"},
        {"set arrow to 2,2 to 3,3", "extraneous or out-of-order arguments in set arrow"},
        {"set arrow 1 head nohead", "extraneous or out-of-order arguments in set arrow"},
        {"set noarrow 1 2", "extraneous arguments to set noarrow"},
        {"set noarrow 3", "arrow not found"},
    };
    for (const error_case &c : cases) EXPECT_EQ(error_message(run_line(c.line)), c.message) << c.line;
    // A single tag 1 also shows that the failing commands without a tag, or with a new one, added
    // no record.
    EXPECT_EQ(tags(label_list_head), (std::vector<int>{1}));
    EXPECT_EQ(label_list_head->text, "keep");
    EXPECT_EQ(label_list_head->x, 7);
    EXPECT_EQ(tags(arrow_list_head), (std::vector<int>{1}));
    // The arrow was set with only its end, so its start is still the default 0, and the rejected
    // "head nohead" has not switched its head off.
    EXPECT_EQ(arrow_list_head->from_x, 0);
    EXPECT_EQ(arrow_list_head->head, 1);
}

// An end that a command leaves out keeps its old value, but the head does not: each command sets
// it to 1 unless it says nohead.
TEST_F(LabelsTest, ArrowsKeepTheirEndsAndTakeTheHeadOfEachCommand) {
    run_line("set arrow to 1,1");
    const placed_arrow *arrow = arrow_list_head.get();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->tag, 1);
    EXPECT_EQ(arrow->from_x, 0);
    EXPECT_EQ(arrow->to_y, 1);
    EXPECT_EQ(arrow->head, 1);
    run_line("set arrow 1 from 2,2,2 nohead");
    EXPECT_EQ(arrow->from_z, 2);
    EXPECT_EQ(arrow->to_x, 1);
    EXPECT_EQ(arrow->head, 0);
    // The start stays at 2 from the command before, while the head returns to 1 because nohead is
    // not repeated.
    run_line("set arrow 1 to 3,3");
    EXPECT_EQ(arrow->from_x, 2);
    EXPECT_EQ(arrow->to_x, 3);
    EXPECT_EQ(arrow->head, 1);
    // The end may come before the start, and "nohead head" is accepted with the later word
    // winning. An arrow given no coordinates at all is still created.
    run_line("set arrow to 1,1 from 5,5 nohead head; set arrow 3 nohead");
    EXPECT_EQ(tags(arrow_list_head), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(find_tag(arrow_list_head, 2)->from_x, 5);
    EXPECT_EQ(find_tag(arrow_list_head, 2)->head, 1);
    run_line("set noarrow 2");
    EXPECT_EQ(tags(arrow_list_head), (std::vector<int>{1, 3}));
    run_line("set noarrow");
    EXPECT_EQ(arrow_list_head, nullptr);
}

// A series command and the values expected in the tic definition, which for a descending series
// differ from the numbers typed.
struct series_case {
    const char *line;
    double start, increment, end;
};

// A descending series is turned round so that it starts at the last tic it reaches. From 10 by -2
// down to 1 the tics are 10, 8, 6, 4 and 2, which is stored as start 2, increment 2, end 10. A
// series without an end gets huge_sentinel.
TEST_F(LabelsTest, TicSeriesAreStoredAscending) {
    const series_case cases[] = {
        {"set xtics 0, 0.5", 0, 0.5, huge_sentinel},
        {"set xtics 10, -2, 1", 2, 2, 10},
        {"set xtics 1, 2, 9", 1, 2, 9},
        {"set xtics 3, 1, 3", 3, 1, 3},
    };
    // The order of the cases matters: the last one leaves the start at 3, which the check after
    // the failing commands relies on.
    for (const series_case &c : cases) {
        EXPECT_FALSE(run_line(c.line).failed) << c.line;
        EXPECT_EQ(x_axis.tic_spec.kind, TICS_SERIES) << c.line;
        EXPECT_EQ(x_axis.tic_spec.start, c.start) << c.line;
        EXPECT_EQ(x_axis.tic_spec.increment, c.increment) << c.line;
        EXPECT_EQ(x_axis.tic_spec.end, c.end) << c.line;
    }
    // The sign of the increment must lead from start to end. When both are equal it must be
    // positive, so 0 is refused as well.
    const error_case errors[] = {
        {"set xtics 0, -1, 5", "increment must be positive"},
        {"set xtics 5, 1, 0", "increment must be negative"},
        {"set xtics 3, 0, 3", "increment must be positive"},
        {"set xtics 1", "expecting comma to separate start,incr"},
        {"set xtics 1, 2 3", "expecting comma to separate incr,end"},
        {"set xtics 1, 2, 3, 4", "tic series is defined by start,increment[,end]"},
    };
    for (const error_case &c : errors) EXPECT_EQ(error_message(run_line(c.line)), c.message) << c.line;
    // The failing commands began with 0, 5, 3 and 1. A start of 3 shows that the last good series
    // is still in place.
    EXPECT_EQ(x_axis.tic_spec.start, 3);
}

TEST_F(LabelsTest, TicListsAreAttachedOnlyWhenComplete) {
    // The tics are switched off first, so that tics_shown proves the list switches them on again.
    // Entries keep the order typed, 0, 10, 5, and are not sorted; one without a text has a null
    // label.
    run_line("set noytics; set ytics (\"low\" 0, \"high\" 10, 5)");
    EXPECT_EQ(y_axis.tics_shown, 1);
    ASSERT_EQ(y_axis.tic_spec.kind, TICS_USER_LIST);
    const tic_list_entry *e = y_axis.tic_spec.first.get();
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->label.get(), "low");
    EXPECT_EQ(e->next->position, 10);
    EXPECT_EQ(e->next->next->label, nullptr);
    EXPECT_EQ(e->next->next->position, 5);
    EXPECT_EQ(e->next->next->next, nullptr);
    EXPECT_EQ(error_message(run_line("set ytics (\"a\" 1")), "expecting right parenthesis )");
    EXPECT_EQ(error_message(run_line("set ytics (1 2)")), "expecting right parenthesis )");
    EXPECT_TRUE(run_line("set ytics (1, \"x\")").failed);
    // Comparing the address, not the contents, shows that the three failed lists never replaced
    // the attached one.
    EXPECT_EQ(y_axis.tic_spec.first.get(), e);
    // A change of kind drops the user list, so e must not be used from here on.
    run_line("set ymtics");
    EXPECT_EQ(y_axis.tic_spec.kind, TICS_MONTHS);
    EXPECT_EQ(y_axis.tic_spec.first, nullptr);
    run_line("set zdtics");
    EXPECT_EQ(z_axis.tic_spec.kind, TICS_DAYS);
    run_line("set ztics (1); set ztics");
    EXPECT_EQ(z_axis.tic_spec.kind, TICS_COMPUTED);
    EXPECT_EQ(z_axis.tic_spec.first, nullptr);
}

TEST_F(LabelsTest, TicListOutOfMemory) {
    run_line("set xtics (\"keep\" 1)");
    // An entry without a text takes one allocation, so the second allocation belongs to the second
    // entry. In the labelled list further down, the second one is the text of the first entry.
    alloc_fail_countdown = 2;   // the second entry
    alloc_fail_count = 2;       // and the retry after the release hook
    // The failure comes when part of the new list is already built. That part must not reach the
    // axis, whose label is checked at the end.
    EXPECT_EQ(error_message(run_line("set xtics (1, 2, 3)")), "out of memory for tic mark");
    alloc_fail_countdown = 2;   // the label block of the first entry
    alloc_fail_count = 2;
    EXPECT_EQ(error_message(run_line("set xtics (\"a\" 1)")), "out of memory for tic label");
    // The counters are shared state, so they are put back before other tests allocate.
    alloc_fail_countdown = 0;
    alloc_fail_count = 1;
    EXPECT_STREQ(x_axis.tic_spec.first->label.get(), "keep");
}

TEST_F(LabelsTest, RangeOffsets) {
    // The 9s mark offsets that the parser has not written.
    double pads[4] = {9, 9, 9, 9};
    // The comma between two offsets may be left out, and one may follow the last offset. The
    // second text overwrites the values of the first.
    for (const char *text : {"1, 2", "3 4,"}) {
        // The parser is called directly, without run_line, so the test must fill in the shared
        // scanner state itself: the line, its token count and the first token to read.
        command_line = text;
        token_count = scan_line(command_line);
        current_token = 0;
        parse_range_pads(&pads[0], &pads[1], &pads[2], &pads[3]);
        EXPECT_EQ(current_token, token_count);
    }
    EXPECT_EQ(pads[0], 3);
    EXPECT_EQ(pads[1], 4);
    // An offset that is not given keeps the caller's value and is not set to 0.
    EXPECT_EQ(pads[2], 9);
}

}  // namespace
